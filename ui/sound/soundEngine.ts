import { soundKindOf } from '../document/soundMaterials';
import type { StrokeRecord } from '../document/types';
import { clampVolume } from '../common/settings';
import { playCreation } from './creationFigures';
import { playAnswer, playArrival, playSaved, playShimmer } from './eventFigures';
import { playFormed } from './formedFigures';
import { makeRoom, type SoundRoom } from './soundRoom';
import { creationCall, nextVariant, spaced } from './soundThrottles';
import { StrokeMusic } from './strokeMusic';
import { synthVoices } from './synthVoices';
import type { Voices } from './voices';
import { keyOf } from './worldKeys';

/** The master gain of a loudness: 0 -> 0, 50 -> 1, 100 -> 4. */
export function volumeGain(loudness: number): number {
  return (clampVolume(loudness) / 50) ** 2;
}

/** The output compressor keeps many sounds at once from clipping. */
const compressor = { threshold: -6, knee: 6, ratio: 12, attack: 0.003, release: 0.15 };
/** Event sounds start this long after the call, in seconds, so that a late frame does not shift them. */
export const eventLead = 0.03;
/** The master follows a new loudness with this time constant. */
const volumeGlide = 0.02;
/** Answer notes of one group follow each other this far apart, in seconds. */
const answerGap = 0.12;
const maxAnswerNotes = 3;

/** An audio context as the engine uses it: live contexts suspend and close, offline ones need not. */
type EngineContext = BaseAudioContext & { resume?: () => Promise<void>; suspend?: () => Promise<void>; close?: () => Promise<void> };

export interface SoundEngineOptions {
  /** Makes the audio context on first need. */
  readonly createContext?: () => BaseAudioContext;
  /** The page clock in milliseconds. */
  readonly now?: () => number;
  /** The source of variants, shimmers and noise. */
  readonly random?: () => number;
  /** Whether the page is hidden. */
  readonly hidden?: () => boolean;
  /** The voices that play into a room. */
  readonly voices?: (context: BaseAudioContext, room: SoundRoom) => Voices;
  /** Whether the context runs, for the sound strokes. */
  readonly running?: (context: BaseAudioContext) => boolean;
}

type Figure = (voices: Voices, start: number) => void;

/** A promise whose refusal does not matter. */
function ignoreRefusal(call: () => Promise<unknown> | undefined): void {
  try {
    call()?.catch(() => undefined);
  } catch {
    // a context without the call: nothing to do
  }
}

const pageHidden = () => typeof document !== 'undefined' && document.visibilityState === 'hidden';

/**
 * All sound of the painting, synthesised: one compressed, room-reverberated graph at the chosen
 * loudness, made on the first gesture. Plays the creation call of a finished stroke, letters
 * taking shape, the scenery's answers, finishes, arrivals and saves, and the sound strokes.
 */
export class SoundEngine {
  private enabled = true;
  private loudness = 50;
  private context: EngineContext | null = null;
  private out: DynamicsCompressorNode | null = null;
  private master: GainNode | null = null;
  private music: StrokeMusic | null = null;
  private readonly rooms = new Map<string, SoundRoom>();
  private readonly variants = new Map<string, number>();
  private recent: number[] = [];
  private lastShimmer = Number.NEGATIVE_INFINITY;
  private lastFormed = Number.NEGATIVE_INFINITY;
  private lastAnswer = Number.NEGATIVE_INFINITY;
  private turns = 0;
  private worldPausedAt: number | null = null;
  private disposed = false;
  private readonly createContext: () => BaseAudioContext;
  private readonly now: () => number;
  private readonly random: () => number;
  private readonly hidden: () => boolean;
  private readonly voicesFor: (context: BaseAudioContext, room: SoundRoom) => Voices;
  private readonly running?: (context: BaseAudioContext) => boolean;

  constructor(options: SoundEngineOptions = {}) {
    this.createContext = options.createContext ?? (() => new AudioContext());
    this.now = options.now ?? (() => performance.now());
    this.random = options.random ?? Math.random;
    this.hidden = options.hidden ?? pageHidden;
    this.voicesFor = options.voices ?? ((context, room) => synthVoices(context, room, this.random));
    this.running = options.running;
  }

  get volume(): number {
    return this.loudness;
  }

  /** How many sound strokes are playing. */
  get playing(): number {
    return this.music?.activeCount ?? 0;
  }

  /** On every press on the canvas, so that the audio context starts inside a user gesture. */
  unlock(): void {
    this.ready();
  }

  /** Every frame: the sound strokes play, or keep their places while the world is held. */
  painting(world: string, strokes: readonly StrokeRecord[], active: StrokeRecord | null, now: number): void {
    if (!this.music) return;
    if (this.worldPausedAt !== null) this.music.retain(world, strokes, active);
    else if (this.enabled && this.loudness > 0) this.music.update(world, strokes, active, now);
  }

  /** The call of a finished stroke of `length` pixels. */
  creation(world: string, material: string, length: number, seed: number): void {
    if (soundKindOf(material) !== undefined) return;
    const call = creationCall(this.recent, this.lastAnswer, length, this.now());
    if (!call) return;
    this.recent = call.recent;
    const variant = this.variant(material);
    this.play(world, (voices, start) => playCreation(voices, { world, material, start, level: call.level, seed, variant }));
  }

  /** A letter took shape. */
  formed(world: string, letterMaterial: string, confidence: number, seed: number): void {
    const now = this.now();
    if (!spaced('formed', this.lastFormed, now)) return;
    this.lastFormed = now;
    const variant = this.variant(letterMaterial);
    this.play(world, (voices, start) => playFormed(voices, { world, material: letterMaterial, start, confidence, seed, variant }));
  }

  /** The scenery answered the painting `count` times. */
  answer(world: string, count: number): void {
    const now = this.now();
    if (!(count >= 1) || !spaced('answer', this.lastAnswer, now)) return;
    this.lastAnswer = now;
    this.play(world, (voices, start) => {
      for (let n = 0; n < Math.min(maxAnswerNotes, count); n += 1) {
        playAnswer(voices, world, start + answerGap * n, this.turns);
        this.turns += 1;
      }
    });
  }

  /** A finish was painted. */
  shimmer(world: string): void {
    const now = this.now();
    if (!spaced('shimmer', this.lastShimmer, now)) return;
    this.lastShimmer = now;
    this.play(world, (voices, start) => playShimmer(voices, world, start, this.random));
  }

  /** A world arrived: a new or an opened world. */
  arrive(world: string): void {
    const variant = this.variant('arrive');
    this.play(world, (voices, start) => playArrival(voices, world, start, variant));
  }

  /** The world was saved. */
  saved(world: string): void {
    const variant = this.variant('saved');
    this.play(world, (voices, start) => playSaved(voices, world, start, variant));
  }

  /** Holds the world (nothing plays; sound strokes keep their places) or lets it go on where it was. */
  holdWorld(held: boolean): void {
    if (held) {
      if (this.worldPausedAt !== null) return;
      this.worldPausedAt = this.now();
      this.suspend();
      return;
    }
    if (this.worldPausedAt === null) return;
    this.music?.delay(this.now() - this.worldPausedAt);
    this.worldPausedAt = null;
    if (!this.hidden()) this.resume();
  }

  /** Stops the sound strokes and suspends the sound (page hidden, loudness 0). */
  pause(): void {
    this.music?.stop();
    this.suspend();
  }

  resume(): void {
    if (this.enabled && this.context) this.ready();
  }

  /** Sets the loudness (0 to 100); `wake` starts the sound at once, as when the user moves the slider. */
  setVolume(loudness: number, wake = false): void {
    this.loudness = clampVolume(loudness);
    const { context, master } = this;
    if (context && master) {
      const time = context.currentTime;
      master.gain.cancelScheduledValues(time);
      if (this.loudness === 0) master.gain.setValueAtTime(0, time);
      else master.gain.setTargetAtTime(volumeGain(this.loudness), time, volumeGlide);
    }
    if (this.loudness === 0) this.pause();
    else if (wake) this.ready();
    else this.resume();
  }

  setEnabled(on: boolean): void {
    this.enabled = on;
    if (on) this.resume();
    else this.pause();
  }

  /** Ends all sound for good. */
  destroy(): void {
    this.disposed = true;
    this.music?.stop();
    this.music = null;
    this.master?.disconnect();
    const context = this.context;
    if (context) ignoreRefusal(() => context.close?.());
    this.context = null;
    this.out = null;
    this.master = null;
    this.rooms.clear();
  }

  /** The audio context, made and resumed when sound may play now; null otherwise. */
  private ready(): EngineContext | null {
    if (!this.enabled || this.loudness === 0 || this.disposed || this.worldPausedAt !== null) return null;
    try {
      const context = this.context ?? this.build();
      ignoreRefusal(() => context.resume?.());
      return context;
    } catch {
      return null;
    }
  }

  private build(): EngineContext {
    const context: EngineContext = this.createContext();
    try {
      const out = context.createDynamicsCompressor();
      out.threshold.value = compressor.threshold;
      out.knee.value = compressor.knee;
      out.ratio.value = compressor.ratio;
      out.attack.value = compressor.attack;
      out.release.value = compressor.release;
      out.connect(context.destination);
      const master = context.createGain();
      master.gain.value = volumeGain(this.loudness);
      master.connect(out);
      const running = this.running;
      this.music = new StrokeMusic(context, master, {
        voices: (room) => this.voicesFor(context, room),
        running: running ? () => running(context) : undefined,
      });
      this.context = context;
      this.out = out;
      this.master = master;
      return context;
    } catch (error) {
      ignoreRefusal(() => context.close?.());
      throw error;
    }
  }

  /** Plays a figure in the world's room, 30 ms ahead; a figure that fails is dropped. */
  private play(world: string, figure: Figure): void {
    const context = this.ready();
    if (!context || !this.master) return;
    try {
      figure(this.voicesFor(context, this.roomOf(world, context, this.master)), context.currentTime + eventLead);
    } catch {
      // a figure that fails leaves the painting silent, never broken
    }
  }

  private roomOf(world: string, context: BaseAudioContext, master: GainNode): SoundRoom {
    let room = this.rooms.get(world);
    if (!room) {
      room = makeRoom(context, master, keyOf(world).room, this.random);
      this.rooms.set(world, room);
    }
    return room;
  }

  private suspend(): void {
    const context = this.context;
    if (context) ignoreRefusal(() => context.suspend?.());
  }

  /** The next variant of a figure's key (a material, `arrive` or `saved`). */
  private variant(key: string): number {
    const next = nextVariant(this.variants.get(key) ?? -1, this.random);
    this.variants.set(key, next);
    return next;
  }
}
