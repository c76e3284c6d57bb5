import type { Graphics } from 'pixi.js';
import type { StrokePoint } from '../../document/types';
import { tracePolyline, traceSmoothPath } from './geometry';
import { KeyGate } from './redrawGates';
import { reachedCount } from './timing';

export interface TraceLook {
  readonly colour: number;
  readonly width: number;
  readonly alpha: number;
}

/**
 * A line through the points reached with a lag, stroked once per look, round. It follows the
 * pointer while points arrive and is left alone once the reached count stops changing.
 */
export class ReachedTrace {
  private gate = new KeyGate();

  constructor(
    private readonly graphic: Graphics,
    private readonly lag: number,
    private readonly looks: readonly TraceLook[],
    private readonly shape: 'smooth' | 'polyline',
  ) {}

  draw(points: readonly StrokePoint[], age: number): void {
    const reached = reachedCount(points, age, this.lag);
    if (!this.gate.changed(reached)) return;
    this.graphic.clear();
    for (const { colour, width, alpha } of this.looks) {
      const traced =
        this.shape === 'smooth' ? traceSmoothPath(this.graphic, points, reached) : tracePolyline(this.graphic, points.slice(0, reached));
      if (traced) this.graphic.stroke({ color: colour, width, alpha, cap: 'round', join: 'round' });
    }
  }

  /** Clears the line (one no longer shown); the next draw draws it again. */
  clear(): void {
    this.graphic.clear();
    this.gate = new KeyGate();
  }
}
