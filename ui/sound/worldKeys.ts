import type { PluckKind } from './voices';

/** The musical key of a world: every sound painted in it is tuned to this. */
export interface WorldKey {
  /** Root note in Hz. */
  readonly root: number;
  /** The five semitone offsets of its scale. */
  readonly steps: readonly [number, number, number, number, number];
  /** Seconds between the notes of its figures. */
  readonly pace: number;
  /** Length of its reverb in seconds. */
  readonly room: number;
  /** 0 to 1: the bells' overtone level. */
  readonly bright: number;
  /** The world's own pluck kind. */
  readonly colour: PluckKind;
  /** Degrees added to creation calls. */
  readonly lift: number;
}

type Row = readonly [
  world: string,
  root: number,
  steps: WorldKey['steps'],
  pace: number,
  room: number,
  bright: number,
  colour: PluckKind,
  lift: number,
];

const major = [0, 2, 4, 7, 9] as const;
const minor = [0, 3, 5, 7, 10] as const;
const suspended = [0, 2, 5, 7, 9] as const;

// prettier-ignore
const rows: readonly Row[] = [
  ['blank',      261.63, major,             0.11,  1.6, 0.5,  'harp',  0],
  ['island',     293.66, major,             0.1,   1.8, 0.6,  'harp',  0],
  ['valley',     196,    suspended,         0.14,  2.4, 0.4,  'wood',  -1],
  ['night',      220,    minor,             0.15,  2.8, 0.45, 'glass', 0],
  ['planet',     349.23, major,             0.09,  1.4, 0.7,  'glass', 1],
  ['dreamscape', 246.94, [0, 2, 4, 6, 9],   0.13,  3,   0.55, 'glass', 0],
  ['dawn',       392,    major,             0.1,   1.5, 0.65, 'harp',  1],
  ['dusk',       233.08, major,             0.13,  2.2, 0.35, 'wood',  0],
  ['cavern',     164.81, [0, 2, 7, 9, 14],  0.19,  4.2, 0.3,  'glass', -1],
  ['reef',       277.18, major,             0.075, 2,   0.8,  'glass', 1],
  ['desert',     207.65, minor,             0.17,  1.2, 0.35, 'wood',  -1],
  ['tundra',     329.63, suspended,         0.2,   3.6, 0.85, 'glass', 1],
  ['mountains',  174.61, [0, 2, 4, 7, 11],  0.16,  3.4, 0.5,  'harp',  -1],
  ['meadow',     369.99, major,             0.09,  1.2, 0.7,  'wood',  1],
];

/** The key of each of the fourteen worlds. */
export const WorldKeys: ReadonlyMap<string, WorldKey> = new Map(
  rows.map(([world, root, steps, pace, room, bright, colour, lift]) => [world, { root, steps, pace, room, bright, colour, lift }]),
);

const blankKey = WorldKeys.get('blank') as WorldKey;

/** The key of a world; a world without one of its own sounds in the blank world's key. */
export function keyOf(world: string): WorldKey {
  return WorldKeys.get(world) ?? blankKey;
}

const lowest = 110;
const highest = 20000;

/** The frequency of a scale degree of the world's key: five degrees to the octave, kept within hearing. */
export function worldPitch(world: string, degree: number): number {
  const { root, steps } = keyOf(world);
  const d = Number.isFinite(degree) ? Math.round(degree) : 0;
  const octave = Math.floor(d / 5);
  const step = steps[((d % 5) + 5) % 5];
  let f = root * 2 ** ((step + 12 * octave) / 12);
  while (f < lowest) f *= 2;
  while (f >= highest) f /= 2;
  return f;
}
