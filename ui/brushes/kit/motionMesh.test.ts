// @vitest-environment happy-dom
import { Buffer, GraphicsContext } from 'pixi.js';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { fixtureStroke, wavePoints } from '../../../tests/fixtures/strokes';
import { buildBrushEnvironment, stillEnvironment } from '../../surface/brushEnvironment';
import { expectSettledMotionMeshes, graphicsUnder, motionMeshesUnder, pictureAt } from '../first/testing';
import { brushRegistry } from '../registry';
import { crossShape, MotionMesh } from './motionMesh';
import { DrawnBody, layDrawing, layDrawingAbout } from './drawnPieces';
import { gust, gustAt } from '../../surface/windField';
import {
  gustedWind,
  leaning,
  leanVertex,
  MotionClock,
  motionColour,
  motionKeep,
  motionOffset,
  motionShaping,
  motionProgram,
  motionShows,
  motionSize,
  motionStrength,
  motionTurn,
  type MotionLook,
} from './motionProgram';

const twinkle: MotionLook = { motion: 'twinkle', rate: 2, phase: 0, from: 0.5, still: 0.6, sizeBase: 2, sizeGrowth: 3 };

afterEach(() => vi.restoreAllMocks());

describe('motion meshes', () => {
  test('bounds cover the laid pieces at their largest size, and only those laid last', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(crossShape([0, Math.PI / 2]), clock);
    mesh.begin();
    for (let i = 0; i < 20; i++) mesh.add(100 + 10 * i, 50, 0xffffff, 1, twinkle);
    mesh.end();
    // Arms reach 2 + 3 = 5 each way at full strength.
    expect(mesh.bounds.minX).toBeCloseTo(95, 6);
    expect(mesh.bounds.maxX).toBeCloseTo(295, 6);
    expect(mesh.bounds.minY).toBeCloseTo(45, 6);
    // Fewer laid again from the same first: the rest fold onto it.
    mesh.begin();
    for (let i = 0; i < 5; i++) mesh.add(100 + 10 * i, 50, 0xffffff, 1, twinkle);
    mesh.end();
    expect([mesh.bounds.minX, mesh.bounds.maxX].map((x) => Math.round(x))).toEqual([95, 145]);
    mesh.begin();
    mesh.add(10, 10, 0xffffff, 1, twinkle, 1);
    mesh.end();
    expect([mesh.bounds.minX, mesh.bounds.maxX, mesh.bounds.minY, mesh.bounds.maxY]).toEqual([5, 15, 5, 15]);
    expect(mesh.geometry.indexCount).toBe(12);
    mesh.begin();
    mesh.end();
    expect(mesh.visible).toBe(false);
    mesh.destroy();
    clock.destroy();
  });

  test.each([
    ['a twinkle below its threshold', twinkle, 0.1, false, false],
    ['a twinkle at its crest', twinkle, Math.PI / 4, false, true],
    ['a twinkle frozen at a still strength past its threshold', twinkle, 0.1, true, true],
    ['a glint frozen at no strength', { ...twinkle, motion: 'glint', power: 10, still: 0 } as const, Math.PI / 4, true, false],
    [
      'a glint before its piece is born, at its phase',
      { ...twinkle, motion: 'glint', power: 1, bornAt: 5, phase: 1 } as const,
      2,
      false,
      true,
    ],
  ])('%s', (_, look, seconds, frozen, shows) => {
    expect(motionShows(look, motionStrength(look, seconds, frozen))).toBe(shows);
  });

  // At 1 s with rate π/2 and no phase: θ = π/2, a quarter turn.
  const lickTheta = Math.PI / 2 + 1;
  test.each([
    ['pulse crests and pushes its full move', { motion: 'pulse' }, 1, [3, -2], 1],
    ['flicker stays within its range', { motion: 'flicker' }, 0.5 + 0.3 + 0.2 * Math.sin(2.3 * (Math.PI / 2) + 1.7), null, 1],
    ['sway holds its strength and swings', { motion: 'sway' }, 1, [3, -2], 1],
    ['sway swings by its second sine too', { motion: 'sway', swing: [Math.PI / 2, 0, 0.5] }, 1, [4.5, -3], 1],
    // θ = π/2 + 1: f = 1/4 + 1/2π past a quarter.
    [
      'a mote rises a way, slowing, swaying on its phase',
      { motion: 'rise', power: 0.8, phase: 1 },
      Math.sin(Math.PI * (0.25 + 1 / (2 * Math.PI))) ** 0.8,
      [3 * Math.sin(Math.PI / 2 + 2), -2 * (0.25 + 1 / (2 * Math.PI)) * (1.75 - 1 / (2 * Math.PI))],
      1,
    ],
    ['a glint bobs by its own sine on top of its push', { motion: 'glint', bob: [Math.PI / 2, 0, 1, 4] }, 1, [1, 4], 1],
    ['drift wanders on two axes', { motion: 'drift' }, 1, [3, -2 * Math.sin(0.7 * (Math.PI / 2) + 1.3)], 1],
    ['flow is a quarter along, fading in', { motion: 'flow' }, Math.SQRT1_2, [0.75, -0.5], 1],
    ['a flow over a fifth of its turn has travelled, hidden', { motion: 'flow', power: 5 }, 0, [3, -2], 1],
    ['orbit turns its move a quarter', { motion: 'orbit' }, 1, [2, 3], 1],
    ['a wake a quarter spread', { motion: 'wake', sizeBase: 2, sizeGrowth: 4 }, 0.75, [0, 0], 3],
    ['a light a quarter turn past', { motion: 'pass', power: 2 }, 0.5, [0, 0], 1],
    ['a band at its crest', { motion: 'band' }, 1, [3, -2], 1],
    ['a band rising through its middle', { motion: 'band', phase: -Math.PI / 2 }, 0.5, [0, 0], 1],
    ['a wander out on both axes', { motion: 'wander', power: Math.PI / 2 - 0.35 * Math.PI }, Math.SQRT2, [3, -2], 1],
    ['a chord at its middle half a turn in', { motion: 'chord', power: 1.3, phase: Math.PI / 2 }, 1, [0, 0], 1],
    ['a chord a quarter turn in, before its middle', { motion: 'chord', power: 1.3 }, Math.sqrt(1 - 0.65 ** 2), [-1.95, 1.3], 1],
    ['a wander along turned axes', { motion: 'wander', power: 0.15 * Math.PI, axes: [1, 2, -3, 1] }, Math.SQRT2, [-2, 3], 1],
    ['a ramp a quarter up', { motion: 'ramp' }, 0.25, [0.75, -0.5], 1],
    [
      'a tongue licks on its own phase: flicker, flare and sway',
      { motion: 'lick', flicker: 'campfire', phase: 1 },
      1 + 0.09 * Math.sin(lickTheta) + 0.05 * Math.sin(2.7 * lickTheta - 1) + 0.18 * Math.max(0, Math.sin(0.37 * lickTheta + 2.63)) ** 6,
      [3 * Math.sin(0.8 * lickTheta + 0.2), -2 * Math.sin(0.8 * lickTheta + 0.2)],
      1,
    ],
    [
      "a candle's tongue licks without a flare",
      { motion: 'lick', flicker: 'candle', phase: 1 },
      1 + 0.07 * Math.sin(lickTheta) + 0.04 * Math.sin(2.3 * lickTheta - 2.3),
      [3 * Math.sin(0.7 * lickTheta + 0.3), -2 * Math.sin(0.7 * lickTheta + 0.3)],
      1,
    ],
    [
      "a torch's flame licks on two sines, its tip on 0.6 of its rate",
      { motion: 'lick', flicker: 'torch', phase: 1 },
      1 + 0.12 * Math.sin(lickTheta) + 0.08 * Math.sin(2.1 * lickTheta - 0.4),
      [3 * Math.sin(0.6 * lickTheta + 0.4), -2 * Math.sin(0.6 * lickTheta + 0.4)],
      1,
    ],
    [
      "a lantern's flame licks on two sines, its push standing at its phase",
      { motion: 'lick', flicker: 'lantern', phase: 1 },
      1 + 0.1 * Math.sin(lickTheta) + 0.07 * Math.sin((13.7 / 8.3) * lickTheta + 2 - 13.7 / 8.3),
      [3 * Math.sin(1), -2 * Math.sin(1)],
      1,
    ],
    ['a flash a quarter turn in', { motion: 'flash', power: 0.32 }, Math.sin((Math.PI * 0.25) / 0.32) ** 2, [0, 0], 1],
    ['a flash past its share of the turn', { motion: 'flash', power: 0.2 }, 0, [0, 0], 1],
    // A phase of half a turn faded by e after one time constant: f = (π/2 + π/e) / 2π.
    [
      'a flash whose phase fades',
      { motion: 'flash', power: 0.6, phase: Math.PI, fade: 1 },
      Math.sin((Math.PI * (0.25 + 0.5 / Math.E)) / 0.6) ** 2,
      [0, 0],
      1,
    ],
    ['a flow grows with its turn', { motion: 'flow', sizeBase: 2, sizeGrowth: 4 }, Math.SQRT1_2, [0.75, -0.5], 3],
    ['a leap a quarter along, up three quarters of its height', { motion: 'leap' }, 0.75, [0.75, -1.5], 1],
    ['a sweep at its peak halfway along, a quarter turn in', { motion: 'sweep', power: 2 }, 1, [1.5, -1], 1],
    ['a sweep over before a quarter turn, at the end of its sweep', { motion: 'sweep', power: 5 }, 0, [3, -2], 1],
    [
      'a spark a quarter risen, wiggling on its swing, shrunk',
      { motion: 'spark', swing: [5, 1, 0], sizeBase: 0.3, sizeGrowth: 2 },
      0.75,
      [0.75, -2 * Math.sin(5 * 0.25 + 1)],
      1.5,
    ],
    [
      'a flutter beats on its own wave and flies on two others',
      { motion: 'flutter', power: 0, swing: [1, 0.5, 2, -1] },
      0,
      [3 * Math.sin(1.5), -2 * Math.sin(1)],
      1,
    ],
    ['a flutter facing away from its flight is hidden', { motion: 'flutter', power: -1, from: -0.5, swing: [0, 0, 0, 0] }, -1, [0, 0], 1],
    [
      'a spark near its top shrinks no smaller than its base',
      { motion: 'spark', sizeBase: 0.3, sizeGrowth: 2, phase: 1.4 * Math.PI },
      0.05,
      [2.85, 0],
      0.3,
    ],
    [
      "an ember's tongue licks on its own phase, its tip on a slower rate",
      { motion: 'lick', flicker: 'ember', phase: 1 },
      1 + 0.25 * Math.sin(lickTheta),
      [3 * Math.sin((2.9 / 3.7) * (Math.PI / 2) + 1), -2 * Math.sin((2.9 / 3.7) * (Math.PI / 2) + 1)],
      1,
    ],
    [
      'a carried glint halfway along its travel, flashing on its own clock',
      { motion: 'carry', power: 2, swing: [Math.PI / 6, 0, 2] },
      0.25,
      [1.5, -1],
      1,
    ],
    ['a carried glint past its travel, hidden', { motion: 'carry', power: 5, swing: [Math.PI / 2, 0, 1] }, -1, [3, -2], 1],
    ['a carried streak shimmering as a pulse', { motion: 'carry', power: 2, swing: [Math.PI / 6, 0, 0] }, 0.75, [1.5, -1], 1],
    ['a pair pushes along each axis by a wave of its own rate', { motion: 'pair', swing: [Math.PI / 4, 0, 0] }, 1, [3, -Math.SQRT2], 1],
    // f = 0.25 + 0.5 / 2π: along a quarter and a bit, weaving by sin(4 f + 0.5).
    [
      'a weave along its first axis and across its second',
      { motion: 'weave', power: 4, phase: 0.5 },
      Math.sin(Math.PI * (0.25 + 0.25 / Math.PI)),
      [3 * (0.25 + 0.25 / Math.PI), -2 * Math.sin(4 * (0.25 + 0.25 / Math.PI) + 0.5)],
      1,
    ],
    [
      'a weave widening as it travels',
      { motion: 'weave', power: 4, phase: 0.5, widen: 1.2 },
      Math.sin(Math.PI * (0.25 + 0.25 / Math.PI)),
      [3 * (0.25 + 0.25 / Math.PI), -2 * Math.sin(4 * (0.25 + 0.25 / Math.PI) + 0.5) * (1 + 1.2 * (0.25 + 0.25 / Math.PI))],
      1,
    ],
    // A turn of 4 s: a quarter turn is 1 s in, decaying.
    ['a strobe burst decaying a second into its turn', { motion: 'burst', burst: 'strobe' }, Math.exp(-(1 - 0.16) / 0.42), [0, 0], 1],
    // 0.1 s in: smoothstep(0.625).
    ['a flash burst rising', { motion: 'burst', burst: 'flash', phase: -Math.PI / 2 + 0.05 * Math.PI }, 0.625 ** 2 * 1.75, [0, 0], 1],
    // A turn of 8 s, 2 s in.
    ['a burst over before its turn ends', { motion: 'burst', burst: 'strobe', rate: Math.PI / 4, phase: Math.PI / 4 }, 0, [0, 0], 1],
    [
      'a sunbeam breathes on two sines, its push standing at its phase',
      { motion: 'lick', flicker: 'sunbeam', phase: 1 },
      1 + 0.22 * Math.sin(lickTheta) + 0.1 * Math.sin((1.9 / 0.7) * lickTheta + 1.3 - 1.9 / 0.7),
      [3 * Math.sin(1), -2 * Math.sin(1)],
      1,
    ],
    ['a drop halfway down a quarter turn in', { motion: 'drop', power: 2 }, 0.5, [1.5, -0.5], 1],
    ['a drop over before a quarter turn, hidden', { motion: 'drop', power: 5 }, 0, [3, -2], 1],
    ['an afloat piece at its crest, aside by its second sine', { motion: 'afloat', swing: [Math.PI / 6, 0, 1] }, 1, [3, -1], 1],
    ['an arc halfway along a quarter turn in, at its height', { motion: 'arc', power: 2 }, 1, [1.5, -0.5], 1],
    ['an arc over before a quarter turn, hidden', { motion: 'arc', power: 5 }, 0, [3, -2], 1],
    // A windfall's year of 24 s, its time a second in and then at its phase's seconds past that.
    [
      'a windfall growing in a second into its year',
      { motion: 'windfall', rate: Math.PI / 12, sizeBase: 0, sizeGrowth: 1 },
      1 / 24,
      [0, 0],
      26 / 27,
    ],
    [
      'a windfall hanging, its size held',
      { motion: 'windfall', rate: Math.PI / 12, phase: Math.PI, sizeBase: 0, sizeGrowth: 1 },
      13 / 24,
      [0, 0],
      1,
    ],
    [
      'a windfall a third into its fall',
      { motion: 'windfall', rate: Math.PI / 12, phase: (19.3 * Math.PI) / 12 },
      20.3 / 24,
      [0.3, (-2 * 16) / 81],
      1,
    ],
    [
      'a windfall bouncing near its fall’s end',
      { motion: 'windfall', rate: Math.PI / 12, phase: (19.8 * Math.PI) / 12, swing: [0.5, 0, 0] },
      20.8 / 24,
      [0.8, -2 * (1 - 0.5 * Math.sin((8 / 9 - 0.75) * 4 * Math.PI))],
      1,
    ],
    [
      'a lying windfall at the fall’s end from its start',
      { motion: 'windfall', rate: Math.PI / 12, phase: (19.3 * Math.PI) / 12, swing: [0.5, 1, 0] },
      20.3 / 24,
      [0.3, -2],
      1,
    ],
    [
      'a windfall halfway through its roll',
      { motion: 'windfall', rate: Math.PI / 12, phase: (20.65 * Math.PI) / 12 },
      21.65 / 24,
      [3 * (0.3 + 0.7 * 0.875), -2],
      1,
    ],
    [
      'a tumbling petal a third down, swaying on its phase',
      { motion: 'tumble', tumble: 'petal', swing: [2, 0.4, 0] },
      1,
      [3 * (0.5 * 0.3125 + 0.5 * Math.sin(2.2 * Math.PI * 0.3125 + 0.4)), -2 * 0.3125 ** 1.15],
      1,
    ],
    [
      'a tumbling leaf past its share of the turn, hidden at the end of its fall',
      { motion: 'tumble', tumble: 'leaf', phase: 1.3 * Math.PI, swing: [2, 0.4, 0] },
      -1,
      [3 * (0.4 + 0.3 * Math.sin(2.4 * Math.PI + 0.4)), -2],
      1,
    ],
    // Halfway through its lift: its loop half round from its phase, risen by its swing's pixels.
    ['a lift at its height halfway through its lift', { motion: 'lift', power: 2, swing: [0, 1, -1, 3] }, 1, [-2, -1], 1],
    ['a lift lying at its place past its lift', { motion: 'lift', power: 5, swing: [0.4, 1, -1, 3] }, 0, [0, 0], 1],
    // g = 0.5: a quarter down its fall, not yet landed.
    ['a fall halfway through, falling faster', { motion: 'fall', power: 2, swing: [0.8, 0, 2] }, 0.75, [3 * 0.625 ** 2, 0], 1],
    // g = 0.75, landed at 0.5: halfway through its bounce, half decayed.
    ['a fall landed and bouncing', { motion: 'fall', power: 3, swing: [0.5, 1, 1] }, 0.25, [3, -2 * 0.5], 1],
    ['a fall over before a quarter turn, hidden on the ground', { motion: 'fall', power: 5, swing: [0.5, 0, 1] }, -1, [3, 0], 1],
  ] as const)('%s', (_, motion, strength, offset, size) => {
    const look = { rate: Math.PI / 2, move: [3, -2], ...motion } as MotionLook;
    expect(motionStrength(look, 1, false)).toBeCloseTo(strength, 9);
    const [dx, dy] = motionOffset(look, 1, false);
    if (offset) {
      expect(dx).toBeCloseTo(offset[0], 9);
      expect(dy).toBeCloseTo(offset[1], 9);
    } else expect(dx).toBeCloseTo(3 * (2 * strength - 1), 9);
    expect(motionSize(look, 1, false)).toBeCloseTo(size, 9);
    // Standing still: no push, the still strength.
    expect(motionOffset(look, 1, true)).toEqual([0, 0]);
    expect(motionStrength(look, 1, true)).toBe(0);
  });

  test.each([
    ['growing in', 0, 26 / 27],
    ['hanging', Math.PI, 1],
    ['falling', (19.3 * Math.PI) / 12, 1],
    ['fading out over its last 0.6 s', (22.7 * Math.PI) / 12, 0.5],
  ] as const)('a windfall keeps its alpha while %s, and whole while time stands still', (_, phase, keep) => {
    const look: MotionLook = { motion: 'windfall', rate: Math.PI / 12, phase };
    expect(motionKeep(look, 1, false)).toBeCloseTo(keep, 9);
    expect(motionKeep(look, 1, true)).toBe(1);
    expect(motionKeep({ motion: 'flow' }, 1, false)).toBe(1);
  });

  test('a tumbling leaf turns and squashes as it falls, and stands as laid while time stands still', () => {
    const look: MotionLook = { motion: 'tumble', tumble: 'leaf', rate: Math.PI / 2, swing: [2, 0.4, 1] };
    const q = 0.25 / 0.72;
    const { angle, squash } = motionShaping(look, 1, false);
    expect(angle).toBeCloseTo(4 * q * 2 + 1, 9);
    expect(squash).toBeCloseTo(Math.max(0.2, Math.abs(Math.cos(3 * q * 2 + 0.4))), 9);
    expect(motionShaping(look, 1, true)).toEqual({ angle: 0, squash: 1 });
    expect(motionShaping({ motion: 'flow' }, 1, false)).toEqual({ angle: 0, squash: 1 });
  });

  test('a piece laid with phases, axes and pushes of its own a vertex keeps the look for the rest', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    const look = leaning(
      { motion: 'pair', rate: 0.2, phase: 1, swing: [0.3, 2, 0], move: [5, 6] },
      0,
      0,
      { x: 1, y: 0 },
      { push: [1, 0, 0, 0] },
    );
    mesh.begin();
    mesh.addTriangles([0, 0, 1, 0, 0, 1], [0, 1, 2], 0xffffff, 1, look, [1, 0.5, 1], undefined, {
      phases: [0, 0, 0.5, 0.25, 1, 1],
      axes: [1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8],
      pushes: [0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 1],
    });
    mesh.addTriangles([0, 0, 1, 0, 0, 1], [0, 1, 2], 0xffffff, 1, look);
    mesh.end();
    const { aWave, aSwing, aMove, aBlow } = mesh.laid();
    // Weighted as the look's pushes are.
    expect(Array.from(aBlow.subarray(0, 16))).toEqual([0, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 1, 1, 0, 0, 0]);
    expect([0, 1, 2, 3, 4, 5].map((v) => aWave[4 * v + 1])).toEqual([1, 1.5, 2, 1, 1, 1]);
    expect([0, 1, 2, 3].map((v) => aSwing[4 * v + 1])).toEqual([2, 2.25, 3, 2]);
    expect(Array.from(aMove.subarray(0, 16))).toEqual([1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 5, 0, 0, 6]);
    mesh.destroy();
    clock.destroy();
  });

  test.each([
    ['runs round the wheel from its birth', 3, false, [0.808, 1, 0.4]],
    ['stands at its first turn while time stands still', 3, true, [1, 0.76, 0.4]],
  ] as const)('a hue over white %s', (_, seconds, frozen, rgb) => {
    const look: MotionLook = { motion: 'glint', bornAt: 1, hue: { turn: 0.1, turns: 0.06, pure: 0.6 } };
    motionColour(look, 0xffffff, seconds, frozen).forEach((channel, k) => expect(channel).toBeCloseTo(rgb[k], 9));
  });

  test('a swing turns a piece by its own clock, and not while time stands still', () => {
    const look: MotionLook = { motion: 'pulse', bornAt: 1, turn: { by: 0.35, rate: 0.5, phase: 0.2 } };
    expect(motionTurn(look, 3, false)).toBeCloseTo(0.35 * Math.sin(1.2), 9);
    expect(motionTurn(look, 0.5, false)).toBeCloseTo(0.35 * Math.sin(0.2), 9);
    expect(motionTurn(look, 3, true)).toBe(0);
  });

  test('a lift turns its piece over its lift, on the share of it, and lies unturned after', () => {
    const look: MotionLook = {
      motion: 'lift',
      rate: Math.PI / 2,
      power: 2,
      swing: [0, 0, 0, 5],
      turn: { by: 0.5, rate: 1.4 * Math.PI, phase: 0 },
    };
    expect(motionTurn(look, 1, false)).toBeCloseTo(2.5 + 0.5 * Math.sin(0.7 * Math.PI), 9);
    expect(motionTurn(look, 3, false)).toBe(0);
    expect(motionTurn(look, 1, true)).toBe(0);
  });

  test('a spin turns a piece by its own wave, and not while time stands still', () => {
    const look: MotionLook = { motion: 'spin', rate: 0.8, phase: 0.3, bornAt: 1 };
    expect(motionTurn(look, 3.5, false)).toBeCloseTo(0.8 * 2.5 + 0.3, 9);
    expect(motionTurn(look, 3.5, true)).toBe(0);
    expect(motionStrength(look, 3.5, false)).toBe(1);
    expect(motionOffset(look, 3.5, false)).toEqual([0, 0]);
  });

  test('a drawing lays as still pieces of its own triangles, in its colours, shown while time stands still', () => {
    const clock = new MotionClock();
    clock.set(3, true);
    const mesh = new MotionMesh(null, clock);
    const drawing = new GraphicsContext()
      .poly([0, 0, 10, 0, 10, 10, 0, 10])
      .fill({ color: 0xff0000, alpha: 0.5 })
      .circle(30, 30, 5)
      .stroke({ color: 0x0000ff, width: 2 });
    mesh.begin();
    layDrawing(mesh, drawing);
    mesh.end();
    expect(mesh.count).toBe(2);
    expect(mesh.shown()).toBe(2);
    const { aPosition } = mesh.laid();
    const aColour = mesh.laidColours();
    expect(Array.from(aColour.subarray(0, 4))).toEqual([0.5, 0, 0, 0.5]);
    expect(Array.from(aColour.subarray(aColour.length - 4))).toEqual([0, 0, 1, 1]);
    const triangles = mesh.laidTriangles();
    expect(triangles.length % 3).toBe(0);
    expect(Math.max(...triangles)).toBe(aPosition.length / 2 - 1);
    expect(mesh.bounds.maxX).toBeCloseTo(36, 0);
    mesh.destroy();
    drawing.destroy();
    clock.destroy();
  });

  test('a stroke through a repeated point lays all but what builds to nothing, within its own bounds', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    // An arc from where the path stands repeats its first point.
    const drawing = new GraphicsContext().moveTo(10, 20).arc(20, 20, 10, Math.PI, 0).closePath().stroke({ color: 0xffffff, width: 1 });
    mesh.begin();
    layDrawing(mesh, drawing);
    mesh.end();
    const { aPosition } = mesh.laid();
    expect(mesh.count).toBe(1);
    expect(aPosition.every(Number.isFinite)).toBe(true);
    // The closing line along the bottom is there: a triangle covers a point of it.
    const triangles = mesh.laidTriangles();
    const at = (k: number) => [aPosition[2 * triangles[k]], aPosition[2 * triangles[k] + 1]] as const;
    const side = ([ax, ay]: readonly number[], [bx, by]: readonly number[]) => (bx - ax) * (20.2 - ay) - (by - ay) * (20 - ax);
    const covers = (t: number) => {
      const [a, b, c] = [at(t), at(t + 1), at(t + 2)];
      const sides = [side(a, b), side(b, c), side(c, a)];
      return sides.every((v) => v >= 0) || sides.every((v) => v <= 0);
    };
    expect(Array.from({ length: triangles.length / 3 }, (_, t) => covers(3 * t)).some(Boolean)).toBe(true);
    expect([mesh.bounds.minX, mesh.bounds.maxX, mesh.bounds.maxY].map(Math.round)).toEqual([10, 31, 21]);
    mesh.destroy();
    drawing.destroy();
    clock.destroy();
  });

  test('a drawing laid about a point is scaled about it by the motion, laid at its largest', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    const drawing = new GraphicsContext().poly([10, 10, 14, 10, 14, 14]).fill({ color: 0xffffff });
    mesh.begin();
    layDrawingAbout(mesh, drawing, { motion: 'pulse', sizeBase: 0, sizeGrowth: 2 }, [10, 10]);
    mesh.end();
    const { aPosition, aSize } = mesh.laid();
    const offsets = mesh.laidOffsets();
    // Where the program puts each vertex at a size: its laid place moved along its scaled offset.
    const at = (size: number) => Array.from(aPosition, (p, k) => p + offsets[k] * (size - aSize[0] - aSize[1]));
    expect(at(2)).toEqual([10, 10, 14, 10, 14, 14]);
    expect(at(1)).toEqual([10, 10, 12, 10, 12, 12]);
    mesh.destroy();
    drawing.destroy();
    clock.destroy();
  });

  test('a sway about a pivot pushes each vertex across its arm from the pivot, as a small turn would', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    const look: MotionLook = { motion: 'sway', rate: Math.PI / 2, move: [0.1, 0], pivot: [100, 50] };
    mesh.begin();
    mesh.addTriangles([100, 50, 100, 40, 105, 50], [0, 1, 2], 0xffffff, 1, look);
    mesh.end();
    // At a quarter turn the piece has turned by 0.1 rad: its top moves right, its side down.
    expect(Array.from(mesh.laid().aMove, (v) => v + 0)).toEqual([0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, expect.closeTo(0.5, 9)]);
    expect(motionOffset(look, 1, false, 100, 40)).toEqual([1, 0]);
    mesh.destroy();
    clock.destroy();
  });

  test('a drawn body is laid again from its drawing when its curves are built anew', () => {
    const clock = new MotionClock();
    const body = new DrawnBody(new MotionMesh(null, clock));
    body.drawing.circle(0, 0, 4).fill({ color: 0xffffff });
    body.lay();
    body.drawing.circle(20, 0, 4).fill({ color: 0xffffff });
    expect(body.mesh.count).toBe(1);
    body.mesh.rebuildCurves();
    expect(body.mesh.count).toBe(2);
    body.mesh.destroy();
    body.destroy();
    clock.destroy();
  });

  test('a piece laid once and moved uploads its positions alone, only those laid, before the next render', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    mesh.begin();
    mesh.addTriangles([0, 0, 4, 0, 4, 4], [0, 1, 2], 0xffffff, 1, { motion: 'still' });
    mesh.end();
    const uploads = vi.spyOn(Buffer.prototype, 'update');
    mesh.positions[2] = 6;
    mesh.moved();
    expect(uploads).not.toHaveBeenCalled();
    mesh.onRender!(null as never);
    mesh.onRender!(null as never);
    expect(uploads.mock.calls).toEqual([[3 * 8]]);
    expect(uploads.mock.contexts).toEqual([mesh.geometry.getBuffer('aPosition')]);
    mesh.destroy();
    clock.destroy();
  });

  test('a layout again uploads only the buffers it changed, and the positions again after they were moved', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    const lay = (x: number) => {
      mesh.begin();
      mesh.addTriangles([x, 0, 4, 0, 4, 4], [0, 1, 2], 0xffffff, 1, { motion: 'sway', rate: 1, move: [2, 0] });
      mesh.end();
    };
    lay(0);
    const uploads = vi.spyOn(Buffer.prototype, 'update');
    const uploaded = () =>
      uploads.mock.contexts.map((buffer) => Object.keys(mesh.geometry.attributes).find((name) => mesh.geometry.getBuffer(name) === buffer));
    lay(0);
    expect(uploaded()).toEqual([]);
    lay(1);
    expect(uploaded()).toEqual(['aPosition']);
    // Only the laid part of the buffer's room: three vertices of two numbers.
    expect(uploads.mock.calls).toEqual([[24]]);
    // Moved back by hand and laid as it was laid: the buffer holds the moved positions, so they go again.
    mesh.positions[0] = 0;
    mesh.moved();
    mesh.onRender!(null as never);
    uploads.mockClear();
    lay(1);
    expect(uploaded()).toEqual(['aPosition']);
    mesh.destroy();
    clock.destroy();
  });

  test('one program serves every view; a destroyed view frees its geometry and keeps the program', () => {
    const views = ['crystals', 'garnet'].map((material) => brushRegistry.get(material)!.view(fixtureStroke(material, wavePoints(), 99)));
    for (const view of views) view.update(9000, 9, false);
    const meshes = views.flatMap((view) => motionMeshesUnder(view.container));
    // Each view's body and its moving pieces: crystals' sparkles, garnet's highlights and peaks.
    expect(meshes.length).toBe(5);
    for (const mesh of meshes) expect(mesh.shader!.glProgram).toBe(motionProgram());
    const geometry = meshes[0].geometry;
    const destroyed = vi.spyOn(geometry, 'destroy');
    views[0].destroy();
    expect(destroyed).toHaveBeenCalled();
    expect(motionProgram().vertex).toContain('uAge');
    views[1].destroy();
  });
});

describe('leaning in the wind', () => {
  // A vertex 30 px above and 10 px right of its root at (100, 200), in a wind of (2, 0.5).
  const [x, y, wind, root] = [110, 170, [2, 0.5] as const, [100, 200, 2, 0.5]];
  test.each([
    // Axes turned about the root: x by 0.1, y by 0.3 a unit of wind x.
    ['turn', [0.1, 0.3, 0], [0, 0, 0, 0], [100 + 10 * Math.cos(0.2) + 30 * Math.sin(0.6), 200 + 10 * Math.sin(0.2) - 30 * Math.cos(0.6)]],
    // Pushed 4 px a unit of wind x and 2 px down a unit of wind y, at size 1.5.
    ['push', [0, 0, 0], [4, 0, 0, 2], [122, 171.5]],
    // The scaled offset (0, -20) at size 1.5 grown by 0.2 a unit of wind y.
    ['lift', [0, 0, 0.2], [0, 0, 0, 0], [110, 170 - 20 * 1.5 * 0.1]],
    // The same push standing apart from the size: 8 px along x, 1 px down.
    ['steady push', [0, 0, 0, 1], [4, 0, 0, 2], [118, 171]],
    // ... and apart from the turns: the piece turned about its root, then shifted whole.
    [
      'steady push of a turned piece',
      [0.1, 0.3, 0, 1],
      [4, 0, 0, 2],
      [108 + 10 * Math.cos(0.2) + 30 * Math.sin(0.6), 201 + 10 * Math.sin(0.2) - 30 * Math.cos(0.6)],
    ],
    // The y axis's turn of 0.6 held at 0.4; the x axis's 0.2 within it.
    [
      'turn within a limit',
      [0.1, 0.3, 0],
      [0, 0, 0, 0],
      [100 + 10 * Math.cos(0.2) + 30 * Math.sin(0.4), 200 + 10 * Math.sin(0.2) - 30 * Math.cos(0.4)],
      0.4,
    ],
  ] as const)('%s', (_, lean, blow, expected, limit: number = 0) => {
    const [sx, sy] = lean[2] === 0 ? [0, 0] : [0, -20];
    const [lx, ly] = leanVertex(x, y, sx, sy, 1.5, wind, root, lean, blow, undefined, limit);
    expect(lx).toBeCloseTo(expected[0], 9);
    expect(ly).toBeCloseTo(expected[1], 9);
  });

  test('a push across the arm turns as the arm does: a sway about the root, of a piece whose axes turn apart', () => {
    const [turnX, turnY, sway] = [0.1, 0.3, 0.05];
    const arm = [10, -30];
    const across = (v: readonly number[]) => [-sway * v[1], sway * v[0]];
    // Leaned first, then swayed across its leaned arm, as a piece laid leaning would be.
    const [ca, sa, cb, sb] = [Math.cos(turnX * 2), Math.sin(turnX * 2), Math.cos(turnY * 2), Math.sin(turnY * 2)];
    const leaned = [arm[0] * ca - arm[1] * sb, arm[0] * sa + arm[1] * cb];
    const expected = [100 + leaned[0] + across(leaned)[0], 200 + leaned[1] + across(leaned)[1]];
    const [lx, ly] = leanVertex(x, y, 0, 0, 1, wind, root, [turnX, turnY, 0], [0, 0, 0, 0], across(arm) as [number, number]);
    expect(lx).toBeCloseTo(expected[0], 9);
    expect(ly).toBeCloseTo(expected[1], 9);
  });

  test('the wind a lean meets is its field times the gust at its root, and none while frozen', () => {
    expect(gustedWind(root, 3, true, false)).toEqual([2 * gustAt(3, 100, 200), 0.5 * gustAt(3, 100, 200)]);
    expect(gustedWind(root, 3, false, false)).toEqual([2, 0.5]);
    expect(gustedWind(root, 3, true, true)).toEqual([0, 0]);
    // A soft lean meets wind x saturated, wind y as it blows.
    expect(gustedWind(root, 3, false, false, 1.3)).toEqual([1.3 * Math.tanh(2), 0.5]);
  });

  test('a mesh lays the limit and softness and stands its vertices as they say', () => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    const look = leaning({ motion: 'still' }, 100, 200, { x: 2, y: 0 }, { turn: 1, soft: 1.3, limit: 0.3 });
    mesh.begin();
    mesh.addTriangles([100, 200, 100, 170, 90, 200], [0, 1, 2], 0xffffff, 1, look);
    mesh.addTriangles([100, 200, 100, 170, 90, 200], [0, 1, 2], 0xffffff, 1, { ...look, lean: { ...look.lean!, limit: 1.5 } });
    mesh.end();
    expect(Array.from(mesh.laid().aYield.subarray(0, 4))).toEqual([0.3, 1.3, 0, 0].map(Math.fround));
    // A wind of 1.3 tanh 2 turns the second piece by as much; the first is held at 0.3.
    const turned = (angle: number) => [
      100,
      200,
      100 + 30 * Math.sin(angle),
      200 - 30 * Math.cos(angle),
      100 - 10 * Math.cos(angle),
      200 - 10 * Math.sin(angle),
    ];
    const expected = [...turned(0.3), ...turned(1.3 * Math.tanh(2))];
    Array.from(mesh.standing()).forEach((v, k) => expect(v).toBeCloseTo(expected[k], 4));
    mesh.destroy();
    clock.destroy();
  });

  // The views' own forms: a drop's fall (a ramp), a petal's (a flow), a mote's drift (a sweep), a spark's rise.
  test.each([
    ['a drop falls slanting with the wind', { motion: 'ramp', move: [0, 90] }, [0.35 * 90, 0], [0.35 * 90 * 1.5, 90]],
    ['a petal drifts as it falls', { motion: 'flow', power: 1 / 0.38, move: [0, 36] }, [8, 0], [8 * 1.5, 36]],
    [
      'a mote is carried along',
      { motion: 'sweep', power: 2, axes: [0, 0, 0, 0] },
      [65 * 0.8, 35 * 0.8],
      [65 * 0.8 * 1.5, 35 * 0.8 * -0.5, 0, 0],
    ],
    [
      'a spark rises bent by the wind',
      { motion: 'spark', swing: [5, 1, 0], axes: [3, -40, 2, 0] },
      [45, 30],
      [3 + 45 * 1.5, -40 - 30 * 0.5, 2, 0],
    ],
  ] as const)('%s: its carry pushes it as its axes carried by hand would', (_, motion, carry, carried) => {
    const look = { rate: 2, phase: 0.3, ...motion } as MotionLook;
    const leaned = leaning(look, 0, 0, { x: 1.5, y: -0.5 }, { carry });
    const byHand: MotionLook = carried.length === 2 ? { ...look, move: carried } : { ...look, axes: carried };
    for (const seconds of [0.2, 0.9, 1.7]) {
      const [x, y] = motionOffset(leaned, seconds, false, 0, 0, [1.5, -0.5]);
      const [hx, hy] = motionOffset(byHand, seconds, false);
      expect(x).toBeCloseTo(hx, 9);
      expect(y).toBeCloseTo(hy, 9);
      expect(motionOffset(leaned, seconds, false)).toEqual(motionOffset(look, seconds, false));
    }
  });

  test("the program's gust is written from the table the wind reads", () => {
    const source = motionProgram().vertex;
    for (const { share, rate } of gust.waves) expect(source).toContain(`${share} * sin(${rate} * t`);
  });
});

/** Brushes whose motion's time moves in steps a second of world time, and how many. */
const steppedTime: Record<string, number> = { malachite: 14 };
/**
 * Views that settle later than 9 s: mud glosses for 15 s after its last point; the sparks' specks
 * pulse on and the floating flames' hover calms for about 50 s; a grass tuft's sway settles over
 * 8 s from its birth; a banyan's last roots reach the ground some 23 s after it is planted.
 */
const settledFrom: Record<string, number> = { mud: 20000, sparks: 60000, floating: 60000, grass: 20000, banyan: 30000, petals: 20000 };

describe('settled views of motion meshes', () => {
  test.each([
    'crystals',
    'garnet',
    'aquamarine',
    'lapis',
    'peridot',
    'pyrite',
    'topaz',
    'turquoise',
    'emerald',
    'malachite',
    'amethyst',
    'citrine',
    'sapphire',
    'diamond',
    'opal',
    'apple',
    'cherry',
    'maple',
    'willow',
    'banyan',
    'cedar',
    'baobab',
    'redwood',
    'oak',
    'pine',
    'palm',
    'campfire',
    'roaring',
    'sparks',
    'roses',
    'moss',
    'floating',
    'brambles',
    'log',
    'stump',
    'driftwood',
    'grass',
    'twigs',
    'candle',
    'embers',
    'flowers',
    'clouds',
    'butterfly',
    'rain',
    'vine',
    'candelabra',
    'firefly',
    'waterfall',
    'spring',
    'branch',
    'roots',
    'chain',
    'gravel',
    'pebbles',
    'spiral',
    'stone',
    'jade',
    'onyx',
    'ruby',
    'sand',
    'mud',
    'stream',
    'river',
    'soil',
    'moonbeam',
    'sunbeam',
    'bulb',
    'lamp',
    'streetlamp',
    'glowstick',
    'chandelier',
    'strobe',
    'quartz',
    'basalt',
    'sandstone',
    'obsidian',
    'limestone',
    'flint',
    'pumice',
    'chalk',
    'dust',
    'cliff',
    'hill',
    'mushrooms',
    'ridge',
    'bark',
    'flash',
    'petals',
    'leaves',
    'sunflowers',
    'chime',
    'torch',
    'lantern',
    'spot',
    'ring',
    'beacon',
  ])('%s: a settled frame writes its time and uploads nothing, and draws through motion meshes alone', (material) =>
    expectSettledMotionMeshes(material, settledFrom[material] ?? 9000, steppedTime[material]),
  );

  // A gale along the fixture stroke.
  const gale = buildBrushEnvironment([fixtureStroke('gale', wavePoints(), 99)], 800, 600);
  test.each([
    'bamboo',
    'bushes',
    'ferns',
    'lilies',
    'reeds',
    'sprouts',
    'grass',
    'brambles',
    'campfire',
    'candle',
    'roaring',
    'clouds',
    'vine',
    'embers',
    'rain',
    'dust',
    'petals',
    'leaves',
    'floating',
    'roses',
    'flowers',
  ])(
    '%s: in a gusting wind a settled frame writes its times and uploads nothing, and the gust moves it; it stands calm under reduced motion',
    (material) => {
      // Two minutes on, sprouts have matured and reeds settled.
      const from = 120_000;
      expectSettledMotionMeshes(material, from, undefined, gale);
      const stroke = fixtureStroke(material, wavePoints(), 4321);
      expect(pictureAt(stroke, from, false, 3, gale)).not.toBe(pictureAt(stroke, from, false, 3, stillEnvironment));
      expect(pictureAt(stroke, from, true, 3, gale)).toBe(pictureAt(stroke, from, true, 3, stillEnvironment));
    },
  );

  test('garnet under reduced motion holds every fourth grain half lit and no cross', () => {
    const view = brushRegistry.get('garnet')!.view(fixtureStroke('garnet', wavePoints(), 4321));
    view.update(9000, 9, true);
    const [body, highlights, peaks] = motionMeshesUnder(view.container);
    expect(body.shown()).toBe(body.count);
    expect(highlights.shown()).toBe(Math.ceil(highlights.count / 4));
    expect(peaks.shown()).toBe(0);
    view.update(12000, 12, true);
    expect(highlights.clockTime()).toBe(-1);
    view.destroy();
  });
});
