import { createElement } from 'react';
import { GlyphArt } from './glyphArt';
import type { GlyphParts } from './glyphParts';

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

/** The glyph of an id; an unknown id draws an empty picture. */
export function Glyph({ id, size }: { id: string; size?: number }) {
  return <GlyphSvg parts={GlyphArt[id] ?? []} size={size} />;
}
