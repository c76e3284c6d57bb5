import type { Graphics } from 'pixi.js';
import type { StrokePoint } from '../../document/types';
import { layDrawn, stillLook, type Drawing } from './drawnPieces';
import { tracePolyline, traceSmoothPath } from './geometry';
import type { MotionMesh } from './motionMesh';
import { KeyGate } from './redrawGates';
import { reachedCount } from './timing';

export interface TraceLook {
  readonly colour: number;
  readonly width: number;
  readonly alpha: number;
}

export type TraceShape = 'smooth' | 'polyline';

/** Strokes the line through the first `reached` points once per look, round. */
function strokeTrace(
  drawing: Drawing,
  points: readonly StrokePoint[],
  reached: number,
  looks: readonly TraceLook[],
  shape: TraceShape,
): void {
  for (const { colour, width, alpha } of looks) {
    const traced = shape === 'smooth' ? traceSmoothPath(drawing, points, reached) : tracePolyline(drawing, points.slice(0, reached));
    if (traced) drawing.stroke({ color: colour, width, alpha, cap: 'round', join: 'round' });
  }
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
    private readonly shape: TraceShape,
  ) {}

  draw(points: readonly StrokePoint[], age: number): void {
    const reached = reachedCount(points, age, this.lag);
    if (!this.gate.changed(reached)) return;
    this.graphic.clear();
    strokeTrace(this.graphic, points, reached, this.looks, this.shape);
  }

  /** Clears the line (one no longer shown); the next draw draws it again. */
  clear(): void {
    this.graphic.clear();
    this.gate = new KeyGate();
  }
}

/**
 * A reached trace laid as a still body into a motion mesh of its own: laid again only when the
 * reached count changes, so a settled line costs nothing a frame and keeps no texture.
 */
export class LaidTrace {
  private gate = new KeyGate();
  private points: readonly StrokePoint[] = [];
  private reached = 0;

  constructor(
    readonly mesh: MotionMesh,
    private readonly lag: number,
    private readonly looks: readonly TraceLook[],
    private readonly shape: TraceShape,
  ) {
    // Zoomed in past what its curves were built for, the line is laid again.
    mesh.relay = () => this.lay();
  }

  draw(points: readonly StrokePoint[], age: number): void {
    const reached = reachedCount(points, age, this.lag);
    if (!this.gate.changed(reached)) return;
    this.points = points;
    this.reached = reached;
    this.lay();
  }

  private lay(): void {
    this.mesh.begin();
    layDrawn(this.mesh, stillLook, (drawing) => strokeTrace(drawing, this.points, this.reached, this.looks, this.shape));
    this.mesh.end();
  }
}
