// @vitest-environment happy-dom
import type { Container, Graphics } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, pathPoints, straightPath, tapPoints } from '../../../tests/fixtures/strokes';
import type { MotionMesh } from '../kit/motionMesh';
import { line } from './testing';
import { environmentOf, graphicsUnder, instructionsOf, laidColoursOf, pathXs, settled, viewOf } from '../first/testing';
import { campfireModelOf } from './campfireView';
import { floatingModelOf } from './floatingView';
import { galeModelOf } from './galeView';
import { gustModelOf } from './gustView';
import { roaringModelOf } from './roaringView';
import { sparkColour, sparksModelOf } from './sparksView';
import { twisterModelOf } from './twisterView';
import { whirlwindModelOf } from './whirlwindView';

const calm = environmentOf(0, { x: 0, y: 0 });
const windy = environmentOf(0, { x: 1, y: 0 });

describe('campfire', () => {
  test('a tap is one flame of three tongues at 0.62 of the height on at least seven coals', () => {
    const model = campfireModelOf(fixtureStroke('campfire', tapPoints(80, 80)));
    expect(model.flames).toHaveLength(1);
    expect(model.flames[0].tongues).toHaveLength(3);
    expect(model.flames[0].x).toBe(80);
    expect(model.coals.length).toBeGreaterThanOrEqual(7);
    // At pressure 0.5 and speed 0 the reach is 49 x (0.78 + 0.42 r) x 1.0 x 0.62.
    expect(model.flames[0].reach).toBeGreaterThanOrEqual(49 * 0.78 * 0.62);
    expect(model.flames[0].reach).toBeLessThanOrEqual(49 * 1.2 * 0.62);
  });

  test('past the 60th flame sample the stroke adds no flames but keeps adding coals up to 100', () => {
    const model = campfireModelOf(fixtureStroke('campfire', line(3000, 0.2, 0.5)));
    expect(model.flames).toHaveLength(60);
    expect(model.coals).toHaveLength(100);
    expect(model.sparks.length).toBeLessThanOrEqual(14);
    expect(model.sparks.length).toBeGreaterThanOrEqual(2);
  });

  test('flames are drawn nearest last: ordered by y', () => {
    const { flames } = campfireModelOf(fixtureStroke('campfire', pathPoints(straightPath(100, 400, 100).map(([x]) => [x, 100 + x / 3]))));
    expect(flames.every((flame, i) => i === 0 || flame.y >= flames[i - 1].y)).toBe(true);
  });

  test('the wind leans the flames and carries the embers to its side; without one they rise straight', () => {
    const stroke = fixtureStroke('campfire', line(300, 0.2, 0.6));
    const shapes = (environment = calm) => {
      const view = viewOf(stroke, environment);
      view.update(settled, 1, false);
      const [, fire] = view.container.children as Container[];
      const [flames, embers] = fire.children as Container[];
      const xs = (flames as MotionMesh).standing().filter((_, k) => k % 2 === 0);
      return { x: xs.reduce((a, b) => a + b, 0) / xs.length, embers: embers.children.map((e) => e.x) };
    };
    const still = shapes();
    const blown = shapes(windy);
    // The tongues' tips lean toward +x: the mean of where the fire's vertices stand moves that way.
    expect(blown.x).toBeGreaterThan(still.x + 2);
    expect(blown.embers.every((x, i) => x >= still.embers[i])).toBe(true);
  });
});

describe('gust', () => {
  test('a tap bursts into 8 to 10 curled streaks around the point', () => {
    for (let seed = 1; seed <= 12; seed++) {
      const { streaks, radius } = gustModelOf(fixtureStroke('gust', tapPoints(60, 60), seed));
      expect(streaks.length).toBeGreaterThanOrEqual(8);
      expect(streaks.length).toBeLessThanOrEqual(10);
      expect(radius).toBe(17);
      // Each leaves the point: its first point 4 to 7 px out.
      for (const { spine } of streaks) expect(Math.hypot(spine[0].x - 60, spine[0].y - 60)).toBeGreaterThanOrEqual(4 - 1e-9);
    }
  });

  test('a long gust lays at most 18 streaks, none starting within 12 px of the end', () => {
    const points = line(2000, 0.5, 0.5);
    const { streaks, path } = gustModelOf(fixtureStroke('gust', points));
    expect(streaks.length).toBeLessThanOrEqual(18);
    const short = gustModelOf(fixtureStroke('gust', line(90, 0.3, 0.5)));
    const end = short.path[short.path.length - 1].arc;
    for (const streak of short.streaks) {
      const start = short.path.findIndex((p) => p.time >= streak.bornAt);
      expect(end - short.path[start].arc).toBeGreaterThanOrEqual(12 - 6);
    }
    expect(path.length).toBeGreaterThan(0);
  });

  test('a streak is done once its head could have run its length, in milliseconds', () => {
    const { streaks } = gustModelOf(fixtureStroke('gust', line(300, 0.4, 0.5)));
    for (const s of streaks)
      expect(s.doneAt).toBeCloseTo(
        Math.max(s.bornAt + (1000 * s.length) / s.rush, s.spine.filter((p) => p.time <= s.doneAt).at(-1)!.time),
        6,
      );
    expect(streaks.every((s) => s.doneAt - s.bornAt < 1000)).toBe(true);
  });

  test('a streak never runs ahead of the pen', () => {
    // Drawn slowly: 40 ms a point, while the streaks could rush at 700 px/s or more.
    const points = line(300, 0.9, 0.5).map((p, i) => ({ ...p, time: 40 * i }));
    const growing: typeof points = [];
    const view = viewOf(fixtureStroke('gust', growing));
    for (const point of points.slice(0, 40)) {
      growing.push(point);
      view.update(point.time, 0, false);
    }
    const xs = pathXs(view.container);
    expect(Math.max(...xs)).toBeLessThan(growing.at(-1)!.x + 30);
  });

  test('under reduced motion it is drawn once per point count', () => {
    const view = viewOf(fixtureStroke('gust', line(300, 0.4, 0.5)));
    view.update(500, 0, true);
    const clears = graphicsUnder(view.container).map((g) => vi.spyOn(g, 'clear'));
    for (let clock = 516; clock < 1500; clock += 16) view.update(clock, 0, true);
    expect(clears.every((c) => c.mock.calls.length === 0)).toBe(true);
  });
});

describe('floating', () => {
  /** Where the laid vertices of a view's mesh stand, the wind leaning them, as x, y pairs. */
  const laidPoints = (view: ReturnType<typeof viewOf>) => {
    const p = (view.container.children[0] as MotionMesh).standing();
    return Array.from({ length: p.length / 2 }, (_, v) => [p[2 * v], p[2 * v + 1]]);
  };

  test('under reduced motion every flame hovers still, fully lifted and drifted up', () => {
    const stroke = fixtureStroke('floating', line(400, 0.3, 0.5));
    const { points } = floatingModelOf(stroke);
    const view = viewOf(stroke, calm);
    view.update(0, 0, true);
    const laid = laidPoints(view);
    // Each flame's outer tip stands its height above its lifted base, leaning by its lean.
    for (const flame of points) {
      const tip = [flame.x + flame.lean, flame.y - flame.lift - flame.rise - flame.height];
      expect(laid.some(([x, y]) => Math.abs(x - tip[0]) < 1e-3 && Math.abs(y - tip[1]) < 1e-3)).toBe(true);
    }
  });

  test('a one-sample stroke rises 14 px further; the wind carries the flames to its side', () => {
    const tap = floatingModelOf(fixtureStroke('floating', tapPoints(50, 50))).points;
    expect(tap).toHaveLength(1);
    expect(tap[0].rise).toBeGreaterThanOrEqual(20);
    const stroke = fixtureStroke('floating', line(400, 0.3, 0.5));
    const meanX = (environment = calm) => {
      const view = viewOf(stroke, environment);
      view.update(settled, 1, false);
      const xs = laidPoints(view).map(([x]) => x);
      return xs.reduce((a, b) => a + b, 0) / xs.length;
    };
    expect(meanX(windy)).toBeGreaterThan(meanX() + 30);
  });
});

describe('sparks', () => {
  test('the first sample bursts into 9 + floor(5 p) sparks; a very long stroke spaces its samples further apart', () => {
    expect(sparksModelOf(fixtureStroke('sparks', tapPoints(50, 50))).sparks).toHaveLength(11);
    const flashes = (length: number) => sparksModelOf(fixtureStroke('sparks', line(length, 0, 0.5))).flashes.length;
    // Spacing 10 px up to 3000 px, then times length / 3000.
    expect(flashes(3000)).toBe(301);
    expect(flashes(6000)).toBe(301);
  });

  test('a spark cools from white-hot to red over its life', () => {
    expect([0, 0.25, 0.6, 1].map(sparkColour)).toEqual([0xfff3cf, 0xffcb55, 0xf58a2a, 0xd64e30]);
  });

  test('under reduced motion no flashes show and at most 240 sparks are drawn, still', () => {
    const stroke = fixtureStroke('sparks', line(2400, 0.1, 0.9));
    const view = viewOf(stroke);
    view.update(settled, 0, true);
    expect(laidColoursOf(view.container)).not.toContain(0xffe3a2);
    // A spark frozen young lays three glows, a tail and a core; a speck a halo and a core.
    const model = sparksModelOf(stroke);
    const shown = ((view.container.children[0] as MotionMesh).laidLooks().length - 2 * model.specks.length) / 5;
    expect(model.sparks.length).toBeGreaterThan(240);
    expect(shown).toBeGreaterThan(100);
    expect(shown).toBeLessThanOrEqual(240);
  });

  test('once the sparks are over the specks pulse on the program and are laid twice a second until they settle', () => {
    const stroke = fixtureStroke('sparks', line(400, 0.1, 0.9));
    const view = viewOf(stroke);
    const mesh = () => view.container.children[0] as MotionMesh;
    const lays = vi.spyOn(mesh(), 'begin');
    for (let clock = 8000; clock < 10000; clock += 16) view.update(clock, clock / 1000, false);
    expect(lays.mock.calls.length).toBeGreaterThanOrEqual(4);
    expect(lays.mock.calls.length).toBeLessThanOrEqual(6);
    expect(
      mesh()
        .laidLooks()
        .every((look) => look.motion === 'pulse'),
    ).toBe(true);
    lays.mockClear();
    for (let clock = 60000; clock < 62000; clock += 16) view.update(clock, clock / 1000, false);
    expect(lays.mock.calls.length).toBe(1);
    expect(
      mesh()
        .laidLooks()
        .every((look) => look.motion === 'still'),
    ).toBe(true);
  });
});

describe('roaring', () => {
  test('about 47 tongues at most, 1 to 4 sparks each and 90 in all, none taller than 240 px', () => {
    for (const length of [60, 400, 3000, 20000]) {
      const { tongues, sparks } = roaringModelOf(fixtureStroke('roaring', line(length, 0, 1)));
      expect(tongues.length).toBeLessThanOrEqual(48);
      expect(sparks.length).toBeLessThanOrEqual(90);
      expect(sparks.length / tongues.length).toBeGreaterThanOrEqual(1);
      expect(sparks.length / tongues.length).toBeLessThanOrEqual(4);
      expect(Math.max(...tongues.map((t) => t.height))).toBeLessThanOrEqual(240);
    }
  });

  test('it dies down by 14 % over the 3.5 s after the pen stops, then holds; under reduced motion too', () => {
    const stroke = fixtureStroke('roaring', tapPoints(100, 300));
    // The fire's laid top, its glow's, stands above the tap by a share of its full height.
    const topAt = (clock: number) => {
      const view = viewOf(stroke, calm);
      view.update(clock, 0, true);
      const ys = (view.container.children[0] as MotionMesh).laid().aPosition.filter((_, k) => k % 2 === 1);
      return 300 - Math.min(...ys);
    };
    // Grown by 860 ms, 300 ms into dying down.
    const grown = topAt(900) / (1 - (0.14 * 300) / 3500);
    expect(topAt(600 + 3500) / grown).toBeCloseTo(0.86, 6);
    expect(topAt(20000) / grown).toBeCloseTo(0.86, 6);
  });

  test('the wind leans the tongues and carries the sparks to its side', () => {
    const stroke = fixtureStroke('roaring', line(300, 0.2, 0.6));
    const laid = (environment: typeof calm) => {
      const view = viewOf(stroke, environment);
      view.update(2500, 0, false);
      const mesh = view.container.children[0] as MotionMesh;
      const xs = mesh.standing().filter((_, k) => k % 2 === 0);
      const thrown = mesh.laidLooks().filter((look) => look.motion === 'leap');
      // How far along x each spark is blown by the end of its flight.
      const blownBy = thrown.map(({ lean }) => (lean ? lean.field.x * lean.push![0] : 0));
      return { x: xs.reduce((a, b) => a + b, 0) / xs.length, blownBy };
    };
    const still = laid(calm);
    const blown = laid(windy);
    // The tongues' tips lean toward +x: the mean of the standing vertices moves that way.
    expect(blown.x).toBeGreaterThan(still.x + 5);
    expect(blown.blownBy.length).toBeGreaterThan(0);
    expect(blown.blownBy.every((x, i) => x > still.blownBy[i] + 70)).toBe(true);
  });
});

describe('gale', () => {
  test('a tap blows a gale 92 to 126 px long whose half width narrows to 60 %', () => {
    const { path, period, gate } = galeModelOf(fixtureStroke('gale', tapPoints(200, 200)));
    const length = path.at(-1)!.distance;
    expect(length).toBeGreaterThanOrEqual(90);
    expect(length).toBeLessThanOrEqual(126);
    expect(path.at(-1)!.radius / path[0].radius).toBeCloseTo(0.6, 1);
    expect([period, gate]).toEqual([Math.max(100, length + 40), 0.8]);
  });

  test('a long gale is resampled to about 300 samples and keeps its last point', () => {
    const stroke = fixtureStroke('gale', line(6000, 0.4, 0.5));
    const { path } = galeModelOf(stroke);
    expect(path.length).toBeLessThanOrEqual(302);
    expect([path.at(-1)!.x, path.at(-1)!.y]).toEqual([stroke.points.at(-1)!.x, stroke.points.at(-1)!.y]);
  });

  test('its body is frozen once drawn 300 ms after the last point, while the air keeps moving', () => {
    const stroke = fixtureStroke('gale', line(400, 0.4, 0.5));
    const view = viewOf(stroke);
    const last = stroke.points.at(-1)!.time;
    view.update(last + 400, 0, false);
    const [body, , , streaks] = view.container.children as [Graphics, Container, Container, Container];
    const bodyClears = vi.spyOn(body, 'clear');
    const streakPictures = new Set<string>();
    for (let clock = last + 416; clock < last + 1400; clock += 16) {
      view.update(clock, 0, false);
      streakPictures.add(pathXs(streaks).join());
    }
    expect(bodyClears).not.toHaveBeenCalled();
    expect(streakPictures.size).toBeGreaterThan(50);
  });
});

describe('whirlwind', () => {
  test('a tap is one whirl 0.66 as tall with seven streaks; a long stroke stands at most ten', () => {
    const { whirls } = whirlwindModelOf(fixtureStroke('whirlwind', tapPoints(100, 100)));
    expect(whirls).toHaveLength(1);
    expect(whirls[0].streaks).toHaveLength(7);
    // Speed 0, pressure 0.5: (74 + 17 + 8 r) x 0.66.
    expect(whirls[0].height).toBeGreaterThanOrEqual(91 * 0.66);
    expect(whirls[0].height).toBeLessThanOrEqual(99 * 0.66);
    const long = whirlwindModelOf(fixtureStroke('whirlwind', line(9000, 0.3, 0.5))).whirls;
    expect(long).toHaveLength(10);
    expect(long.every((whirl) => whirl.streaks.length === 10 && Math.abs(whirl.lean) <= 0.5)).toBe(true);
  });

  test('whirls stand from 22 px along the path, then every 100 + 0.6 x height + up to 40 px', () => {
    const { whirls } = whirlwindModelOf(fixtureStroke('whirlwind', line(1200, 0.3, 0.5)));
    expect(whirls[0].x).toBeCloseTo(122, 6);
    whirls.slice(1).forEach((whirl, i) => {
      const gap = whirl.x - whirls[i].x - 100 - 0.6 * whirls[i].height;
      expect(gap).toBeGreaterThanOrEqual(-1e-6);
      expect(gap).toBeLessThanOrEqual(40);
    });
  });

  test('each whirl rises over 900 ms from its point, and all spin one way', () => {
    const stroke = fixtureStroke('whirlwind', line(600, 0.3, 0.5));
    const { whirls } = whirlwindModelOf(stroke);
    expect(new Set(whirls.map((w) => Math.sign(w.spin))).size).toBe(1);
    const view = viewOf(stroke);
    const tallness = (clock: number) => {
      view.update(clock, 0, false);
      // The air's meshes: the y of every vertex they show.
      const ys = instructionsOf(view.container.children[1]).flatMap((i) => i.path.flatMap((c) => c.data.filter((_, k) => k % 2 === 1)));
      return Math.max(...ys) - Math.min(...ys);
    };
    expect(tallness(whirls[0].bornAt + 300)).toBeLessThan(tallness(whirls[0].bornAt + 900));
  });
});

describe('twister', () => {
  test('a tap is the first point alone, 52 + 36 p tall and 0.3 as wide', () => {
    const { points, curls, tap } = twisterModelOf(fixtureStroke('twister', tapPoints(100, 100)));
    expect(tap).toBe(true);
    expect(points).toHaveLength(1);
    expect(points[0].height).toBeCloseTo(70, 9);
    expect(points[0].width).toBeCloseTo(21, 9);
    expect(curls).toHaveLength(0);
  });

  test('the funnel never comes before the pen, never travels faster than 140 px/s and lags a fast pen', () => {
    const stroke = fixtureStroke('twister', line(800, 1, 0.5));
    const { points } = twisterModelOf(stroke);
    points.forEach((p, i) => {
      expect(p.arrival).toBeGreaterThanOrEqual(p.time + 40 - 1e-6);
      if (i > 0) expect(p.arrival).toBeGreaterThanOrEqual(points[i - 1].arrival);
    });
    const travel = points.at(-1)!.distance - points[0].distance;
    expect((1000 * travel) / (points.at(-1)!.arrival - points[0].arrival)).toBeLessThanOrEqual(140);
    expect(points.at(-1)!.arrival).toBeGreaterThan(stroke.points.at(-1)!.time + 1000);
  });

  test('ground curls lie every max(38, length / 80) px on alternate sides, each from its own generator', () => {
    const short = twisterModelOf(fixtureStroke('twister', line(400, 0.3, 0.5))).curls;
    const long = twisterModelOf(fixtureStroke('twister', line(800, 0.3, 0.5))).curls;
    expect(short.slice(1).every((curl, i) => Math.abs(curl.distance - short[i].distance - 38) < 1e-6)).toBe(true);
    expect(short.map((c) => Math.sign(c.y - 200))).toEqual(short.map((_, i) => (i % 2 === 0 ? 1 : -1)));
    expect(long.slice(0, 5).map((c) => c.turn)).toEqual(short.slice(0, 5).map((c) => c.turn));
  });
});
