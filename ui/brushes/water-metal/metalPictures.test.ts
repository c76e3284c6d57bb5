// @vitest-environment happy-dom
import type { Container } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, polylinePoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { cycle } from '../kit/timing';
import { coilModelOf } from './coilView';
import { gearTrainOf, spinAt, spinRun } from './gearsView';
import { goldenArchesOf } from './goldenArchView';
import { barsOf, ironGateOf } from './ironGateView';
import { wireModelOf } from './wireView';
import { drawingFingerprint } from '../kit/drawingRecord';
import { expectSettledMotionMeshes, graphicsUnder, motionMeshesUnder, viewOf } from '../first/testing';
import { motionShows, motionStrength, type MotionLook } from '../kit/motionProgram';
import { angleDifference } from '../../document/brushHelpers';

const tap = (material: string, seed = 77) => fixtureStroke(material, tapPoints(100, 100), seed);
/** Points of an even stroke with one pressure and speed throughout. */
const evenPoints = (points: StrokePoint[], pressure: number, speed: number) => points.map((p) => ({ ...p, pressure, speed }));

describe('gears', () => {
  test('a tap: one gear turning half a tooth per unit of the spin curve; a stroke turns 1.2 to 1.6 teeth', () => {
    const one = gearTrainOf(tap('gears'));
    expect(one.gears).toHaveLength(1);
    expect(Math.abs(one.pace) * one.gears[0].teeth).toBeCloseTo(Math.PI, 9);
    for (const seed of [1, 2, 3, 4, 5]) {
      const train = gearTrainOf(fixtureStroke('gears', wavePoints(), seed));
      const teethPerUnit = (Math.abs(train.pace) * train.gears[0].teeth) / (2 * Math.PI);
      expect(teethPerUnit).toBeGreaterThanOrEqual(1.2);
      expect(teethPerUnit).toBeLessThanOrEqual(1.6);
    }
  });

  test.each([1, 2, 3, 9, 42])('seed %i: neighbours mesh, counter-rotate by the tooth ratio and keep clear of the rest', (seed) => {
    const { gears, pitch } = gearTrainOf(fixtureStroke('gears', wavePoints({ width: 900, wave: 120, duration: 3000 }), seed));
    expect(gears.length).toBeGreaterThan(3);
    expect(gears.length).toBeLessThanOrEqual(56);
    for (let k = 1; k < gears.length; k++) {
      const [a, b] = [gears[k - 1], gears[k]];
      expect(Math.hypot(b.x - a.x, b.y - a.y)).toBeCloseTo(a.radius + b.radius, 6);
      expect(b.turn * b.teeth).toBeCloseTo(-a.turn * a.teeth, 9);
      expect(b.tone).not.toBe(a.tone);
      // At the contact point a tooth of one meets a gap of the other, whatever the spin.
      const u = Math.atan2(b.y - a.y, b.x - a.x);
      for (const spin of [0, 1.3, 17]) {
        const fa = ((u - a.offset - a.turn * spin) * a.teeth) / (2 * Math.PI);
        const fb = ((u + Math.PI - b.offset - b.turn * spin) * b.teeth) / (2 * Math.PI);
        expect(cycle(fa + fb, 1)).toBeCloseTo(0.5, 6);
      }
      for (const other of gears.slice(0, k - 1)) {
        expect(Math.hypot(b.x - other.x, b.y - other.y)).toBeGreaterThanOrEqual(b.radius + other.radius + 1.6 * pitch - 1e-9);
      }
    }
  });

  test('a 12-tooth gear beside a 24-tooth gear turns twice as fast', () => {
    const { gears } = gearTrainOf(fixtureStroke('gears', wavePoints({ width: 2000, duration: 5000 }), 3));
    for (let k = 1; k < gears.length; k++)
      expect(Math.abs(gears[k].turn / gears[k - 1].turn)).toBeCloseTo(gears[k - 1].teeth / gears[k].teeth, 9);
  });

  test('the train stops where the path turns back on itself', () => {
    const there = polylinePoints(
      [
        [100, 100],
        [400, 100],
        [110, 104],
      ],
      { duration: 2000 },
    );
    const { gears } = gearTrainOf(fixtureStroke('gears', there, 5));
    const out = gearTrainOf(fixtureStroke('gears', there.slice(0, Math.ceil(there.length / 2) + 2), 5)).gears;
    expect(gears.length).toBeLessThanOrEqual(out.length + 1);
  });

  test.each([
    ['fast and light', 0.1, 1, 5.4, 9, 14],
    ['slow and firm', 1, 0, 9.2, 26, 31],
  ] as const)('a %s stroke: pitch %f and gears of %i to %i teeth', (_, pressure, speed, pitch, fewest, most) => {
    const train = gearTrainOf(fixtureStroke('gears', evenPoints(wavePoints({ width: 600 }), pressure, speed), 11));
    expect(train.pitch).toBe(pitch);
    for (const gear of train.gears.slice(1)) {
      expect(gear.teeth).toBeGreaterThanOrEqual(fewest);
      expect(gear.teeth).toBeLessThanOrEqual(most);
    }
  });

  test('a landed train makes its glint pieces once: frames after keep the same pieces', () => {
    const view = viewOf(fixtureStroke('gears', wavePoints(), 6));
    const count = () => {
      let n = 0;
      const walk = (node: Container) => {
        n += 1;
        node.children.forEach(walk);
      };
      walk(view.container);
      return n;
    };
    view.update(60000, 60, false);
    const first = count();
    for (let i = 1; i <= 10; i++) view.update(60000 + 16 * i, 60 + 0.016 * i, false);
    expect(count()).toBe(first);
    view.destroy();
  });

  test('the spin curve starts at rest, nears 0.9 of the pace by two seconds and eases off toward half of it', () => {
    const rate = (t: number) => (spinAt(t + 0.001) - spinAt(t)) / 0.001;
    expect(spinAt(0)).toBe(0);
    expect(rate(0)).toBeCloseTo(0, 2);
    expect(rate(2)).toBeGreaterThan(0.85);
    expect(rate(60)).toBeLessThan(0.6);
  });

  test('a settled train spins along straight runs through the spin curve at their knots, never far from it', () => {
    for (const t of [0, 1, 2, 3, 9, 20].map((n) => 4 * 1.1 ** n)) {
      const run = spinRun(t);
      expect(run.from + run.slope * t).toBeCloseTo(spinAt(t), 9);
    }
    for (let t = 4; t < 600; t *= 1.07) {
      const run = spinRun(t);
      expect(Math.abs(run.from + run.slope * t - spinAt(t))).toBeLessThan(0.006);
    }
  });

  // Between the knots at 10.4 s and 11.4 s: the train is laid again only at a knot.
  test('a settled train writes its time and uploads nothing, and draws through a motion mesh alone', () =>
    expectSettledMotionMeshes('gears', 10500));
});

describe('wire', () => {
  /** The signed turn of a polyline of points, summed over its segments. */
  const turning = (points: readonly { x: number; y: number }[]) =>
    points.slice(2).reduce((sum, p, i) => {
      const [a, b] = [points[i], points[i + 1]];
      return sum + angleDifference(Math.atan2(b.y - a.y, b.x - a.x), Math.atan2(p.y - b.y, p.x - b.x));
    }, 0);

  test.each([
    ['left', -1],
    ['right', 1],
  ] as const)('a path turning %s ends in a curl turning the same way, 300 ms after the last point', (_, side) => {
    const points = polylinePoints([
      [100, 200],
      [300, 200],
      [325, 200 + side * 25],
    ]);
    const wire = wireModelOf(fixtureStroke('wire', points, 8));
    expect(Math.sign(turning(wire.curl))).toBe(side);
    expect(wire.curlAt).toBe(points[points.length - 1].time + 300);
  });

  test('the wire whips for about 3.4 s after the stroke and then stands', () => {
    const stroke = fixtureStroke('wire', wavePoints());
    const end = stroke.points[stroke.points.length - 1].time;
    const at = (clock: number) => {
      const view = viewOf(stroke);
      view.update(clock, 0, false);
      const picture = drawingFingerprint(view.container.children[0]);
      view.destroy();
      return picture;
    };
    expect(at(end + 1000)).not.toBe(at(end + 1100));
    expect(at(end + 3700)).toBe(at(end + 6000));
  });

  test('once it stands, its highlight’s tones travel along it and each glint shows at one place at a time', () => {
    const stroke = fixtureStroke('wire', wavePoints());
    const end = stroke.points[stroke.points.length - 1].time;
    const view = viewOf(stroke);
    view.update(end + 4000, 0, false);
    const [wound, glints] = motionMeshesUnder(view.container);
    const tones = wound.laidLooks().filter((look) => look.motion === 'pulse');
    expect(tones.length).toBeGreaterThan(2);
    const shows = (look: MotionLook, seconds: number) => motionShows(look, motionStrength(look, seconds, false));
    for (const seconds of [5, 7.3, 12.9]) {
      for (const look of tones) {
        const share = (look.gain ?? 1) * (motionStrength(look, seconds, false) - (look.bias ?? 0));
        expect(share).toBeCloseTo(0.82 + 0.18 * Math.sin((look.phase ?? 0) - 0.7 * seconds), 9);
      }
      const shown = glints.laidLooks().filter((look) => shows(look, seconds) && motionStrength(look, seconds, false) > 0.02);
      // A glint's stretches of the wire each lay a star of their own phase.
      expect(new Set(shown.map((look) => look.phase)).size).toBeLessThanOrEqual(wireModelOf(stroke).glints.length);
    }
    view.destroy();
  });

  test('a tap makes a small curl centred on the point', () => {
    const wire = wireModelOf(tap('wire'));
    expect(wire.tap).toBe(true);
    const cx = wire.line.reduce((sum, p) => sum + p.x, 0) / wire.line.length;
    const cy = wire.line.reduce((sum, p) => sum + p.y, 0) / wire.line.length;
    expect([cx, cy].map((v) => Math.round(v))).toEqual([100, 100]);
    expect(Math.abs(turning(wire.line))).toBeGreaterThan(2 * Math.PI);
  });
});

describe('coil', () => {
  const meanGap = (pressure: number, speed: number, width = 400) => {
    const { turns } = coilModelOf(fixtureStroke('coil', evenPoints(wavePoints({ width, wave: 0 }), pressure, speed), 4));
    return (turns[turns.length - 1].distance - turns[0].distance) / (turns.length - 1);
  };

  test('a slow firm coil winds tight, a fast one loose', () => {
    expect(meanGap(1, 0)).toBeCloseTo(6, 0);
    expect(meanGap(0, 1)).toBeGreaterThan(14);
  });

  test('a long coil keeps to at most 121 turns', () => {
    expect(coilModelOf(fixtureStroke('coil', evenPoints(wavePoints({ width: 3000, wave: 0 }), 1, 0), 4)).turns.length).toBeLessThanOrEqual(
      121,
    );
  });

  test('a tap makes a short upright spring of five turns', () => {
    const { turns, axis } = coilModelOf(tap('coil'));
    expect(turns).toHaveLength(6);
    expect(axis[axis.length - 1].y).toBeLessThan(axis[0].y - 20);
  });
});

describe('irongate', () => {
  const leftToRight = polylinePoints([
    [60, 300],
    [700, 300],
  ]);
  const rightToLeft = polylinePoints([
    [700, 300],
    [60, 300],
  ]);

  test('panels stand side by side along the path, at most 40, and a tap makes one', () => {
    const panels = ironGateOf(fixtureStroke('irongate', leftToRight));
    expect(panels.length).toBeGreaterThan(5);
    const xs = panels.map((p) => p.x).sort((a, b) => a - b);
    xs.slice(1).forEach((x, i) => expect(x - xs[i]).toBeGreaterThan(20));
    expect(ironGateOf(fixtureStroke('irongate', wavePoints({ width: 9000, duration: 20000 }))).length).toBeLessThanOrEqual(40);
    expect(ironGateOf(tap('irongate'))).toHaveLength(1);
  });

  test('a gate drawn right to left forges its bars from the right', () => {
    // The first bar to rise stands at the side the stroke started.
    const firstBar = (points: StrokePoint[]) => barsOf(ironGateOf(fixtureStroke('irongate', points, 3))[0])[0].x;
    expect(firstBar(leftToRight)).toBeLessThan(0);
    expect(firstBar(rightToLeft)).toBeGreaterThan(0);
  });
});

describe('goldenarch', () => {
  test('arches stand foot to foot, at most 64, sparks on the first 40 only; a tap makes one small arch', () => {
    const arches = goldenArchesOf(fixtureStroke('goldenarch', evenPoints(wavePoints({ width: 20000, wave: 0, duration: 30000 }), 0, 1)));
    expect(arches).toHaveLength(64);
    expect(arches.slice(40).every((a) => a.sparks.length === 0)).toBe(true);
    expect(arches.slice(0, 40).some((a) => a.sparks.length > 0)).toBe(true);
    arches.slice(1).forEach((a, i) => expect(a.x - arches[i].x).toBeCloseTo((a.span + arches[i].span) / 2, 0));
    const one = goldenArchesOf(tap('goldenarch'));
    expect(one).toHaveLength(1);
    expect(one[0].width).toBeLessThan(50);
  });
});

describe('coil at rest', () => {
  test('its laid band of light shows dim and bright on the turns its glow lights', () => {
    const stroke = fixtureStroke('coil', wavePoints(), 8);
    const view = viewOf(stroke);
    view.update(9000, 9, false);
    const looks = motionMeshesUnder(view.container)
      .flatMap((mesh) => mesh.laidLooks())
      .filter((look) => look.motion === 'pulse');
    const { phase } = coilModelOf(stroke);
    expect(looks.length).toBeGreaterThan(4);
    for (const seconds of [9.2, 11.7, 14.1]) {
      for (let k = 0; 2 * k < looks.length; k++) {
        const glow = Math.min(1, Math.max(0, (Math.sin(0.55 * k - 1.4 * seconds + phase) - 0.35) / 0.65));
        const [dim, bright] = [looks[2 * k], looks[2 * k + 1]].map((look) => motionShows(look, motionStrength(look, seconds, false)));
        expect(dim).toBe(glow > 0);
        expect(bright).toBe(glow >= 0.6);
      }
    }
    view.destroy();
  });
});

describe('settled metals', () => {
  test.each(['coil', 'irongate', 'wire', 'goldenarch'])(
    '%s: a settled frame writes its time and uploads nothing, and draws through motion meshes alone',
    (material) => expectSettledMotionMeshes(material, 9000),
  );
});
