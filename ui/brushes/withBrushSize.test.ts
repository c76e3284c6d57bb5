// @vitest-environment happy-dom
import { Container, Graphics } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { pathPoints, straightPath, strokeOf } from '../../tests/fixtures/strokes';
import type { StrokeRecord } from '../document/types';
import type { BrushEnvironment, BrushView } from '../surface/brushView';
import { brushCopyOffsets, offsetStroke, originalStroke, withBrushSize } from './withBrushSize';

/** A factory whose views write down what they are given. */
function recordingFactory() {
  const made: { stroke: StrokeRecord; updates: number[]; environments: BrushEnvironment[]; destroyed: boolean; view: BrushView }[] = [];
  const factory = (stroke: StrokeRecord) => {
    const record = {
      stroke,
      updates: [] as number[],
      environments: [] as BrushEnvironment[],
      destroyed: false,
      view: null as unknown as BrushView,
    };
    record.view = {
      container: new Container(),
      environment: (env) => record.environments.push(env),
      update: (clock) => record.updates.push(clock),
      destroy: () => {
        record.destroyed = true;
        record.view.container.destroy();
      },
    };
    made.push(record);
    return record.view;
  };
  return { factory, made };
}

const environment: BrushEnvironment = { moisture: () => 0.5, wind: () => ({ x: 1, y: 0 }) };
const path = straightPath(0, 100, 50);

describe('brushCopyOffsets', () => {
  const cases: [number, number, number, number][] = [
    // size, copies along a path, their spacing, copies for a tap
    [0.5, 1, 0, 1],
    [1, 1, 0, 1],
    [1.5, 3, 6, 5],
    [2, 3, 12, 5],
    [2.5, 5, 9, 13],
    [4, 7, 12, 29],
    [40, 7, 12, 29],
    [Infinity, 7, 12, 29],
    [Number.NaN, 1, 0, 1],
  ];
  it.each(cases)('size %s: %s copies %s px apart, %s for a tap', (size, count, spacing, tapCount) => {
    const offsets = brushCopyOffsets(strokeOf('vine', path, { size }));
    expect(offsets).toHaveLength(count);
    expect(offsets[0]).toEqual({ across: 0, along: 0 });
    expect(offsets.every((offset) => offset.along === 0)).toBe(true);
    if (count > 1) expect(offsets.slice(1, 3).map((o) => o.across)).toEqual([-spacing, spacing]);
    expect(brushCopyOffsets(strokeOf('vine', [[5, 5]], { size }))).toHaveLength(tapCount);
  });

  it('lays a tap of size 2 out as a plus sign', () => {
    expect(brushCopyOffsets(strokeOf('vine', [[5, 5]], { size: 2 }))).toEqual([
      { across: 0, along: 0 },
      { across: -12, along: 0 },
      { across: 0, along: -12 },
      { across: 0, along: 12 },
      { across: 12, along: 0 },
    ]);
  });

  it('counts a stroke without points as a tap', () => {
    expect(brushCopyOffsets(strokeOf('vine', [], { size: 2 }))).toHaveLength(5);
  });
});

describe('offsetStroke', () => {
  it('moves points across the path along its normal and along its tangent', () => {
    const stroke = strokeOf('vine', [
      [0, 0],
      [10, 0],
      [10, 10],
    ]);
    const moved = offsetStroke(stroke, { across: 2, along: 1 });
    const expected = [
      [1, 2],
      [10 - Math.SQRT1_2, 3 * Math.SQRT1_2],
      [8, 11],
    ];
    moved.forEach(({ x, y }, i) => {
      expect(x).toBeCloseTo(expected[i][0], 12);
      expect(y).toBeCloseTo(expected[i][1], 12);
    });
    expect(moved[2]).toMatchObject({ time: stroke.points[2].time, distance: stroke.points[2].distance });
  });

  it('keeps the previous tangent where neighbours coincide, starting along +x', () => {
    const moved = offsetStroke(
      strokeOf('vine', [
        [3, 3],
        [3, 3],
      ]),
      { across: 1, along: 0 },
    );
    expect(moved.map(({ x, y }) => [x, y])).toEqual([
      [3, 4],
      [3, 4],
    ]);
  });
});

describe('withBrushSize', () => {
  it.each([
    ['size 1', strokeOf('vine', path)],
    ['a river', strokeOf('river', path, { size: 3 })],
    ['a colour stroke', strokeOf('colour', path, { size: 3 })],
    ['a letter', strokeOf('text-q', path, { size: 3 })],
    ['a painted effect', strokeOf('fx-glow', path, { size: 3 })],
  ])('gives %s the bare view', (_name, stroke) => {
    const { factory, made } = recordingFactory();
    const view = withBrushSize(stroke, factory);
    expect(made).toHaveLength(1);
    expect(view).toBe(made[0].view);
    expect(made[0].stroke).toBe(stroke);
  });

  it.each([
    ['a sound brush', 'sound-tone'],
    ['a wind', 'gust'],
    ['another effect', 'fx-sparkle'],
  ])('wraps %s', (_name, material) => {
    const { factory, made } = recordingFactory();
    withBrushSize(strokeOf(material, path, { size: 2 }), factory);
    expect(made).toHaveLength(3);
  });

  it('runs three copies of a size-2 vine 12 px apart with seeds stepped by 0x9E3779B9 modulo 2^32', () => {
    const { factory, made } = recordingFactory();
    const stroke = strokeOf('vine', path, { size: 2, seed: 4294967000 });
    const view = withBrushSize(stroke, factory);
    expect(made.map((copy) => copy.stroke.seed)).toEqual([
      4294967000,
      (4294967000 + 2654435769) % 2 ** 32,
      (4294967000 + 2 * 2654435769) % 2 ** 32,
    ]);
    expect(made.map((copy) => copy.stroke.points[0].y)).toEqual([50, 38, 62]);
    expect(made.every((copy) => copy.stroke.size === undefined && copy.stroke.id === stroke.id)).toBe(true);
    expect(made.every((copy) => originalStroke(copy.stroke) === stroke)).toBe(true);
    expect(originalStroke(stroke)).toBe(stroke);
    expect(view.container.children).toEqual(made.map((copy) => copy.view.container));
  });

  it('clips a narrow stroke to a band of 12 px per unit of size around its path', () => {
    const { factory, made } = recordingFactory();
    const view = withBrushSize(
      strokeOf(
        'vine',
        [
          [0, 0],
          [30, 0],
        ],
        { size: 0.5 },
      ),
      factory,
    );
    expect(made).toHaveLength(1);
    const mask = view.container.mask as Graphics;
    expect(mask).toBeInstanceOf(Graphics);
    expect(view.container.children[0]).toBe(mask);
    const bounds = mask.getLocalBounds();
    expect([bounds.minX, bounds.minY, bounds.maxX, bounds.maxY]).toEqual([-6, -6, 36, 6]);
  });

  it('lets the copies see the stroke grow in place, and remakes them when a tap becomes a path', () => {
    const { factory, made } = recordingFactory();
    const points = pathPoints([[10, 10]]);
    const stroke = strokeOf('vine', [], { size: 2, points });
    const view = withBrushSize(stroke, factory);
    expect(made).toHaveLength(5);

    points.push(
      ...pathPoints([
        [10, 10],
        [11, 10],
      ]).slice(1),
    );
    view.update(1, 0, false);
    expect(made).toHaveLength(5);
    expect(made.slice(0, 5).map((copy) => copy.stroke.points.length)).toEqual([2, 2, 2, 2, 2]);
    expect(made[1].updates).toEqual([1]);

    points.push(
      ...pathPoints([
        [10, 10],
        [11, 10],
        [20, 10],
      ]).slice(2),
    );
    view.update(2, 0, false);
    expect(made).toHaveLength(8);
    expect(made.slice(0, 5).every((copy) => copy.destroyed)).toBe(true);
    const row = made.slice(5);
    const firstPoints = row.map((copy) => copy.stroke.points);
    expect(row.map((copy) => copy.stroke.points[2].y)).toEqual([10, -2, 22]);

    points.push(
      ...pathPoints([
        [10, 10],
        [11, 10],
        [20, 10],
        [30, 10],
      ]).slice(3),
    );
    view.update(3, 0, false);
    expect(made).toHaveLength(8);
    expect(row.map((copy) => copy.stroke.points)).toEqual(firstPoints);
    row.forEach((copy, i) => expect(copy.stroke.points).toBe(firstPoints[i]));
    expect(row.map((copy) => copy.stroke.points.length)).toEqual([4, 4, 4]);
    expect(row.map((copy) => copy.updates)).toEqual([
      [2, 3],
      [2, 3],
      [2, 3],
    ]);
  });

  it('hands the environment to every copy, also to copies made later', () => {
    const { factory, made } = recordingFactory();
    const points = pathPoints([[10, 10]]);
    const view = withBrushSize(strokeOf('vine', [], { size: 2, points }), factory);
    view.environment!(environment);
    points.push(
      ...pathPoints([
        [10, 10],
        [40, 10],
      ]).slice(1),
    );
    view.update(1, 0, false);
    expect(made).toHaveLength(8);
    expect(made.every((copy) => copy.environments[0] === environment)).toBe(true);
  });

  it('destroys every copy, the mask and the container', () => {
    const { factory, made } = recordingFactory();
    const view = withBrushSize(strokeOf('vine', path, { size: 0.5 }), factory);
    const mask = view.container.mask as Graphics;
    view.destroy();
    expect(made.every((copy) => copy.destroyed)).toBe(true);
    expect(mask.destroyed).toBe(true);
    expect(view.container.destroyed).toBe(true);
  });
});
