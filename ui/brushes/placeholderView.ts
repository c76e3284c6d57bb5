import { Container, Graphics } from 'pixi.js';
import type { StrokeRecord } from '../document/types';
import type { BrushView, BrushViewFactory } from '../surface/brushView';
import { destroyOwned } from './kit/destroyOwned';

/** Line width of the trace, and the dot radius of a one-point stroke. */
const traceWidth = 3;
const dotRadius = traceWidth / 2;
const traceAlpha = 0.85;

/** The stand-in view of a brush whose own view is yet to come: the stroke's path in one colour. */
export function placeholderView(colour: number): BrushViewFactory {
  return (stroke) => new PlaceholderView(stroke, colour);
}

class PlaceholderView implements BrushView {
  readonly container = new Container();
  private readonly trace = new Graphics();
  private drawnCount = -1;

  constructor(
    private readonly stroke: StrokeRecord,
    private readonly colour: number,
  ) {
    this.container.addChild(this.trace);
  }

  update(): void {
    const { points } = this.stroke;
    if (points.length === this.drawnCount) return;
    this.drawnCount = points.length;
    this.trace.clear();
    if (points.length === 1) {
      this.trace.circle(points[0].x, points[0].y, dotRadius).fill({ color: this.colour, alpha: traceAlpha });
    } else if (points.length > 1) {
      this.trace.moveTo(points[0].x, points[0].y);
      for (const point of points.slice(1)) this.trace.lineTo(point.x, point.y);
      this.trace.stroke({ width: traceWidth, color: this.colour, alpha: traceAlpha, cap: 'round', join: 'round' });
    }
  }

  destroy(): void {
    destroyOwned(this.container);
  }
}
