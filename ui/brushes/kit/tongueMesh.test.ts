// @vitest-environment happy-dom
import { describe, expect, test } from 'vitest';
import { MotionMesh } from './motionMesh';
import { MotionClock, motionOffset, motionSize, type MotionLook } from './motionProgram';
import { layTongue, TongueMesh, type TongueShape } from './tongueMesh';

/** A tongue from (x - w, y) up through (x - w, y - h/2) to the tip, back down through (x + w, y - h/2) to (x + w, y). */
const shape: TongueShape = {
  left: [
    [-1, 0, 0],
    [-1, 0, 0.5],
    [0, 1, 1],
    [0, 1, 1],
  ],
  right: [
    [1, 0, 0],
    [1, 0, 0.5],
    [0, 1, 1],
    [0, 1, 1],
  ],
};

function cubic(t: number, a: number, b: number, c: number, d: number): number {
  return (1 - t) ** 3 * a + 3 * (1 - t) ** 2 * t * b + 3 * (1 - t) * t ** 2 * c + t ** 3 * d;
}

describe('TongueMesh', () => {
  test('lays both sides on their cubic curves, from the base to one tip', () => {
    const mesh = new TongueMesh(shape, 0xff8800);
    mesh.lay(100, 50, 4, 3, 20);
    const v = mesh.vertices;
    const pairs = v.length / 4;
    expect([v[0], v[1], v[2], v[3]]).toEqual([96, 50, 104, 50]);
    // Both sides end at the tip, (x + shift, y - height).
    expect([v[4 * pairs - 4], v[4 * pairs - 3], v[4 * pairs - 2], v[4 * pairs - 1]]).toEqual([103, 30, 103, 30]);
    const i = Math.floor(pairs / 2);
    const t = i / (pairs - 1);
    expect(v[4 * i]).toBeCloseTo(cubic(t, 96, 96, 103, 103), 4);
    expect(v[4 * i + 1]).toBeCloseTo(cubic(t, 50, 40, 30, 30), 4);
    expect(v[4 * i + 2]).toBeCloseTo(cubic(t, 104, 104, 103, 103), 4);
    expect(mesh.tint).toBe(0xff8800);
    mesh.destroy();
  });

  test('a second lay moves the same vertices, and two meshes of one shape share its weights', () => {
    const a = new TongueMesh(shape, 0xffffff);
    const b = new TongueMesh(shape, 0xffffff);
    const vertices = a.vertices;
    a.lay(0, 0, 2, 0, 10);
    b.lay(0, 0, 2, 0, 10);
    a.lay(5, 5, 2, 0, 10);
    expect(a.vertices).toBe(vertices);
    expect(Array.from(a.vertices).map((value) => value - 5)).toEqual(Array.from(b.vertices).map((value) => expect.closeTo(value, 5)));
    a.destroy();
    b.destroy();
  });
});

describe('a tongue laid into a motion mesh', () => {
  test.each([
    ['at rest', 0, 0],
    ['flickered, swayed and blown', 0.37, 0.4],
  ])('stands where a tongue mesh lays it, %s', (_, seconds, wind) => {
    const clock = new MotionClock();
    const mesh = new MotionMesh(null, clock);
    const grown = 0.8;
    const look: MotionLook = {
      motion: 'lick',
      flicker: 'candle',
      rate: 4,
      phase: 1,
      bias: -1,
      sizeBase: 0,
      sizeGrowth: grown,
      move: [3, 0],
    };
    mesh.begin();
    layTongue(mesh, shape, { x: 100, y: 50, width: 4, height: 20, lean: 2, blown: 6 * wind, grown }, 0xff8800, 1, look);
    mesh.end();
    // What the program draws: the laid position, the offsets scaled by the size beyond its largest, the push by its weight.
    const { aPosition, aSize } = mesh.laid();
    const aScaled = mesh.laidOffsets();
    const size = motionSize(look, seconds, false);
    const [push] = motionOffset(look, seconds, false);
    const drawn = Array.from(aPosition, (p, k) => p + aScaled[k] * (size - grown) + (k % 2 === 0 ? push * aSize[4 * (k >> 1) + 3] : 0));
    // A tongue mesh laid with the flame's height and tip of that moment.
    const height = 20 * size;
    const expected = new TongueMesh(shape, 0xff8800);
    expected.lay(100, 50, 4, 2 + 6 * wind * size + push, height);
    expect(drawn).toEqual(Array.from(expected.vertices).map((v) => expect.closeTo(v, 4)));
    expected.destroy();
    mesh.destroy();
    clock.destroy();
  });
});
