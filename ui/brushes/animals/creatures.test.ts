// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { fixtureStroke, tapPoints } from '../../../tests/fixtures/strokes';
import { pointAtDistance } from '../../document/brushHelpers';
import type { StrokePoint } from '../../document/types';
import { pingPongRoute } from './pingPongRoute';
import { hummingbirdGarden, routePlace } from './hummingbirdView';
import { koiSchool } from './koiView';
import { birdFlock } from './birdView';
import { dipOf, swanFacing, swanFamily } from './swanView';
import { owlParliament, owlPlace } from './owlView';
import { facingOf, seahorseReef } from './seahorseView';
import { activeBlows, diveDepth, whalePod } from './whaleView';
import { frameStep, lineStroke, run, shownCreatures, viewOf, viewRunTo } from './testing';

describe('koi', () => {
  test.each([
    [30, 1],
    [119, 1],
    [121, 2],
    [480, 5],
    [2000, 5],
  ])('a stroke of %i px holds %i koi', (length, count) => {
    expect(koiSchool(lineStroke('koi', length))!.koi).toHaveLength(count);
  });

  test('a tap holds one koi circling a loop of radius 18 px round the point', () => {
    const { koi, course } = koiSchool(fixtureStroke('koi', tapPoints(100, 100)))!;
    expect(koi).toHaveLength(1);
    expect(course.length).toBeCloseTo(2 * Math.PI * 18, 9);
    for (let i = 0; i < course.x.length; i++) expect(Math.hypot(course.x[i] - 100, course.y[i] - 100)).toBeCloseTo(18, 6);
  });
});

describe('hummingbird', () => {
  test('every bird starts within its route, also where the drawn index runs past its end', () => {
    for (let seed = 1; seed <= 200; seed++) {
      for (const length of [0, 40, 150, 600]) {
        const stroke = length === 0 ? fixtureStroke('hummingbird', tapPoints(50, 50), seed) : lineStroke('hummingbird', length, seed);
        const { stops, birds } = hummingbirdGarden(stroke)!;
        const route = pingPongRoute(stops.length);
        for (const bird of birds) expect(route[bird.start]).toBeDefined();
      }
    }
    // One stop: the route is [0], and every start is 0.
    expect(viewRunTo(fixtureStroke('hummingbird', tapPoints(50, 50), 9), 5000).container.children.length).toBeGreaterThan(0);
  });

  test('each flower lies at the slowest sample of its 80 px zone; a long stroke grows only 12', () => {
    const stroke = lineStroke('hummingbird', 400);
    // Distances where a point and a 10 px sample meet.
    const slowAt = [20, 100, 180, 260, 340];
    const points = stroke.points.map((p) => ({ ...p, speed: slowAt.some((d) => Math.abs(p.distance - d) < 1e-6) ? 0 : 1 }));
    const { stops } = hummingbirdGarden({ ...stroke, points })!;
    expect(stops.map((stop) => stop.x)).toEqual(slowAt.map((d) => expect.closeTo(40 + d, 6)));
    expect(hummingbirdGarden(lineStroke('hummingbird', 1200))!.stops).toHaveLength(12);
  });

  test('a bird feeds at a stop for its hover and then darts to the next', () => {
    const { stops } = hummingbirdGarden(lineStroke('hummingbird', 400))!;
    expect(routePlace(stops, 0, 0.1)).toMatchObject({ from: 0, to: 1, feeding: expect.closeTo(0.1, 9) });
    expect(routePlace(stops, 0, stops[0].hover + 0.01)).toMatchObject({ from: 0, to: 1, feeding: null });
  });
});

describe('bird', () => {
  test.each([
    [94, 1],
    [96, 2],
    [2000, 7],
  ])('a stroke of %i px releases %i birds', (length, count) => {
    expect(birdFlock(lineStroke('bird', length))!.birds).toHaveLength(count);
  });

  test('while the stroke is drawn the flock hovers over it; it takes off 140 ms after the last point, 70 ms apart', () => {
    const full = lineStroke('bird', 300);
    const points: StrokePoint[] = [];
    const view = viewOf({ ...full, points });
    const hovering = () =>
      shownCreatures(view).map((bird, k) => Math.abs(bird.y - (pointAtDistance(full, birdFlock(full)!.birds[k].slot).y - 6)) <= 2.01);
    let clock = 0;
    for (const point of full.points) {
      points.push(point);
      for (; clock <= point.time; clock += frameStep) view.update(clock, clock / 1000, false);
    }
    run(view, clock, 1300);
    expect(hovering().every(Boolean)).toBe(true);
    const end = full.points.at(-1)!.time;
    run(view, 1316, end + 140 + 70 * 3 - 16);
    // The first bird has left; the last is still waiting.
    const now = hovering();
    expect(now[0]).toBe(false);
    expect(now.at(-1)).toBe(true);
  });
});

describe('whale', () => {
  test.each([
    [200, 1, 0],
    [201, 2, 1],
    [480, 2, 1],
    [481, 3, 1],
    [3000, 3, 1],
  ])('a stroke of %i px calls %i whales, %i of them a calf', (length, count, calves) => {
    const { whales } = whalePod(lineStroke('whale', length))!;
    expect(whales).toHaveLength(count);
    expect(whales.filter((w) => w.calf)).toHaveLength(calves);
    for (const calf of whales.filter((w) => w.calf)) expect(calf.size).toBeLessThan(whales[0].size);
  });

  test('a whale stays up for 60 % of its cycle, dives, stays under and comes up; it blows four times while up', () => {
    const period = 25;
    const depth = (n: number) => diveDepth(n * period, 0, period);
    expect([0, 0.3, 0.59].map(depth)).toEqual([0, 0, 0]);
    expect(depth(0.66)).toBeGreaterThan(0);
    expect(depth(0.66)).toBeLessThan(1);
    expect([0.72, 0.8, 0.89].map(depth)).toEqual([1, 1, 1]);
    expect(depth(0.999)).toBeCloseTo(0, 2);
    const blowing = [0.15, 0.31, 0.47, 0.59].map((n) => activeBlows(n * period, 0, period));
    expect(blowing.map((b) => b.map((blow) => blow.strength))).toEqual([[0.7], [0.7], [0.7], [1]]);
    expect(activeBlows(0.7 * period, 0, period)).toEqual([]);
  });

  test('the calf swims beside the first whale, on its dive cycle', () => {
    const view = viewRunTo(lineStroke('whale', 300), 20000);
    const centre = (c: { getBounds(): { x: number; y: number; width: number; height: number } }) => {
      const b = c.getBounds();
      return [b.x + b.width / 2, b.y + b.height / 2];
    };
    for (let clock = 20000; clock < 50000; clock += 1000) {
      run(view, clock + frameStep, clock + 1000);
      const [first, calf] = shownCreatures(view);
      expect(Math.abs(first.alpha - calf.alpha)).toBeLessThan(0.15);
      const [a, b] = [centre(first), centre(calf)];
      expect(Math.hypot(a[0] - b[0], a[1] - b[1])).toBeLessThan(120);
    }
  });
});

describe('seahorse', () => {
  test.each([
    [60, 1],
    [76, 2],
    [300, 5],
    [2000, 6],
  ])('a strand of %i px holds %i seahorses, in pairs that share their sway', (length, count) => {
    const { horses } = seahorseReef(lineStroke('seahorse', length))!;
    expect(horses).toHaveLength(count);
    horses.forEach((horse, a) => {
      const pairs = a % 2 === 1 || a + 1 < count;
      expect(horse.partner).toBe(pairs ? (a % 2 === 1 ? a - 1 : a + 1) : null);
      if (horse.partner !== null) expect([horse.phase, horse.sway]).toEqual([horses[horse.partner].phase, horses[horse.partner].sway]);
    });
  });

  test('pairs face each other; a lone last one, or one on top of its partner, faces by its side', () => {
    expect(facingOf(100, 130, -1)).toBe(1);
    expect(facingOf(130, 100, 1)).toBe(-1);
    expect(facingOf(100, 101.5, -1)).toBe(-1);
    expect(facingOf(100, null, 1)).toBe(1);
    const view = viewRunTo(lineStroke('seahorse', 160), 4000);
    const [first, second, lone] = shownCreatures(view);
    expect([Math.sign(first.scale.x), Math.sign(second.scale.x), Math.sign(lone.scale.x)]).toEqual([1, -1, 1]);
  });
});

describe('owl', () => {
  test.each([
    [149, 1],
    [151, 2],
    [2000, 4],
  ])('a bough of %i px seats %i owls, one to a 150 px zone', (length, count) => {
    expect(owlParliament(lineStroke('owl', length))!.owls).toHaveLength(count);
  });

  test('an owl zone of 24 px or less has one perch, and its owl never glides', () => {
    const [first, short] = owlParliament(lineStroke('owl', 170))!.owls;
    expect(first.perches.length).toBeGreaterThanOrEqual(3);
    expect(short.perches).toHaveLength(1);
    for (let t = 0; t < 120; t += 0.25) expect(owlPlace(short, t).glide).toBeNull();
  });

  test('an owl sits at each perch for its dwell, then glides to the next in its glide time, and round again', () => {
    const [owl] = owlParliament(lineStroke('owl', 150))!.owls;
    const [a, b] = owl.perches;
    expect(owlPlace(owl, a.dwell - 0.01)).toEqual({ from: 0, to: 1, glide: null });
    expect(owlPlace(owl, a.dwell + owl.glide / 2)).toMatchObject({ from: 0, to: 1, glide: expect.closeTo(0.5, 9) });
    expect(owlPlace(owl, a.dwell + owl.glide + b.dwell / 2)).toEqual({ from: 1, to: 2, glide: null });
    const round = owl.perches.reduce((sum, perch) => sum + perch.dwell + owl.glide, 0);
    expect(owlPlace(owl, round + 0.01)).toEqual({ from: 0, to: 1, glide: null });
  });
});

describe('swan', () => {
  test.each([
    [80, 1, 0],
    [200, 1, 2],
    [261, 2, 2],
    [2000, 2, 4],
  ])('a pool of %i px holds %i adults and %i cygnets', (length, adults, cygnets) => {
    const { swans } = swanFamily(lineStroke('swan', length))!;
    expect(swans.filter((s) => !s.cygnet)).toHaveLength(adults);
    expect(swans.filter((s) => s.cygnet)).toHaveLength(cygnets);
    // Cygnets follow in a line, each further behind.
    const lags = swans.filter((s) => s.cygnet).map((s) => s.lag);
    expect(lags).toEqual([...lags].sort((a, b) => a - b));
  });

  test('a swan turns only when its heading points clearly left or right, and dips its head for 16 % of its dip time', () => {
    expect(swanFacing(1, Math.PI)).toBe(-1);
    expect(swanFacing(1, Math.PI / 2 + 0.2)).toBe(1);
    expect(swanFacing(-1, 0.1)).toBe(1);
    expect(dipOf(0.08 * 10, 0, 10)).toBeCloseTo(1, 9);
    expect(dipOf(0.2 * 10, 0, 10)).toBe(0);
  });
});
