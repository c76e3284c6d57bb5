import { describe, expect, it } from 'vitest';
import { farthestNonZeroCell } from '../../tests/fixtures/grids';
import { pathPoints, straightPath, strokeOf } from '../../tests/fixtures/strokes';
import { type CellGrid, maxGridSpan, sampleGrid } from './cellGrid';
import { buildWetnessField, isWater } from './wetnessField';

const farthestWetCell = (grid: CellGrid, x: number, y: number) => farthestNonZeroCell(grid.values, grid.cols, x, y);

describe('buildWetnessField', () => {
  it('covers the canvas in 24-pixel cells, at least one and at most the cap per side', () => {
    const cases: [number, number, number, number][] = [
      [0, 0, 1, 1],
      [1280, 800, 54, 34],
      [24, 25, 1, 2],
      [Number.NaN, -5, 1, 1],
      [1e9, Infinity, maxGridSpan, maxGridSpan],
    ];
    for (const [width, height, cols, rows] of cases) {
      const field = buildWetnessField([], width, height);
      expect([field.cols, field.rows, field.values.length]).toEqual([cols, rows, cols * rows]);
    }
  });

  it('wets the cells around a one-point water stroke, twice as far at size 2', () => {
    const one = buildWetnessField([strokeOf('river', [[300, 300]])], 600, 600);
    expect(sampleGrid(one, 300, 300)).toBeGreaterThan(0.7);
    expect(farthestWetCell(one, 300, 300)).toBeLessThan(120);
    expect(farthestWetCell(one, 300, 300)).toBeGreaterThan(96);

    const two = buildWetnessField([strokeOf('river', [[300, 300]], { size: 2 })], 600, 600);
    expect(farthestWetCell(two, 300, 300)).toBeLessThan(240);
    expect(farthestWetCell(two, 300, 300)).toBeGreaterThan(216);
  });

  it('keeps the wettest value where water strokes overlap, never more than 1', () => {
    const river = strokeOf('river', straightPath(100, 400, 200));
    const lake = strokeOf('lake', straightPath(150, 450, 210), { id: 2 });
    const both = buildWetnessField([river, lake], 600, 400);
    const alone = [buildWetnessField([river], 600, 400), buildWetnessField([lake], 600, 400)];
    both.values.forEach((value, i) => expect(value).toBe(Math.max(alone[0].values[i], alone[1].values[i])));
    expect(Math.max(...both.values)).toBeLessThanOrEqual(1);
  });

  it('leaves a cell whose centre lies exactly at the reach dry', () => {
    const field = buildWetnessField([strokeOf('river', [[12, 12]])], 240, 24);
    expect(field.values[4]).toBeGreaterThan(0);
    expect(field.values[5]).toBe(0);
  });

  it('ignores strokes that are not water', () => {
    const strokes = ['vine', 'gust', 'sand'].map((material) => strokeOf(material, straightPath(0, 200, 50)));
    expect(buildWetnessField(strokes, 300, 100).values.every((value) => value === 0)).toBe(true);
  });

  it('samples a long stroke along its whole path, not only at its points', () => {
    const stroke = {
      ...strokeOf('ripples', []),
      points: pathPoints([
        [0, 100],
        [600, 100],
      ]),
    };
    const field = buildWetnessField([stroke], 600, 200);
    expect(sampleGrid(field, 300, 100)).toBeGreaterThan(0.3);
  });
});

describe('isWater', () => {
  it('is true for exactly the eleven water materials', () => {
    const water = ['river', 'rain', 'stream', 'pond', 'lake', 'ocean', 'waterfall', 'spring', 'mist', 'waves', 'ripples'];
    for (const material of water) expect(isWater(material)).toBe(true);
    for (const material of ['ice', 'snow', 'moonwater', 'vine', 'constructor', '']) expect(isWater(material)).toBe(false);
  });
});

describe('sampleGrid', () => {
  const grid: CellGrid = { cols: 3, rows: 1, values: new Float32Array([0.25, 0.75, 1]) };
  const cases: [string, number, number, number][] = [
    ['at a cell centre, that cell', 36, 12, 0.75],
    ['halfway between two centres, their mean', 24, 12, 0.5],
    ['at the canvas edge, pulled toward 0', 0, 12, 0.125],
    ['half a cell below the last row, half of it', 36, 24, 0.375],
    ['outside the grid, 0', 200, 200, 0],
  ];
  it.each(cases)('%s', (_name, x, y, value) => {
    expect(sampleGrid(grid, x, y)).toBeCloseTo(value, 6);
  });
});
