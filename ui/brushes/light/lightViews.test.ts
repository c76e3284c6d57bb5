// @vitest-environment happy-dom
import type { Container } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, pathPoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import { drawingFingerprint, drawnNumbers } from '../kit/drawingRecord';
import { motionStrength } from '../kit/motionProgram';
import { RigMesh } from '../kit/rigMesh';
import { mostVisibilityChangesInAnUpdate, visibilityRuns } from '../kit/visibilityChanges';
import { wrappedBrushRegistry } from '../registry';
import {
  drawsSomething,
  expectLiveEqualsReplay,
  expectSame,
  graphicsUnder,
  instructionsOf,
  motionMeshesUnder,
  settled,
} from '../first/testing';
import { lightViews } from './lightViews';
import { beaconsOf, hopProgress, relayPeriod } from './beaconView';
import { bulbStringOf } from './bulbView';
import { chandelierOf } from './chandelierView';
import { flashPulse } from './flashView';
import { neonOf } from './neonView';
import { oilLampsOf } from './oilLampView';
import { burstStrength, burstsOnPlacing } from './pulses';
import { spotRailOf } from './spotView';
import { strobePulse } from './strobeView';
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

/** Whether a node lies in an additive layer. */
function inLight(node: Container): boolean {
  for (let up = node.parent; up; up = up.parent) if (up.blendMode === 'add') return true;
  return false;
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
    const picture = pictureAt(stroke, settled);
    expect([2, 3, 4].some((seed) => pictureAt(waveStroke(material, seed), settled) !== picture)).toBe(true);
  });

  test('a view grown live equals a replayed one once both settle', () => expectLiveEqualsReplay(material, settled));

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
    // A rig mesh draws the graphics posed off the stage under it.
    expect(additive.some((node) => drawsSomething(node instanceof RigMesh ? node.rig : node))).toBe(true);
    expect(nodesUnder(view.container).every((node) => !node.filters || [node.filters].flat().length === 0)).toBe(true);
    view.destroy();
  });

  test.each(visibilityRuns(settled))("a frame sets each piece's visibility at most once (%s)", (_, from, frames, reduced) =>
    expect(mostVisibilityChangesInAnUpdate(viewOf(waveStroke(material)), from, frames, reduced)).toBeLessThanOrEqual(1),
  );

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
    ['torch', 0],
    ['lamp', 2],
    ['glowstick', 0],
    ['flash', 0],
    ['strobe', 0],
    ['neon', 0],
    ['bulb', 0],
    ['candelabra', 0],
    ['sunbeam', 0],
    ['moonbeam', 0],
    ['streetlamp', 1],
    ['oillamp', 1],
    ['spot', 1],
    ['chandelier', 0],
    ['beacon', 1],
  ] as const)('%s: a settled view clears at most %i graphics a frame, and never its kept pieces', (material, most) => {
    const { perFrame, cleared } = clearsPerFrame(material, settled);
    expect(perFrame).toBeLessThanOrEqual(most);
    expect(cleared.size).toBeLessThanOrEqual(most);
  });
});

describe('torch', () => {
  const long = (length: number) =>
    fixtureStroke('torch', pathPoints(Array.from({ length: length / 4 + 1 }, (_, i) => [4 * i, 200] as const)));

  test('a tap sets one torch; a long stroke at most forty; bulbs stop at sixty, a tapped one hangs from a short swag', () => {
    expect(bulbStringOf(long(6000)).bulbs).toHaveLength(60);
    const tapped = bulbStringOf(fixtureStroke('bulb', tapPoints(100, 100)));
    expect(tapped.bulbs).toHaveLength(1);
    expect(tapped.cord[tapped.cord.length - 1].x - tapped.cord[0].x).toBeCloseTo(52);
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
    // The light is laid into the additive layer's mesh, the wood under the fire into the other.
    const [light, body] = motionMeshesUnder(view.container);
    view.update(200, 0, false);
    expect(light.count).toBe(0);
    const wood = body.count;
    expect(wood).toBeGreaterThan(0);
    view.update(500, 0, false);
    expect(light.count).toBeGreaterThan(0);
    expect(body.count).toBeGreaterThan(wood);
    view.destroy();
  });
});

describe('neon', () => {
  const straight = (length: number, seed: number) =>
    fixtureStroke('neon', pathPoints(Array.from({ length: length / 4 + 1 }, (_, i) => [4 * i, 200] as const)), seed);

  test('a tap bends a small open ring; a long tube has a dark section for about half the seeds, a short one never', () => {
    const ring = neonOf(fixtureStroke('neon', tapPoints(100, 100)))!;
    expect(ring.ring).toBe(true);
    expect(ring.tube).toHaveLength(31);
    const first = ring.tube[0];
    const last = ring.tube[30];
    expect(Math.hypot(first.x - last.x, first.y - last.y)).toBeGreaterThan(5);
    const seeds = Array.from({ length: 200 }, (_, i) => i + 1);
    const darkShare = seeds.filter((seed) => neonOf(straight(400, seed))!.blackouts.length > 0).length / seeds.length;
    expect(darkShare).toBeGreaterThan(0.45);
    expect(darkShare).toBeLessThan(0.65);
    expect(seeds.every((seed) => neonOf(straight(260, seed))!.blackouts.length === 0)).toBe(true);
  });

  test('the glass goes as the pen passes and the gas lights behind it', () => {
    const view = viewOf(straight(200, 5));
    view.update(400, 0, false);
    // The halo and the tube are posed off the stage under the rig meshes that draw them.
    const [halo, tube] = view.container.children.map((mesh) => (mesh as RigMesh).rig);
    const [glass, gas] = tube.children;
    expect(graphicsUnder(glass)[0].context.instructions.length).toBeGreaterThan(0);
    const gasAt = (clock: number) => {
      view.update(clock, 0, false);
      return drawingFingerprint(gas);
    };
    expect(gasAt(400)).not.toBe(gasAt(900));
    expect(graphicsUnder(halo)[0].context.instructions.length).toBeGreaterThan(0);
    view.destroy();
  });
});

describe('lights that pulse in turn', () => {
  test.each(['flash', 'strobe'])('%s: under reduced motion shows its resting glow only', (material) => {
    const lightsLaid = (clock: number, reduced: boolean) => {
      const view = viewOf(waveStroke(material));
      view.update(clock, 0, reduced);
      const looks = motionMeshesUnder(view.container)
        .filter(inLight)
        .flatMap((mesh) => mesh.laidLooks());
      view.destroy();
      return looks;
    };
    const resting = lightsLaid(600, true);
    expect(resting.length).toBeGreaterThan(0);
    // Only the resting glows stay lit: halos of bursts, rings, ghosts and rays are laid nowhere.
    expect(resting.filter((look) => look.motion === 'burst')).toEqual([]);
    expect(resting.length).toBeLessThan(lightsLaid(settled, false).length);
    const view = viewOf(waveStroke(material));
    view.update(600, 0, true);
    view.update(700, 0, false);
    expect(drawingFingerprint(view.container)).not.toBe(pictureAt(waveStroke(material), 700, true));
    view.destroy();
  });

  test("a flash's rays stay fully shown through the chase, between its bursts too", () => {
    const view = viewOf(waveStroke('flash'));
    view.update(settled, 0, false);
    const rays = motionMeshesUnder(view.container)
      .filter((mesh) => !inLight(mesh))
      .flatMap((mesh) => mesh.laidLooks());
    view.destroy();
    expect(rays.length).toBeGreaterThan(0);
    for (const look of rays)
      for (let seconds = settled / 1000; seconds < settled / 1000 + 10; seconds += 0.5)
        expect((look.gain ?? 1) * (motionStrength(look, seconds, false) - (look.bias ?? 0))).toBeGreaterThanOrEqual(1);
  });

  test('the first flash bursts when placed, and a flash born within 600 ms of the last burst does not', () => {
    expect(burstsOnPlacing(flashPulse, [0, 300, 650, 900, 2000])).toEqual([true, false, true, false, true]);
    expect(burstStrength(flashPulse, 0.16)).toBeCloseTo(1);
    expect(burstStrength(flashPulse, 1.7)).toBe(0);
    expect(burstStrength(strobePulse, 1.41)).toBeGreaterThan(0);
    expect(burstStrength(strobePulse, 1.42)).toBe(0);
  });
});

describe('rails, arms and relays', () => {
  const straight = (material: string, length: number, seed = 7) =>
    fixtureStroke(material, pathPoints(Array.from({ length: length / 4 + 1 }, (_, i) => [4 * i, 200] as const)), seed);

  test('a tapped spot hangs from a short rail; spots and oil lamps stop at their caps', () => {
    const tapped = spotRailOf(fixtureStroke('spot', tapPoints(100, 100)));
    expect(tapped.spots).toHaveLength(1);
    expect(tapped.rail[tapped.rail.length - 1].x - tapped.rail[0].x).toBeCloseTo(44);
    expect(tapped.rail.every((p) => p.y < 100)).toBe(true);
    expect(spotRailOf(straight('spot', 6000)).spots).toHaveLength(24);
    expect(oilLampsOf(straight('oillamp', 6000))).toHaveLength(32);
    const rightward = spotRailOf(straight('spot', 400)).spots;
    expect(rightward.every((spot) => spot.aim >= 0.12 && spot.aim <= 0.42)).toBe(true);
  });

  test('a tapped chandelier is a small closed ring of six candles; an arm places candles every 44 px and hangs a chain above it', () => {
    const ring = chandelierOf(fixtureStroke('chandelier', tapPoints(100, 100)));
    expect(ring.closed).toBe(true);
    expect(ring.arm).toHaveLength(29);
    expect(ring.candles).toHaveLength(6);
    const arm = chandelierOf(straight('chandelier', 300));
    expect(arm.closed).toBe(false);
    // From 22 px to 10 px before the end: 22, 66, ..., 286.
    expect(arm.candles).toHaveLength(7);
    expect(arm.drops.length).toBeGreaterThan(0);
    expect(arm.drops.length).toBeLessThanOrEqual(44);
    for (const drop of arm.drops) expect(arm.candles.every((c) => Math.abs(c.x - drop.x) >= 6.9)).toBe(true);
    expect(arm.chain!.to).toBeLessThanOrEqual(200 - 56);
    expect(chandelierOf(straight('chandelier', 4000)).candles).toHaveLength(14);
    expect(chandelierOf(straight('chandelier', 30)).candles).toHaveLength(1);
    // The candles of one chandelier do not shift as its arm grows longer.
    expect(
      chandelierOf(straight('chandelier', 600))
        .candles.slice(0, 7)
        .map((c) => c.height),
    ).toEqual(arm.candles.map((c) => c.height));
  });

  test('beacon towers stop at eight; the signal hops tower to tower and the relay repeats', () => {
    expect(beaconsOf(straight('beacon', 6000)).towers).toHaveLength(8);
    expect(relayPeriod(4)).toBeCloseTo(3 * 1.7 + 1.5);
    expect(hopProgress(0, 0.75)).toBeCloseTo(0.5);
    expect(hopProgress(1, 1.6)).toBeNull();
    expect(hopProgress(1, 1.7 + 0.75)).toBeCloseTo(0.5);
    const view = viewOf(straight('beacon', 700));
    // The signal is laid with the lamps' glows; under reduced motion only the glows show.
    const lamps = motionMeshesUnder(view.container)[3];
    const shownAt = (clock: number, reduced: boolean) => {
      view.update(clock, 0, reduced);
      return lamps.shown();
    };
    const moving = shownAt(8000 + 500, false);
    const still = shownAt(8000 + 500, true);
    expect(still).toBeGreaterThan(0);
    expect(moving).toBeGreaterThan(still);
    view.destroy();
  });
});
