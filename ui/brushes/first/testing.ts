import { Buffer, Graphics, type Container } from 'pixi.js';
import { expect, vi } from 'vitest';
import { fixtureStroke, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment, BrushView } from '../../surface/brushView';
import { MotionMesh } from '../kit/motionMesh';
import { drawnNodes, drawnNumbers, drawingFingerprint, type DrawnInstruction } from '../kit/drawingRecord';
import { brushRegistry, wrappedBrushRegistry } from '../registry';

/** The fourteen creations of the first series. */
export const creations = [
  'vine',
  'flowers',
  'embers',
  'breeze',
  'rain',
  'clouds',
  'candle',
  'crystals',
  'branch',
  'roots',
  'chain',
  'spiral',
  'butterfly',
  'fish',
];

/** The water, sand and earth brushes of the first series, in the rivers layer. */
export const grounds = ['river', 'sand', 'stream', 'soil', 'clay', 'mud', 'stone', 'pebbles', 'gravel'];

/** Long enough after the fixture stroke for everything to have grown. */
export const settled = 9000;

/** A fresh view of the stroke from its brush, without the size and opacity wrappers. */
export function viewOf(stroke: StrokeRecord, environment?: BrushEnvironment): BrushView {
  const view = brushRegistry.get(stroke.material)!.view(stroke);
  if (environment) view.environment?.(environment);
  return view;
}

/** The fingerprint of a fresh view of the stroke after one update. */
export function pictureAt(stroke: StrokeRecord, clock: number, reduced = false, world = 1.5, environment?: BrushEnvironment): string {
  const view = viewOf(stroke, environment);
  view.update(clock, world, reduced);
  const picture = drawingFingerprint(view.container);
  view.destroy();
  return picture;
}

export const waveStroke = (material: string, seed = 1234567, points: StrokePoint[] = wavePoints()) => fixtureStroke(material, points, seed);

export function environmentOf(moisture: number, wind: { x: number; y: number }): BrushEnvironment {
  return { moisture: () => moisture, wind: () => wind };
}

/** Every instruction a graphic holds. */
export function instructionsOf(node: Container) {
  return drawnNodes(node).flatMap((n) => n.instructions);
}

/** The instructions a tree shows: those of visible nodes, each alpha times the alphas of its node and the nodes above it. */
export function shownInstructionsOf(node: Container, alpha = 1): DrawnInstruction[] {
  if (!node.visible) return [];
  const shown = alpha * node.alpha;
  const own = node instanceof Graphics ? drawnNodes(node)[0].instructions.map((i) => ({ ...i, alpha: i.alpha * shown })) : [];
  return [...own, ...node.children.flatMap((child) => shownInstructionsOf(child, shown))];
}

/** The x coordinates of the path ends and controls a graphic draws through (not circles or ellipses), and of a mesh's vertices. */
export function pathXs(node: Container): number[] {
  return instructionsOf(node).flatMap((i) =>
    i.path
      .filter((c) => ['moveTo', 'lineTo', 'bezierCurveTo', 'quadraticCurveTo', 'vertices'].includes(c.action))
      .flatMap((c) => c.data.filter((_, k) => k % 2 === 0)),
  );
}

export function graphicsUnder(node: Container): Graphics[] {
  return [...(node instanceof Graphics ? [node] : []), ...node.children.flatMap((child) => graphicsUnder(child))];
}

export function motionMeshesUnder(node: Container): MotionMesh[] {
  return [...(node instanceof MotionMesh ? [node] : []), ...node.children.flatMap((child) => motionMeshesUnder(child))];
}

/** The colours laid in the motion meshes under a node, one a vertex, as 24-bit colours. */
export function laidColoursOf(node: Container): number[] {
  return motionMeshesUnder(node).flatMap((mesh) => {
    const colour = mesh.laidColours();
    return Array.from({ length: colour.length / 4 }, (_, v) => {
      const alpha = colour[4 * v + 3];
      const channel = (k: number) => (alpha > 0 ? Math.round((255 * colour[4 * v + k]) / alpha) : 0);
      return (channel(0) << 16) | (channel(1) << 8) | channel(2);
    });
  });
}

/**
 * A view settled by `from` ms: over the next half second each frame writes its time, uploads
 * nothing, and draws through motion meshes alone, something laid in them. In an `environment`
 * whose wind gusts, the wind laid in them moves where they stand as the frames go.
 */
export function expectSettledMotionMeshes(material: string, from = 9000, stepsASecond?: number, environment?: BrushEnvironment): void {
  const view = brushRegistry.get(material)!.view(fixtureStroke(material, wavePoints(), 4321));
  if (environment) view.environment?.(environment);
  view.update(from, from / 1000, false);
  view.update(from + 16, (from + 16) / 1000, false);
  const uploads = vi.spyOn(Buffer.prototype, 'update');
  const meshes = motionMeshesUnder(view.container);
  const standing = () => meshes.map((mesh) => Array.from(mesh.standing())).flat();
  const stoodFirst = standing();
  const times: number[] = [];
  // A motion whose time moves in steps of world time writes it once a step.
  const steps = new Set<number>();
  for (let clock = from + 32; clock < from + 600; clock += 16) {
    view.update(clock, clock / 1000, false);
    times.push(meshes[0].clockTime());
    steps.add(stepsASecond ? Math.floor((clock / 1000) * stepsASecond) : clock);
  }
  expect(uploads).not.toHaveBeenCalled();
  uploads.mockRestore();
  if (environment?.windField) expect(standing()).not.toEqual(stoodFirst);
  expect(new Set(times).size).toBe(steps.size);
  expect(Math.max(...meshes.map((mesh) => mesh.count))).toBeGreaterThan(0);
  expect(graphicsUnder(view.container).filter((g) => g.context.instructions.length > 0)).toEqual([]);
  view.destroy();
}

/** Whether a tree draws anything: a graphic with instructions or a motion mesh with pieces laid. */
export function drawsSomething(node: Container): boolean {
  return graphicsUnder(node).some((g) => g.context.instructions.length > 0) || motionMeshesUnder(node).some((mesh) => mesh.count > 0);
}

/** Two fingerprints are equal; on a difference, only the neighbourhood of its first character is shown. */
export function expectSame(actual: string, expected: string): void {
  if (actual === expected) return;
  let i = 0;
  while (actual[i] === expected[i]) i++;
  expect(actual.slice(Math.max(0, i - 80), i + 80)).toBe(expected.slice(Math.max(0, i - 80), i + 80));
}

/** A view fed its points one by one as they were drawn settles to the picture of a view made from the whole stroke. */
export function expectLiveEqualsReplay(material: string, settledAt: number, environment?: BrushEnvironment): void {
  const full = wavePoints();
  const growing: StrokePoint[] = [];
  const live = viewOf(fixtureStroke(material, growing), environment);
  for (const point of full) {
    growing.push(point);
    live.update(point.time, point.time / 1000, false);
  }
  const replayed = viewOf(fixtureStroke(material, full), environment);
  for (const view of [live, replayed]) view.update(settledAt, 4, false);
  expectSame(drawingFingerprint(live.container), drawingFingerprint(replayed.container));
}

/** A stroke of up to `most` points that often do not move or do not advance in time: the edge cases of coincident points. */
export function fuzzPoints(seed: number, { most = 30, reach = 20 } = {}): StrokePoint[] {
  let s = seed;
  const next = () => (s = (Math.imul(s, 1103515245) + 12345) >>> 0) / 4294967296;
  const count = 1 + Math.floor(next() * most);
  const points: StrokePoint[] = [];
  let x = 100;
  let y = 100;
  let distance = 0;
  let time = 0;
  for (let i = 0; i < count; i++) {
    // Often the pointer does not move at all.
    if (next() > 0.45) {
      const dx = (next() - 0.5) * reach;
      const dy = (next() - 0.5) * reach;
      x += dx;
      y += dy;
      distance += Math.hypot(dx, dy);
    }
    time += next() < 0.3 ? 0 : next() * 40;
    points.push({ x, y, time, pressure: next(), speed: next(), distance });
  }
  return points;
}

/** Views of 25 fuzzed strokes draw only finite numbers, live and under reduced motion. */
export function expectFiniteFuzz(
  material: string,
  environment: BrushEnvironment,
  settledAt: number,
  shape?: { most?: number; reach?: number },
): void {
  for (let seed = 1; seed <= 25; seed++) {
    const view = viewOf(fixtureStroke(material, fuzzPoints(seed, shape), seed * 7919), environment);
    for (const [clock, reduced] of [
      [0, false],
      [40, false],
      [700, true],
      [settledAt, false],
    ] as const) {
      view.update(clock, clock / 1000, reduced);
      const bad = drawnNumbers(view.container).filter((n) => !Number.isFinite(n));
      expect(bad, `seed ${seed} at ${clock}`).toEqual([]);
    }
    view.destroy();
  }
}

/** Fuzzed strokes through the size and opacity wrappers draw only finite numbers. */
export function expectFiniteThroughWrappers(
  material: string,
  environment: BrushEnvironment,
  settledAt: number,
  shape?: { most?: number; reach?: number },
): void {
  for (const [seed, size] of [
    [3, 2],
    [4, 0.5],
    [5, 4],
  ] as const) {
    const view = wrappedBrushRegistry.get(material)!.view(fixtureStroke(material, fuzzPoints(seed, shape), seed, { size, opacity: 0.5 }));
    view.environment?.(environment);
    for (const clock of [0, 500, settledAt]) {
      view.update(clock, clock / 1000, false);
      expect(
        drawnNumbers(view.container).filter((n) => !Number.isFinite(n)),
        `size ${size} at ${clock}`,
      ).toEqual([]);
    }
    view.destroy();
  }
}

/** Destroying a grown view frees its container, every graphic under it and their contexts. */
export function expectWholeDestroy(view: BrushView, settledAt: number): void {
  view.update(settledAt, 1, false);
  const graphics = graphicsUnder(view.container);
  const contexts = graphics.map((g) => g.context);
  view.destroy();
  expect(view.container.destroyed).toBe(true);
  expect(graphics.every((g) => g.destroyed)).toBe(true);
  expect(contexts.every((c) => c.destroyed)).toBe(true);
}

/** A stroke and seed always draw the same picture, and some other seed draws another one. */
export function expectSeededPictures(material: string, environment?: BrushEnvironment): void {
  const stroke = waveStroke(material);
  for (const clock of [0, 300, 900, settled])
    expectSame(pictureAt(stroke, clock, false, 1, environment), pictureAt(stroke, clock, false, 1, environment));
  const picture = pictureAt(stroke, settled, false, 1, environment);
  expect([2, 3, 4].some((seed) => pictureAt(waveStroke(material, seed), settled, false, 1, environment) !== picture)).toBe(true);
}

/** Under reduced motion the grown picture is drawn at once and then stands still, clearing nothing. */
export function expectStillUnderReducedMotion(material: string, environment?: BrushEnvironment): void {
  const view = viewOf(waveStroke(material), environment);
  view.update(settled, 3, true);
  const picture = drawingFingerprint(view.container);
  const clears = graphicsUnder(view.container).map((g) => vi.spyOn(g, 'clear'));
  for (let clock = settled + 16; clock < settled + 1000; clock += 16) view.update(clock, clock / 1000, true);
  expect(clears.filter((c) => c.mock.calls.length > 0)).toHaveLength(0);
  expectSame(drawingFingerprint(view.container), picture);
  expect(pictureAt(waveStroke(material), 0, true, 3, environment)).toBe(picture);
  view.destroy();
}
