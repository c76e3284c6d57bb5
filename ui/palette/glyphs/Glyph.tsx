import { createElement, useEffect, useSyncExternalStore } from 'react';
import { categoryArt } from './artCategories';
import type { GlyphParts } from './glyphParts';

type Art = Readonly<Record<string, GlyphParts>>;

// The strip's category glyphs are at hand from the start; every other glyph comes with the whole art.
let art: Art | null = null;
let loading: Promise<void> | null = null;
const waiting = new Set<() => void>();

/** Loads the whole glyph art once (trays, the brush cursor); a failed load may be retried. */
export function loadGlyphArt(): Promise<void> {
  loading ??= import('./glyphArt').then(
    (module) => {
      art = module.GlyphArt;
      for (const changed of waiting) changed();
    },
    (error: unknown) => {
      loading = null;
      throw error;
    },
  );
  return loading;
}

const subscribe = (changed: () => void) => {
  waiting.add(changed);
  return () => void waiting.delete(changed);
};
const currentArt = () => art;

/** The art that draws `id`: the whole art once loaded, else the category glyphs while it loads. */
function useGlyphArt(id: string): Art {
  const loaded = useSyncExternalStore(subscribe, currentArt, currentArt);
  const missing = loaded === null && !(id in categoryArt);
  useEffect(() => {
    if (missing) loadGlyphArt().catch((error: unknown) => console.error('Ovla could not load the palette glyphs:', error));
  }, [missing]);
  return loaded ?? categoryArt;
}

/** SVG attribute names (`fill-opacity`) as React spells them (`fillOpacity`). */
function reactProps(attributes: Readonly<Record<string, string | number>>): Record<string, string | number> {
  return Object.fromEntries(
    Object.entries(attributes).map(([name, value]) => [name.replace(/-(\w)/g, (_, c: string) => c.toUpperCase()), value]),
  );
}

/** The parts on the 32-unit grid, stroked in the current colour; hidden from assistive technology. */
export function GlyphSvg({ parts, size = 24 }: { parts: GlyphParts; size?: number }) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 32 32"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.3}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      {parts.map((part, i) =>
        typeof part === 'string' ? <path key={i} d={part} /> : createElement(part[0], { key: i, ...reactProps(part[1]) }),
      )}
    </svg>
  );
}

/** The glyph of an id; an unknown id (or one still loading) draws an empty picture. */
export function Glyph({ id, size }: { id: string; size?: number }) {
  const table = useGlyphArt(id);
  return <GlyphSvg parts={table[id] ?? []} size={size} />;
}
