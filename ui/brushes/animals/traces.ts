import { Graphics } from 'pixi.js';
import { pointAtDistance } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawn, stillLook, type Drawing } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import { reachedCount } from '../kit/timing';
import { revealLag } from './animalView';

/** One print of a row: where it lies, the way it points, its side of the path and its distance along it. */
export interface Print {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly side: 1 | -1;
  readonly distance: number;
}

/** A row of prints: one every `gap` px from a counter starting at `from`, `offset` px to alternate sides, turned toward `ahead` px on. */
export interface PrintRow {
  readonly gap: number;
  readonly from: number;
  readonly offset: number;
  readonly ahead: number;
}

/** A round-capped line through points (a pool, a bough, a strand); nothing with fewer than two. */
export function lineThrough(g: Drawing, points: readonly { readonly x: number; readonly y: number }[], style: LineLook): void {
  if (points.length < 2) return;
  g.moveTo(points[0].x, points[0].y);
  for (const point of points.slice(1)) g.lineTo(point.x, point.y);
  g.stroke({ ...style, cap: 'round', join: 'round' });
}

/** A pool along points: width from the first point's pressure, fainter where the middle point is wet. */
export interface PoolLook {
  readonly colour: number;
  readonly widthBase: number;
  readonly widthPressure: number;
  readonly alpha: number;
  readonly wetFade: number;
}

/** Lays a pool through the revealed points; `wetAt` reads the moisture 0..1 at a point. */
export function poolThrough(
  g: Drawing,
  points: readonly { readonly x: number; readonly y: number; readonly pressure: number }[],
  look: PoolLook,
  wetAt: (x: number, y: number) => number,
): void {
  if (points.length < 2) return;
  const middle = points[Math.floor((points.length - 1) / 2)];
  lineThrough(g, points, {
    color: look.colour,
    width: look.widthBase + look.widthPressure * points[0].pressure,
    alpha: look.alpha * (1 - look.wetFade * wetAt(middle.x, middle.y)),
  });
}

export interface LineLook {
  readonly color: number;
  readonly width: number;
  readonly alpha: number;
}

/** How many stroke points are revealed at an age. */
export function revealedCount(stroke: StrokeRecord, age: number): number {
  return reachedCount(stroke.points, age, revealLag);
}

/** The prints of a row along the first `revealed` points. */
export function printsAlong(stroke: StrokeRecord, revealed: number, row: PrintRow): Print[] {
  const prints: Print[] = [];
  let last = row.from;
  let side: 1 | -1 = 1;
  for (let i = 0; i < revealed; i++) {
    const point = stroke.points[i];
    if (point.distance - last < row.gap) continue;
    last = point.distance;
    const to = pointAtDistance(stroke, point.distance + row.ahead);
    const angle = to.x === point.x && to.y === point.y ? 0 : Math.atan2(to.y - point.y, to.x - point.x);
    prints.push({
      x: point.x - side * row.offset * Math.sin(angle),
      y: point.y + side * row.offset * Math.cos(angle),
      angle,
      side,
      distance: point.distance,
    });
    side = side === 1 ? -1 : 1;
  }
  return prints;
}

/**
 * A trace layer drawn from the revealed points: drawn again only when more points are revealed
 * or the environment (its moisture) may have changed, and left alone otherwise. Into a motion
 * mesh it is laid as a still body (laid again when zoomed past its curves), keeping no texture.
 */
export class TraceLayer {
  private drawn = false;
  private revealed = -1;
  private count = -1;
  private environments = -1;
  private extra: string | number = '';

  constructor(
    readonly graphic: Graphics | MotionMesh,
    private readonly paint: (graphic: Drawing, revealed: number) => void,
  ) {
    if (!(graphic instanceof Graphics)) graphic.relay = () => this.lay();
  }

  draw(stroke: StrokeRecord, age: number, environments: number, extra: string | number = ''): void {
    const revealed = revealedCount(stroke, age);
    const count = stroke.points.length;
    if (this.drawn && revealed === this.revealed && count === this.count && environments === this.environments && extra === this.extra)
      return;
    this.drawn = true;
    this.revealed = revealed;
    this.count = count;
    this.environments = environments;
    this.extra = extra;
    this.lay();
  }

  private lay(): void {
    const graphic = this.graphic;
    if (graphic instanceof Graphics) {
      graphic.clear();
      this.paint(graphic, this.revealed);
      return;
    }
    graphic.begin();
    layDrawn(graphic, stillLook, (drawing) => this.paint(drawing, this.revealed));
    graphic.end();
  }
}
