import { soundMaterialOf, soundKindOf } from '../document/soundMaterials';
import { phraseNotesBetween, setSoundStart, soundNote, soundPhrase } from '../document/soundPhrase';
import { isErased } from '../document/surfaces';
import type { SoundNote, SoundPhrase, StrokePoint, StrokeRecord, StrokeSample } from '../document/types';
import type { SoundRoom } from './soundRoom';
import { synthVoices } from './synthVoices';
import { drumVoiceNames, instrumentVoiceNames, type DrumVoiceName, type InstrumentVoiceName, type PluckKind, type Voices } from './voices';
import { worldPitch } from './worldKeys';

/** How many sound strokes play at once. */
export const maxLanes = 8;
/** Notes are scheduled this far ahead of the lane's time, in seconds. */
const horizon = 0.08;
/** Notes already due are still played when this late, in seconds. */
const lateness = 0.04;
/** The gate closes over the last 25 ms of a phrase. */
const closing = 0.025;
/** Stroke time between preview notes while a stroke is drawn, in ms. */
const previewSpacing = 125;
/** A preview is skipped when a scheduled note lies this close, in seconds. */
const previewClearance = 0.05;

interface SoundLane {
  stroke: StrokeRecord;
  /** Points the stroke had when its phrase was built. */
  count: number;
  phrase: SoundPhrase;
  readonly bus: GainNode;
  readonly gate: GainNode;
  readonly room: SoundRoom;
  /** The bus level: the lanes share the output. */
  share: number;
  /** Lane time in seconds up to which notes are scheduled. */
  next: number;
  /** Point time of the last preview note. */
  preview: number;
  startedAt: number;
}

/** Two records are the same sound stroke when they share the material, seed, start and the very same points. */
export function sameSoundStroke(a: StrokeRecord | undefined, b: StrokeRecord | undefined): boolean {
  return !!a && !!b && a.material === b.material && a.seed === b.seed && a.startedAt === b.startedAt && a.points === b.points;
}

const instruments = new Set<string>(instrumentVoiceNames);
const drums = new Set<string>(drumVoiceNames);
const glides: Readonly<Record<string, readonly (readonly [from: number, to: number, level: number])[]>> = {
  pure: [[1, 1, 0.65]],
  pulse: [[2, 1, 0.65]],
  hum: [
    [1, 1, 0.45],
    [1.5, 1.5, 0.2],
  ],
};
const plucks = new Set<string>(['harp', 'wood', 'glass']);

/** The last point of a stroke as a sample, facing the way the stroke last went. */
function lastSample(points: readonly StrokePoint[]): StrokeSample {
  const last = points[points.length - 1];
  const before = points[points.length - 2] ?? last;
  return { ...last, angle: Math.atan2(last.y - before.y, last.x - before.x) };
}

export interface StrokeMusicOptions {
  /** The voices that play into a lane's room. */
  readonly voices?: (room: SoundRoom) => Voices;
  /** Whether the audio context is running; lanes are made only then. */
  readonly running?: () => boolean;
}

/** The player of sound strokes: one looping lane per playing stroke, scheduled a little ahead on the audio clock. */
export class StrokeMusic {
  private readonly lanes = new Map<number, SoundLane>();
  /** Strokes that played to their end: silent until their record changes. */
  private readonly finished = new Map<number, StrokeRecord>();
  private world: string | null = null;
  private readonly voicesFor: (room: SoundRoom) => Voices;
  private readonly running: () => boolean;

  constructor(
    private readonly context: BaseAudioContext,
    private readonly output: AudioNode,
    options: StrokeMusicOptions = {},
  ) {
    this.voicesFor = options.voices ?? ((room) => synthVoices(context, room, Math.random));
    this.running = options.running ?? (() => context.state === 'running');
  }

  get activeCount(): number {
    return this.lanes.size;
  }

  /** Every frame while the world runs with sound on. */
  update(world: string, strokes: readonly StrokeRecord[], active: StrokeRecord | null, now: number): void {
    const byId = this.follow(world, strokes, active);
    for (const [id, lane] of this.lanes) {
      if (now - lane.startedAt < lane.phrase.duration * 1000) continue;
      this.remove(id);
      const current = byId.get(id);
      if (current && sameSoundStroke(current, lane.stroke)) this.finished.set(id, current);
    }
    const playing = this.strokesToPlay(strokes, active);
    const ids = new Set(playing.map((stroke) => stroke.id));
    for (const id of this.lanes.keys()) if (!ids.has(id)) this.remove(id);
    if (!this.running()) return;

    const audioNow = this.context.currentTime;
    const share = 0.65 / Math.sqrt(playing.length);
    for (const stroke of playing) {
      let lane = this.lanes.get(stroke.id);
      if (lane && !sameSoundStroke(lane.stroke, stroke)) {
        this.remove(stroke.id);
        lane = undefined;
      }
      lane ??= this.startLane(stroke, now, audioNow);
      lane.stroke = stroke;
      const elapsed = Math.max(0, (now - lane.startedAt) / 1000);
      if (lane.share !== share) {
        lane.share = share;
        lane.bus.gain.value = share;
      }
      if (stroke.points.length !== lane.count) {
        lane.phrase = soundPhrase(stroke);
        lane.count = stroke.points.length;
      }
      const until = elapsed + horizon;
      const due = phraseNotesBetween(lane.phrase, Math.max(lane.next, elapsed - lateness), until);
      if (stroke === active && stroke.points.length > 0) {
        const sample = lastSample(stroke.points);
        if (sample.time - lane.preview >= previewSpacing) {
          if (!due.some(({ at }) => Math.abs(at - elapsed) < previewClearance)) {
            this.play(world, stroke.material, soundNote(stroke, sample), lane.room, audioNow, stroke.seed);
          }
          lane.preview = sample.time;
        }
      }
      for (const { note, at } of due) this.play(world, stroke.material, note, lane.room, audioNow + Math.max(0, at - elapsed), stroke.seed);
      lane.next = until;
    }
  }

  /** Every frame while the world is held: lanes are kept, nothing new is made or played. */
  retain(world: string, strokes: readonly StrokeRecord[], active: StrokeRecord | null): void {
    const byId = this.follow(world, strokes, active);
    for (const [id, lane] of this.lanes) {
      const current = byId.get(id);
      if (!current || isErased(current)) this.remove(id);
    }
  }

  /** Shifts every lane later by the time the world was held. */
  delay(ms: number): void {
    if (!(ms > 0)) return;
    for (const lane of this.lanes.values()) {
      lane.startedAt += ms;
      setSoundStart(lane.stroke, lane.startedAt);
    }
  }

  /** Removes every lane and forgets which strokes have finished. */
  stop(): void {
    for (const id of [...this.lanes.keys()]) this.remove(id);
    this.finished.clear();
  }

  /** One note of a sound stroke by its material's voice, in the world's key. */
  play(world: string, material: string, note: SoundNote, room: SoundRoom, time: number, seed: number): void {
    const voice = soundMaterialOf(material)?.voice;
    if (voice === undefined) return;
    const voices = this.voicesFor(room);
    const pitch = worldPitch(world, note.degree);
    const { duration, level, pan } = note;
    if (instruments.has(voice)) {
      voices.instrument({ voice: voice as InstrumentVoiceName, pitch, start: time, duration, level: level * 0.75, pan });
    } else if (drums.has(voice)) {
      const noiseSeed = (seed + Math.round(note.bornAt)) >>> 0;
      voices.drum({ voice: voice as DrumVoiceName, pitch, start: time, duration, level: level * 0.75, pan, seed: noiseSeed });
    } else if (glides[voice]) {
      for (const [from, to, share] of glides[voice])
        voices.glide({ from: from * pitch, to: to * pitch, start: time, length: duration, level: level * share, pan });
    } else if (voice === 'bell') {
      voices.bell({ pitch, start: time, level: level * 0.6, decay: duration, bright: 0.6, pan });
    } else if (plucks.has(voice)) {
      voices.pluck({ pitch, start: time, level: level * 0.75, kind: voice as PluckKind, decay: duration, pan });
    }
  }

  /** Follows a change of world and drops finished marks of strokes that are gone or changed; answers the strokes by id. */
  private follow(world: string, strokes: readonly StrokeRecord[], active: StrokeRecord | null): Map<number, StrokeRecord> {
    if (world !== this.world) {
      this.stop();
      this.world = world;
    }
    const byId = new Map<number, StrokeRecord>();
    for (const stroke of strokes) byId.set(stroke.id, stroke);
    if (active) byId.set(active.id, active);
    for (const [id, record] of this.finished) if (!sameSoundStroke(byId.get(id), record)) this.finished.delete(id);
    return byId;
  }

  /** The newest standing sound strokes, finished ones left out, the stroke being drawn last. */
  private strokesToPlay(strokes: readonly StrokeRecord[], active: StrokeRecord | null): StrokeRecord[] {
    const sounding = (stroke: StrokeRecord) => soundKindOf(stroke.material) !== undefined && !isErased(stroke);
    const drawing = active && sounding(active) && !this.finished.has(active.id) ? active : null;
    const newest: StrokeRecord[] = [];
    const room = drawing ? maxLanes - 1 : maxLanes;
    for (let i = strokes.length - 1; i >= 0 && newest.length < room; i -= 1) {
      const stroke = strokes[i];
      if (stroke.id !== active?.id && sounding(stroke)) newest.push(stroke);
    }
    const chosen = newest.reverse().filter((stroke) => !this.finished.has(stroke.id));
    return drawing ? [...chosen, drawing] : chosen;
  }

  private startLane(stroke: StrokeRecord, now: number, audioNow: number): SoundLane {
    const { context } = this;
    const bus = context.createGain();
    bus.connect(this.output);
    const gate = context.createGain();
    gate.connect(bus);
    const wet = context.createGain();
    wet.gain.value = 0;
    const phrase = soundPhrase(stroke);
    const end = audioNow + phrase.duration;
    gate.gain.setValueAtTime(1, audioNow);
    gate.gain.setValueAtTime(1, Math.max(audioNow, end - closing));
    gate.gain.linearRampToValueAtTime(0, end);
    setSoundStart(stroke, now);
    const lane: SoundLane = {
      stroke,
      count: stroke.points.length,
      phrase,
      bus,
      gate,
      room: { dry: gate, wet },
      share: 1,
      next: 0,
      preview: Number.NEGATIVE_INFINITY,
      startedAt: now,
    };
    this.lanes.set(stroke.id, lane);
    return lane;
  }

  private remove(id: number): void {
    const lane = this.lanes.get(id);
    if (!lane) return;
    lane.bus.gain.cancelScheduledValues(0);
    lane.bus.gain.setValueAtTime(0, this.context.currentTime);
    lane.bus.disconnect();
    lane.gate.disconnect();
    lane.room.wet.disconnect();
    this.lanes.delete(id);
  }
}
