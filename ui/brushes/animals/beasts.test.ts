// @vitest-environment happy-dom
import type { Graphics } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { pointAtDistance } from '../../document/brushHelpers';
import { instructionsOf } from '../first/testing';
import { stepAt } from './behaviourScript';
import { lineStroke, shownCreatures, viewRunTo, waveStroke, wetOf } from './testing';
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
    const alphas = (moisture: number) =>
      instructionsOf(viewRunTo(waveStroke('wolf'), 3000, false, wetOf(moisture)).container.children[0] as Graphics).map((i) => i.alpha);
    expect(alphas(0).every((a) => a === 0.22)).toBe(true);
    expect(alphas(1).every((a) => a === 0.44)).toBe(true);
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
