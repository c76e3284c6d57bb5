// @vitest-environment happy-dom
import { Buffer } from 'pixi.js';
import { describe, expect, test, vi } from 'vitest';
import { fixtureStroke, polylinePoints, tapPoints, wavePoints } from '../../../tests/fixtures/strokes';
import type { StrokePoint } from '../../document/types';
import { buildBrushEnvironment } from '../../surface/brushEnvironment';
import { expectSettledMotionMeshes, motionMeshesUnder, viewOf } from '../first/testing';
import { motionOffset, motionTurn } from '../kit/motionProgram';
import { anchorHeight, anchorsModelOf, fallTime, type Anchor } from './anchorView';
import { bellsModelOf } from './bronzeBellView';
import { chimesOf } from './chimeView';
import { compassesModelOf, needleAngle, trembleLook } from './compassView';
import { keysModelOf } from './keyView';
import { lanternState, lanternsModelOf } from './lanternView';
import { ringPose, ringsModelOf } from './ringView';

const tap = (material: string, seed = 77) => fixtureStroke(material, tapPoints(100, 100), seed);
/** Points of an even stroke with one pressure and speed throughout. */
const evenPoints = (points: StrokePoint[], pressure: number, speed: number) => points.map((p) => ({ ...p, pressure, speed }));
const long = (material: string) => fixtureStroke(material, wavePoints({ width: 9000, wave: 60, duration: 9000 }));

describe('the caps hold on a very long stroke', () => {
  test.each([
    ['bronzebell', () => bellsModelOf(long('bronzebell')).bells.length, 46],
    ['lantern', () => lanternsModelOf(long('lantern')).lanterns.length, 48],
    ['chime', () => chimesOf(long('chime')).length, 40],
    ['compass', () => compassesModelOf(long('compass')).compasses.length, 80],
    ['anchor', () => anchorsModelOf(long('anchor')).anchors.length, 60],
    ['key', () => keysModelOf(long('key')).keys.length, 140],
    ['ring', () => ringsModelOf(long('ring')).rings.length, 90],
  ] as const)('%s', (_, count, cap) => expect(count()).toBe(cap));
});

describe('bronzebell', () => {
  test('a tap: one bell of radius 17 + 5 pressure swinging 0.42 rad, ringing three rings', () => {
    const stroke = tap('bronzebell');
    const [bell] = bellsModelOf(stroke).bells;
    expect(bellsModelOf(stroke).bells).toHaveLength(1);
    expect(bell.radius).toBe(17 + 5 * 0.5);
    expect(Math.abs(bell.swing)).toBe(0.42);
    const view = viewOf(stroke);
    view.update(bell.bornAt + bell.dropTime + 500, 1, false);
    // Each ring is drawn twice, its light line a pixel below it: a line of moving vertices each.
    const rings = view.container.children[2].children.filter((ring) => ring.visible);
    expect(rings).toHaveLength(6);
    view.destroy();
  });

  test('bells keep clear of their last ten neighbours; a slow stroke packs fewer, bigger bells', () => {
    const { bells } = bellsModelOf(fixtureStroke('bronzebell', wavePoints({ width: 900, wave: 80 })));
    bells.forEach((b, i) =>
      bells.slice(Math.max(0, i - 10), i).forEach((a) => {
        const span = a.radius + b.radius;
        expect(((b.x - a.x) / (span * 1.05)) ** 2 + ((b.y - a.y) / span) ** 2).toBeGreaterThanOrEqual(1);
      }),
    );
    const path = wavePoints({ width: 900 });
    const slow = bellsModelOf(fixtureStroke('bronzebell', evenPoints(path, 0.5, 0))).bells;
    const fast = bellsModelOf(fixtureStroke('bronzebell', evenPoints(path, 0.5, 1))).bells;
    expect(slow.length).toBeLessThan(fast.length);
    expect(slow[0].radius).toBeGreaterThan(fast[0].radius);
  });
});

describe('lantern', () => {
  test('a tap: one lantern on a wall bracket, lit from 260 ms and fully by 910 ms', () => {
    const stroke = tap('lantern');
    const { lanterns } = lanternsModelOf(stroke);
    expect(lanterns).toHaveLength(1);
    expect(lanterns[0].bracket).not.toBe(0);
    const warmAt = (since: number) => lanternState(lanterns[0], since).u;
    expect(warmAt(250)).toBe(0);
    expect(warmAt(600)).toBeGreaterThan(0);
    expect(warmAt(600)).toBeLessThan(1);
    expect(warmAt(910)).toBe(1);
  });
});

describe('chime', () => {
  test('a fast stroke kicks the chimes against the drawing direction, both ways', () => {
    const right = polylinePoints([
      [0, 100],
      [600, 100],
    ]);
    const left = polylinePoints([
      [600, 100],
      [0, 100],
    ]);
    for (const [points, sign] of [
      [right, -1],
      [left, 1],
    ] as const) {
      const chimes = chimesOf(fixtureStroke('chime', evenPoints(points, 0.5, 1)));
      expect(chimes.length).toBeGreaterThan(2);
      for (const chime of chimes) expect(Math.sign(chime.kick)).toBe(sign);
    }
  });

  test('resting chimes in a strong wind lean, swing harder and clink more than in calm air, and stand still under reduced motion', () => {
    const stroke = fixtureStroke('chime', wavePoints(), 5);
    const laidAt = (wind: number, reduced: boolean) => {
      const view = viewOf(stroke);
      view.environment?.({ moisture: () => 0, wind: () => ({ x: wind, y: 0 }) });
      view.update(12000, 12, reduced);
      const [mesh] = motionMeshesUnder(view.container);
      const looks = mesh.laidLooks();
      const laid = {
        clinks: looks.filter((look) => look.motion === 'twinkle').length,
        tilt: Math.max(...looks.map((look) => look.turn?.by ?? 0)),
        moving: looks.filter((look) => look.motion !== 'still').length,
        standing: Array.from(mesh.standing()),
      };
      view.destroy();
      return laid;
    };
    const calm = laidAt(0, false);
    const windy = laidAt(1, false);
    expect(windy.clinks).toBeGreaterThan(calm.clinks);
    expect(windy.tilt).toBeCloseTo((0.55 + 1.8) * 0.045, 9);
    expect(calm.tilt).toBeCloseTo(0.55 * 0.045, 9);
    expect(windy.standing).not.toEqual(calm.standing);
    expect(laidAt(1, true).moving).toBe(0);
  });

  test('resting chimes in a gusting wind are laid once, at the gusts’ mean, and upload nothing as the gust changes', () => {
    const gale = buildBrushEnvironment([fixtureStroke('gale', wavePoints(), 99)], 800, 600);
    const view = viewOf(fixtureStroke('chime', wavePoints(), 5));
    view.environment?.(gale);
    view.update(12000, 12, false);
    const [mesh] = motionMeshesUnder(view.container);
    const looks = mesh.laidLooks();
    const uploads = vi.spyOn(Buffer.prototype, 'update');
    const lays = vi.spyOn(mesh, 'begin');
    for (let clock = 12016; clock < 13000; clock += 16) view.update(clock, clock / 1000, false);
    const [uploaded, laid] = [uploads.mock.calls.length, lays.mock.calls.length];
    uploads.mockRestore();
    expect([uploaded, laid]).toEqual([0, 0]);
    // Tilted by the wind's mean, not calm.
    const calm = viewOf(fixtureStroke('chime', wavePoints(), 5));
    calm.update(12000, 12, false);
    const [still] = motionMeshesUnder(calm.container);
    expect(Math.max(...looks.map((look) => look.turn?.by ?? 0))).toBeGreaterThan(
      Math.max(...still.laidLooks().map((look) => look.turn?.by ?? 0)),
    );
    view.destroy();
    calm.destroy();
  });

  test('tubes are 4 or 6, the short ones swinging faster', () => {
    for (const chime of chimesOf(fixtureStroke('chime', wavePoints({ width: 900 })))) {
      expect([4, 6]).toContain(chime.tubes.length);
      for (const a of chime.tubes) for (const b of chime.tubes) if (a.length < b.length) expect(a.pace).toBeGreaterThan(b.pace);
    }
  });
});

describe('compass', () => {
  test.each([1, 2, 3, 4])('seed %i: every needle ends pointing north, trembling slightly', (seed) => {
    for (const compass of compassesModelOf(fixtureStroke('compass', wavePoints(), seed)).compasses) {
      expect(Math.abs(needleAngle(compass, 150))).toBeGreaterThan(1.8);
      for (const t of [20000, 40000]) expect(Math.abs(needleAngle(compass, t))).toBeLessThan(0.04);
    }
  });

  test('a resting needle laid for the kit trembles as the needle of the model does', () => {
    const [compass] = compassesModelOf(fixtureStroke('compass', wavePoints(), 3)).compasses;
    const look = trembleLook(compass, 0, 0);
    const tip = [0, -10];
    for (const t of [7000, 12000, 31000]) {
      const seconds = (compass.bornAt + t) / 1000;
      const turn = motionTurn(look, seconds, false);
      const [dx, dy] = motionOffset(look, seconds, false, tip[0], tip[1]);
      const x = tip[0] * Math.cos(turn) - tip[1] * Math.sin(turn) + dx;
      const y = tip[0] * Math.sin(turn) + tip[1] * Math.cos(turn) + dy;
      const angle = needleAngle(compass, t);
      expect(x).toBeCloseTo(10 * Math.sin(angle), 2);
      expect(y).toBeCloseTo(-10 * Math.cos(angle), 2);
    }
  });
});

describe('anchor', () => {
  test('the heaviest anchor falls in 300 ms and bounces lower than the lightest, which falls in 400 ms', () => {
    const model = (pressure: number, speed: number) =>
      anchorsModelOf(fixtureStroke('anchor', evenPoints(wavePoints(), pressure, speed))).anchors[0];
    const heavy = model(1, 0);
    const light = model(0, 1);
    expect([heavy.weight, light.weight]).toEqual([1, 0]);
    expect([fallTime(heavy), fallTime(light)]).toEqual([300, 400]);
    const top = (a: Anchor) => anchorHeight(a, fallTime(a) + 120).height / a.size;
    expect(top(heavy)).toBeCloseTo(1.15 * 0.6, 9);
    expect(top(light)).toBeCloseTo(1.15 * 1.3, 9);
    expect(anchorHeight(heavy, 2000).height).toBe(0);
  });
});

describe('key', () => {
  test('a firm slow stroke gives ornate trefoil keys with two collars and four teeth', () => {
    const { keys } = keysModelOf(fixtureStroke('key', evenPoints(wavePoints({ width: 900 }), 1, 0)));
    expect(keys.length).toBeGreaterThan(5);
    for (const key of keys) expect([key.trefoil, key.collars, key.teeth.length]).toEqual([true, 2, 4]);
  });
});

describe('ring', () => {
  test('a firm slow stroke often tosses rings in pairs; every ring ends lying at its lean and squash', () => {
    const points = evenPoints(wavePoints({ width: 900 }), 1, 0);
    const { rings } = ringsModelOf(fixtureStroke('ring', points));
    const light = ringsModelOf(fixtureStroke('ring', evenPoints(wavePoints({ width: 900 }), 0, 1))).rings;
    expect(rings.length).toBeGreaterThan(light.length);
    for (const ring of rings) {
      const pose = ringPose(ring, ring.spinTime + 3000);
      expect(pose.resting).toBe(true);
      expect(pose.rotation).toBeCloseTo(ring.lean, 4);
      expect(pose.squash).toBeCloseTo(ring.squash, 4);
      expect(pose.x).toBeCloseTo(ring.x, 9);
      expect(pose.y).toBeCloseTo(ring.y, 9);
      expect(pose.lift).toBeCloseTo(0, 9);
    }
  });
});

describe('settled metals', () => {
  test.each([
    ['compass', 9000],
    ['anchor', 9000],
    ['key', 12000],
    ['bronzebell', 14000],
  ])('%s: a settled frame writes its time and uploads nothing, and draws through motion meshes alone', (material, from) =>
    expectSettledMotionMeshes(material, from),
  );
});
