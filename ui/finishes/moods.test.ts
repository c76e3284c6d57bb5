import type { ColorMatrixFilter } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { moodIds } from '../document/materialIds';
import { applyMood, composeColour, isGraded, moodGrades, moodMatrix } from './moods';

const identity = [1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0];
const sepia = [0.393, 0.7689999, 0.18899999, 0, 0, 0.349, 0.6859999, 0.16799999, 0, 0, 0.272, 0.5339999, 0.13099999, 0, 0, 0, 0, 0, 1, 0];

/** What a matrix makes of an un-premultiplied pixel. */
const through = (m: number[], [r, g, b]: number[]) =>
  [0, 1, 2].map((row) => m[row * 5] * r + m[row * 5 + 1] * g + m[row * 5 + 2] * b + m[row * 5 + 3] + m[row * 5 + 4]);

describe('moods', () => {
  it('grade every mood but natural', () => {
    expect(Object.keys(moodGrades)).toEqual(moodIds.filter((id) => id !== 'natural'));
    expect(isGraded('natural')).toBe(false);
    expect(isGraded(null)).toBe(false);
    expect(moodMatrix('natural')).toEqual(identity);
  });

  it('give sepia alone exactly the sepia matrix', () => {
    expect(moodMatrix('sepia')).toEqual(sepia);
  });

  it('compose noir as brightness 0.9, then contrast 0.35, then black and white', () => {
    const pixel = [0.8, 0.4, 0.2];
    const bright = pixel.map((c) => c * 0.9);
    const contrasted = bright.map((c) => 1.35 * c - 0.5 * 0.35);
    const grey = 0.3 * contrasted[0] + 0.6 * contrasted[1] + 0.1 * contrasted[2];
    through(moodMatrix('noir'), pixel).forEach((c) => expect(c).toBeCloseTo(grey, 6));
  });

  it('add the lift to the offsets after composing', () => {
    const m = moodMatrix('dawn');
    expect(through(m, [0, 0, 0])).toEqual([0.04, 0.02, 0.03].map((lift, i) => expect.closeTo(lift + 0 * i, 9)));
  });

  it('compose A x B so that B acts first', () => {
    const shift = [1, 0, 0, 0, 0.1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0];
    const half = [0.5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0];
    expect(through(composeColour(half, shift), [0.4, 0, 0])[0]).toBeCloseTo(0.25);
  });

  it('rebuild the grade from identity when the mood changes', () => {
    const grade = { matrix: [] } as unknown as ColorMatrixFilter;
    applyMood(grade, 'noir');
    applyMood(grade, 'sepia');
    expect([...grade.matrix]).toEqual(sepia);
    applyMood(grade, 'sepia');
    expect([...grade.matrix]).toEqual(sepia);
    applyMood(grade, null);
    expect([...grade.matrix]).toEqual(identity);
  });
});
