// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { fixtureStroke, tapPoints } from '../../../tests/fixtures/strokes';
import { pointAtDistance } from '../../document/brushHelpers';
import type { StrokePoint } from '../../document/types';
import { pingPongRoute } from './pingPongRoute';
import { hummingbirdGarden, routePlace } from './hummingbirdView';
import { koiSchool } from './koiView';
import { birdFlock } from './birdView';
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
