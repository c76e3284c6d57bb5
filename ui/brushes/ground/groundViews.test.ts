// @vitest-environment happy-dom
import type { MeshSimple } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, pathPoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokeRecord } from '../../document/types';
import { brushRegistry } from '../registry';
import { drawingFingerprint } from '../kit/drawingRecord';
import type { MotionMesh } from '../kit/motionMesh';
import { motionStrength } from '../kit/motionProgram';
import { mostVisibilityChangesInAnUpdate, visibilityRuns } from '../kit/visibilityChanges';
import {
  environmentOf,
  expectFiniteFuzz,
  expectFiniteThroughWrappers,
  expectLiveEqualsReplay,
  expectSeededPictures,
  expectStillUnderReducedMotion,
  expectWholeDestroy,
  graphicsUnder,
  instructionsOf,
  pictureAt,
  settled,
  viewOf,
  waveStroke,
} from '../first/testing';
import { cliffOf } from './cliffView';
import { duneProfile, dunesOf } from './dunesView';
import { groundViews } from './groundViews';
import { hillOf } from './hillView';
import { ridgeOf } from './ridgeView';

const grounds = Object.keys(groundViews);
const dry = environmentOf(0, { x: 0, y: 0 });
const straight = (material: string, length: number, seed = 7) =>
  fixtureStroke(material, pathPoints(Array.from({ length: length / 4 + 1 }, (_, i) => [4 * i, 200] as const)), seed);

/** Clears of the body (first graphic) and the animated layer over `frames` frames of 16 ms from `from`. */
function clearsOver(stroke: StrokeRecord, from: number, frames: number, reduced = false) {
  const view = viewOf(stroke, dry);
  view.update(from, from / 1000, reduced);
  const [body, moving] = graphicsUnder(view.container);
  const bodyClears = vi.spyOn(body, 'clear');
  // A ground whose motion is all laid by the kit may have no animated graphic past its first.
  const movingClears = moving ? vi.spyOn(moving, 'clear') : null;
  for (let k = 1; k <= frames; k++) view.update(from + 16 * k, (from + 16 * k) / 1000, reduced);
  view.destroy();
  return { body: bodyClears.mock.calls.length, moving: movingClears?.mock.calls.length ?? 0 };
}

describe.each(grounds)('%s', (material) => {
  test('lies under the creations', () => expect(brushRegistry.get(material)!.layer).toBe('under'));

  test('the same stroke and seed draw the same picture; another seed another one', () => expectSeededPictures(material, dry));

  test('a view grown live equals a replayed one once both settle', () => expectLiveEqualsReplay(material, settled, dry));

  test('under reduced motion everything is drawn risen, still and once', () => expectStillUnderReducedMotion(material, dry));

  test('a tap makes a small piece of land around its point', () => {
    const view = viewOf(fixtureStroke(material, tapPoints(300, 300), 31), dry);
    view.update(material === 'dust' ? 400 : settled, 0, false);
    expect(instructionsOf(view.container).length).toBeGreaterThan(0);
    view.destroy();
  });

  test('destroy frees the container, its graphics and their contexts', () =>
    expectWholeDestroy(viewOf(waveStroke(material), dry), settled));

  test.each(visibilityRuns(settled))("a frame sets each piece's visibility at most once (%s)", (_, from, frames, reduced) =>
    expect(mostVisibilityChangesInAnUpdate(viewOf(waveStroke(material), dry), from, frames, reduced)).toBeLessThanOrEqual(1),
  );

  test('fuzzed strokes, taps and the wrappers draw only finite numbers', () => {
    expectFiniteFuzz(material, environmentOf(0.4, { x: 0.5, y: -0.2 }), settled);
    expectFiniteThroughWrappers(material, dry, settled);
  });
});

describe('redraw caps', () => {
  test.each([
    ['hill', 0],
    ['dunes', 0],
    ['cliff', 0],
    ['ridge', 0],
    ['dust', 0],
  ] as const)('%s: a risen body is redrawn at most %i times a second', (material, most) => {
    const { body } = clearsOver(waveStroke(material), settled, 120);
    expect(body).toBeLessThanOrEqual(2 * most + 1);
    if (most > 0) expect(body).toBeGreaterThanOrEqual(2 * most - 1);
  });
});

test("the cloud shadow crosses a risen hill at 7 px a second in the kit's program, nothing laid or redrawn", () => {
  const hill = viewOf(straight('hill', 600, 3), dry);
  // The shadow's strips lie just above the body.
  const shade = hill.container.children[1] as MotionMesh;
  // Half a minute on, the shadow lies well within the hill.
  let clock = settled + 30000;
  hill.update(clock, 1, false);
  const clears = graphicsUnder(hill.container).map((g) => vi.spyOn(g, 'clear'));
  const lays = vi.spyOn(shade, 'begin');
  // Where the shadow darkens most: the column whose strip is strongest.
  const darkest = () => {
    const strengths = shade.laidLooks().map((look) => motionStrength(look, clock / 1000, false));
    return strengths.indexOf(Math.max(...strengths));
  };
  const from = darkest();
  for (let frame = 0; frame < 120; frame++) hill.update((clock += 1000 / 60), 1, false);
  // Two seconds at 7 px a second over columns 8 px apart.
  expect(darkest() - from).toBeGreaterThanOrEqual(1);
  expect(darkest() - from).toBeLessThanOrEqual(2);
  expect(lays).not.toHaveBeenCalled();
  expect(clears.reduce((sum, spy) => sum + spy.mock.calls.length, 0)).toBe(0);
  hill.destroy();
});

test('the ripples of risen dunes shift ten times a second in a layer of their own; the sand is left as drawn', () => {
  const dunes = viewOf(waveStroke('dunes'), dry);
  dunes.update(settled, settled / 1000, false);
  const [body] = graphicsUnder(dunes.container);
  const bodyClears = vi.spyOn(body, 'clear');
  // The ripples are lines of moving vertices in the layer above the body: each shift lays them anew.
  const ripples = () => drawingFingerprint(dunes.container.children[1]);
  let shifts = 0;
  let last = ripples();
  for (let k = 1; k <= 120; k++) {
    dunes.update(settled + 16 * k, (settled + 16 * k) / 1000, false);
    const now = ripples();
    if (now !== last) shifts += 1;
    last = now;
  }
  expect(bodyClears).not.toHaveBeenCalled();
  expect(shifts).toBeGreaterThanOrEqual(19);
  expect(shifts).toBeLessThanOrEqual(21);
  expect(dunes.container.children[1].children.some((mesh) => (mesh as MeshSimple).vertices.some((v) => v !== 0))).toBe(true);
  dunes.destroy();
});

describe('ground members', () => {
  test('taps: a seven-column cliff, a ridge rising from its middle, a small dome, a dune drawn left to right', () => {
    const tap = (material: string) => fixtureStroke(material, tapPoints(100, 100));
    expect(cliffOf(tap('cliff')).columns).toHaveLength(7);
    const ridge = ridgeOf(tap('ridge')).front.crest;
    expect(ridge).toHaveLength(16);
    expect(ridge[7].bornAt).toBeLessThan(ridge[0].bornAt);
    const hill = hillOf(tap('hill')).crest;
    expect(hill).toHaveLength(15);
    expect(Math.min(...hill.map((c) => c.crest))).toBe(hill[7].crest);
    const dunes = dunesOf(tap('dunes')).crest;
    expect(dunes).toHaveLength(16);
    expect(dunes.every((c, i) => i === 0 || (c.x > dunes[i - 1].x && c.bornAt > dunes[i - 1].bornAt))).toBe(true);
  });

  test('a dune has a long windward slope and a short lee face, on the other side when drawn right to left', () => {
    expect(duneProfile(0)).toBe(0);
    expect(duneProfile(0.76)).toBeCloseTo(1);
    expect(duneProfile(1)).toBeCloseTo(0);
    const rightward = dunesOf(straight('dunes', 400)).summits;
    const points = straight('dunes', 400).points;
    const leftward = dunesOf(
      fixtureStroke(
        'dunes',
        [...points].reverse().map((p, i) => ({ ...p, distance: points[points.length - 1].distance - p.distance, time: 16 * i })),
      ),
    ).summits;
    expect(rightward.every((s) => s.facing === 1)).toBe(true);
    expect(leftward.every((s) => s.facing === -1)).toBe(true);
  });

  test('high ridge peaks wear snow; the back range’s caps are smaller', () => {
    const ridges = Array.from({ length: 20 }, (_, seed) => ridgeOf(straight('ridge', 800, seed + 1)));
    for (const ridge of ridges) {
      for (const range of [ridge.front, ridge.back]) for (const peak of range.peaks) expect(peak.snow > 0).toBe(peak.rise > 0.74);
    }
    const most = (key: 'front' | 'back') => Math.max(...ridges.flatMap((r) => r[key].peaks.map((p) => p.snow)));
    expect(most('back')).toBeLessThanOrEqual(0.6 * most('front') + 1e-9);
    expect(most('front')).toBeGreaterThan(0);
  });

  test('a wet cliff is darker and streaked under its cracks; a dry one is not', () => {
    const stroke = waveStroke('cliff', 5);
    expect(cliffOf(stroke).cracks.length).toBeGreaterThan(0);
    const picture = (moisture: number) => pictureAt(stroke, settled, false, 1, environmentOf(moisture, { x: 0, y: 0 }));
    expect(picture(0.1)).not.toBe(picture(0.6));
    // The land is laid into the motion mesh at the bottom: its vertices of the streaks' colour.
    const streaksAt = (moisture: number) => {
      const view = viewOf(stroke, environmentOf(moisture, { x: 0, y: 0 }));
      view.update(settled, 1, false);
      const aColour = (view.container.children[0] as MotionMesh).laidColours();
      view.destroy();
      const channel = (v: number, k: number) => Math.round((255 * aColour[4 * v + k]) / aColour[4 * v + 3]);
      return Array.from({ length: aColour.length / 4 }, (_, v) => v).filter(
        (v) => aColour[4 * v + 3] > 0 && channel(v, 0) === 0x4e && channel(v, 1) === 0x5c && channel(v, 2) === 0x68,
      );
    };
    const streaks = streaksAt(0.6);
    const dryStreaks = streaksAt(0.1);
    expect(streaks.length).toBeGreaterThan(0);
    expect(dryStreaks).toHaveLength(0);
  });

  test('dust puffs are fainter over wet ground and drift with the wind only with an environment and not under reduced motion', () => {
    const stroke = waveStroke('dust');
    const puffAlpha = (moisture: number) => {
      const view = viewOf(stroke, environmentOf(moisture, { x: 0, y: 0 }));
      view.update(700, 0.7, false);
      // Puffs are laid above the land, faded by their alphas.
      const alphas = (view.container.children[2] as MotionMesh).laidColours().filter((_, k) => k % 4 === 3);
      view.destroy();
      return alphas.reduce((sum, a) => sum + a, 0);
    };
    expect(puffAlpha(1) / puffAlpha(0)).toBeGreaterThan(0.2);
    expect(puffAlpha(1) / puffAlpha(0)).toBeLessThan(0.5);
    const air = (environment: ReturnType<typeof environmentOf> | undefined, reduced: boolean) => {
      const view = viewOf(stroke, environment);
      view.update(700, 0.7, reduced);
      const picture = drawingFingerprint(view.container.children[2]) + drawingFingerprint(view.container.children[3]);
      view.destroy();
      return picture;
    };
    const windy = environmentOf(0, { x: 1, y: 0 });
    expect(air(windy, false)).not.toBe(air(dry, false));
    expect(air(undefined, false)).toBe(air(dry, false));
    expect(air(windy, true)).toBe(air(dry, true));
  });

  test('under reduced motion no stones fall, no snow glints, no sand blows and no cloud shadow crosses the hill', () => {
    for (const material of ['cliff', 'ridge', 'dunes', 'hill']) {
      const stroke = straight(material, 600, 3);
      const live = pictureAt(stroke, settled, true, 1, dry);
      for (const clock of [settled + 3000, settled + 7000]) expect(pictureAt(stroke, clock, true, 1, dry), material).toBe(live);
    }
    const shadowStrips = (reduced: boolean) => {
      const hill = viewOf(straight('hill', 600, 3), dry);
      hill.update(settled + 20000, 1, reduced);
      const strips = (hill.container.children[1] as MotionMesh).count;
      hill.destroy();
      return strips;
    };
    expect(shadowStrips(false)).toBeGreaterThan(0);
    expect(shadowStrips(true)).toBe(0);
  });
});

test('long ground strokes stop at their caps', () => {
  expect(cliffOf(straight('cliff', 8000)).columns).toHaveLength(260);
  expect(ridgeOf(straight('ridge', 8000)).front.crest).toHaveLength(220);
  expect(hillOf(straight('hill', 8000)).crest).toHaveLength(180);
  expect(dunesOf(straight('dunes', 8000)).crest).toHaveLength(220);
  expect(dunesOf(fixtureStroke('dunes', wavePoints())).crest.length).toBeGreaterThan(10);
});
