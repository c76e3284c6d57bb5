import type { Container } from 'pixi.js';
import type { LineLook } from './lineMesh';
import { RingMesh } from './ringMesh';
import { tintTo } from './tint';

/**
 * Short-lived rings of one width round ellipses of one axis ratio (ripples that spread), each its
 * own `RingMesh` with its own colour and alpha, as `LinePool` lays them, so that a ring laid
 * costs only sums. Each frame the view asks for the rings it shows
 * (`begin`, then `ring`, then `end`); rings not asked for are hidden.
 */
export class RingPool {
  private readonly lines: RingMesh[] = [];
  private used = 0;

  constructor(
    private readonly layer: Container,
    private readonly points: number,
    private readonly ratio: number,
    private readonly look: Omit<LineLook, 'ends'>,
  ) {}

  /** Keeps exactly `count` rings made, the new ones hidden: a view that knows how many it may show makes them all at once. */
  reserve(count: number): void {
    while (this.lines.length > count) this.lines.pop()!.destroy();
    while (this.lines.length < count) {
      const line = this.made();
      line.visible = false;
      this.lines.push(line);
    }
    this.used = Math.min(this.used, count);
  }

  begin(): void {
    this.used = 0;
  }

  /** A ring round the ellipse of radii `radius` and `ratio` × `radius` about (x, y). */
  ring(x: number, y: number, radius: number, colour: number, alpha: number): void {
    if (this.used === this.lines.length) this.lines.push(this.made());
    const line = this.lines[this.used++];
    line.visible = true;
    tintTo(line, colour);
    line.alpha = alpha * (this.look.alpha ?? 1);
    line.layRing(0, x, y, radius);
  }

  private made(): RingMesh {
    return this.layer.addChild(new RingMesh(1, this.points, this.ratio, this.look));
  }

  /** Hides the rings not asked for since `begin`. */
  end(): void {
    for (let i = this.used; i < this.lines.length; i++) this.lines[i].visible = false;
  }
}
