import { describe, expect, it } from 'vitest';
import { clipToUnitSquare, resampleFinishPath, stampPaintPath } from './finishStamps';

const touch = (x: number, y: number, r = 0.05) => ({ x, y, rx: r, ry: r });

function stamps(touches: ReturnType<typeof touch>[], from = 0, size = 100) {
  const out: number[][] = [];
  stampPaintPath(touches, size, size, from, (x, y, rx, ry) => out.push([x, y, rx, ry]));
  return out;
}

describe('clipToUnitSquare', () => {
  it.each([
    ['inside', touch(0.2, 0.5), touch(0.8, 0.5), [0, 1]],
    ['entering from the left', touch(-1, 0.5, 0), touch(1, 0.5, 0), [0.5, 1]],
    ['crossing wholly', touch(-1, 0.5, 0), touch(2, 0.5, 0), [1 / 3, 2 / 3]],
    ['grown by the larger radius', touch(-0.5, 0.5, 0.25), touch(0.5, 0.5, 0.1), [0.25, 1]],
    ['missing above', touch(0, -0.5, 0.1), touch(1, -0.5, 0.1), null],
    ['missing to the right', touch(1.2, 0, 0.1), touch(1.5, 1, 0.1), null],
  ] as const)('%s', (_, a, b, range) => {
    const clip = clipToUnitSquare(a, b);
    if (range === null) expect(clip).toBeNull();
    else clip!.forEach((t, i) => expect(t).toBeCloseTo(range[i], 9));
  });
});

describe('stampPaintPath', () => {
  it('stamps a single touch in canvas pixels, radii at least half a pixel', () => {
    expect(stamps([touch(0.5, 0.25, 0.001)])).toEqual([[50, 25, 0.5, 0.5]]);
  });

  it('skips a touch whose ellipse lies wholly outside', () => {
    expect(stamps([touch(1.2, 0.5, 0.1)])).toEqual([]);
    expect(stamps([touch(1.05, 0.5, 0.1)])).toHaveLength(1);
  });

  it('steps along a segment by 0.35 of the smaller radius, ending on the touch', () => {
    const laid = stamps([touch(0.1, 0.5, 0.1), touch(0.45, 0.5, 0.1)]);
    // 0.35 / 0.035 = 10 steps after the first touch's own stamp.
    expect(laid).toHaveLength(11);
    [45, 50, 10, 10].forEach((v, i) => expect(laid[10][i]).toBeCloseTo(v, 9));
  });

  it('stamps only touches from `from` onward', () => {
    const path = [touch(0.1, 0.5), touch(0.2, 0.5), touch(0.3, 0.5)];
    const all = stamps(path);
    const later = stamps(path, 2);
    expect(all.slice(all.length - later.length)).toEqual(later);
    expect(later[0][0]).toBeGreaterThan(20);
  });

  it('starts at the clip when a segment enters from outside, and caps the stamps', () => {
    const laid = stamps([touch(-2, 0.5, 0.01), touch(0.5, 0.5, 0.01)]);
    expect(laid[0][0]).toBeCloseTo(-1, 6);
    expect(stamps([touch(0, 0, 0.00001), touch(1, 1, 0.00001)], 1, 100000)).toHaveLength(8192);
  });
});

describe('resampleFinishPath', () => {
  const out = new Float32Array(128);

  it('keeps every point of a short path with its distance', () => {
    expect(
      resampleFinishPath(
        [
          { x: 0, y: 0 },
          { x: 3, y: 4 },
          { x: 3, y: 10 },
        ],
        out,
      ),
    ).toBe(3);
    expect([...out.slice(0, 12)]).toEqual([0, 0, 0, 0, 3, 4, 5, 0, 3, 10, 11, 0]);
  });

  it('samples a long path at 32 even distances', () => {
    const points = Array.from({ length: 100 }, (_, i) => ({ x: i, y: 0 }));
    expect(resampleFinishPath(points, out)).toBe(32);
    expect(out[31 * 4]).toBeCloseTo(99, 4);
    expect(out[1 * 4 + 2]).toBeCloseTo(99 / 31, 4);
  });

  it('gives nothing without a length', () => {
    expect(resampleFinishPath([{ x: 1, y: 1 }], out)).toBe(0);
    expect(
      resampleFinishPath(
        [
          { x: 1, y: 1 },
          { x: 1, y: 1 },
        ],
        out,
      ),
    ).toBe(0);
  });
});
