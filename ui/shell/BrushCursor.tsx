import { Glyph } from '../palette/glyphs/Glyph';
import type { CurrentTool } from './currentTool';

export interface PointerSpot {
  x: number;
  y: number;
}

/** A 48 px brush with its tip at the pointer, and above it a badge with the choice's glyph. */
export function BrushCursor({ tool, at }: { tool: CurrentTool; at: PointerSpot }) {
  const tip = tool.colour ?? tool.category.color;
  return (
    <div className="brush-cursor" style={{ transform: `translate(${at.x}px, ${at.y - 48}px)` }} aria-hidden="true">
      <svg width="48" height="48" viewBox="0 0 48 48">
        <path d="M40 4 L44 8 L22 30 L18 26 Z" fill="#8a6a4a" stroke="#4a3a2a" strokeWidth="1" />
        <path d="M18 26 L22 30 L17 35 L13 31 Z" fill="#c9ccd1" stroke="#6d7077" strokeWidth="1" />
        <path d="M13 31 L17 35 C 12 42, 6 45, 1 47 C 3 42, 6 36, 13 31 Z" fill={tip} stroke="#2b2b2d" strokeWidth="1" />
      </svg>
      <span className="brush-cursor-badge" style={tool.colour ? { background: tool.colour } : { color: tool.category.color }}>
        {!tool.colour && <Glyph id={tool.choice.glyph} size={18} />}
      </span>
    </div>
  );
}

/** A 28 px eraser outline at the pointer. */
export function EraserCursor({ at }: { at: PointerSpot }) {
  return (
    <div className="eraser-cursor" style={{ transform: `translate(${at.x - 4}px, ${at.y - 24}px)` }} aria-hidden="true">
      <svg width="28" height="28" viewBox="0 0 28 28">
        <path d="M4 20 L16 4 L26 12 L14 26 L8 26 Z M10 12 L20 20" fill="none" stroke="#2b2b2d" strokeWidth="1.6" strokeLinejoin="round" />
      </svg>
    </div>
  );
}
