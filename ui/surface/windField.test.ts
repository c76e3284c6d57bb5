import { describe, expect, it } from 'vitest';
import { farthestNonZeroCell } from '../../tests/fixtures/grids';
import { straightPath, strokeOf } from '../../tests/fixtures/strokes';
import { maxGridSpan } from '../worlds/cellGrid';
import { buildWindField, type WindField, windAt, windFade } from './windField';

const lengths = (field: WindField) => Array.from(field.x.values, (x, i) => Math.hypot(x, field.y.values[i]));

const farthestWindyCell = (field: WindField, x: number, y: number) => farthestNonZeroCell(lengths(field), field.x.cols, x, y);

describe('buildWindField', () => {
  it('gives zero wind everywhere without wind strokes', () => {
    const field = buildWindField([strokeOf('river', straightPath(0, 300, 100))], 400, 200);
    expect(lengths(field).every((length) => length === 0)).toBe(true);
    expect(windAt(field, 120, 80, 3)).toEqual({ x: 0, y: 0 });
  });

  it('reaches 190 pixels for a gale and 380 at size 2', () => {
    const one = buildWindField([strokeOf('gale', [[600, 600]])], 1200, 1200);
    expect(farthestWindyCell(one, 600, 600)).toBeLessThan(190);
    expect(farthestWindyCell(one, 600, 600)).toBeGreaterThan(166);
    const two = buildWindField([strokeOf('gale', [[600, 600]], { size: 2 })], 1200, 1200);
    expect(farthestWindyCell(two, 600, 600)).toBeLessThan(380);
    expect(farthestWindyCell(two, 600, 600)).toBeGreaterThan(356);
  });

  it('adds the winds of two strokes side by side, but not the overlapping samples of one', () => {
    const a = strokeOf('breeze', straightPath(100, 500, 200));
    const b = strokeOf('breeze', straightPath(100, 500, 230), { id: 2 });
    const both = buildWindField([a, b], 600, 400);
    const alone = [buildWindField([a], 600, 400), buildWindField([b], 600, 400)];
    both.x.values.forEach((x, i) => expect(x).toBeCloseTo(alone[0].x.values[i] + alone[1].x.values[i], 5));
    // One sample of a breeze at pressure 0.5 and speed 0.2 blows at most 0.4 x 0.8 x 0.84.
    expect(Math.max(...lengths(alone[0]))).toBeLessThanOrEqual(0.2688 + 1e-6);
    expect(Math.max(...lengths(alone[0]))).toBeGreaterThan(0.25);
  });

  it('blows along the stroke for the straight winds', () => {
    const field = buildWindField([strokeOf('gust', straightPath(100, 500, 200).reverse())], 600, 400);
    const wind = windAt(field, 300, 200);
    expect(wind.x).toBeLessThan(0);
    expect(Math.abs(wind.y)).toBeLessThan(1e-6);
  });

  it('turns a whirlwind one way for an odd seed and the other for an even one', () => {
    const path = straightPath(200, 400, 200, 8);
    const odd = buildWindField([strokeOf('whirlwind', path, { seed: 3 })], 600, 400);
    const even = buildWindField([strokeOf('whirlwind', path, { seed: 4 })], 600, 400);
    expect(Math.max(...lengths(odd))).toBeGreaterThan(0);
    odd.x.values.forEach((x, i) => expect(x).toBeCloseTo(-even.x.values[i], 6));
    odd.y.values.forEach((y, i) => expect(y).toBeCloseTo(-even.y.values[i], 6));
  });

  it('spins a twister around its last point alone', () => {
    const field = buildWindField([strokeOf('twister', straightPath(100, 900, 300, 20), { seed: 1 })], 1200, 600);
    expect(windAt(field, 100, 300)).toEqual({ x: 0, y: 0 });
    // Above the centre the swirl of an odd seed blows in +x; to its right, in +y.
    expect(windAt(field, 900, 240).x).toBeGreaterThan(0);
    expect(windAt(field, 960, 300).y).toBeGreaterThan(0);
  });

  it('caps every cell at length 3', () => {
    const gales = Array.from({ length: 12 }, (_, i) => strokeOf('gale', straightPath(100, 500, 200), { id: 10 + i }));
    const field = buildWindField(gales, 600, 400);
    expect(Math.max(...lengths(field))).toBeCloseTo(3, 5);
    expect(Math.max(...lengths(field))).toBeLessThanOrEqual(3 + 1e-5);
  });

  it('ignores winds without points and keeps an absurd canvas within the grid cap', () => {
    const field = buildWindField([strokeOf('gale', [])], 1e12, 1e12);
    expect([field.x.cols, field.x.rows, field.y.cols, field.y.rows]).toEqual([maxGridSpan, maxGridSpan, maxGridSpan, maxGridSpan]);
  });
});

describe('windAt', () => {
  it('scales the cell wind by the gusts of time and place', () => {
    const field = buildWindField([strokeOf('gale', [[300, 200]])], 600, 400);
    const still = windAt(field, 300, 200, 0);
    const [x, y, t] = [300, 200, 2.5];
    const gust = 0.75 + 0.17 * Math.sin(1.6 * t - 0.012 * x - 0.008 * y) + 0.08 * Math.sin(2.7 * t - 0.007 * x);
    const gust0 = 0.75 + 0.17 * Math.sin(-0.012 * x - 0.008 * y) + 0.08 * Math.sin(-0.007 * x);
    expect(windAt(field, x, y, t).x).toBeCloseTo((still.x / gust0) * gust, 9);
  });
});

describe('windFade', () => {
  const stroke = strokeOf('breeze', straightPath(0, 40, 0), { startedAt: 1000 });
  const last = stroke.points[stroke.points.length - 1].time;
  const cases: [string, number, boolean, number][] = [
    ['live', 1e9, true, 1],
    ['while drawing ends', 1000 + last, false, 1],
    ['0.6 s after the last point', 1000 + last + 600, false, 1],
    ['halfway through the fade', 1000 + last + 1300, false, 0.5],
    ['faded out', 1000 + last + 2000, false, 0],
    ['long after', 1e9, false, 0],
  ];
  it.each(cases)('%s', (_name, clock, live, alpha) => {
    expect(windFade(stroke, clock, live)).toBeCloseTo(alpha, 9);
  });
});
