import { Graphics } from 'pixi.js';
import { strokeSize } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';

/** White ink; the stroke's colour layer tints it. */
const ink = { colour: 0xffffff, radiusBase: 2, radiusPressure: 10 };

/** Plain round ink that scales itself by the brush size; redrawn only when a point arrives. */
export class ColourView extends LivingView {
  private readonly ink = new Graphics();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.ink);
    this.stillLayers.add(this.ink);
  }

  protected rebuild(): void {
    const { points } = this.stroke;
    const size = strokeSize(this.stroke);
    const radius = points.map((p) => (ink.radiusBase + ink.radiusPressure * p.pressure) * size);
    const g = this.ink;
    g.clear();
    for (let i = 1; i < points.length; i++) {
      g.moveTo(points[i - 1].x, points[i - 1].y).lineTo(points[i].x, points[i].y);
      g.stroke({ color: ink.colour, width: radius[i] + radius[i - 1], cap: 'round', join: 'round' });
    }
    points.forEach((p, i) => g.circle(p.x, p.y, radius[i]));
    if (points.length > 0) g.fill(ink.colour);
  }

  protected draw(): void {}
}
