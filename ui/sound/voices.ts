/**
 * The synthesis voices every sound is made of, as the figures call them: one options object per
 * note. `synthVoices` plays them on an audio context; tests record them as a score.
 */

export type PluckKind = 'harp' | 'wood' | 'glass';
export type InstrumentVoiceName = 'flute' | 'reed' | 'brass' | 'strings' | 'organ' | 'choir' | 'crystal' | 'electric';
export type DrumVoiceName = 'kick' | 'snare' | 'hat' | 'clap' | 'shaker' | 'tom';

/** A bell: four sines of inharmonic ratios. */
export interface BellNote {
  readonly pitch: number;
  readonly start: number;
  readonly level?: number;
  readonly decay?: number;
  readonly bright?: number;
  readonly pan?: number;
}

/** A soft pad: detuned triangles under a breath of band-passed noise. */
export interface BreathNote {
  readonly pitch: number;
  readonly start: number;
  readonly length: number;
  readonly level?: number;
}

/** A plucked string, wooden bar or glass. */
export interface PluckNote {
  readonly pitch: number;
  readonly start: number;
  readonly level?: number;
  readonly kind?: PluckKind;
  readonly pan?: number;
  /** Seconds; the kind's own when absent. */
  readonly decay?: number;
}

/** A sine gliding from one frequency to another. */
export interface GlideNote {
  readonly from: number;
  readonly to: number;
  readonly start: number;
  readonly length: number;
  readonly level?: number;
  readonly pan?: number;
}

/** Short ticks of filtered noise scattered over a span; every choice is drawn from `random`. */
export interface SparkleNote {
  readonly start: number;
  readonly n: number;
  readonly low?: number;
  readonly high?: number;
  readonly span?: number;
  readonly level?: number;
  readonly random: () => number;
}

/** A gust of band-passed noise whose centre rises and falls. */
export interface WhooshNote {
  readonly start: number;
  readonly length: number;
  readonly centre: number;
  readonly level?: number;
  readonly pan?: number;
}

export interface InstrumentNote {
  readonly voice: InstrumentVoiceName;
  readonly pitch: number;
  readonly start: number;
  readonly duration: number;
  readonly level: number;
  readonly pan: number;
}

export interface DrumNote {
  readonly voice: DrumVoiceName;
  readonly pitch: number;
  readonly start: number;
  readonly duration: number;
  readonly level: number;
  readonly pan: number;
  /** Seeds the noise, so a drum hit sounds the same every time. */
  readonly seed: number;
}

export interface Voices {
  bell(note: BellNote): void;
  breath(note: BreathNote): void;
  pluck(note: PluckNote): void;
  glide(note: GlideNote): void;
  sparkle(note: SparkleNote): void;
  whoosh(note: WhooshNote): void;
  instrument(note: InstrumentNote): void;
  drum(note: DrumNote): void;
}

/** Every level is relative to this. */
export const baseLevel = 0.12;

/** One tick of a sparkle. */
export interface SparkleTick {
  readonly at: number;
  readonly length: number;
  readonly frequency: number;
  readonly gain: number;
  readonly pan: number;
}

/** The ticks of a sparkle, drawing five values from its random source per tick. */
export function sparkleTicks({ start, n, low = 3000, high = 9000, span = 0.5, level = 1, random }: SparkleNote): SparkleTick[] {
  const ticks: SparkleTick[] = [];
  for (let i = 0; i < n; i += 1) {
    const at = start + random() * span;
    const length = 0.03 + random() * 0.05;
    const frequency = low + random() * (high - low);
    const gain = baseLevel * level * (0.5 + random() * 0.6) * 2.2;
    const pan = random() * 1.6 - 0.8;
    ticks.push({ at, length, frequency, gain, pan });
  }
  return ticks;
}

export interface InstrumentVoice {
  readonly shape: OscillatorType;
  /** Seconds. */
  readonly attack: number;
  /** The low-pass starts at this many times the pitch. */
  readonly cutoff: number;
  /** Frequency ratio, level and detune in cents of each oscillator. */
  readonly parts: readonly (readonly [ratio: number, level: number, detune: number])[];
}

/** The sound brushes' instrument voices. */
export const InstrumentVoices: Readonly<Record<InstrumentVoiceName, InstrumentVoice>> = {
  flute: {
    shape: 'sine',
    attack: 0.12,
    cutoff: 5,
    parts: [
      [1, 1, 0],
      [2, 0.08, 0],
      [3, 0.025, 0],
    ],
  },
  reed: {
    shape: 'triangle',
    attack: 0.04,
    cutoff: 8,
    parts: [
      [1, 0.85, 0],
      [3, 0.24, 0],
      [5, 0.1, 0],
    ],
  },
  brass: {
    shape: 'sawtooth',
    attack: 0.055,
    cutoff: 5,
    parts: [
      [1, 0.48, -2],
      [1, 0.48, 2],
      [2, 0.1, 0],
    ],
  },
  strings: {
    shape: 'sawtooth',
    attack: 0.22,
    cutoff: 3,
    parts: [
      [1, 0.42, -7],
      [1, 0.42, 7],
      [2, 0.12, 0],
    ],
  },
  organ: {
    shape: 'sine',
    attack: 0.015,
    cutoff: 12,
    parts: [
      [1, 0.8, 0],
      [2, 0.35, 0],
      [3, 0.2, 0],
      [4, 0.1, 0],
    ],
  },
  choir: {
    shape: 'sine',
    attack: 0.25,
    cutoff: 7,
    parts: [
      [1, 0.5, -4],
      [1, 0.5, 4],
      [3, 0.23, 0],
      [5, 0.13, 0],
    ],
  },
  crystal: {
    shape: 'sine',
    attack: 0.007,
    cutoff: 15,
    parts: [
      [1, 0.75, 0],
      [2.01, 0.25, 0],
      [3.99, 0.15, 0],
    ],
  },
  electric: {
    shape: 'triangle',
    attack: 0.004,
    cutoff: 10,
    parts: [
      [1, 0.8, 0],
      [2, 0.18, 0],
      [6.27, 0.08, 0],
    ],
  },
};

export const instrumentVoiceNames = Object.keys(InstrumentVoices) as InstrumentVoiceName[];
export const drumVoiceNames: readonly DrumVoiceName[] = ['kick', 'snare', 'hat', 'clap', 'shaker', 'tom'];

/** A pluck kind's parts (ratio, level, length as a share of the decay), its default decay and its reverb send. */
export const PluckKinds: Readonly<
  Record<
    PluckKind,
    { readonly parts: readonly (readonly [ratio: number, level: number, length: number])[]; readonly decay: number; readonly send: number }
  >
> = {
  harp: {
    parts: [
      [1, 1, 1],
      [2, 0.28, 0.5],
      [3, 0.08, 0.3],
    ],
    decay: 1.1,
    send: 1,
  },
  wood: {
    parts: [
      [1, 1, 0.5],
      [3.9, 0.35, 0.12],
      [9.2, 0.08, 0.05],
    ],
    decay: 0.38,
    send: 0.6,
  },
  glass: {
    parts: [
      [1, 1, 1],
      [2.41, 0.42, 0.7],
      [4.13, 0.3, 0.45],
      [6.7, 0.14, 0.25],
    ],
    decay: 2.2,
    send: 1,
  },
};
