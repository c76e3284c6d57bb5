import { isFinish } from './materialIds';
import { finishChannel } from './surfaces';
import type { PaintEntry, SceneryMap, StrokeRecord, SurfaceChannel, SurfaceChannelName, SurfaceRecord, SurfacesMap } from './types';
import { ownEntry } from './values';

/** The paint entry that `after` holds in a channel and `before` does not (by identity). */
export function addedEntry(before: SurfaceRecord, after: SurfaceRecord, channel: SurfaceChannelName): PaintEntry | undefined {
  const held = new Set(before[channel]?.paint ?? []);
  return (after[channel]?.paint ?? []).find((entry) => !held.has(entry));
}

export function sameChannel(a: SurfaceChannel | undefined, b: SurfaceChannel | undefined): boolean {
  if (a === b) return true;
  if (!a || !b || a.base !== b.base) return false;
  const pa = a.paint ?? [];
  const pb = b.paint ?? [];
  return pa.length === pb.length && pa.every((entry, i) => entry === pb[i]);
}

/** Same channels with the same bases and the same paint entry objects. */
export function sameSurface(a: SurfaceRecord | undefined, b: SurfaceRecord | undefined): boolean {
  if (a === b) return true;
  if (!a || !b) return false;
  return (['material', 'colour', 'texture', 'erasure'] as const).every((c) => sameChannel(a[c], b[c]));
}

export function sameFinishes(a: StrokeRecord, b: StrokeRecord): boolean {
  return a.finish === b.finish && (a.surface === undefined) === (b.surface === undefined) && sameSurface(a.surface, b.surface);
}

function withoutFinish(stroke: StrokeRecord): StrokeRecord {
  const { finish: _finish, surface: _surface, ...rest } = stroke;
  return rest;
}

const sameChannelAs = (a: string | undefined, finish: string) =>
  a !== undefined && isFinish(a) && finishChannel(a) === finishChannel(finish);

/**
 * The stroke with its new surface: a whole finish stays the legacy single finish while nothing else is on
 * the stroke; otherwise the stroke carries the surface alone.
 */
export function finishedStroke(stroke: StrokeRecord, finish: string, surface: SurfaceRecord, whole: boolean): StrokeRecord {
  if (whole && !stroke.surface && (stroke.finish === undefined || sameChannelAs(stroke.finish, finish))) {
    return { ...withoutFinish(stroke), finish };
  }
  return { ...withoutFinish(stroke), surface };
}

export interface PartMaps {
  readonly scenery: SceneryMap;
  readonly surfaces: SurfacesMap;
}

function without<T>(map: Readonly<Record<string, T>>, id: string): Readonly<Record<string, T>> {
  return Object.hasOwn(map, id) ? Object.fromEntries(Object.entries(map).filter(([key]) => key !== id)) : map;
}

/** The scene part maps with a part's new surface, by the same rule as strokes. */
export function finishedPart(maps: PartMaps, id: string, finish: string, surface: SurfaceRecord, whole: boolean): PartMaps {
  const legacy = ownEntry(maps.scenery, id);
  if (whole && !Object.hasOwn(maps.surfaces, id) && (legacy === undefined || sameChannelAs(legacy, finish))) {
    return { scenery: { ...maps.scenery, [id]: finish }, surfaces: maps.surfaces };
  }
  return { scenery: without(maps.scenery, id), surfaces: { ...maps.surfaces, [id]: surface } };
}

/** Same part ids with the same scenery values and equal surfaces. */
export function samePartMaps(a: PartMaps, b: PartMaps): boolean {
  const sceneryKeys = Object.keys(a.scenery);
  const surfaceKeys = Object.keys(a.surfaces);
  return (
    sceneryKeys.length === Object.keys(b.scenery).length &&
    surfaceKeys.length === Object.keys(b.surfaces).length &&
    sceneryKeys.every((id) => ownEntry(b.scenery, id) === a.scenery[id]) &&
    surfaceKeys.every((id) => Object.hasOwn(b.surfaces, id) && sameSurface(a.surfaces[id], b.surfaces[id]))
  );
}
