// @vitest-environment happy-dom
import { Buffer, type Container, type Graphics } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, pathPoints, straightPath } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import type { BrushView } from '../../surface/brushView';
import type { MotionMesh } from '../kit/motionMesh';
import { motionOffset, motionStrength } from '../kit/motionProgram';
import { motionMeshesUnder, viewOf } from '../first/testing';
import { basaltModelOf } from './basaltView';
import { bouldersModelOf } from './boulderView';
import { chalkModelOf } from './chalkView';
import { flintModelOf } from './flintView';
import { graniteModelOf } from './graniteView';
import { jadeModelOf } from './jadeView';
import { limestoneModelOf } from './limestoneView';
import { marbleModelOf } from './marbleView';
import { bandAt, obsidianModelOf, type Shard } from './obsidianView';
import { pumiceModelOf } from './pumiceView';
import { quartzModelOf } from './quartzView';
import { fallAt, sandstoneModelOf } from './sandstoneView';
import { arcAxes } from './stoneView';
import { slateModelOf } from './slateView';

const tap: StrokePoint[] = [{ x: 200, y: 150, time: 0, pressure: 0.5, speed: 0, distance: 0 }];
const line = (length: number, speed = 0.3, pressure = 0.5) =>
  pathPoints(straightPath(100, 100 + length, 200)).map((p) => ({ ...p, speed, pressure }));
type Model = (stroke: { seed: number; points: readonly StrokePoint[] }) => { pieces: readonly object[] };
const count = (model: Model, kind?: string) => (seed: number) =>
  model({ seed, points: tap }).pieces.filter((p) => !kind || (p as { kind?: string }).kind === kind).length;

describe('a tap lays the fixed group', () => {
  test.each([
    ['one boulder', count(bouldersModelOf), 1],
    ['two granite blocks', count(graniteModelOf), 2],
    ['one marble slab', count(marbleModelOf), 1],
    ['two stacked limestone blocks', count(limestoneModelOf), 2],
    ['two buttes', count(sandstoneModelOf), 2],
    ['a fan of five slate plates', count(slateModelOf), 5],
    ['a honeycomb of seven basalt columns', count(basaltModelOf), 7],
    ['a fan of five obsidian shards', count(obsidianModelOf, 'shard'), 5],
    ['five quartz crystals', count(quartzModelOf, 'crystal'), 5],
    ['a lump under them', count(quartzModelOf, 'lump'), 1],
    ['one flint nodule', count(flintModelOf, 'nodule'), 1],
    ['three chalk lumps', count(chalkModelOf), 3],
    ['three pumice pieces', count(pumiceModelOf), 3],
    ['a jade pebble and a disc', count(jadeModelOf), 2],
  ])('%s', (_, counted, expected) => {
    for (const seed of [1, 99, 0xfeedface]) expect(counted(seed)).toBe(expected);
  });

  test('the tapped flint nodule is knapped open, and the jade group is a pebble and a disc', () => {
    const nodule = flintModelOf({ seed: 4, points: tap }).pieces.find((p) => p.kind === 'nodule');
    expect(nodule && 'scar' in nodule && nodule.scar).toBeTruthy();
    expect(jadeModelOf({ seed: 4, points: tap }).pieces.map((s) => s.kind)).toEqual([0, 1]);
  });
});

describe('marble slabs', () => {
  test('are laid edge to edge and end where less than 0.7 of a slab is left', () => {
    for (const length of [100, 137, 260, 401]) {
      const { pieces } = marbleModelOf({ seed: 3, points: line(length) });
      const ordered = [...pieces].sort((a, b) => a.distance - b.distance);
      const last = ordered[ordered.length - 1];
      // The last slab ends within the stroke, short of what a whole slab would need.
      expect(last.distance + last.length + 1).toBeLessThanOrEqual(length + 1e-6);
      expect(length - (last.distance + last.length + 1)).toBeLessThan(0.7 * 1.55 * last.w + 1.8 + 7);
    }
  });

  test('a fast stroke leaves wider grout gaps than a slow one', () => {
    const gaps = (speed: number) => {
      const slabs = [...marbleModelOf({ seed: 3, points: line(400, speed) }).pieces].sort((a, b) => a.distance - b.distance);
      return slabs.slice(1).map((s, i) => s.distance - slabs[i].distance - slabs[i].length - 1);
    };
    expect(Math.min(...gaps(0.9))).toBeGreaterThan(Math.max(...gaps(0.1)));
  });
});

describe('paths laid as arcs', () => {
  /** The farthest, over seeds and strokes, a point's arc strays from its path: paths of (piece, corner) at share g. */
  function worstStray<P>(
    pieces: (points: readonly StrokePoint[], seed: number) => readonly P[],
    paths: (piece: P) => ((g: number) => readonly [number, number])[],
  ) {
    let worst = 0;
    for (const seed of [1, 7, 99, 1234, 0xfeedface])
      for (const points of [tap, line(300, 0.2, 0.9), line(400, 0.8, 0.2)])
        for (const piece of pieces(points, seed))
          for (const path of paths(piece)) {
            const [x0, y0] = path(0);
            const [x1, y1, x2, y2] = arcAxes(path);
            for (let g = 0; g <= 1; g += 1 / 64) {
              const [x, y] = path(g);
              worst = Math.max(worst, Math.hypot(x0 + x1 * g + x2 * g * g - x, y0 + y1 * g + y2 * g * g - y));
            }
          }
    return worst;
  }

  test.each([
    [
      'a sandstone grain falls along its arc within a pixel of its path',
      () =>
        worstStray(
          (points, seed) => sandstoneModelOf({ seed, points }).pieces.filter((b) => b.trickle && b.alcove),
          (b) => [(g) => fallAt(b, g)],
        ),
      1,
    ],
    [
      "an obsidian band's corners run up its shard within a pixel and a half of their paths",
      () =>
        worstStray(
          (points, seed) => obsidianModelOf({ seed, points }).pieces.filter((p): p is Shard => p.kind === 'shard'),
          (s) =>
            [0.12, 0.06].flatMap((behind) =>
              [0, 1, 2, 3].map((k) => (g: number) => bandAt(s, g, behind).slice(2 * k, 2 * k + 2) as [number, number]),
            ),
        ),
      1.5,
    ],
  ])('%s', (_, stray, most) => {
    expect(stray()).toBeLessThan(most);
  });
});

describe('arriving stones', () => {
  test('boulders that landed stay in the static layer; one still falling is drawn over them until it settles', () => {
    const stroke = fixtureStroke('boulder', line(300));
    const { pieces } = bouldersModelOf(stroke);
    const lastBorn = Math.max(...pieces.map((b) => b.bornAt));
    const view = viewOf(stroke);
    // The landed rocks are laid into the mesh at the bottom; the falling one is drawn above.
    const [rocks, moving] = view.container.children as [MotionMesh, Graphics];
    view.update(lastBorn + 200, 1, false);
    const landed = rocks.count;
    expect(landed).toBeGreaterThan(0);
    expect(moving.context.instructions.length).toBeGreaterThan(0);
    view.update(lastBorn + 1300, 1.1, false);
    expect(rocks.count).toBeGreaterThan(landed);
    expect(moving.context.instructions).toHaveLength(0);
    view.destroy();
  });

  test('without an environment pumice hardly bobs (0.9 px) and shows no ripples', () => {
    const view = viewOf(fixtureStroke('pumice', line(200)));
    view.update(3000, 3, false);
    const [, ripples, stones] = motionMeshesUnder(view.container);
    const looks = stones.laidLooks();
    expect(looks.length).toBeGreaterThan(0);
    for (let seconds = 3; seconds < 12; seconds += 0.25)
      for (const look of looks) expect(Math.abs(motionOffset(look, seconds, false)[1])).toBeLessThanOrEqual(0.9 + 1e-9);
    expect(ripples.count).toBe(0);
    view.destroy();
  });
});

describe('sparkles in the kit program', () => {
  test('granite mica flashes on the GPU: a rested view uploads nothing, stays unsettled, and hides its sparkles under reduced motion', () => {
    const stroke = fixtureStroke('granite', line(300), 11);
    const view = viewOf(stroke) as BrushView & { settled?: boolean };
    view.update(9000, 9, false);
    view.update(9016, 9, false);
    const uploads = vi.spyOn(Buffer.prototype, 'update');
    for (let clock = 9032; clock < 9600; clock += 16) view.update(clock, clock / 1000, false);
    expect(uploads).not.toHaveBeenCalled();
    uploads.mockRestore();
    // The flashes move with the view's clock, so the surface must keep updating it.
    expect(view.settled).toBe(false);
    const [crosses, dots] = motionMeshesUnder(view.container).slice(-2);
    const flecks = graniteModelOf(stroke).pieces.flatMap((block) => block.flecks.filter((f) => f.flash !== 0));
    expect(flecks.length).toBeGreaterThan(0);
    expect(crosses.count).toBe(flecks.length);
    expect(dots.count).toBe(flecks.length);
    view.update(9700, 9.7, true);
    expect(crosses.shown()).toBe(0);
    view.destroy();
  });

  test('mossy boulders sway their blades on the GPU and hide them under reduced motion', () => {
    const stroke = fixtureStroke('boulder', line(300), 5);
    const boulders = bouldersModelOf(stroke).pieces;
    const mossy = boulders.filter((b) => b.moss > 0).length;
    expect(mossy).toBeGreaterThan(0);
    const view = viewOf(stroke);
    view.update(12000, 12, false);
    const uploads = vi.spyOn(Buffer.prototype, 'update');
    for (let clock = 12016; clock < 12500; clock += 16) view.update(clock, clock / 1000, false);
    expect(uploads).not.toHaveBeenCalled();
    uploads.mockRestore();
    const [blades, crosses] = motionMeshesUnder(view.container).slice(-3);
    expect(blades.count).toBe(6 * mossy);
    expect(crosses.count).toBe(boulders.length);
    // Standing still, a blade stands at no strength: it fades out.
    expect(blades.laidLooks().every((look) => motionStrength(look, 0, true) === 0)).toBe(true);
    view.destroy();
  });
});
