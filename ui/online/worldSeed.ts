// What a host's world needs of the service, and the events that hand the world to a new shared world.
import type { PaintingEngine } from '../document/paintingEngine';
import { effectOf, isColourFinish, isShareableMood } from '../document/materialIds';
import { surfaceChannels, surfaceOf } from '../document/surfaces';
import type { StrokeRecord, SurfaceRecord } from '../document/types';
import { ownEntry } from '../document/values';
import { chunks, finishPieces, sendLimits, strokeEvents, strokeStartOf, wholeFinish, type PaintEvent } from './paintEvents';

/** The feature versions of a shared world, each 0 or 1. */
export interface FeatureVersions {
  readonly finishVersion: number;
  readonly brushSizeVersion: number;
  readonly brushOpacityVersion: number;
}

export const noFeatures: FeatureVersions = { finishVersion: 0, brushSizeVersion: 0, brushOpacityVersion: 0 };
export const allFeatures: FeatureVersions = { finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1 };

/** A feature version counts only when it is exactly the number 1. */
export function readFeatures(fields: Readonly<Record<string, unknown>>): FeatureVersions {
  const one = (value: unknown) => (value === 1 ? 1 : 0);
  return {
    finishVersion: one(fields.finishVersion),
    brushSizeVersion: one(fields.brushSizeVersion),
    brushOpacityVersion: one(fields.brushOpacityVersion),
  };
}

export type Lack = 'opacity' | 'size' | 'colours' | 'effects' | 'textures';

const hasColour = (surface: SurfaceRecord | undefined) => surface?.colour !== undefined;

/** What the world holds that a service with these versions cannot share, in order of precedence; null when nothing. */
export function worldLack(engine: PaintingEngine, versions: FeatureVersions): Lack | null {
  const strokes: readonly StrokeRecord[] = [...engine.strokes, ...engine.held, ...(engine.active ? [engine.active] : [])];
  if (!versions.brushOpacityVersion && strokes.some((s) => s.opacity !== undefined && s.opacity !== 1)) return 'opacity';
  if (!versions.brushSizeVersion && strokes.some((s) => s.size !== undefined && s.size !== 1)) return 'size';
  if (versions.finishVersion) return null;
  const partFinishes = Object.values(engine.scenery);
  const surfaces = Object.values(engine.surfaces);
  const colours =
    strokes.some((s) => s.material === 'colour' || isColourFinish(s.finish) || hasColour(s.surface)) ||
    partFinishes.some(isColourFinish) ||
    surfaces.some(hasColour);
  if (colours) return 'colours';
  if (strokes.some((s) => effectOf(s.material) !== null) || (engine.mood !== null && !isShareableMood(engine.mood))) return 'effects';
  if (strokes.some((s) => s.surface !== undefined) || surfaces.length > 0) return 'textures';
  return null;
}

/** The seeding of a shared world: the events in order, and which of them are finish-paint gestures. */
export function seedEvents(engine: PaintingEngine, newGesture: () => string): PaintEvent[] {
  const events: PaintEvent[] = engine.strokes.flatMap(strokeEvents);
  const ref = (s: StrokeRecord) => ({ author: s.author, serial: s.serial });

  // Single finishes of strokes and scene parts without a surface, grouped by finish.
  const byFinish = new Map<string, { strokes: StrokeRecord[]; parts: string[] }>();
  const group = (finish: string) => byFinish.get(finish) ?? byFinish.set(finish, { strokes: [], parts: [] }).get(finish)!;
  for (const s of engine.strokes) if (s.finish && !s.surface) group(s.finish).strokes.push(s);
  for (const [id, finish] of Object.entries(engine.scenery)) if (!ownEntry(engine.surfaces, id)) group(finish).parts.push(id);
  for (const [finish, { strokes, parts }] of byFinish) {
    const runs = strokes.length > 0 ? chunks(strokes, sendLimits.strokes) : [[]];
    runs.forEach((run, i) =>
      events.push({ kind: 'finish', finish, strokes: run.map(ref), scenery: i === 0 ? parts.slice(0, sendLimits.sceneParts) : [] }),
    );
  }

  // Surfaces layer by layer: the base whole, then each painted entry along its points.
  const surfaced: { surface: SurfaceRecord; target: { strokes: StrokeRecord[]; parts: string[] } }[] = [
    ...engine.strokes
      .filter((s) => s.surface)
      .map((s) => ({ surface: surfaceOf(s.finish, s.surface), target: { strokes: [s], parts: [] } })),
    ...Object.keys(engine.surfaces).map((id) => ({
      surface: surfaceOf(ownEntry(engine.scenery, id), ownEntry(engine.surfaces, id)),
      target: { strokes: [], parts: [id] },
    })),
  ];
  for (const { surface, target } of surfaced) {
    for (const channel of surfaceChannels) {
      const layer = surface[channel];
      if (!layer) continue;
      if (layer.base) events.push(wholeFinish(newGesture(), layer.base, target.strokes.map(ref), target.parts));
      for (const entry of layer.paint ?? []) {
        const targets = {
          strokes: target.strokes.map((s) => ({ ...ref(s), points: entry.points })),
          scenery: target.parts.map((id) => ({ id, points: entry.points })),
        };
        events.push(...finishPieces(newGesture(), entry.finish, targets));
      }
    }
  }

  if (engine.active) events.push({ kind: 'begin', serial: engine.active.serial, stroke: strokeStartOf(engine.active) });
  return events;
}
