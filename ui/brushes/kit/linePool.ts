import type { Container } from 'pixi.js';
import { LineMesh, type LineLook } from './lineMesh';
import { tintTo } from './tint';

/**
 * Short-lived lines of one width (ripple rings, sound arcs), each its own line of moving
 * vertices with its own colour and alpha: each frame the view asks for the lines it shows, in
 * paint order (`begin`, then `ellipse` or `arc`, then `end`), and the pool lays lines it made on
 * earlier frames, hiding the ones not asked for.
 */
export class LinePool {
  private readonly lines: LineMesh[] = [];
  private used = 0;
  private readonly path: Float64Array;

  /** Lines of `points` points; `closed` ends for ellipses, open ends for arcs. */
  constructor(
    private readonly layer: Container,
    private readonly points: number,
    private readonly look: LineLook,
  ) {
    this.path = new Float64Array(2 * points);
  }

  begin(): void {
    this.used = 0;
  }

  /** A ring round an ellipse of radii `rx`, `ry` about (x, y); for a pool of closed lines. */
  ellipse(x: number, y: number, rx: number, ry: number, colour: number, alpha: number): void {
    this.next(colour, alpha).layEllipse(0, x, y, rx, ry);
  }

  /** An arc of `radius` about (x, y) from angle `from` to `to`; for a pool of open lines. */
  arc(x: number, y: number, radius: number, from: number, to: number, colour: number, alpha: number): void {
    const n = this.points;
    const path = this.path;
    for (let j = 0; j < n; j++) {
      const a = from + ((to - from) * j) / (n - 1);
      path[2 * j] = x + radius * Math.cos(a);
      path[2 * j + 1] = y + radius * Math.sin(a);
    }
    this.next(colour, alpha).lay(0, path);
  }

  /** Hides the lines not asked for since `begin`. */
  end(): void {
    for (let i = this.used; i < this.lines.length; i++) this.lines[i].visible = false;
  }

  private next(colour: number, alpha: number): LineMesh {
    if (this.used === this.lines.length) this.lines.push(this.layer.addChild(new LineMesh(1, this.points, this.look)));
    const line = this.lines[this.used++];
    line.visible = true;
    tintTo(line, colour);
    line.alpha = alpha * (this.look.alpha ?? 1);
    return line;
  }
}
