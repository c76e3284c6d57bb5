// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { fixtureStroke, polylinePoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { lakeModelOf } from './lakeView';
import { moonwaterModelOf } from './moonwaterView';
import { pondModelOf } from './pondModel';
import { springModelOf } from './springView';
import { angleDifference } from '../../document/brushHelpers';
import { graphicsUnder, motionMeshesUnder, viewOf } from '../first/testing';
import { motionShows, stillStrength } from '../kit/motionProgram';

const tap = (material: string, seed = 77) => fixtureStroke(material, tapPoints(100, 100), seed);

/** A closed ring drawn round a centre, ending where it began. */
function loopPoints(cx: number, cy: number, radius: number, duration = 1500): StrokePoint[] {
  const corners: [number, number][] = [];
  for (let k = 0; k <= 48; k++)
    corners.push([cx + radius * Math.cos((2 * Math.PI * k) / 48), cy + radius * Math.sin((2 * Math.PI * k) / 48)]);
  return polylinePoints(corners, { duration });
}

describe('pond', () => {
  test('a tap: a small round pond with one pad, one ring, one light streak and about four reeds, no lily', () => {
    for (const seed of [1, 2, 3, 77]) {
      const pond = pondModelOf(tap('pond', seed));
      expect(pond.shore).toHaveLength(16);
      for (const p of pond.shore) expect(Math.hypot(p.x - 100, p.y - 100)).toBeLessThan(30);
      expect(pond.lilies).toHaveLength(0);
      expect(pond.pads.length).toBeLessThanOrEqual(1);
      expect(pond.rings.length).toBeLessThanOrEqual(1);
      expect(pond.streaks.length).toBeLessThanOrEqual(1);
      expect(pond.reeds.length).toBeGreaterThanOrEqual(2);
      expect(pond.reeds.length).toBeLessThanOrEqual(5);
    }
  });

  test('a closed loop fills in a sweep that starts when the loop closes', () => {
    const points = loopPoints(200, 200, 80);
    const pond = pondModelOf(fixtureStroke('pond', points));
    expect(pond.shore).toHaveLength(36);
    const times = pond.shore.map((p) => p.time);
    const closing = Math.min(...times);
    // No water shows before the loop closes, near the end of the stroke.
    expect(closing).toBeGreaterThan(points[points.length - 1].time * 0.7);
    expect(Math.max(...times)).toBeLessThanOrEqual(points[points.length - 1].time + 180);
    for (const p of pond.shore) expect(Math.hypot(p.x - 200, p.y - 200)).toBeGreaterThan(80);
  });

  test('an open stroke gives a pond shaped like the path, widest in its middle', () => {
    const points = polylinePoints([
      [0, 100],
      [300, 100],
    ]);
    const pond = pondModelOf(fixtureStroke('pond', points));
    const half = (x: number) => {
      const near = pond.shore.filter((p) => Math.abs(p.cx - x) < 6);
      return Math.max(...near.map((p) => Math.abs(p.y - p.cy)));
    };
    expect(half(150)).toBeGreaterThan(half(30));
    expect(half(150)).toBeGreaterThan(half(270));
  });

  test('rings follow the area: one, two above 6000 px², three above 16000 px²', () => {
    const counts = [40, 60, 100].map((radius) => {
      const pond = pondModelOf(fixtureStroke('pond', loopPoints(300, 300, radius)));
      return { area: pond.area, rings: pond.rings.length, lilies: pond.lilies.length };
    });
    expect(counts[0].area).toBeLessThan(16000);
    expect(counts[2].area).toBeGreaterThan(16000);
    for (const { area, rings, lilies } of counts) {
      expect(rings).toBeLessThanOrEqual(1 + (area > 6000 ? 1 : 0) + (area > 16000 ? 1 : 0));
      expect(lilies).toBeLessThanOrEqual(area > 5200 ? 2 : 1);
    }
    expect(counts[2].rings).toBeGreaterThan(1);
  });

  test('pieces stay within their caps and clear of each other and the shore', () => {
    for (const seed of [1, 5, 9]) {
      const pond = pondModelOf(fixtureStroke('pond', wavePoints({ width: 900, wave: 80, duration: 3000 }), seed));
      expect(pond.pads.length).toBeLessThanOrEqual(10);
      expect(pond.reeds.length).toBeLessThanOrEqual(44);
      expect(pond.streaks.length).toBeLessThanOrEqual(7);
      const discs = [...pond.pads.map((p) => ({ ...p })), ...pond.lilies.map((l) => ({ ...l, radius: l.size }))];
      discs.forEach((a, i) =>
        discs.slice(i + 1).forEach((b) => expect(Math.hypot(a.x - b.x, a.y - b.y)).toBeGreaterThanOrEqual(a.radius + b.radius + 2 - 1e-9)),
      );
      expect(pond.reeds.map((r) => r.y)).toEqual([...pond.reeds.map((r) => r.y)].sort((a, b) => a - b));
    }
  });
});

describe('lake', () => {
  test.each([
    ['a tap', tapPoints(100, 100), 3, 9, 4],
    ['a short stroke', wavePoints({ width: 50 }), undefined, 9, 4],
    ['a long stroke', wavePoints({ width: 2400, duration: 4000 }), undefined, 56, 12],
  ] as const)('%s: its samples, glints and ripples within their caps', (_, points, samples, glints, ripples) => {
    const lake = lakeModelOf(fixtureStroke('lake', points));
    if (samples) expect(lake.samples).toHaveLength(samples);
    expect(lake.glints).toHaveLength(glints);
    expect(lake.ripples).toHaveLength(ripples);
    for (const s of lake.samples) expect(Math.min(s.left, s.right)).toBeGreaterThan(0);
  });

  test('under reduced motion the glints stand at 0.6 of their strength', () => {
    const stroke = fixtureStroke('lake', wavePoints());
    const lake = lakeModelOf(stroke);
    const view = viewOf(stroke);
    view.update(1000, 0, true);
    // The glints' mesh is the last; each glint or cross is a quad, shown at its laid alpha x its still strength.
    const glints = motionMeshesUnder(view.container).at(-1)!;
    const colours = glints.laidColours();
    const alphas = glints
      .laidLooks()
      .map((look, k) => (motionShows(look, stillStrength(look)) ? colours[16 * k + 3] * stillStrength(look) : 0))
      .filter((alpha) => alpha > 0);
    const expected = lake.glints.map((g) => 0.9 * 0.6 * g.strength).sort();
    expect(alphas).toHaveLength(expected.length);
    alphas.sort().forEach((alpha, k) => expect(alpha).toBeCloseTo(expected[k], 6));
  });
});

describe('spring', () => {
  test('a tap: a round pool with stones all round and no rivulet', () => {
    for (const seed of [1, 2, 3]) {
      const spring = springModelOf(tap('spring', seed));
      expect(spring.rivulet).toEqual([]);
      expect(spring.sparkles).toEqual([]);
      expect(spring.stones.length).toBeGreaterThanOrEqual(5);
      expect(spring.stones.length).toBeLessThanOrEqual(8);
      const angles = spring.stones.map((s) => Math.atan2(s.y - 100, s.x - 100)).sort((a, b) => a - b);
      const gaps = angles.map((a, i) => (i === 0 ? a + 2 * Math.PI - angles[angles.length - 1] : a - angles[i - 1]));
      expect(Math.max(...gaps)).toBeLessThan(Math.PI);
    }
  });

  test('a long stroke leaves the outlet free of stones and runs a rivulet within its caps', () => {
    for (const seed of [1, 2, 3, 4]) {
      const points = wavePoints({ width: 600, duration: 2000 });
      const spring = springModelOf(fixtureStroke('spring', points, seed));
      expect(spring.rivulet.length).toBeGreaterThan(10);
      expect(spring.sparkles.length).toBeLessThanOrEqual(26);
      expect(spring.bubbles.length).toBeLessThanOrEqual(8);
      const out = spring.rivulet[0];
      const outlet = Math.atan2(out.y - spring.y, out.x - spring.x);
      for (const stone of spring.stones) {
        const at = Math.atan2((stone.y - spring.y) / 0.78, stone.x - spring.x);
        expect(Math.abs(angleDifference(at, outlet))).toBeGreaterThan(0.35);
      }
    }
  });
});

describe('moonwater', () => {
  test.each([
    ['a tap', tapPoints(100, 100), [2, 5, 1]],
    ['a long stroke', wavePoints({ width: 3000, duration: 4000 }), [28, 72, 14]],
  ] as const)('%s: stars, motes and crescents within their caps', (_, points, [stars, motes, crescents]) => {
    const water = moonwaterModelOf(fixtureStroke('moonwater', points));
    expect([water.stars.length, water.motes.length, water.crescents.length]).toEqual([stars, motes, crescents]);
  });
});

describe('settled waters', () => {
  test.each(['lake', 'moonwater', 'mist', 'ice', 'ripples'])(
    '%s: a settled frame draws through meshes alone and keeps no drawn graphic',
    (material) => {
      const view = viewOf(fixtureStroke(material, wavePoints(), 4321));
      for (const clock of [20000, 20016, 20032]) view.update(clock, clock / 1000, false);
      expect(graphicsUnder(view.container).filter((g) => g.context.instructions.length > 0)).toEqual([]);
      expect(motionMeshesUnder(view.container).some((mesh) => mesh.count > 0)).toBe(true);
      view.destroy();
    },
  );
});
