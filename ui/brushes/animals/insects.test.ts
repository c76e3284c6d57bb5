// @vitest-environment happy-dom
import { Buffer } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { motionStrength } from '../kit/motionProgram';
import { PlacedDiscs } from '../kit/placedDiscs';
import { graphicsUnder, motionMeshesUnder } from '../first/testing';
import { beeForay, beePlace } from './beeView';
import { dragonflyPatrol, simplifyPath } from './dragonflyView';
import { fireflySwarm, flashLevel, flashLook } from './fireflyView';
import { flightOf, ladybirdGarden } from './ladybirdView';
import { crawlOn, hiddenOf, snailsOf, type SnailPlace } from './snailView';
import { mothFlight, mothGathering } from './mothView';
import { fixtureStroke, tapPoints, zigzagPoints } from '../../../tests/fixtures/strokes';
import { lineStroke, run, shownCreatures, viewOf, viewRunTo, waveStroke } from './testing';

describe('moth', () => {
  test.each([
    [30, 1],
    [199, 1],
    [201, 2],
    [2000, 4],
  ])('a stroke of %i px lights %i lamps, with two moths each', (length, lamps) => {
    const gathering = mothGathering(lineStroke('moth', length))!;
    expect(gathering.lamps).toHaveLength(lamps);
    expect(gathering.moths).toHaveLength(2 * lamps);
    expect(gathering.lamps.map((lamp) => lamp.d)).toEqual(gathering.lamps.map((_, j) => Math.min(length, 60 + 140 * j)));
  });

  test('a moth circles its lamp and, once every dart time, dashes in close', () => {
    const [moth] = mothGathering(lineStroke('moth', 100))!.moths;
    // The dash peaks half way through each dart time.
    const peak = moth.dart * (0.5 + Math.ceil((2 * moth.phase) / moth.dart)) - 2 * moth.phase;
    expect(mothFlight(moth, peak).dash).toBeCloseTo(1, 6);
    expect(mothFlight(moth, peak + moth.dart / 4).dash).toBeLessThan(1e-6);
    const reach = (t: number) => Math.hypot(mothFlight(moth, t).x, mothFlight(moth, t).y);
    expect(reach(peak)).toBeLessThan(0.2 * moth.orbit + 2.2 * 2 * moth.flutter + 1e-6);
  });
});

describe('bee', () => {
  test('a stroke under 40 px has one flower at its middle and no dance stop; a longer one ends at a dance stop', () => {
    const short = beeForay(lineStroke('bee', 30))!;
    expect(short.stops.map((stop) => [stop.d, stop.dance])).toEqual([[15, false]]);
    const long = beeForay(lineStroke('bee', 300))!;
    expect(long.stops.map((stop) => stop.d)).toEqual([22, 92, 162, 232, 300].map((d) => expect.closeTo(d, 6)));
    expect(long.stops.map((stop) => stop.dance)).toEqual([false, false, false, false, true]);
    // Each gap is 70 px (68 to the dance stop): a loop at every middle.
    expect(long.loops).toEqual([57, 127, 197, 266].map((d) => expect.closeTo(d, 6)));
  });

  test('a bee waits out each dwell, flies each leg, gathers pollen flower by flower and drops it at the dance', () => {
    const model = beeForay(lineStroke('bee', 160))!;
    const [a, b, dance] = model.stops;
    expect(dance.dance).toBe(true);
    const at = (t: number) => beePlace(model, 0, t);
    expect(at(a.dwell / 2)).toEqual({ from: 0, to: 1, u: null, load: 0 });
    expect(at(a.dwell + model.legs[0] / 2)).toMatchObject({ from: 0, to: 1, u: expect.closeTo(0.5, 9), load: 0.5 });
    const atDance = a.dwell + model.legs[0] + b.dwell + model.legs[1] + 0.1;
    expect(at(atDance)).toMatchObject({ from: 2, u: null, load: 1 });
    expect(at(atDance + dance.dwell)).toMatchObject({ from: 2, to: 1, load: 0 });
  });
});

describe('dragonfly', () => {
  test('the path is simplified to its turning points: the ends, and the farthest point of each span beyond the tolerance', () => {
    const path = [
      [0, 0],
      [10, 1],
      [20, 0],
      [30, 30],
      [40, 0],
      [50, 1],
    ].map(([x, y]) => ({ x, y }));
    expect(simplifyPath(path, 5)).toEqual([path[0], path[2], path[3], path[4], path[5]]);
    expect(simplifyPath(path, 40)).toEqual([path[0], path[5]]);
  });

  test('a long winding stroke keeps at most 12 perches', () => {
    const { posts, legs } = dragonflyPatrol(fixtureStroke('dragonfly', zigzagPoints(40, 100, 900, 90, 20)))!;
    expect(posts.length).toBeLessThanOrEqual(12);
    expect(legs).toHaveLength(posts.length - 1);
    for (const leg of legs) expect(leg).toBeGreaterThanOrEqual(0.14);
  });

  test('a tap has one perch, and the flies hover there for ever', () => {
    const stroke = fixtureStroke('dragonfly', tapPoints(100, 100));
    expect(dragonflyPatrol(stroke)!.posts).toHaveLength(1);
    const view = viewRunTo(stroke, 2000);
    for (let clock = 2000; clock < 60000; clock += 5000) {
      run(view, clock + 16, clock + 5000);
      const [fly] = shownCreatures(view);
      expect(Math.hypot(fly.x - 100, fly.y - (100 - 8))).toBeLessThan(4);
    }
  });
});

describe('firefly', () => {
  test.each([
    [10, 4],
    [48, 6],
    [2000, 26],
  ])('a stroke of %i px releases %i fireflies', (length, count) => {
    expect(fireflySwarm(lineStroke('firefly', length))!.flies).toHaveLength(count);
  });

  test('the swarm flashes at scattered times at first and in near unison after about a minute', () => {
    const { flies, period } = fireflySwarm(lineStroke('firefly', 400))!;
    // When in its period each fly's pulse peaks: the pulse is centred 0.16 of a period after its start.
    const peakShift = (t: number) => flies.map((fly) => (((t / period + fly.offset * Math.exp(-t / 22)) % 1) + 1) % 1);
    const spread = (shifts: number[]) => Math.max(...shifts) - Math.min(...shifts);
    expect(spread(peakShift(0))).toBeGreaterThan(0.5);
    expect(spread(peakShift(66))).toBeLessThan(0.06);
    // At a moment after 70 s nearly all lanterns are lit together, or nearly all dark.
    const lit = (t: number) => flies.filter((fly) => flashLevel(fly, period, t) > 0.5).length;
    const counts = Array.from({ length: 40 }, (_, i) => lit(70 + (i * period) / 40));
    expect(Math.max(...counts)).toBeGreaterThan(0.8 * flies.length);
    expect(Math.min(...counts)).toBe(0);
  });

  test('the flash the GPU runs is the lantern level at each fly life, as the swarm falls into step', () => {
    const stroke = lineStroke('firefly', 400);
    const swarm = fireflySwarm(stroke)!;
    for (const fly of swarm.flies)
      for (const life of [0.05, 0.4, 1.3, 7.7, 30, 71.2]) {
        const age = fly.bornAt / 1000 + life;
        expect(motionStrength(flashLook(swarm, fly), age, false)).toBeCloseTo(flashLevel(fly, swarm.period, life), 9);
      }
  });

  test('a settled swarm is laid once: its frames upload only afterglow dots, and only while a flash leaves them', () => {
    const view = viewOf(waveStroke('firefly'));
    run(view, 0, 9000);
    const trail = view.container.children.flatMap((layer) => layer.children).find((piece) => piece instanceof PlacedDiscs)!;
    const uploads = vi.spyOn(Buffer.prototype, 'update');
    let glowing = 0;
    let uploading = 0;
    for (let clock = 9016; clock < 15000; clock += 16) {
      view.update(clock, clock / 1000, false);
      const before = uploads.mock.calls.length;
      trail.onRender?.(null as never);
      if (uploads.mock.calls.length > before) uploading++;
      if (Array.from({ length: trail.count }, (_, i) => trail.disc(i)[3]).some((alpha) => alpha > 0)) glowing++;
    }
    expect(glowing).toBeGreaterThan(0);
    // A frame uploads while dots glow, and once more to put the last of them out.
    expect(uploading).toBeGreaterThan(0);
    expect(uploading).toBeLessThanOrEqual(glowing + 6);
    expect(uploads.mock.contexts.every((buffer) => buffer === trail.geometry.getBuffer('aDisc'))).toBe(true);
    expect(motionMeshesUnder(view.container).length).toBeGreaterThan(fireflySwarm(waveStroke('firefly'))!.flies.length);
    expect(graphicsUnder(view.container)).toEqual([]);
    uploads.mockRestore();
    view.destroy();
  });
});

describe('ladybird', () => {
  test.each([
    [20, 1],
    [131, 2],
    [2000, 3],
  ])('a stalk of %i px carries %i ladybirds', (length, count) => {
    expect(ladybirdGarden(lineStroke('ladybird', length))!.ladies).toHaveLength(count);
  });

  test('a short stalk keeps its ladybird resting; on a long one they walk, rest and fly and come home', () => {
    const [resting] = ladybirdGarden(lineStroke('ladybird', 20))!.ladies;
    expect(resting.script.steps.map((step) => step.kind)).toEqual(['rest']);
    const kinds = new Set<string>();
    for (let seed = 1; seed <= 20; seed++)
      for (const lady of ladybirdGarden(lineStroke('ladybird', 600, seed))!.ladies) {
        const { steps } = lady.script;
        for (const step of steps) kinds.add(step.kind);
        expect(steps.at(-1)!.kind).toBe('rest');
        for (const step of steps.filter((s) => s.kind === 'fly')) expect(Math.abs(step.to - step.from)).toBeGreaterThan(40);
      }
    expect([...kinds].sort()).toEqual(['fly', 'rest', 'walk']);
  });

  test('in flight the elytra open after take-off and close before landing, and the ladybird grows by up to 12 %', () => {
    expect(flightOf(0)).toEqual({ lift: 0, grow: 1, open: 0 });
    expect(flightOf(0.5)).toEqual({ lift: 1, grow: 1.12, open: 0.8 });
    expect(flightOf(0.1).open).toBeCloseTo(0.48, 9);
  });
});

describe('snail', () => {
  test('a snail that reaches an end stops, turns round, waits 1.4 s and crawls back', () => {
    const place: SnailPlace = { d: 95, direction: 1, turning: 0, ripple: 0, seeded: true };
    crawlOn(place, 10, 100, 0.016);
    expect(place).toMatchObject({ d: 100, direction: -1, turning: 1.4 });
    for (let i = 0; i < 14; i++) {
      crawlOn(place, 10, 100, 0.1);
      expect(place.d).toBe(100);
    }
    crawlOn(place, 10, 100, 0.1);
    expect(place.d).toBe(90);
  });

  test('on dry ground a snail hides for 1.35 x its hide time, on ground wetter than 0.625 for 0.15 x', () => {
    const [snail] = snailsOf(lineStroke('snail', 100));
    const inside = (moisture: number) => {
      let total = 0;
      for (let l = 0; l < snail.hideEvery; l += 0.001) if (hiddenOf(snail, l, moisture) === 1) total += 0.001;
      return total;
    };
    expect(inside(0)).toBeCloseTo(1.35 * snail.hideFor, 1);
    expect(inside(0.7)).toBeCloseTo(0.15 * snail.hideFor, 1);
  });

  test('snails crawl by the frame time: a new view of the same stroke starts them again from their starts', () => {
    const stroke = lineStroke('snail', 400);
    const starts = snailsOf(stroke).map((snail) => 40 + snail.start);
    const long = viewRunTo(stroke, 20000);
    const fresh = viewRunTo({ ...stroke, startedAt: 19000 }, 20000);
    const xs = (view: ReturnType<typeof viewRunTo>) => shownCreatures(view).map((c) => c.x);
    for (const [k, x] of xs(fresh).entries()) expect(Math.abs(x - starts[k])).toBeLessThan(12);
    expect(xs(long).some((x, k) => Math.abs(x - starts[k]) > 30)).toBe(true);
  });
});
