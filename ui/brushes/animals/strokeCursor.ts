import type { StrokeRecord } from '../../document/types';

/**
 * A place on a stroke found by walking from the segment last found: where `pointAtDistance` puts
 * a distance (the same x, y, angle and speed), for a creature that moves a little along its stroke each
 * frame, without a new sample each time.
 */
export class StrokeCursor {
  x = 0;
  y = 0;
  /** The way the segment runs; 0 on a stroke of one point. */
  angle = 0;
  speed = 0;
  private segment = 0;

  /** Moves to distance `d` along the stroke (clamped to it; the start for a non-number); the stroke has points. */
  at(stroke: StrokeRecord, d: number): this {
    const { points } = stroke;
    const n = points.length;
    if (n === 1) {
      this.x = points[0].x;
      this.y = points[0].y;
      this.angle = 0;
      this.speed = points[0].speed;
      return this;
    }
    const first = points[0].distance;
    const last = points[n - 1].distance;
    const at = Number.isNaN(d) ? first : Math.min(last, Math.max(first, d));
    // The last segment starting at or before the distance.
    let i = Math.min(this.segment, n - 2);
    while (i < n - 2 && points[i + 1].distance <= at) i++;
    while (i > 0 && points[i].distance > at) i--;
    this.segment = i;
    const a = points[i];
    const b = points[i + 1];
    const span = b.distance - a.distance;
    const u = span > 0 ? (at - a.distance) / span : 0;
    this.x = a.x + (b.x - a.x) * u;
    this.y = a.y + (b.y - a.y) * u;
    this.angle = Math.atan2(b.y - a.y, b.x - a.x);
    this.speed = a.speed + (b.speed - a.speed) * u;
    return this;
  }
}
