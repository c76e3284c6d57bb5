import { describe, expect, it } from 'vitest';
import { letterMaterials } from '../document/materialIds';
import type { GlyphPoint } from './glyphSkeletons';
import { bevelled, brokenPieces, cornersCut, curled, onGrid, resampled, simplified } from './outlineShaping';
import { pixelGlyph, styledGlyph } from './styledGlyph';

const p = (x: number, y: number): GlyphPoint => ({ x, y });
const rounded = (points: readonly GlyphPoint[]) => points.map(({ x, y }) => [Math.round(x * 1000) / 1000, Math.round(y * 1000) / 1000]);
const bounds = (strokes: readonly (readonly GlyphPoint[])[]) => {
  const all = strokes.flat();
  return [Math.min(...all.map((q) => q.x)), Math.min(...all.map((q) => q.y)), Math.max(...all.map((q) => q.y))];
};

describe('outline building blocks', () => {
  it('divides each segment into equal parts of about the spacing', () => {
    expect(rounded(resampled([p(0, 0), p(0.1, 0), p(0.1, 0.01)], 0.04))).toEqual([
      [0, 0],
      [0.033, 0],
      [0.067, 0],
      [0.1, 0],
      [0.1, 0.01],
    ]);
  });

  it('cuts corners but keeps the ends, and sharp turns unless soft', () => {
    const vee = [p(0, 0), p(0.5, 1), p(1, 0)];
    expect(rounded(cornersCut(vee, 1))).toEqual([
      [0, 0],
      [0.5, 1],
      [1, 0],
    ]);
    expect(rounded(cornersCut(vee, 1, true))).toEqual([
      [0, 0],
      [0.375, 0.75],
      [0.625, 0.75],
      [1, 0],
    ]);
    const bend = [p(0, 0), p(1, 0), p(1.5, 0.3)];
    expect(cornersCut(bend, 2)).toHaveLength(6);
    // A closed loop stays closed and has no ends.
    const square = [p(0, 0), p(1, 0), p(1, 1), p(0, 1), p(0, 0)];
    const loop = cornersCut(square, 2, true);
    expect(loop[0]).toEqual(loop[loop.length - 1]);
    expect(loop).toHaveLength(17);
  });

  it('simplifies by tolerance, splitting a line whose ends meet', () => {
    const gentle = [p(0, 0), p(0.5, 0.04), p(1, 0)];
    expect(simplified(gentle, 0.05)).toEqual([p(0, 0), p(1, 0)]);
    expect(simplified(gentle, 0.03)).toEqual(gentle);
    const ring = Array.from({ length: 17 }, (_, k) => p(Math.cos((k / 16) * 2 * Math.PI), Math.sin((k / 16) * 2 * Math.PI)));
    expect(simplified(ring, 0.5).length).toBeGreaterThan(3);
  });

  it('bevels inner corners by at most .45 of each segment', () => {
    expect(rounded(bevelled([p(0, 0), p(0, 0), p(1, 0), p(1, 0.1)], 0.2))).toEqual([
      [0, 0],
      [0.8, 0],
      [1, 0.045],
      [1, 0.1],
    ]);
  });

  it('lays a slanted line on the grid as a straight and a 45-degree run', () => {
    // Right across: straight first; down steeply: diagonal first.
    expect(onGrid([p(0, 0), p(1, 1 / 6)], 4, 6)).toEqual([p(0, 0), p(0.75, 0), p(1, 1 / 6)]);
    expect(onGrid([p(0, 0), p(0.25, 1)], 4, 6)).toEqual([p(0, 0), p(0.25, 1 / 6), p(0.25, 1)]);
    expect(onGrid([p(0.25, 1), p(0, 0)], 4, 6)).toEqual([p(0.25, 1), p(0.25, 1 / 6), p(0, 0)]);
  });

  it('curls both ends inward, and breaks lines into pieces the same way every time', () => {
    const line = [p(0, 0), p(0.5, 0), p(1, 0)];
    const curls = curled(line, 0.11);
    expect(curls).toHaveLength(31);
    // Both ends roll the same way, as a scroll does.
    const side = (points: readonly GlyphPoint[]) => Math.sign(points.reduce((sum, q) => sum + q.y, 0));
    expect([side(curls.slice(0, 14)), side(curls.slice(-14))]).toEqual([-1, -1]);
    const pieces = brokenPieces([p(0, 0), p(2, 0)], 0.42, 0.055, 7);
    expect(pieces).toEqual(brokenPieces([p(0, 0), p(2, 0)], 0.42, 0.055, 7));
    expect(pieces.length).toBeGreaterThan(3);
    for (const piece of pieces) expect(piece[piece.length - 1].x - piece[0].x).toBeGreaterThan(0.05);
  });
});

describe('styledGlyph', () => {
  it.each(letterMaterials.filter((id) => id !== 'text-d'))('fits every letter of %s in a box of height 1 from x = 0', (brush) => {
    for (const letter of ['A', 'g', 'Q', 'W', 'i']) {
      const outline = styledGlyph(brush, letter)!;
      const [left, top, bottom] = bounds(outline.strokes);
      expect([left, top, bottom - top]).toEqual([0, 0, 1].map((n) => expect.closeTo(n, 9)));
      expect(outline.width).toBeCloseTo(Math.max(...outline.strokes.flat().map((q) => q.x)), 9);
    }
  });

  it('gives the I of text-a its narrow width before the slant', () => {
    // The I's skeleton is .7 wide; its width factor is .32 times the style's .95, and text-a slants by .3.
    const narrow = 0.7 * 0.32 * 0.95;
    expect(styledGlyph('text-w', 'I')!.width).toBeCloseTo(narrow, 2);
    const slanted = styledGlyph('text-a', 'I')!.width;
    expect(slanted).toBeGreaterThan(0.3);
    expect(slanted).toBeLessThan(narrow + 0.3 + 0.01);
  });

  it('draws text-d in pixel cells: font rows for capitals, the small skeleton for small letters', () => {
    const capital = styledGlyph('text-d', 'T')!;
    expect(capital).toEqual(pixelGlyph('T'));
    expect(capital.cells).toHaveLength(11);
    expect(capital.pitch).toBeCloseTo(1 / 7);
    expect(capital.width).toBeCloseTo(5 / 7);
    expect(capital.strokes.flat()).toHaveLength(11);
    const small = styledGlyph('text-d', 'i')!;
    expect(small.cells!.every((c) => Math.abs(c.x - 2.5 / 7) < 1e-9)).toBe(true);
    expect(small.cells!.length).toBeGreaterThan(3);
  });

  it('writes text-r in runes, a small letter with its capital’s', () => {
    expect(styledGlyph('text-r', 'b')).toEqual(styledGlyph('text-r', 'B'));
    expect(styledGlyph('text-r', 'I')!.strokes).toEqual([[p(0, 0), p(0, 1)]]);
  });

  it('breaks every stroke of text-k and text-u into pieces, the same way each time', () => {
    for (const brush of ['text-k', 'text-u']) {
      const outline = styledGlyph(brush, 'L')!;
      expect(outline.strokes.length).toBeGreaterThan(2);
    }
    expect(styledGlyph('text-w', 'L')!.strokes).toHaveLength(1);
  });

  it('has no outline for a character without a skeleton, or a brush without a style', () => {
    expect(styledGlyph('text-a', '7')).toBeNull();
    expect(styledGlyph('text-d', '?')).toBeNull();
    expect(styledGlyph('vine', 'A')).toBeNull();
  });

  it('returns the same outline when asked twice', () => {
    expect(styledGlyph('text-v', 'S')).toBe(styledGlyph('text-v', 'S'));
  });
});
