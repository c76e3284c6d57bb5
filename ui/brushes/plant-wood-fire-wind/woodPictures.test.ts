// @vitest-environment happy-dom
import { GraphicsContext } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, polylinePoints, tapPoints } from '../../../tests/fixtures/strokes';
import { strokeLength } from '../../document/brushHelpers';
import { environmentOf, laidColoursOf, motionMeshesUnder, settled, viewOf } from '../first/testing';
import { driftwoodModelOf } from './driftwoodView';
import { logDrop, logModelOf } from './logView';
import { planksModelOf } from './planksView';
import { stumpModelOf } from './stumpView';
import { line } from './testing';
import { twigPose, twigsModelOf } from './twigsView';

describe('log', () => {
  test('a tap is one log at the point', () => {
    const { pieces } = logModelOf(fixtureStroke('log', tapPoints(40, 50)));
    expect(pieces).toHaveLength(1);
    expect([pieces[0].x, pieces[0].y]).toEqual([40, 50]);
  });

  test.each([
    ['slowly', 0, 1.5],
    ['fast', 1, 10.5],
  ])('drawn %s, logs lie %s px apart', (_, speed, gap) => {
    const stroke = fixtureStroke('log', line(800, speed, 0.5));
    const { pieces } = logModelOf(stroke);
    for (let i = 1; i < pieces.length; i++) expect(pieces[i].distance - pieces[i - 1].distance - pieces[i - 1].length).toBeCloseTo(gap, 6);
  });

  test('the chain ends when less than 0.62 of the next planned length remains; the last log takes what remains', () => {
    for (const length of [100, 173, 260, 331, 500]) {
      const stroke = fixtureStroke('log', line(length, 0.3, 0.5));
      const { pieces } = logModelOf(stroke);
      const last = pieces[pieces.length - 1];
      const end = last.distance + last.length;
      const gap = 1.5 + 9 * 0.3 ** 2;
      // The longest planned log at this pressure and speed: radius 6 + 3.75 + 2.1, length R x 4.6 + 10.
      expect(strokeLength(stroke) - end - gap).toBeLessThan(0.62 * (11.85 * 4.6 + 10));
      expect(end).toBeLessThanOrEqual(strokeLength(stroke) + 1e-6);
      expect(pieces.every((log) => log.length >= 0.62 * (log.radius * 3.3 + 10) - 1e-6)).toBe(true);
    }
    expect(logModelOf(fixtureStroke('log', line(20000, 0.3, 0.5))).pieces).toHaveLength(70);
  });

  test('a log falls, bounces twice and lies still', () => {
    const heights = [0, 0.25, 0.5, 0.65, 0.8, 0.875, 0.95, 1].map((n) => logDrop(n).c);
    expect(heights).toEqual([1, 0.75, 0, expect.closeTo(0.15, 6), expect.closeTo(0, 9), expect.closeTo(0.04, 6), expect.closeTo(0, 9), 0]);
    expect(logDrop(0.55).q).toBeCloseTo(0.09, 6);
  });

  test('wet ground darkens the wood at once, without easing', () => {
    const stroke = fixtureStroke('log', line(300, 0.3, 0.5));
    const view = viewOf(stroke, environmentOf(0, { x: 0, y: 0 }));
    view.update(settled, 0, false);
    const dry = laidColoursOf(view.container);
    view.environment!(environmentOf(1, { x: 0, y: 0 }));
    view.update(settled + 16, 0, false);
    const wet = laidColoursOf(view.container);
    expect(wet).not.toEqual(dry);
    view.update(settled + 2000, 0, false);
    expect(laidColoursOf(view.container)).toEqual(wet);
  });

  test('under reduced motion every log lies landed from the start, with no glint', () => {
    const stroke = fixtureStroke('log', line(300, 0.3, 0.5));
    const landed = (clock: number, reduced: boolean) => {
      const view = viewOf(stroke);
      view.update(clock, 0, reduced);
      const mesh = motionMeshesUnder(view.container)[0];
      return { positions: [...mesh.laid().aPosition], looks: mesh.laidLooks().map((look) => look.motion) };
    };
    const still = landed(0, true);
    expect(still.looks.every((motion) => motion === 'still')).toBe(true);
    expect(still).toEqual(landed(settled, true));
    // Moving, the landed logs glint.
    expect(landed(settled, false).looks).toContain('glint');
  });
});

describe('stump', () => {
  test('stumps stand apart by their radii and a gap that widens with speed, at most 70, numbers in hundredths', () => {
    const slow = stumpModelOf(fixtureStroke('stump', line(600, 0, 0.5))).trunks;
    const fast = stumpModelOf(fixtureStroke('stump', line(600, 1, 0.5))).trunks;
    const gaps = (drawn: typeof slow) => {
      const trunks = [...drawn].sort((a, b) => a.x - b.x);
      return trunks.slice(1).map((s, i) => s.x - trunks[i].x - s.radius - trunks[i].radius);
    };
    // Offsets across a straight stroke move stumps in y only.
    expect(gaps(slow).every((gap) => Math.abs(gap - 2.5) < 0.02)).toBe(true);
    expect(Math.min(...gaps(fast))).toBeGreaterThan(2.5 + 1.3 * 12 - 0.02);
    expect(stumpModelOf(fixtureStroke('stump', line(20000, 0, 0.5))).trunks).toHaveLength(70);
    for (const stump of slow)
      for (const value of [stump.x, stump.y, stump.height, ...stump.rings]) expect(Math.round(value * 100) / 100).toBe(value);
  });

  test('a tap is one stump', () => {
    expect(stumpModelOf(fixtureStroke('stump', tapPoints(30, 30))).trunks).toHaveLength(1);
  });
});

describe('planks', () => {
  test('on a sharp bend planks are shortened so that each stays straight', () => {
    const corner = fixtureStroke(
      'planks',
      polylinePoints([
        [100, 100],
        [400, 100],
        [400, 400],
      ]),
    );
    const straight = fixtureStroke(
      'planks',
      polylinePoints([
        [100, 100],
        [700, 100],
      ]),
    );
    const longest = (stroke: typeof corner) => Math.max(...planksModelOf(stroke).planks.map((p) => p.length));
    const near = planksModelOf(corner).planks.filter((p) => Math.hypot(p.x - 400, p.y - 100) < 40);
    expect(near.length).toBeGreaterThan(0);
    expect(Math.max(...near.map((p) => p.length))).toBeLessThan(longest(straight));
  });

  test('two rows, at most 120 planks, laid in order of birth; a tap is one plank', () => {
    const { planks } = planksModelOf(fixtureStroke('planks', line(20000, 0.3, 0.5)));
    expect(planks).toHaveLength(120);
    expect(planks.every((p, i) => i === 0 || p.bornAt >= planks[i - 1].bornAt)).toBe(true);
    const rows = new Set(planksModelOf(fixtureStroke('planks', line(600, 0.3, 0.5))).planks.map((p) => Math.sign(p.y - 200)));
    expect([...rows].sort()).toEqual([-1, 1]);
    expect(planksModelOf(fixtureStroke('planks', tapPoints(5, 5))).planks).toHaveLength(1);
  });
});

describe('driftwood', () => {
  test('at most 36 pieces, 44 to 100 px long, none when less than 0.4 of a length remains; numbers in hundredths', () => {
    expect(driftwoodModelOf(fixtureStroke('driftwood', line(20000, 0.3, 0.5))).pieces).toHaveLength(36);
    for (const length of [60, 150, 333, 500]) {
      const { pieces } = driftwoodModelOf(fixtureStroke('driftwood', line(length, 0.3, 0.5)));
      expect(pieces.length).toBeGreaterThan(0);
      for (const piece of pieces) {
        expect(piece.length).toBeLessThanOrEqual(100);
        for (const value of [piece.x, piece.y, piece.length, piece.thickness]) expect(Math.round(value * 100) / 100).toBe(value);
      }
    }
  });

  test('every piece drifts in from the one side of the stroke and comes to rest at its place', () => {
    const stroke = fixtureStroke('driftwood', line(400, 0.3, 0.5));
    const { pieces } = driftwoodModelOf(stroke);
    expect(new Set(pieces.map((p) => Math.sign(p.fromX))).size).toBe(1);
    const laid = (reduced: boolean) => {
      const view = viewOf(stroke);
      view.update(settled, 0, reduced);
      return [...motionMeshesUnder(view.container)[0].laid().aPosition];
    };
    // Landed, each branch lies as it is shown grown under reduced motion; only their glints follow.
    const still = laid(true);
    expect(laid(false).slice(0, still.length)).toEqual(still);
  });
});

describe('twigs', () => {
  test('a one-point stroke drops three to five twigs 55 ms apart; a long stroke at most 260', () => {
    const { twigs } = twigsModelOf(fixtureStroke('twigs', tapPoints(100, 100)));
    expect(twigs.length).toBeGreaterThanOrEqual(3);
    expect(twigs.length).toBeLessThanOrEqual(5);
    expect(twigs.map((t) => t.bornAt)).toEqual(twigs.map((_, i) => 55 * i));
    expect(twigsModelOf(fixtureStroke('twigs', line(20000, 0, 1))).twigs).toHaveLength(260);
  });

  test('a thrown twig lands at its place in 480 ms, bounces and rocks, then lies still', () => {
    const [twig] = twigsModelOf(fixtureStroke('twigs', line(300, 0.4, 0.6))).twigs;
    const start = twigPose(twig, 0);
    expect([start.x, start.y, start.scale]).toEqual([twig.x + twig.fromX, twig.y + twig.fromY, 0.6]);
    expect(twigPose(twig, 480)).toEqual({ x: twig.x, y: twig.y, angle: twig.angle, scale: 1 });
    expect(twigPose(twig, 480 + 150).y).toBeLessThan(twig.y);
    expect(twigPose(twig, 480 + 800)).toEqual({ x: twig.x, y: twig.y, angle: twig.angle, scale: 1 });
  });

  test('pages of 32 twigs freeze once their twigs have settled; wet ground darkens them at once', () => {
    const stroke = fixtureStroke('twigs', line(1200, 0.2, 0.8));
    const pages = Math.ceil(twigsModelOf(stroke).twigs.length / 32);
    expect(pages).toBeGreaterThan(1);
    const view = viewOf(stroke, environmentOf(0, { x: 0, y: 0 }));
    view.update(settled, 0, false);
    const dry = laidColoursOf(view.container);
    // Each page is built in a drawing of its own, thrown away once built.
    const builds = vi.spyOn(GraphicsContext.prototype, 'destroy');
    for (let clock = settled + 16; clock < settled + 500; clock += 16) view.update(clock, 0, false);
    expect(builds).not.toHaveBeenCalled();
    view.environment!(environmentOf(1, { x: 0, y: 0 }));
    view.update(settled + 600, 0, false);
    expect(builds).toHaveBeenCalledTimes(pages);
    builds.mockRestore();
    expect(laidColoursOf(view.container)).not.toEqual(dry);
  });
});
