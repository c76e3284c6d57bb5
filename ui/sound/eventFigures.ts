import { clamp } from '../document/brushHelpers';
import type { Voices } from './voices';
import { keyOf, worldPitch } from './worldKeys';

/** The rising figures a world arrives with, in degrees. */
// prettier-ignore
export const ArrivalFigures: readonly (readonly number[])[] = [
  [0, 1, 2, 3, 5],
  [0, 2, 3, 4, 6],
  [1, 2, 4, 5, 7],
  [0, 1, 3, 4, 5],
  [0, 2, 4, 5, 8],
];

/** The two notes of the saved chime, in degrees. */
// prettier-ignore
export const SavedIntervals: readonly (readonly [number, number])[] = [
  [7, 9],
  [6, 9],
  [7, 10],
  [8, 9],
  [5, 8],
];

/** A world arrives (a new world, an opened world): a rising run of bells over a breath. */
export function playArrival(voices: Voices, world: string, start: number, variant: number): void {
  const { pace, bright } = keyOf(world);
  const pattern = ArrivalFigures[variant % ArrivalFigures.length];
  const raise = variant % 3 === 2 ? 1 : 0;
  const n = pattern.length;
  pattern.forEach((degree, l) => {
    const last = l === n - 1;
    voices.bell({
      pitch: worldPitch(world, degree + 5 + raise),
      start: start + (last ? l + 0.5 : l) * pace,
      level: last ? 1 : 0.6 + 0.08 * l,
      decay: last ? 2.6 : 1.1,
      bright,
      pan: (l % 2 === 1 ? 1 : -1) * 0.25 * (1 - l / n),
    });
  });
  voices.breath({ pitch: worldPitch(world, 5 + raise), start, length: 5 * pace + 0.6, level: 0.8 });
}

/** A world was saved: a two-note chime. */
export function playSaved(voices: Voices, world: string, start: number, variant: number): void {
  const { bright } = keyOf(world);
  const [a, b] = SavedIntervals[variant % SavedIntervals.length];
  voices.bell({ pitch: worldPitch(world, a), start, level: 0.55, decay: 1, bright, pan: -0.15 });
  voices.bell({ pitch: worldPitch(world, b), start: start + 0.13, level: 0.7, decay: 1.8, bright, pan: 0.15 });
}

/** A finish was painted: six quick high bells. */
export function playShimmer(voices: Voices, world: string, start: number, random: () => number): void {
  const bright = clamp(keyOf(world).bright + 0.2);
  let previous: number | undefined;
  for (let s = 0; s < 6; s += 1) {
    const at = start + s * (0.045 + 0.05 * random());
    let degree = 10 + Math.floor(6 * random());
    if (degree === previous) degree += 1;
    previous = degree;
    voices.bell({
      pitch: worldPitch(world, degree),
      start: at,
      level: 0.32 + 0.22 * random(),
      decay: 0.55 + 0.3 * random(),
      bright,
      pan: 1.2 * random() - 0.6,
    });
  }
}

/** The scenery answered the painting: one bell; successive answers walk up the scale and round again. */
export function playAnswer(voices: Voices, world: string, start: number, turn: number): void {
  voices.bell({
    pitch: worldPitch(world, 6 + ((2 * turn + 1) % 7)),
    start,
    level: 0.5,
    decay: 1.5,
    bright: keyOf(world).bright,
    pan: ((turn % 3) - 1) * 0.35,
  });
}
