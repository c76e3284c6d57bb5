import type { Container } from 'pixi.js';
import { LineMesh, type LineLook } from './lineMesh';

/** A closed line laid round an ellipse from a pool's tables: no trigonometry or roots a frame. */
class RingLine extends LineMesh {
  /** Lays the ring about (x, y) at `radius`: each point at radius × its unit point, offset across by its half-width offset. */
  layRing(x: number, y: number, radius: number, unit: Float64Array, across: Float64Array): void {
    const v = this.vertices;
    for (let i = 0; i < unit.length; i += 2) {
      const px = x + radius * unit[i];
      const py = y + radius * unit[i + 1];
      v[2 * i] = px + across[i];
      v[2 * i + 1] = py + across[i + 1];
      v[2 * i + 2] = px - across[i];
      v[2 * i + 3] = py - across[i + 1];
    }
    this.moved();
  }
}

/**
 * Short-lived rings of one width round ellipses of one axis ratio (ripples that spread), each its
 * own closed line of moving vertices with its own colour and alpha, as `LinePool` lays them: the
 * ring's unit points and their across directions, which do not change with its size, are worked
 * out once, so that a ring laid costs only sums. Each frame the view asks for the rings it shows
 * (`begin`, then `ring`, then `end`); rings not asked for are hidden.
 */
export class RingPool {
  private readonly lines: RingLine[] = [];
  private used = 0;
  /** The points of the ring of radius 1 (x) and `ratio` (y). */
  private readonly unit: Float64Array;
  /** Each point's offset to one side of the line, half the width across it. */
  private readonly across: Float64Array;

  constructor(
    private readonly layer: Container,
    private readonly points: number,
    ratio: number,
    private readonly look: Omit<LineLook, 'ends'>,
  ) {
    const unit = new Float64Array(2 * points);
    for (let j = 0; j < points; j++) {
      const a = (2 * Math.PI * j) / points;
      unit[2 * j] = Math.cos(a);
      unit[2 * j + 1] = ratio * Math.sin(a);
    }
    // Across each point as a closed line takes it: from the direction between its neighbours.
    const across = new Float64Array(2 * points);
    const half = look.width / 2;
    for (let i = 0; i < points; i++) {
      const a = (i + points - 1) % points;
      const b = (i + 1) % points;
      const dx = unit[2 * b] - unit[2 * a];
      const dy = unit[2 * b + 1] - unit[2 * a + 1];
      const length = Math.hypot(dx, dy);
      across[2 * i] = length > 1e-9 ? (-dy / length) * half : 0;
      across[2 * i + 1] = length > 1e-9 ? (dx / length) * half : half;
    }
    this.unit = unit;
    this.across = across;
  }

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
    line.tint = colour;
    line.alpha = alpha * (this.look.alpha ?? 1);
    line.layRing(x, y, radius, this.unit, this.across);
  }

  private made(): RingLine {
    return this.layer.addChild(new RingLine(1, this.points, { ...this.look, ends: 'closed' }));
  }

  /** Hides the rings not asked for since `begin`. */
  end(): void {
    for (let i = this.used; i < this.lines.length; i++) this.lines[i].visible = false;
  }
}
