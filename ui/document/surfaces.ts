import { clamp } from './brushHelpers';
import { isColourFinish, isFinish, isTextureFinish } from './materialIds';
import type { PaintEntry, PaintTouch, SurfaceChannel, SurfaceChannelName, SurfaceRecord } from './types';
import { isNumberIn, isRecord } from './values';

export const surfaceChannels: readonly SurfaceChannelName[] = ['material', 'colour', 'texture', 'erasure'];

/** The most paint entries one channel may hold. */
export const maxFinishPaints = 4096;
const maxTouches = 20_000;
/** A touch covers what lies within this share of its radii. */
const touchReach = 0.78;

const emptySurface: SurfaceRecord = Object.freeze({});

export function finishChannel(finish: string): SurfaceChannelName {
  if (finish === 'erase') return 'erasure';
  if (isColourFinish(finish)) return 'colour';
  return isTextureFinish(finish) ? 'texture' : 'material';
}

/** The surface with one channel replaced (or removed), channels kept in their fixed order. */
export function withChannel(surface: SurfaceRecord, name: SurfaceChannelName, channel: SurfaceChannel | undefined): SurfaceRecord {
  const next: Partial<Record<SurfaceChannelName, SurfaceChannel>> = {};
  for (const c of surfaceChannels) {
    const value = c === name ? channel : surface[c];
    if (value) next[c] = value;
  }
  return next;
}

/** The surface a stroke or scene part shows, from its legacy single finish and its surface. */
export function surfaceOf(finish: string | undefined, surface: SurfaceRecord | undefined): SurfaceRecord {
  const current = surface ?? emptySurface;
  if (!finish) return current;
  const channel = finishChannel(finish);
  return current[channel] ? current : withChannel(current, channel, { base: finish });
}

function within(u: number, v: number, x: number, y: number, rx: number, ry: number): boolean {
  return ((u - x) / rx) ** 2 + ((v - y) / ry) ** 2 <= touchReach ** 2;
}

const corners = [
  [0, 0],
  [1, 0],
  [0, 1],
  [1, 1],
] as const;

function coversWhole(t: PaintTouch): boolean {
  return corners.every(([u, v]) => within(u, v, t.x, t.y, t.rx, t.ry));
}

function sameTouches(a: readonly PaintTouch[], b: readonly PaintTouch[]): boolean {
  return a.length === b.length && a.every((t, i) => t.x === b[i].x && t.y === b[i].y && t.rx === b[i].rx && t.ry === b[i].ry);
}

function isWhole(channel: SurfaceChannel | undefined, finish: string): boolean {
  return channel?.base === finish && !channel.paint?.length;
}

/** The surface with a finish applied, whole or by touches; the same object when nothing changes. */
export function applyFinish(surface: SurfaceRecord, finish: string, touches?: readonly PaintTouch[] | null): SurfaceRecord {
  if (touches) return applyPaint(surface, { finish, points: touches });
  const name = finishChannel(finish);
  return isWhole(surface[name], finish) ? surface : withChannel(surface, name, { base: finish });
}

/** The surface with one painted entry applied; the entry object itself is what gets appended. */
export function applyPaint(surface: SurfaceRecord, entry: PaintEntry): SurfaceRecord {
  const { finish, points: touches } = entry;
  const name = finishChannel(finish);
  const channel = surface[name];
  if (touches.length === 0) return surface;
  if (finish === 'erase' && touches.some(coversWhole)) {
    return isWhole(channel, 'erase') ? surface : withChannel(surface, 'erasure', { base: 'erase' });
  }
  const paint = channel?.paint ?? [];
  if (channel?.base === finish && paint.every((e) => e.finish === finish)) return surface;
  const last = paint[paint.length - 1];
  if (last && last.finish === finish && sameTouches(last.points, touches)) return surface;
  return withChannel(surface, name, { ...channel, paint: [...paint, entry] });
}

function sweptCovers(u: number, v: number, a: PaintTouch, b: PaintTouch): boolean {
  const sx = Math.max(a.rx, b.rx);
  const sy = Math.max(a.ry, b.ry);
  const l = (b.x - a.x) / sx;
  const w = (b.y - a.y) / sy;
  const d = l * l + w * w;
  if (d === 0) return false;
  const f = clamp((((u - a.x) / sx) * l + ((v - a.y) / sy) * w) / d, 0, 1);
  const lerp = (p: number, q: number) => p + (q - p) * f;
  return within(u, v, lerp(a.x, b.x), lerp(a.y, b.y), lerp(a.rx, b.rx), lerp(a.ry, b.ry));
}

/** Whether the erasure channel covers the normalised point (u, v). */
export function erasureCovers(surface: SurfaceRecord, u: number, v: number): boolean {
  const erasure = surface.erasure;
  if (!erasure) return false;
  if (erasure.base === 'erase') return true;
  return (erasure.paint ?? []).some(({ points }) =>
    points.some((t, i) => within(u, v, t.x, t.y, t.rx, t.ry) || (i > 0 && sweptCovers(u, v, points[i - 1], t))),
  );
}

/** Wholly erased: by its legacy finish or its erasure base. */
export function isErased(stroke: { readonly finish?: string; readonly surface?: SurfaceRecord }): boolean {
  return stroke.finish === 'erase' || stroke.surface?.erasure?.base === 'erase';
}

function readTouch(value: unknown): PaintTouch | null {
  if (!isRecord(value)) return null;
  const { x, y, rx, ry } = value;
  if (!isNumberIn(x, -1024, 1024) || !isNumberIn(y, -1024, 1024)) return null;
  if (!isNumberIn(rx, 0, 1024) || !isNumberIn(ry, 0, 1024) || rx === 0 || ry === 0) return null;
  return { x, y, rx, ry };
}

/** 1 to 20,000 touches within range, copied; null for anything else. */
export function readPaintPoints(value: unknown): PaintTouch[] | null {
  if (!Array.isArray(value) || value.length < 1 || value.length > maxTouches) return null;
  const touches: PaintTouch[] = [];
  for (const entry of value) {
    const touch = readTouch(entry);
    if (!touch) return null;
    touches.push(touch);
  }
  return touches;
}

function isFinishOf(value: unknown, name: SurfaceChannelName): value is string {
  return isFinish(value) && finishChannel(value) === name;
}

function readChannel(value: unknown, name: SurfaceChannelName): SurfaceChannel | null | undefined {
  if (!isRecord(value)) return null;
  const { base, paint } = value;
  if (base !== undefined && !isFinishOf(base, name)) return null;
  const entries: PaintEntry[] = [];
  if (paint !== undefined) {
    if (!Array.isArray(paint) || paint.length > maxFinishPaints) return null;
    for (const entry of paint) {
      if (!isRecord(entry) || !isFinishOf(entry.finish, name)) return null;
      const points = readPaintPoints(entry.points);
      if (!points) return null;
      entries.push({ finish: entry.finish, points });
    }
  }
  const channel: { base?: string; paint?: PaintEntry[] } = {};
  if (base !== undefined) channel.base = base;
  if (entries.length > 0) channel.paint = entries;
  return channel.base === undefined && !channel.paint ? undefined : channel;
}

/** A clean copy of a surface record, or null when any channel is invalid. */
export function readSurface(value: unknown): SurfaceRecord | null {
  if (!isRecord(value)) return null;
  const surface: Partial<Record<SurfaceChannelName, SurfaceChannel>> = {};
  for (const name of surfaceChannels) {
    if (value[name] === undefined) continue;
    const channel = readChannel(value[name], name);
    if (channel === null) return null;
    if (channel) surface[name] = channel;
  }
  return surface;
}
