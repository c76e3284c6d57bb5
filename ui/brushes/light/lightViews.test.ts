// @vitest-environment happy-dom
import type { Container } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, pathPoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { drawingFingerprint, drawnNumbers } from '../kit/drawingRecord';
import { wrappedBrushRegistry } from '../registry';
import { expectSame, graphicsUnder, settled } from '../first/testing';
import { lightViews } from './lightViews';
import { torchesOf } from './torchView';

const lights = Object.keys(lightViews);
const viewOf = (stroke: StrokeRecord) => lightViews[stroke.material](stroke);
const waveStroke = (material: string, seed = 1234567, points: StrokePoint[] = wavePoints()) => fixtureStroke(material, points, seed);

function pictureAt(stroke: StrokeRecord, clock: number, reduced = false): string {
  const view = viewOf(stroke);
  view.update(clock, clock / 1000, reduced);
  const picture = drawingFingerprint(view.container);
  view.destroy();
  return picture;
}

/** Every node under a container, the container first. */
const nodesUnder = (node: Container): Container[] => [node, ...node.children.flatMap((child) => nodesUnder(child))];

/** Clears per frame over a second of frames after `from`. */
function clearsPerFrame(material: string, from: number, reduced = false): { perFrame: number; cleared: Set<unknown> } {
  const view = viewOf(waveStroke(material));
  view.update(from, from / 1000, reduced);
  view.update(from + 16, from / 1000, reduced);
  const graphics = graphicsUnder(view.container);
  const spies = graphics.map((g) => vi.spyOn(g, 'clear'));
  const frames = 60;
  for (let k = 2; k < frames + 2; k++) view.update(from + 16 * k, (from + 16 * k) / 1000, reduced);
  const calls = spies.reduce((sum, spy) => sum + spy.mock.calls.length, 0);
  const cleared = new Set(graphics.filter((_, i) => spies[i].mock.calls.length > 0));
  view.destroy();
  return { perFrame: calls / frames, cleared };
}

describe.each(lights)('%s', (material) => {
  test('the same stroke and seed draw the same picture; another seed another one', () => {
    const stroke = waveStroke(material);
    for (const clock of [0, 300, 900, settled]) expectSame(pictureAt(stroke, clock), pictureAt(stroke, clock));
    expect(pictureAt(waveStroke(material, 2), settled)).not.toBe(pictureAt(stroke, settled));
  });

  test('a view grown live equals a replayed one once both settle', () => {
    const full = wavePoints();
    const growing: StrokePoint[] = [];
    const live = viewOf(fixtureStroke(material, growing));
    for (const point of full) {
      growing.push(point);
      live.update(point.time, point.time / 1000, false);
    }
    const replayed = viewOf(fixtureStroke(material, full));
    for (const view of [live, replayed]) view.update(settled, 4, false);
    expectSame(drawingFingerprint(live.container), drawingFingerprint(replayed.container));
  });

  test('under reduced motion a lit picture stands still and clears nothing', () => {
    const view = viewOf(waveStroke(material));
    view.update(settled, 3, true);
    const picture = drawingFingerprint(view.container);
    const clears = graphicsUnder(view.container).map((g) => vi.spyOn(g, 'clear'));
    for (let clock = settled + 16; clock < settled + 1000; clock += 16) view.update(clock, clock / 1000, true);
    expect(clears.filter((c) => c.mock.calls.length > 0)).toHaveLength(0);
    expectSame(drawingFingerprint(view.container), picture);
    expect(pictureAt(waveStroke(material), 0, true)).toBe(picture);
  });

  test('light is added, never laid over: glows sit in additive layers and no filter blurs them', () => {
    const view = viewOf(waveStroke(material));
    view.update(settled, 1, false);
    const additive = nodesUnder(view.container).filter((node) => node.blendMode === 'add');
    expect(additive.length).toBeGreaterThan(0);
    expect(additive.flatMap((layer) => graphicsUnder(layer)).some((g) => g.context.instructions.length > 0)).toBe(true);
    expect(nodesUnder(view.container).every((node) => !node.filters || [node.filters].flat().length === 0)).toBe(true);
    view.destroy();
  });

  test('destroy frees the container, its graphics and their contexts', () => {
    const view = viewOf(waveStroke(material));
    view.update(settled, 1, false);
    const graphics = graphicsUnder(view.container);
    const contexts = graphics.map((g) => g.context);
    view.destroy();
    expect(view.container.destroyed).toBe(true);
    expect(graphics.every((g) => g.destroyed)).toBe(true);
    expect(contexts.every((c) => c.destroyed)).toBe(true);
  });

  test('taps, coincident points and the wrappers draw only finite numbers', () => {
    const strokes = [
      fixtureStroke(material, tapPoints(100, 100)),
      fixtureStroke(material, [...tapPoints(100, 100), ...tapPoints(100, 100)]),
      fixtureStroke(material, []),
      fixtureStroke(material, wavePoints(), 9, { size: 3, opacity: 0.5 }),
    ];
    for (const stroke of strokes) {
      const view = wrappedBrushRegistry.get(material)!.view(stroke);
      for (const [clock, reduced] of [
        [0, false],
        [400, false],
        [700, true],
        [settled, false],
      ] as const) {
        view.update(clock, clock / 1000, reduced);
        expect(drawnNumbers(view.container).filter((n) => !Number.isFinite(n))).toEqual([]);
      }
      view.destroy();
    }
  });
});

describe('redraw budgets', () => {
  test.each([
    ['torch', 2],
    ['lamp', 2],
    ['glowstick', 0],
    ['flash', 0],
    ['strobe', 0],
  ] as const)('%s: a settled view clears at most %i graphics a frame, and never its kept pieces', (material, most) => {
    const { perFrame, cleared } = clearsPerFrame(material, settled);
    expect(perFrame).toBeLessThanOrEqual(most);
    expect(cleared.size).toBeLessThanOrEqual(most);
  });
});

describe('torch', () => {
  const long = (length: number) =>
    fixtureStroke('torch', pathPoints(Array.from({ length: length / 4 + 1 }, (_, i) => [4 * i, 200] as const)));

  test('a tap sets one torch; a long stroke at most forty', () => {
    expect(torchesOf(fixtureStroke('torch', tapPoints(100, 100)))).toHaveLength(1);
    expect(torchesOf(long(6000))).toHaveLength(40);
  });

  test('torches lean with the stroke, stand before they burn and flare as they catch', () => {
    const rightward = torchesOf(long(400));
    const leftward = torchesOf(
      fixtureStroke(
        'torch',
        [...long(400).points].reverse().map((p, i, all) => ({ ...p, distance: all[0].distance - p.distance, time: 16 * i })),
      ),
    );
    expect(rightward.every((t) => t.lean > 0)).toBe(true);
    expect(leftward.every((t) => t.lean < 0)).toBe(true);
    const tap = fixtureStroke('torch', tapPoints(100, 100));
    const view = viewOf(tap);
    view.update(200, 0, false);
    const fire = view.container.children[3];
    expect(graphicsUnder(fire)[0].context.instructions).toHaveLength(0);
    view.update(500, 0, false);
    expect(graphicsUnder(fire)[0].context.instructions.length).toBeGreaterThan(0);
    view.destroy();
  });
});
