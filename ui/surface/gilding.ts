import { Matrix, type Container } from 'pixi.js';
import { erasureCovers } from '../document/surfaces';
import type { PaintTouch, SurfaceRecord } from '../document/types';
import { nodeHitsDisc, nodeHitsPoint } from '../worlds/sceneHits';
import type { NodeHits, TouchedTarget } from './collaborators';

/** Disc radius of a touch in screen pixels at size 1 and pressure 0.5. */
export const touchRadius = 12;
/** A touch every this many document pixels along a drag. */
export const touchSpacing = 3;
/** Targets one finish gesture may touch: creations, then scene parts. */
export const finishLimits = { strokes: 200, scene: 50 } as const;
/** Targets one erase gesture may touch, of each kind. */
export const eraseLimit = 4096;
/** Touches one target takes at most. */
export const maxTargetTouches = 20_000;
/** Normalised touches stay within this range, as the document reads them. */
const touchRange = 1024;
/**
 * Touches one pointer move makes at most: a drag across an absurdly large document (shown at a
 * tiny scale) would otherwise make millions of touches per move.
 */
export const maxStepsPerMove = 1024;
/** Points on the disc's rim that a finish touch tries besides its centre. */
const rimPoints = 12;

/** Where the gesture was last, in document and screen pixels, with the pressure. */
export interface GesturePosition {
  readonly x: number;
  readonly y: number;
  readonly sx: number;
  readonly sy: number;
  readonly pressure: number;
}

/** One candidate for a touch: a creation's or scene part's node, its surface and its limit. */
export interface GildingCandidate<K> {
  readonly id: K;
  readonly node: Container;
  readonly surface: SurfaceRecord;
  readonly limit: number;
}

/** Hits on the node's picture, not its bounds; a disc refuses probe points already erased. */
export const pictureHits: NodeHits = {
  disc(node, x, y, r, covered) {
    const bounds = node.getLocalBounds();
    const accept = (probe: { x: number; y: number }) => {
      const at = node.toLocal(probe);
      return !covered((at.x - bounds.minX) / (bounds.width || 1), (at.y - bounds.minY) / (bounds.height || 1));
    };
    return nodeHitsDisc(node, { x, y }, r, accept);
  },
  point: (node, x, y) => nodeHitsPoint(node, { x, y }),
};

const clampTo = (v: number, low: number, high: number) => Math.min(high, Math.max(low, v));

/** The screen positions and pressures a drag from `from` to `to` touches: one every 3 document pixels, at most 1024. */
export function gestureSteps(from: GesturePosition, to: GesturePosition): GesturePosition[] {
  const distance = Math.hypot(to.x - from.x, to.y - from.y);
  const n = Number.isFinite(distance) ? Math.min(maxStepsPerMove, Math.max(1, Math.ceil(distance / touchSpacing))) : 1;
  const steps: GesturePosition[] = [];
  for (let k = 1; k <= n; k++) {
    const u = k / n;
    const at = (a: number, b: number) => a + (b - a) * u;
    steps.push({
      x: at(from.x, to.x),
      y: at(from.y, to.y),
      sx: at(from.sx, to.sx),
      sy: at(from.sy, to.sy),
      pressure: at(from.pressure, to.pressure),
    });
  }
  return steps;
}

/** A disc at screen (sx, sy) of radius r in the node's own normalised coordinates; null when it has no extent. */
export function touchOnNode(node: Container, sx: number, sy: number, r: number): PaintTouch | null {
  const bounds = node.getLocalBounds();
  if (!(bounds.width > 0 && bounds.height > 0)) return null;
  const inverse = node.getGlobalTransform(new Matrix(), false).invert();
  const local = inverse.apply({ x: sx, y: sy });
  const touch = {
    x: clampTo((local.x - bounds.minX) / bounds.width, -touchRange, touchRange),
    y: clampTo((local.y - bounds.minY) / bounds.height, -touchRange, touchRange),
    rx: Math.min(touchRange, (r * Math.hypot(inverse.a, inverse.c)) / bounds.width),
    ry: Math.min(touchRange, (r * Math.hypot(inverse.b, inverse.d)) / bounds.height),
  };
  return touch.rx > 0 && touch.ry > 0 && Number.isFinite(touch.x) && Number.isFinite(touch.y) ? touch : null;
}

function drawable(node: Container): boolean {
  return !node.destroyed && node.visible && node.renderable && node.alpha > 0;
}

const sameTouch = (a: PaintTouch | undefined, b: PaintTouch) =>
  a !== undefined && a.x === b.x && a.y === b.y && a.rx === b.rx && a.ry === b.ry;

/**
 * A finish or erase gesture in progress: per creation and per scene part it passed over, the
 * touches of its disc in the target's own normalised coordinates, in first-touched order.
 */
export class Gilding {
  readonly strokes = new Map<number, { points: PaintTouch[] }>();
  readonly scene = new Map<string, { points: PaintTouch[] }>();

  constructor(
    public last: GesturePosition,
    readonly erasing: boolean,
    private readonly hits: NodeHits = pictureHits,
  ) {}

  /** One touch at screen (sx, sy), radius r, on every candidate it reaches. */
  touch(sx: number, sy: number, r: number, strokes: readonly GildingCandidate<number>[], scene: readonly GildingCandidate<string>[]): void {
    this.touchAll(this.strokes, strokes, sx, sy, r);
    this.touchAll(this.scene, scene, sx, sy, r);
  }

  /** The touched targets as the document takes them. */
  lists(): { strokes: TouchedTarget<number>[]; scene: TouchedTarget<string>[] } {
    const list = <K>(map: Map<K, { points: PaintTouch[] }>) => [...map].map(([id, { points }]) => ({ id, points: [...points] }));
    return { strokes: list(this.strokes), scene: list(this.scene) };
  }

  get empty(): boolean {
    return this.strokes.size === 0 && this.scene.size === 0;
  }

  private touchAll<K>(
    map: Map<K, { points: PaintTouch[] }>,
    candidates: readonly GildingCandidate<K>[],
    sx: number,
    sy: number,
    r: number,
  ): void {
    for (const candidate of candidates) {
      const { node } = candidate;
      if (!drawable(node)) continue;
      let entry = map.get(candidate.id);
      if (!entry) {
        if (map.size >= candidate.limit || !this.reaches(candidate, sx, sy, r)) continue;
        entry = { points: [] };
        map.set(candidate.id, entry);
      }
      if (entry.points.length >= maxTargetTouches) continue;
      const touch = touchOnNode(node, sx, sy, r);
      if (!touch || sameTouch(entry.points[entry.points.length - 1], touch)) continue;
      entry.points.push(touch);
    }
  }

  private reaches({ node, surface }: GildingCandidate<unknown>, sx: number, sy: number, r: number): boolean {
    const bounds = node.getBounds();
    if (sx + r < bounds.minX || sx - r > bounds.maxX || sy + r < bounds.minY || sy - r > bounds.maxY) return false;
    if (this.erasing) return this.hits.disc(node, sx, sy, r, (u, v) => erasureCovers(surface, u, v));
    if (this.hits.point(node, sx, sy)) return true;
    for (let k = 0; k < rimPoints; k++) {
      const angle = (k * 30 * Math.PI) / 180;
      if (this.hits.point(node, sx + Math.cos(angle) * r, sy + Math.sin(angle) * r)) return true;
    }
    return false;
  }
}
