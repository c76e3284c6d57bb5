// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it } from 'vitest';
import { BrushCatalogue } from '../catalogue';
import { Glyph } from './Glyph';
import { GlyphArt } from './glyphArt';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

// A file of its own: the art must not have been loaded by another test first.
describe('the glyph art loading after the strip', () => {
  it('draws every category glyph at once and a choice glyph once the whole art has loaded', async () => {
    const host = document.createElement('div');
    const root = createRoot(host);
    const ids = [...BrushCatalogue.map((cat) => cat.glyph), 'ripples'];
    const counts = () => [...host.querySelectorAll('svg')].map((svg) => svg.children.length);
    act(() => root.render(ids.map((id) => <Glyph key={id} id={id} />)));
    const atOnce = counts();
    expect(atOnce.slice(0, -1).every((n) => n > 0)).toBe(true);
    expect(atOnce.at(-1)).toBe(0);
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 50));
    });
    await expect.poll(() => counts().at(-1)).toBe(GlyphArt.ripples.length);
    expect(counts().slice(0, -1)).toEqual(atOnce.slice(0, -1));
    act(() => root.unmount());
  });
});
