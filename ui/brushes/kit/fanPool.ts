import type { Container } from 'pixi.js';
import { MovingMesh } from './movingMesh';
import { tintTo } from './tint';

/** A convex polygon of up to a fixed number of points, filled as a fan from its first point. */
class FanMesh extends MovingMesh {
  constructor(private readonly most: number) {
    const indices = new Uint32Array(3 * Math.max(0, most - 2));
    for (let i = 1; i + 1 < most; i++) indices.set([0, i, i + 1], 3 * (i - 1));
    super(most, indices, 0xffffff);
  }

  /** Moves its points to the first `count` points of `xy` (flat pairs); the points left over sit on the last one. */
  layPolygon(xy: ArrayLike<number>, count: number): void {
    const v = this.vertices;
    for (let i = 0; i < 2 * count; i++) v[i] = xy[i];
    for (let i = count; i < this.most; i++) {
      v[2 * i] = xy[2 * count - 2];
      v[2 * i + 1] = xy[2 * count - 1];
    }
    this.moved();
  }
}

/**
 * Short-lived filled convex polygons (sheen bands, light fans) of up to `most` points, each its
 * own fan of moving vertices with its own colour and alpha: each frame the view asks for the
 * polygons it shows, in paint order (`begin`, then `polygon`, then `end`), and the pool lays
 * those it made on earlier frames, hiding the ones not asked for.
 */
export class FanPool {
  private readonly fans: FanMesh[] = [];
  private used = 0;

  constructor(
    private readonly layer: Container,
    private readonly most: number,
  ) {}

  /** Keeps exactly `count` polygons made, the new ones hidden: a view that knows how many it may show makes them all at once. */
  reserve(count: number): void {
    while (this.fans.length > count) this.fans.pop()!.destroy();
    while (this.fans.length < count) {
      const fan = this.layer.addChild(new FanMesh(this.most));
      fan.visible = false;
      this.fans.push(fan);
    }
    this.used = Math.min(this.used, count);
  }

  begin(): void {
    this.used = 0;
  }

  /** A polygon through the first `count` points of `xy` (flat pairs, at most `most`), filled in `colour` at `alpha`. */
  polygon(xy: ArrayLike<number>, count: number, colour: number, alpha: number): void {
    if (count < 3) return;
    if (this.used === this.fans.length) this.fans.push(this.layer.addChild(new FanMesh(this.most)));
    const fan = this.fans[this.used++];
    fan.visible = true;
    tintTo(fan, colour);
    fan.alpha = alpha;
    fan.layPolygon(xy, Math.min(count, this.most));
  }

  /** Hides the polygons not asked for since `begin`. */
  end(): void {
    for (let i = this.used; i < this.fans.length; i++) this.fans[i].visible = false;
  }
}

/**
 * Cuts the convex polygon of the first `count` points of `from` (flat pairs) to the side of the
 * line where a x + b y <= c, into `to`; returns its point count. `to` holds at least `count` + 1 points.
 */
export function clipInto(from: ArrayLike<number>, count: number, a: number, b: number, c: number, to: { [i: number]: number }): number {
  let kept = 0;
  for (let i = 0; i < count; i++) {
    const j = i + 1 === count ? 0 : i + 1;
    const px = from[2 * i];
    const py = from[2 * i + 1];
    const qx = from[2 * j];
    const qy = from[2 * j + 1];
    const dp = a * px + b * py - c;
    const dq = a * qx + b * qy - c;
    if (dp <= 0) {
      to[2 * kept] = px;
      to[2 * kept + 1] = py;
      kept++;
    }
    if (dp * dq < 0) {
      const f = dp / (dp - dq);
      to[2 * kept] = px + (qx - px) * f;
      to[2 * kept + 1] = py + (qy - py) * f;
      kept++;
    }
  }
  return kept;
}
