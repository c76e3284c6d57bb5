// @vitest-environment happy-dom
import type { Container, Graphics } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { fixtureStroke, zigzagPoints } from '../../../tests/fixtures/strokes';
import { pointAtDistance } from '../../document/brushHelpers';
import { instructionsOf } from '../first/testing';
import type { MotionMesh } from '../kit/motionMesh';
import { stepAt } from './behaviourScript';
import { lineStroke, rigOf, shownCreatures, viewRunTo, waveStroke, wetOf } from './testing';
import { catsOf } from './catView';
import { deerHerd } from './deerView';
import { breathAt, dragonFlight } from './dragonView';
import { foxesOf } from './foxView';
import { croakSac, frogPond } from './frogView';
import { curlOf, hedgehogsOf } from './hedgehogView';
import { menagerieOf, shapeTraits } from './magicalCreatureView';
import { phoenixRebirth, phoenixStage } from './phoenixView';
import { hopping, rabbitsOf } from './rabbitView';
import { turtleFamily } from './turtleView';
import { wolfPack } from './wolfView';

describe('wolf', () => {
  test.each([
    [30, 2],
    [119, 2],
    [120, 3],
    [240, 4],
    [1200, 4],
  ])('a stroke of %i px runs %i wolves', (length, wolves) => {
    expect(wolfPack(lineStroke('wolf', length))!.wolves).toHaveLength(wolves);
  });

  test('under 40 px the pack sniffs for 2 s and howls for 3.6 s in place, again and again', () => {
    const pack = wolfPack(lineStroke('wolf', 30))!;
    expect(pack.steps.map((s) => [s.kind, s.dur, s.from === s.to])).toEqual([
      ['sniff', 2, true],
      ['howl', 3.6, true],
    ]);
    expect(pack.cycle).toBeCloseTo(5.6, 9);
  });

  test('a longer stroke lopes to the far end and howls first, and comes home at the end', () => {
    const stroke = lineStroke('wolf', 400);
    const { steps } = wolfPack(stroke)!;
    expect(steps[0]).toMatchObject({ kind: 'lope', from: 24, to: 380, facing: 1 });
    expect(steps[1]).toMatchObject({ kind: 'howl', dur: 3.6 });
    expect(steps.at(-2)).toMatchObject({ kind: 'lope', to: 24 });
    expect(steps.at(-1)!.kind).toBe('sniff');
  });

  test('the second wolf follows lag seconds behind; under reduced motion it stands exactly 9 sizes behind the end of its cycle', () => {
    const stroke = lineStroke('wolf', 400);
    const pack = wolfPack(stroke)!;
    const second = pack.wolves[1];
    expect(second.lag).toBeGreaterThanOrEqual(0.7);
    expect(second.lag).toBeLessThanOrEqual(1.2);
    const view = viewRunTo(stroke, 6000, true);
    const place = stepAt(pack, 0, second.lag)!;
    const at = pointAtDistance(stroke, Math.max(0, place.d - place.step.facing * 9 * second.size));
    const shape = shownCreatures(view)[1];
    expect([shape.x, shape.y]).toEqual([expect.closeTo(at.x, 6), expect.closeTo(at.y, 6)]);
  });

  test('paw prints darken on wet ground', () => {
    const alphas = (moisture: number) => {
      const colours = (viewRunTo(waveStroke('wolf'), 3000, false, wetOf(moisture)).container.children[0] as MotionMesh).laidColours();
      return Array.from({ length: colours.length / 4 }, (_, v) => colours[4 * v + 3]);
    };
    expect(alphas(0).every((a) => a === Math.fround(0.22))).toBe(true);
    expect(alphas(1).every((a) => a === Math.fround(0.44))).toBe(true);
    expect(alphas(1).length).toBeGreaterThan(5);
  });

  test('a howl sends arcs while it lasts, never under reduced motion', () => {
    const stroke = lineStroke('wolf', 30);
    const pack = wolfPack(stroke)!;
    const howling = (clock: number) =>
      pack.wolves.some((w) => clock > w.bornAt && stepAt(pack, (clock - w.bornAt) / 1000, w.lag)!.step.kind === 'howl');
    const sound = (reduced: boolean, clock: number) =>
      instructionsOf(viewRunTo(stroke, clock, reduced).container.children[1] as Graphics).length;
    const clocks = [1504, 2504, 3504, 6000, 8000, 9008];
    expect(clocks.map((clock) => sound(false, clock) > 0)).toEqual(clocks.map(howling));
    expect(clocks.some(howling) && !clocks.every(howling)).toBe(true);
    expect(clocks.map((clock) => sound(true, clock))).toEqual(clocks.map(() => 0));
  });
});

describe('counts and caps', () => {
  const counted: [string, (length: number) => number, [number, number][]][] = [
    [
      'dragon',
      (L) => dragonFlight(lineStroke('dragon', L))!.dragons.length,
      [
        [30, 1],
        [360, 1],
        [361, 2],
        [2000, 2],
      ],
    ],
    [
      'phoenix',
      (L) => phoenixRebirth(lineStroke('phoenix', L))!.phoenixes.length,
      [
        [420, 1],
        [421, 2],
        [2000, 2],
      ],
    ],
    [
      'magical-creature',
      (L) => menagerieOf(lineStroke('magical-creature', L))!.creatures.length,
      [
        [319, 1],
        [321, 2],
        [2000, 2],
      ],
    ],
    [
      'cat',
      (L) => catsOf(lineStroke('cat', L)).length,
      [
        [239, 1],
        [241, 2],
        [2000, 2],
      ],
    ],
    [
      'frog pads',
      (L) => frogPond(lineStroke('frog', L))!.pads.length,
      [
        [55, 1],
        [57, 2],
        [2000, 16],
      ],
    ],
    [
      'frogs',
      (L) => frogPond(lineStroke('frog', L))!.frogs.length,
      [
        [179, 1],
        [181, 2],
        [2000, 3],
      ],
    ],
    [
      'turtle',
      (L) => turtleFamily(lineStroke('turtle', L))!.turtles.length,
      [
        [59, 1],
        [61, 2],
        [2000, 6],
      ],
    ],
    [
      'hedgehog',
      (L) => hedgehogsOf(lineStroke('hedgehog', L)).length,
      [
        [149, 1],
        [151, 2],
        [2000, 3],
      ],
    ],
    [
      'deer',
      (L) => deerHerd(lineStroke('deer', L))!.deer.length,
      [
        [109, 2],
        [111, 3],
        [2000, 5],
      ],
    ],
    [
      'rabbit',
      (L) => rabbitsOf(lineStroke('rabbit', L)).length,
      [
        [149, 1],
        [151, 2],
        [2000, 3],
      ],
    ],
    [
      'fox',
      (L) => foxesOf(lineStroke('fox', L)).length,
      [
        [259, 1],
        [261, 2],
        [2000, 2],
      ],
    ],
  ];
  test.each(counted)('%s', (_, count, table) => {
    expect(table.map(([length]) => count(length))).toEqual(table.map(([, n]) => n));
  });

  test('a deer herd of three or more has a stag first and a fawn last, smaller', () => {
    const { deer } = deerHerd(lineStroke('deer', 400))!;
    expect(deer.map((d) => d.role)).toEqual(['stag', 'doe', 'doe', 'doe', 'fawn']);
    expect(deer.at(-1)!.size).toBeLessThan(0.7 * deer[1].size);
  });
});

describe('the magical creature takes its looks from the stroke', () => {
  const circle = (turns: number, speed: number) =>
    fixtureStroke(
      'magical-creature',
      Array.from({ length: 1 + 60 * turns }, (_, i) => {
        const a = (2 * Math.PI * i) / 60;
        return {
          x: 200 + 60 * Math.cos(a),
          y: 200 + 60 * Math.sin(a),
          time: 20 * i,
          pressure: 0.5,
          speed,
          distance: (2 * Math.PI * 60 * i) / 60,
        };
      }),
    );
  test('two full loops give a two-turn curly tail; a zigzag gives spots, at most six', () => {
    expect(shapeTraits(circle(2, 0.3)).loops).toBeCloseTo(2, 1);
    expect(menagerieOf(circle(2, 0.3))!.looks.curls).toBe(2);
    const zig = fixtureStroke('magical-creature', zigzagPoints(0, 100, 400, 60, 12));
    // Eleven corners turning left and right in turn: ten changes of side.
    expect(shapeTraits(zig).wobbles).toBe(10);
    expect(menagerieOf(zig)!.looks.spots).toBe(6);
  });

  test('a slowly drawn stroke is warm, a fast one cool', () => {
    expect(menagerieOf(circle(1, 0.1))!.looks.palette).toBeLessThan(3);
    expect(menagerieOf(circle(1, 0.6))!.looks.palette).toBeGreaterThanOrEqual(3);
  });
});

describe('members', () => {
  test('a frog stroke under 56 px has one pad, and its frogs only sit, croak and catch flies', () => {
    const pond = frogPond(lineStroke('frog', 50))!;
    expect(pond.pads).toHaveLength(1);
    expect(pond.frogs[0].script.steps.map((s) => s.kind)).toEqual(['sit', 'croak', 'catch']);
    expect(croakSac(0.55)).toBeCloseTo(1, 9);
    expect(croakSac(0.2)).toBe(0);
  });

  test('a frog hops between neighbouring pads and comes home at the end of its cycle', () => {
    for (const frog of frogPond(lineStroke('frog', 900))!.frogs) {
      const hops = frog.script.steps.filter((s) => s.kind === 'hop');
      for (const hop of hops) expect([1, 2]).toContain(Math.abs(hop.to - hop.from));
      expect(frog.script.steps.at(-1)).toMatchObject({ kind: 'sit', to: frog.home });
    }
  });

  test('a rabbit hop step lasts a whole number of 0.46 s hops and lifts the rabbit only in the air', () => {
    const rabbit = rabbitsOf(lineStroke('rabbit', 400))[0];
    const hop = rabbit.script.steps.find((s) => s.kind === 'hop')!;
    const hops = hop.dur / 0.46;
    expect(hops).toBeCloseTo(Math.round(hops), 9);
    const place = (u: number) => hopping({ step: hop, index: 0, u, d: hop.from + (hop.to - hop.from) * u }, rabbit.size);
    const inAir = place(0.18 / hop.dur);
    expect(inAir.lift).toBeGreaterThan(0);
    const landing = place(0.4 / hop.dur);
    expect(landing).toMatchObject({ lift: 0 });
    expect(landing.squash).toBeGreaterThan(0);
  });

  test('a hedgehog curls into its roll and uncurls over the last 0.7 s', () => {
    const uncurl = { kind: 'uncurl', from: 0, to: 0, dur: 2, facing: 1 as const };
    expect(curlOf({ step: { ...uncurl, kind: 'curl', dur: 0.7 }, index: 0, u: 0.5, d: 0 })).toBe(0.5);
    expect(curlOf({ step: { ...uncurl, kind: 'roll' }, index: 0, u: 0.3, d: 0 })).toBe(1);
    expect(curlOf({ step: uncurl, index: 0, u: 0.5, d: 0 })).toBe(1);
    expect(curlOf({ step: uncurl, index: 0, u: 1 - 0.35 / 2, d: 0 })).toBeCloseTo(0.5, 9);
  });

  test('the dragon breathes for breathFor seconds out of every breathEvery', () => {
    const dragon = dragonFlight(lineStroke('dragon', 200))!.dragons[0];
    const samples = Array.from({ length: 2000 }, (_, i) => breathAt(dragon, (i * dragon.breathEvery) / 2000));
    const share = samples.filter((b) => b > 0).length / samples.length;
    expect(share).toBeCloseTo(dragon.breathFor / dragon.breathEvery, 1);
    expect(Math.max(...samples)).toBe(1);
  });

  test('the phoenix flies, blazes, lies as ash and ember, and rises, resting in place after it flies', () => {
    const phoenix = phoenixRebirth(lineStroke('phoenix', 200))!.phoenixes[0];
    const at = (s: number) => phoenixStage(phoenix, s);
    expect(at(1).stage).toBe('fly');
    expect(at(phoenix.fly + 0.5).stage).toBe('blaze');
    expect(at(phoenix.fly + 2).stage).toBe('ash');
    expect(at(phoenix.fly + 4).stage).toBe('ember');
    expect(at(phoenix.fly + 7).stage).toBe('rise');
    expect(at(phoenix.fly + 3).flown).toBe(phoenix.fly);
    expect(at(phoenix.fly + 7.8 + 1).flown).toBeCloseTo(phoenix.fly + 1, 9);
  });

  test('without an environment turtles never swim; on wet ground they do', () => {
    const water = (environment?: ReturnType<typeof wetOf>) => {
      const view = viewRunTo(waveStroke('turtle'), 4000, false, environment);
      return shownCreatures(view).map((c) => rigOf(c).children[0].visible);
    };
    expect(water().every((shown) => !shown)).toBe(true);
    expect(water(wetOf(0.8)).every((shown) => shown)).toBe(true);
  });
});
