// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { beforeAll, describe, expect, it } from 'vitest';
import { Glyph, loadGlyphArt } from './Glyph';
import { GlyphArt } from './glyphArt';
import { scatteredGrains, sparkle, star } from './glyphParts';
import { letterGlyph, placedLetterPath } from './letterGlyph';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function render(id: string, size?: number): SVGSVGElement {
  const host = document.createElement('div');
  const root = createRoot(host);
  act(() => root.render(<Glyph id={id} size={size} />));
  return host.querySelector('svg')!;
}

const numbers = (d: string) => (d.match(/-?\d+(\.\d+)?/g) ?? []).map(Number);

describe('the glyph art', () => {
  beforeAll(() => loadGlyphArt());

  it('holds 437 glyphs', () => {
    expect(Object.keys(GlyphArt)).toHaveLength(437);
  });

  it('draws a glyph on the 32-unit grid in the current colour, hidden from assistive technology', () => {
    const svg = render('ripples', 18);
    expect([svg.getAttribute('viewBox'), svg.getAttribute('width'), svg.getAttribute('stroke'), svg.getAttribute('aria-hidden')]).toEqual([
      '0 0 32 32',
      '18',
      'currentColor',
      'true',
    ]);
    expect(svg.children.length).toBe(GlyphArt.ripples.length);
    expect(svg.querySelector('ellipse')!.getAttribute('fill-opacity')).toBe('0.15');
  });

  it('draws an unknown id as an empty picture', () => {
    const svg = render('no-such-glyph');
    expect([svg.getAttribute('width'), svg.children.length]).toEqual(['24', 0]);
  });

  it('rounds generated coordinates to one decimal and keeps them on the grid', () => {
    const paths = [sparkle(16, 16, 7.77), star(16, 15, 8)].map((part) => (part as readonly [string, { d: string }])[1].d);
    for (const d of paths) expect(numbers(d).every((n) => Math.abs(n * 10 - Math.round(n * 10)) < 1e-9 && n >= 0 && n <= 32)).toBe(true);
    expect(numbers(paths[1]).slice(0, 2)).toEqual([16, 7]);
    const grains = scatteredGrains(7, 7, 25, 25, 34, 7, 0.7).map((part) => (part as readonly [string, { cx: number; cy: number }])[1]);
    expect(grains).toHaveLength(34);
    expect(grains.every(({ cx, cy }) => cx >= 7 && cx <= 25 && cy >= 7 && cy <= 25)).toBe(true);
    expect(scatteredGrains(7, 7, 25, 25, 34, 7, 0.7)).toEqual(scatteredGrains(7, 7, 25, 25, 34, 7, 0.7));
  });

  it('centres a letter and scales it to at most 22 units high, however narrow', () => {
    const p = (x: number, y: number) => ({ x, y });
    expect(placedLetterPath({ width: 0.001, strokes: [[p(0, 0), p(0, 1)]] })).toBe('M16 5L16 27');
    const wide = numbers(placedLetterPath({ width: 2.5, strokes: [[p(0, 0), p(2.5, 1)]] }));
    expect(wide).toEqual([3.5, 11, 28.5, 21]);
    expect(placedLetterPath({ width: 0.5, strokes: [[]] })).toBe('');
    expect(letterGlyph('text-a', '?')).toEqual([]);
    const path = (letterGlyph('text-x', 'W')[0] as readonly [string, { d: string }])[1].d;
    const pathYs = numbers(path).filter((_, i) => i % 2 === 1);
    expect([Math.min(...pathYs), Math.max(...pathYs)]).toEqual([5, 27]);
  });

  it('draws each text brush in its own style: Digital with its cells alone', () => {
    const digital = letterGlyph('text-d', 'D');
    expect(digital.length).toBeGreaterThan(10);
    expect(digital.every((part) => typeof part !== 'string' && part[0] === 'rect')).toBe(true);
    for (const id of [...'abcdefghijklmnopqrstuvwxyz'].map((c) => `text-${c}`)) expect(GlyphArt[id].length).toBeGreaterThan(0);
    expect(GlyphArt['text-a']).not.toEqual(GlyphArt['text-b']);
  });
});
