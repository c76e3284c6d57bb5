import type { Graphics } from 'pixi.js';
import type { GlyphPoint } from './glyphSkeletons';
import type { LetterBox } from './glyphPlacement';
import type { LetterSprites } from './letterSprites';
import { traceAt, traceRuns, type LetterTrace, type TraceDot } from './letterTrace';

/** Everything a look's ink and effects draw from, for the hand or for the placed glyph. */
export interface LookFrame {
  /** The graphics the ink goes in, and the lines graphics cleared every frame. */
  readonly ink: Graphics;
  readonly g: Graphics;
  readonly fx: LetterSprites;
  readonly trace: LetterTrace;
  /** The pixel style's cell centres written so far, and their size in pixels. */
  readonly cells?: readonly GlyphPoint[];
  readonly pitch?: number;
  readonly seed: number;
  /** The stroke's clock in milliseconds and its start; world seconds (0 under reduced motion). */
  readonly now: number;
  readonly startedAt: number;
  readonly time: number;
  /** Ink width in pixels. */
  readonly w: number;
  readonly reduced: boolean;
  /** The pen is at work: a point came less than 260 ms ago, or the glyph is still writing in. */
  readonly live: boolean;
  readonly head: TraceDot | null;
  /** No reading, or the first stroke of its letter. */
  readonly lead: boolean;
  readonly letter: LetterBox;
  readonly lettered: boolean;
  /** The reading's confidence, 0 without. */
  readonly power: number;
  /** Seconds since the glyph finished writing in; -1 before. */
  readonly since: number;
  readonly burst: number;
  /** Milliseconds since the letter settled; -1 before or without a reading. */
  readonly settled: number;
}

/** Age a dot seems to have under reduced motion: everything has long grown. */
const longAgo = 1e9;

/** Milliseconds since the dot was drawn, never negative. */
export function ageOf(frame: LookFrame, dot: TraceDot): number {
  return frame.reduced ? longAgo : Math.max(0, frame.now - frame.startedAt - dot.at);
}

/** A hash of the stroke's seed and two numbers, in [0, 1). */
export function rand(frame: { readonly seed: number }, i: number, k: number): number {
  let h = (frame.seed ^ Math.imul(i + 1, 2654435761) ^ Math.imul(k + 7, 2246822507)) >>> 0;
  h = Math.imul(h ^ (h >>> 16), 0x85ebca6b);
  h = Math.imul(h ^ (h >>> 13), 0xc2b2ae35);
  return ((h ^ (h >>> 16)) >>> 0) / 4294967296;
}

/** Calls f for the first dot of every bucket of `step` pixels along the trace. */
export function each(frame: LookFrame, step: number, f: (dot: TraceDot, bucket: number, index: number) => void): void {
  let last = -1;
  frame.trace.dots.forEach((dot, index) => {
    const bucket = Math.floor(dot.s / step);
    if (bucket === last) return;
    last = bucket;
    f(dot, bucket, index);
  });
}

export function at(frame: LookFrame, s: number): TraceDot {
  return traceAt(frame.trace, s);
}

/** Calls f for the dots younger than `duration`, one a bucket of `step`, with their age as a share; none under reduced motion. */
export function newDots(frame: LookFrame, duration: number, step: number, f: (dot: TraceDot, age: number, bucket: number) => void): void {
  if (frame.reduced) return;
  each(frame, step, (dot, bucket) => {
    const age = ageOf(frame, dot);
    if (age < duration) f(dot, age / duration, bucket);
  });
}

/** The number and the phase (0..1) of a repeating span of world time. */
export function cycle(frame: LookFrame, period: number, offset = 0): { number: number; u: number } {
  const t = frame.time / period + offset;
  const number = Math.floor(t);
  return { number, u: t - number };
}

/** A 24-bit colour from hue in degrees, saturation and lightness. */
export function hsl(h: number, s: number, l: number): number {
  const hue = (((h % 360) + 360) % 360) / 60;
  const chroma = (1 - Math.abs(2 * l - 1)) * s;
  const x = chroma * (1 - Math.abs((hue % 2) - 1));
  const [r, g, b] =
    hue < 1
      ? [chroma, x, 0]
      : hue < 2
        ? [x, chroma, 0]
        : hue < 3
          ? [0, chroma, x]
          : hue < 4
            ? [0, x, chroma]
            : hue < 5
              ? [x, 0, chroma]
              : [chroma, 0, x];
  const m = l - chroma / 2;
  const channel = (v: number) => Math.round(Math.min(1, Math.max(0, v + m)) * 255);
  return (channel(r) << 16) | (channel(g) << 8) | channel(b);
}

/** A colour moved toward white (positive share) or black (negative). */
export function shade(colour: number, share: number): number {
  const target = share >= 0 ? 255 : 0;
  const t = Math.abs(share);
  let out = 0;
  for (const shift of [16, 8, 0]) out |= Math.round(((colour >> shift) & 255) * (1 - t) + target * t) << shift;
  return out;
}

/** A band turning less than this at a dot leaves no gap there worth a disc, in radians. */
const joinTurn = 0.12;

type Width = number | ((dot: TraceDot, i: number) => number);
type Colour = number | ((dot: TraceDot, i: number) => number);
const valueAt = (value: Width, dot: TraceDot, i: number) => (typeof value === 'number' ? value : value(dot, i));

/** Strokes every run with round caps and joins; a lone dot becomes a disc. */
export function stroke(gfx: Graphics, trace: LetterTrace, width: number, colour: number, alpha = 1, square = false): void {
  if (!(alpha > 0) || !(width > 0)) return;
  const { dots } = trace;
  let lines = false;
  for (const [first, last] of traceRuns(trace)) {
    if (first === last) {
      gfx.circle(dots[first].x, dots[first].y, width / 2).fill({ color: colour, alpha });
      continue;
    }
    gfx.moveTo(dots[first].x, dots[first].y);
    for (let i = first + 1; i <= last; i++) gfx.lineTo(dots[i].x, dots[i].y);
    lines = true;
  }
  if (lines) gfx.stroke({ width, color: colour, alpha, cap: square ? 'square' : 'round', join: square ? 'miter' : 'round' });
}

/** Three strokes at widths a, .6 a and .28 a times the width, faint to stronger. */
export function glowStroke(gfx: Graphics, trace: LetterTrace, width: number, colour: number, alpha = 1, a = 3): void {
  stroke(gfx, trace, width * a, colour, 0.07 * alpha);
  stroke(gfx, trace, width * 0.6 * a, colour, 0.11 * alpha);
  stroke(gfx, trace, width * 0.28 * a, colour, 0.18 * alpha);
}

/** Strokes each run moved along the normals by an offset of each dot. */
export function offsetStroke(
  gfx: Graphics,
  trace: LetterTrace,
  offset: Width,
  width: number,
  colour: number,
  alpha = 1,
  shiftX?: (dot: TraceDot) => number,
): void {
  const { dots } = trace;
  const moved = dots.map((dot, i) => {
    const o = valueAt(offset, dot, i);
    return { ...dot, x: dot.x + dot.nx * o + (shiftX ? shiftX(dot) : 0), y: dot.y + dot.ny * o };
  });
  stroke(gfx, { dots: moved, length: trace.length }, width, colour, alpha);
}

/** How far the band turns at an inner dot, in radians. */
function turnAt(dots: readonly TraceDot[], i: number): number {
  const [a, p, b] = [dots[i - 1], dots[i], dots[i + 1]];
  const [ux, uy, vx, vy] = [p.x - a.x, p.y - a.y, b.x - p.x, b.y - p.y];
  return Math.abs(Math.atan2(ux * vy - uy * vx, ux * vx + uy * vy));
}

/**
 * Fills a band between the dots' normals scaled by half their widths: one quadrilateral a
 * segment, neighbouring segments of one colour joined into one outline while the band's inner
 * edge cannot fold back on itself; with discs at the ends and where the band turns, for round
 * joins, when joins are on and the band is opaque.
 */
export function ribbon(gfx: Graphics, trace: LetterTrace, width: Width, colour: Colour, alpha = 1, joins = true): void {
  const { dots } = trace;
  const half = dots.map((dot, i) => valueAt(width, dot, i) / 2);
  const colours = dots.map((dot, i) => valueAt(colour, dot, i));
  let pending = -1;
  const flush = () => {
    if (pending >= 0) gfx.fill({ color: pending, alpha });
    pending = -1;
  };
  /** The band from dot `from` to dot `to` as one outline: one side forward, the other back. */
  const band = (from: number, to: number) => {
    const outline: number[] = [];
    for (let i = from; i <= to; i++) outline.push(dots[i].x + dots[i].nx * half[i], dots[i].y + dots[i].ny * half[i]);
    for (let i = to; i >= from; i--) outline.push(dots[i].x - dots[i].nx * half[i], dots[i].y - dots[i].ny * half[i]);
    gfx.poly(outline);
  };
  for (const [first, last] of traceRuns(trace)) {
    if (first === last) {
      flush();
      gfx.circle(dots[first].x, dots[first].y, half[first]).fill({ color: colours[first], alpha });
      continue;
    }
    let start = first;
    for (let i = first + 1; i <= last; i++) {
      const colourEnds = i === last || colours[i] !== colours[start];
      // The inner edge folds where the band turns by more than its spacing allows for its width.
      const step = Math.min(dots[i].s - dots[i - 1].s, i < last ? dots[i + 1].s - dots[i].s : Infinity);
      const folds = i < last && half[i] * turnAt(dots, i) > 0.5 * step;
      if (!colourEnds && !folds) continue;
      if (pending !== colours[start]) flush();
      pending = colours[start];
      band(start, i);
      start = i;
    }
  }
  flush();
  if (!joins || alpha < 1) return;
  let discs = -1;
  for (const [first, last] of traceRuns(trace)) {
    for (let i = first; i <= last; i++) {
      if (i > first && i < last && turnAt(dots, i) < joinTurn) continue;
      if (discs !== colours[i] && discs >= 0) gfx.fill({ color: discs, alpha });
      discs = colours[i];
      gfx.circle(dots[i].x, dots[i].y, half[i]);
    }
  }
  if (discs >= 0) gfx.fill({ color: discs, alpha });
}

/** Strokes runs in pieces of `step` dots, each in the colour of its first dot. */
export function chunkedStroke(
  gfx: Graphics,
  trace: LetterTrace,
  width: number,
  colour: (dot: TraceDot, i: number) => number,
  alpha = 1,
  step = 3,
): void {
  const { dots } = trace;
  for (const [first, last] of traceRuns(trace)) {
    if (first === last) {
      gfx.circle(dots[first].x, dots[first].y, width / 2).fill({ color: colour(dots[first], first), alpha });
      continue;
    }
    for (let i = first; i < last; i += step) {
      const end = Math.min(last, i + step);
      gfx.moveTo(dots[i].x, dots[i].y);
      for (let k = i + 1; k <= end; k++) gfx.lineTo(dots[k].x, dots[k].y);
      gfx.stroke({ width, color: colour(dots[i], i), alpha, cap: 'round', join: 'round' });
    }
  }
}

/** The first and last dot of every run. */
export function runEnds(trace: LetterTrace): TraceDot[] {
  return traceRuns(trace).flatMap(([first, last]) => (first === last ? [trace.dots[first]] : [trace.dots[first], trace.dots[last]]));
}

/** Discs of one size at every point (rings when given a line width), moved up-left by `shift`. */
export function discs(gfx: Graphics, points: readonly GlyphPoint[], radius: number, colour: number, alpha = 1, ring = 0, shift = 0): void {
  if (points.length === 0 || !(radius > 0)) return;
  for (const p of points) gfx.circle(p.x - shift, p.y - shift, radius);
  if (ring > 0) gfx.stroke({ width: ring, color: colour, alpha });
  else gfx.fill({ color: colour, alpha });
}

/** A jagged line from one point to another: its inner points pushed sideways by a hash of the seed. */
export function bolt(
  gfx: Graphics,
  from: GlyphPoint,
  to: GlyphPoint,
  seed: number,
  jitter: number,
  width: number,
  colour: number,
  alpha = 1,
  segments = 6,
): void {
  const dx = to.x - from.x;
  const dy = to.y - from.y;
  const length = Math.hypot(dx, dy) || 1;
  const side = { x: -dy / length, y: dx / length };
  gfx.moveTo(from.x, from.y);
  for (let k = 1; k < segments; k++) {
    const shift = (rand({ seed }, k, 3) - 0.5) * 2 * jitter;
    gfx.lineTo(from.x + (dx * k) / segments + side.x * shift, from.y + (dy * k) / segments + side.y * shift);
  }
  gfx.lineTo(to.x, to.y);
  gfx.stroke({ width, color: colour, alpha, cap: 'round', join: 'round' });
}

/** The ends of every run, and the dots where the line turns by more than `turn` (tangents `apart` dots apart), at least `gap` px from the last mark. */
export function marks(trace: LetterTrace, turn: number, gap: number, apart = 3, alongEvery = Infinity): TraceDot[] {
  const { dots } = trace;
  const found: TraceDot[] = [];
  for (const [first, last] of traceRuns(trace)) {
    found.push(dots[first]);
    let lastMark = dots[first];
    for (let i = first + apart; i < last - 1; i++) {
      const a = dots[i - apart];
      const b = dots[i];
      const bend = Math.abs(Math.atan2(a.tx * b.ty - a.ty * b.tx, a.tx * b.tx + a.ty * b.ty));
      const far = b.s - lastMark.s;
      if (far > gap && (bend > turn || far > alongEvery)) {
        found.push(b);
        lastMark = b;
      }
    }
    if (last !== first) found.push(dots[last]);
  }
  return found;
}
