import { readScene } from '../document/sceneRecord';
import type { SceneItem, ScenePoint, SceneRecord, SceneShape } from '../document/types';

/** Pixels per scene unit on the 1280 x 720 design canvas (and always, on the island). */
export const designUnit = 7.2;
const design = { width: 1280, height: 720 };
/** The design point the island's later groups are placed around, and the world point it moves to. */
const islandAnchor = { x: 640, y: 396, worldX: 0.5, worldY: 0.55 };
/** min(.7 W, 1.4 H) x .62 on the design canvas. */
const designSpan = 555.52;
/** Vertical offsets (design pixels) the island's strata lines keep while they scale. */
const strataOffsets = [0, 10, 8, -2].map((p) => p / designUnit);
const rimOffset = 60 / designUnit;

/** A record as the scene builds it at one size: its unit and whether curves keep their exact form. */
export interface FittedScene {
  readonly record: SceneRecord;
  readonly unit: number;
  readonly originalCurves: boolean;
}

/** Pixels per scene unit of an ordinary scene. */
export function sceneUnit(width: number, height: number): number {
  return Math.min(height, 0.75 * width) / 100;
}

const islandChecks = new WeakMap<SceneRecord, boolean>();
const lastFits = new WeakMap<SceneRecord, { width: number; height: number; fit: FittedScene }>();

/** Whether a record is the island's: the record itself, or equal as data to it or to its validated copy. */
function isIsland(record: SceneRecord, island: SceneRecord | null): boolean {
  if (!island) return false;
  if (record === island) return true;
  let known = islandChecks.get(record);
  if (known === undefined) {
    const sameShape = record.seed === island.seed && record.items.length === island.items.length;
    const text = sameShape ? JSON.stringify(record) : '';
    known = sameShape && (text === JSON.stringify(island) || text === JSON.stringify(readScene(island)));
    islandChecks.set(record, known);
  }
  return known;
}

/**
 * The record to build at a world size: the island's groups fitted to the canvas, any other record
 * as it is. `island` is null when the record cannot be the island's.
 */
export function fitIslandScene(record: SceneRecord, width: number, height: number, island: SceneRecord | null): FittedScene {
  if (!isIsland(record, island)) return { record, unit: sceneUnit(width, height), originalCurves: false };
  const last = lastFits.get(record);
  if (last && last.width === width && last.height === height) return last.fit;
  const k = (Math.min(0.7 * width, 1.4 * height) * 0.62) / designSpan;
  const at = record.items.findIndex((item) => item.t === 'group' && item.id === 'island');
  const items = record.items.map((item, index) => (at >= 0 && index >= at ? fitGroup(item, index === at, k, width, height) : item));
  const fit = { record: { ...record, items }, unit: designUnit, originalCurves: true };
  lastFits.set(record, { width, height, fit });
  return fit;
}

function fitGroup(item: SceneItem, isIslandGroup: boolean, k: number, width: number, height: number): SceneItem {
  if (item.t !== 'group') return item;
  const x = (islandAnchor.worldX * width + (item.x * design.width - islandAnchor.x) * k) / width;
  const y = (islandAnchor.worldY * height + (item.y * design.height - islandAnchor.y) * k) / height;
  return { ...item, x, y, ...(isIslandGroup && { items: item.items.map((shape, i) => scaleShape(shape, i === 0, k)) }) };
}

function scaleShape(shape: SceneShape, first: boolean, k: number): SceneShape {
  const scaled = (pts: readonly ScenePoint[]) => pts.map(([x, y]): ScenePoint => [x * k, y * k]);
  switch (shape.k) {
    case 'poly':
    case 'path':
      return { ...shape, pts: scaled(shape.pts) };
    case 'ell':
      return first
        ? { ...shape, rx: shape.rx * k, y: (shape.y - rimOffset) * k + rimOffset }
        : { ...shape, x: shape.x * k, y: shape.y * k, rx: shape.rx * k, ry: shape.ry * k };
    case 'line':
      return {
        ...shape,
        pts: shape.pts.map(([x, y], i): ScenePoint => {
          const a = strataOffsets[i] ?? 0;
          return [x * k, (y - a) * k + a];
        }),
      };
    default:
      return shape;
  }
}
