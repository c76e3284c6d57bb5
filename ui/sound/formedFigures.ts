import { clamp } from '../document/brushHelpers';
import { accentRandom, formedRandom } from './figureRandom';
import type { PluckKind, Voices } from './voices';
import { PluckKinds } from './voices';
import { worldPitch } from './worldKeys';

/** How one written letter leans: the same letter sounds a little different every time it is written. */
export interface LetterAccent {
  /** Degrees added to every note. */
  readonly shift: number;
  /** Stretch of every time after the start. */
  readonly pace: number;
  /** Stretch of every decay and length. */
  readonly sustain: number;
  /** Added to every bell's brightness. */
  readonly bright: number;
  /** Share of a gap by which odd notes of a run are late. */
  readonly swing: number;
  /** Degrees added to successive notes of a run. */
  readonly inflections: readonly number[];
  /** 1 swaps the second and third notes of a run of more than three. */
  readonly turn: number;
  /** Width of the random pan. */
  readonly space: number;
  /** Multiplies every level. */
  readonly strength: number;
}

export function letterAccent(material: string, seed: number, variant: number): LetterAccent {
  const r = accentRandom(seed, variant, material.slice('text-'.length));
  const shift = Math.floor(5 * r()) - 2;
  const pace = 0.72 + 0.65 * r();
  const sustain = 0.65 + 0.85 * r();
  const bright = (r() - 0.5) * 0.4;
  const swing = (r() - 0.5) * 0.32;
  const inflections = [0, ...Array.from({ length: 7 }, () => Math.floor(3 * r()) - 1)];
  const turn = Math.floor(3 * r());
  const space = 0.35 + 0.45 * r();
  const strength = 0.82 + 0.3 * r();
  return { shift, pace, sustain, bright, swing, inflections, turn, space, strength };
}

interface NoteOptions {
  readonly decay?: number;
  readonly bright?: number;
  readonly pan?: number;
  readonly offset?: number;
}

/** The figure of a letter, written in degrees, seconds after the start and levels before the accent. */
interface LetterKit {
  random(): number;
  pan(): number;
  breath(degree: number, at: number, length: number, level: number): void;
  glide(from: number, to: number, at: number, length: number, level: number, pan?: number): void;
  whoosh(at: number, length: number, centreDegree: number, level: number, pan?: number): void;
  bell(degree: number, at: number, level: number, options?: NoteOptions): void;
  pluck(kind: PluckKind, degree: number, at: number, level: number, options?: NoteOptions): void;
  run(kind: PluckKind, degrees: readonly number[], gap: number, scale: number, options?: NoteOptions): void;
  bells(degrees: readonly number[], gap: number, scale: number, options?: NoteOptions): void;
  sparkles(n: number, at: number, low: number, high: number, span: number, level: number): void;
}

const defaultBright = 0.6;
const runBellDecay = 1.8;

function letterKit(
  voices: Voices,
  world: string,
  start: number,
  confidence: number,
  random: () => number,
  accent: LetterAccent,
): LetterKit {
  const u = 0.55 + 0.45 * clamp(confidence);
  const strength = accent.strength;
  const pitch = (degree: number) => worldPitch(world, degree + accent.shift);
  const at = (t: number) => start + t * accent.pace;
  const pan = () => (2 * random() - 1) * accent.space;
  const bright = (given = defaultBright) => clamp(given + accent.bright, 0.1, 1);
  const level = (value: number) => value * u * strength;
  const length = (seconds: number) => seconds * accent.sustain;

  /** A run's degrees, turned and inflected, with each note's time. */
  const shaped = (degrees: readonly number[], gap: number, offset = 0) => {
    const turned = [...degrees];
    if (turned.length > 3 && accent.turn === 1) [turned[1], turned[2]] = [turned[2], turned[1]];
    return turned.map((degree, i) => ({
      degree: degree + accent.inflections[i % accent.inflections.length],
      t: offset + i * gap + (i % 2 === 1 ? gap * accent.swing : 0),
    }));
  };

  const bell = (degree: number, t: number, value: number, options: NoteOptions = {}) =>
    voices.bell({
      pitch: pitch(degree),
      start: at(t),
      level: level(value),
      decay: length(options.decay ?? runBellDecay),
      bright: bright(options.bright),
      pan: options.pan ?? 0,
    });

  const pluck = (kind: PluckKind, degree: number, t: number, value: number, options: NoteOptions = {}) =>
    voices.pluck({
      pitch: pitch(degree),
      start: at(t),
      level: level(value),
      kind,
      decay: length(options.decay ?? PluckKinds[kind].decay),
      pan: options.pan ?? 0,
    });

  return {
    random,
    pan,
    breath: (degree, t, seconds, value) =>
      voices.breath({ pitch: pitch(degree), start: at(t), length: length(seconds), level: level(value) }),
    glide: (from, to, t, seconds, value, p = 0) =>
      voices.glide({ from: pitch(from), to: pitch(to), start: at(t), length: length(seconds), level: level(value), pan: p }),
    whoosh: (t, seconds, centreDegree, value, p = 0) =>
      voices.whoosh({ start: at(t), length: length(seconds), centre: pitch(centreDegree), level: level(value), pan: p }),
    bell,
    pluck,
    run(kind, degrees, gap, scale, options = {}) {
      for (const note of shaped(degrees, gap, options.offset)) {
        pluck(kind, note.degree, note.t, scale * (0.8 + 0.2 * random()), { ...options, pan: pan() });
      }
    },
    bells(degrees, gap, scale, options = {}) {
      for (const note of shaped(degrees, gap, options.offset)) bell(note.degree, note.t, scale, { ...options, pan: pan() });
    },
    sparkles(n, t, low, high, span, value) {
      const count = Math.max(1, Math.round(n * (0.75 + 0.6 * random())));
      voices.sparkle({ start: at(t), n: count, low, high, span: span * accent.pace, level: level(value), random });
    },
  };
}

/** The figure of each lettering style. */
// prettier-ignore
const letterFigureTable: Readonly<Record<string, (f: LetterKit) => void>> = {
  a: (f) => { f.breath(2, 0, 1.6, 0.7); f.bells([5, 7, 9, 12], 0.24, 0.6, { decay: 3 }); },
  b: (f) => {
    for (let k = 0; k < 3; k += 1) f.glide(3 + 2 * k, 7 + 2 * k, 0.1 * k, 0.12, 0.55, f.pan());
    f.pluck('wood', 14, 0.34, 0.6);
  },
  c: (f) => f.run('wood', [4, 4, 7, 4, 9, 7, 11], 0.065, 0.8),
  d: (f) => { f.run('wood', [3, 5, 7, 10, 12, 10, 7, 5], 0.045, 0.7); f.sparkles(3, 0.3, 6000, 10000, 0.1, 0.3); },
  e: (f) => { f.breath(-3, 0, 1.1, 0.8); f.sparkles(9, 0.05, 1500, 4500, 0.9, 0.5); },
  f: (f) => { f.bells([12, 15, 14, 17], 0.13, 0.45, { decay: 2.4, bright: 1 }); f.sparkles(4, 0.05, 7000, 12000, 0.5, 0.3); },
  g: (f) => { f.breath(-5, 0, 1.8, 0.8); f.breath(-1, 0.1, 1.6, 0.5); f.pluck('harp', -4, 0.3, 0.8, { decay: 2.6 }); },
  h: (f) => { f.glide(0, 14, 0, 0.4, 0.6); f.sparkles(5, 0.38, 5000, 11000, 0.12, 0.5); },
  i: (f) => f.run('harp', [2, 4, 5, 7, 9], 0.15, 0.8),
  j: (f) => { f.glide(8, 5, 0, 0.2, 0.6); f.glide(5, 9, 0.2, 0.22, 0.6); f.bell(7, 0, 0.5, { decay: 2 }); },
  k: (f) => { f.bell(9, 0, 1, { decay: 4 }); f.bell(14, 0.07, 0.35, { decay: 3.5 }); f.breath(0, 0, 1.5, 0.4); },
  l: (f) => { f.sparkles(14, 0, 3000, 12000, 0.16, 1); f.glide(8, -5, 0.04, 0.3, 0.8); },
  m: (f) => { f.whoosh(0, 1.4, 6, 0.7, f.pan()); f.breath(3, 0.1, 1.4, 0.5); },
  n: (f) => { f.run('wood', [7, 7, 7], 0.08, 0.8); f.bell(7, 0.26, 0.4, { decay: 0.9, bright: 0.2 }); },
  o: (f) => f.bells([10, 8, 10, 7, 10], 0.16, 0.6, { decay: 2.2 }),
  p: (f) => f.run('harp', [9, 7, 5, 4, 2], 0.12, 0.7, { decay: 0.8 }),
  q: (f) => { f.run('glass', [6, 7], 0.05, 0.8, { decay: 3 }); f.glide(8, 5, 0.1, 0.3, 0.4); },
  r: (f) => { f.pluck('wood', -4, 0, 1.1); f.bell(3, 0.12, 0.8, { decay: 3.2, bright: 0.3 }); f.breath(-4, 0, 1.5, 0.5); },
  s: (f) => {
    for (let n = 0; n < 5; n += 1) {
      const degree = 11 + Math.floor(6 * f.random());
      f.bell(degree, n * (0.08 + 0.16 * f.random()), 0.5, { decay: 2.2, bright: 1, pan: f.pan() });
    }
  },
  t: (f) => { f.breath(0, 0, 1.6, 0.7); f.glide(0, 4, 0, 0.6, 0.5); f.glide(4, 1, 0.6, 0.6, 0.4); },
  u: (f) => { f.run('glass', [7, 8], 0.02, 0.7, { decay: 1.6 }); f.sparkles(6, 0.05, 6000, 11000, 0.4, 0.5); },
  v: (f) => { f.run('glass', [0, 2, 4, 6, 8, 10, 12, 14], 0.035, 0.6, { decay: 1.2 }); f.breath(2, 0, 1.2, 0.5); },
  w: (f) => { f.bell(12, 0, 0.6, { decay: 3.4 }); f.whoosh(0.05 + 0.1 * f.random(), 1.2, 12, 0.5, f.pan()); },
  x: (f) => { f.glide(14, 2, 0, 0.35, 0.5); f.bell(14, 0.36, 0.5, { decay: 0.6, bright: 1 }); },
  y: (f) => f.run('harp', [0, 2, 4, 7], 0.07, 0.8, { decay: 1.6 }),
  z: (f) => { f.pluck('wood', 0, 0, 1.1); f.bell(-2, 0.25, 0.8, { decay: 5, bright: 0.2 }); },
};
const letterFigures = new Map(Object.entries(letterFigureTable));

/** A letter of a text brush taking shape: its material, the reading's confidence (0 to 1) and the stroke's seed. */
export interface FormedCall {
  readonly world: string;
  readonly material: string;
  readonly start: number;
  readonly confidence: number;
  readonly seed: number;
  readonly variant: number;
}

/** The figure of a letter of a text brush taking shape, by its lettering style. */
export function playFormed(voices: Voices, { world, material, start, confidence, seed, variant }: FormedCall): void {
  const figure = material.startsWith('text-') ? letterFigures.get(material.slice('text-'.length)) : undefined;
  if (!figure) return;
  figure(letterKit(voices, world, start, confidence, formedRandom(seed, variant), letterAccent(material, seed, variant)));
}
