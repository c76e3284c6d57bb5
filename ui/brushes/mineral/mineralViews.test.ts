// @vitest-environment happy-dom
import { Buffer, type Container } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, pathPoints, tapPoints } from '../../../tests/fixtures/strokes';
import type { StrokeRecord } from '../../document/types';
import { drawingFingerprint } from '../kit/drawingRecord';
import { mostVisibilityChangesInAnUpdate, visibilityRuns } from '../kit/visibilityChanges';
import {
  environmentOf,
  expectFiniteFuzz,
  expectFiniteThroughWrappers,
  expectLiveEqualsReplay,
  expectSeededPictures,
  expectStillUnderReducedMotion,
  expectSame,
  expectWholeDestroy,
  graphicsUnder,
  motionMeshesUnder,
  pictureAt,
  settled,
  viewOf,
  waveStroke,
} from '../first/testing';
import { mineralViews } from './mineralViews';
import { needlesOf } from './aquamarineView';
import { garnetGrainsOf } from './garnetView';
import { malachiteOf } from './malachiteView';
import { pyriteCubesOf } from './pyriteView';
import { rubyStacksOf, stackGrownAt } from './rubyView';
import { sapphireDomesOf } from './sapphireView';

const minerals = Object.keys(mineralViews);
const calm = environmentOf(0, { x: 0, y: 0 });

/** Every node under a container, the container first. */
const nodesUnder = (node: Container): Container[] => [node, ...node.children.flatMap((child) => nodesUnder(child))];

/** How many graphics clear per frame over a second of frames from `from`, and which. */
function clearsOver(stroke: StrokeRecord, from: number, reduced = false) {
  const view = viewOf(stroke);
  view.update(from, from / 1000, reduced);
  view.update(from + 16, (from + 16) / 1000, reduced);
  const graphics = graphicsUnder(view.container);
  const spies = graphics.map((g) => vi.spyOn(g, 'clear'));
  const frames = 60;
  for (let k = 2; k < frames + 2; k++) view.update(from + 16 * k, (from + 16 * k) / 1000, reduced);
  const calls = spies.reduce((sum, spy) => sum + spy.mock.calls.length, 0);
  const cleared = graphics.filter((_, i) => spies[i].mock.calls.length > 0).length;
  view.destroy();
  return { perFrame: calls / frames, cleared };
}

describe.each(minerals)('%s', (material) => {
  test('the same stroke and seed draw the same picture; another seed another one', () => expectSeededPictures(material));

  test('a view grown live equals a replayed one once both settle', () => expectLiveEqualsReplay(material, settled));

  test('under reduced motion the grown picture is drawn at once and stands still', () => expectStillUnderReducedMotion(material));

  test('sparkle is added light: it sits in additive layers and no filter blurs anything', () => {
    const view = viewOf(waveStroke(material));
    view.update(settled, 1, false);
    const additive = nodesUnder(view.container).filter((node) => node.blendMode === 'add');
    expect(additive.length > 0).toBe(material !== 'malachite');
    expect(nodesUnder(view.container).every((node) => !node.filters || [node.filters].flat().length === 0)).toBe(true);
    view.destroy();
  });

  test('a grown body is left as drawn: only the sparkle moves', () => {
    const { cleared } = clearsOver(waveStroke(material), settled);
    expect(cleared).toBeLessThanOrEqual(material === 'malachite' ? 1 : 2);
  });

  test.each(visibilityRuns(settled))("a frame sets each piece's visibility at most once (%s)", (_, from, frames, reduced) =>
    expect(mostVisibilityChangesInAnUpdate(viewOf(waveStroke(material)), from, frames, reduced)).toBeLessThanOrEqual(1),
  );

  test('destroy frees the container, its graphics and their contexts', () => expectWholeDestroy(viewOf(waveStroke(material)), settled));

  test('fuzzed strokes, taps and the wrappers draw only finite numbers', () => {
    expectFiniteFuzz(material, calm, settled);
    expectFiniteThroughWrappers(material, calm, settled);
  });
});

describe('ruby', () => {
  const straight = (length: number, seed = 7) =>
    fixtureStroke('ruby', pathPoints(Array.from({ length: length / 4 + 1 }, (_, i) => [4 * i, 200] as const)), seed);

  test('a tap grows one stack of six wider plates; a long stroke at most 36 stacks of 3 to 8 plates', () => {
    const [tap, ...more] = rubyStacksOf(fixtureStroke('ruby', tapPoints(100, 100)));
    expect(more).toHaveLength(0);
    expect(tap.plates).toBe(6);
    expect(tap.width).toBeGreaterThanOrEqual(7 * 1.3);
    const stacks = rubyStacksOf(straight(4000));
    expect(stacks).toHaveLength(36);
    expect(stacks.every((s) => s.plates >= 3 && s.plates <= 8)).toBe(true);
  });

  test('the body grows until the latest finish over all stacks, not the last stack’s', () => {
    // Find a stroke whose last stack finishes before an earlier one.
    const seed = Array.from({ length: 200 }, (_, i) => i + 1).find((s) => {
      const stacks = rubyStacksOf(straight(200, s));
      return stackGrownAt(stacks[stacks.length - 1]) < Math.max(...stacks.map(stackGrownAt)) - 80;
    })!;
    const stroke = straight(200, seed);
    const stacks = rubyStacksOf(stroke);
    const last = stackGrownAt(stacks[stacks.length - 1]);
    const latest = Math.max(...stacks.map(stackGrownAt));
    // Frames up to a moment after the last stack finished but before the latest one did.
    const live = viewOf(stroke);
    for (let clock = 0; clock <= last + 60; clock += 16) live.update(clock, 0, false);
    const settledPicture = pictureAt(stroke, settled);
    for (let clock = last + 76; clock <= latest + 200; clock += 16) live.update(clock, 0, false);
    live.update(settled, 0, false);
    expectSame(drawingFingerprint(live.container), settledPicture);
    live.destroy();
  });
});

describe('clusters and caps', () => {
  const straight = (material: string, length: number, seed = 7) =>
    fixtureStroke(material, pathPoints(Array.from({ length: length / 4 + 1 }, (_, i) => [4 * i, 200] as const)), seed);
  const tap = (material: string) => fixtureStroke(material, tapPoints(100, 100));

  test.each([
    ['sapphire', () => sapphireDomesOf(tap('sapphire')).length, 3],
    ['garnet', () => garnetGrainsOf(tap('garnet')).length, 8],
    ['pyrite', () => pyriteCubesOf(tap('pyrite')).length, 2],
    ['aquamarine', () => needlesOf(tap('aquamarine')).length, 7],
    ['malachite', () => malachiteOf(tap('malachite'))[0].lobes.length, 3],
  ] as const)('a tap with %s grows one enlarged cluster', (_, count, expected) => expect(count()).toBe(expected));

  test.each([
    ['sapphire', () => sapphireDomesOf(straight('sapphire', 8000)).length, 60],
    ['garnet', () => garnetGrainsOf(straight('garnet', 8000)).length, 190],
    ['pyrite', () => pyriteCubesOf(straight('pyrite', 8000)).length, 70],
    ['aquamarine', () => needlesOf(straight('aquamarine', 8000)).length, 100],
    ['malachite', () => malachiteOf(straight('malachite', 8000)).length, 18],
  ] as const)('a long %s stroke stops at its cap', (_, count, most) => expect(count()).toBe(most));

  test('malachite is laid every 16 ms while swelling, then its bands flow by world time in at most 14 steps a second', () => {
    const stroke = straight('malachite', 200);
    const view = viewOf(stroke);
    view.update(0, 0, false);
    const [body] = motionMeshesUnder(view.container);
    const lays = vi.spyOn(body, 'begin');
    // Frames of 8 ms while growing: a layout every other frame.
    for (let clock = 8; clock < 400; clock += 8) view.update(clock, clock / 1000, false);
    expect(lays.mock.calls.length).toBeGreaterThanOrEqual(20);
    expect(lays.mock.calls.length).toBeLessThanOrEqual(26);
    view.update(settled, 10, false);
    lays.mockClear();
    const uploads = vi.spyOn(Buffer.prototype, 'update');
    let steps = 0;
    let last = body.clockTime();
    for (let frame = 1; frame <= 120; frame++) {
      view.update(settled + 16 * frame, 10 + frame / 60, false);
      if (body.clockTime() !== last) steps += 1;
      last = body.clockTime();
    }
    // The bands flow on the GPU: nothing is laid or uploaded once grown.
    expect(lays).not.toHaveBeenCalled();
    expect(uploads).not.toHaveBeenCalled();
    expect(steps).toBeLessThanOrEqual(29);
    expect(steps).toBeGreaterThanOrEqual(26);
    uploads.mockRestore();
    view.destroy();
  });
});
