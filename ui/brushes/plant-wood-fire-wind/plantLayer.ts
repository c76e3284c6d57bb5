import { GraphicsContext, type Matrix } from 'pixi.js';
import type { StrokePoint } from '../../document/types';
import { layDrawing, stillLook } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

/** How a part is shown. */
export interface PartOptions {
  /** Tinted and faded as a graphic would be. */
  readonly tint?: number;
  readonly alpha?: number;
  /** Each vertex's push weighted by where it lies (1 without). */
  readonly weigh?: (x: number, y: number) => number;
  /** Placed as a graphic in a container so placed: its lines scaled with it. */
  readonly placement?: Matrix;
}

/**
 * A view's plants laid into one motion mesh: each part is drawn with the Graphics calls into one
 * scratch drawing and laid in a look of its own (still soil, a stem swaying about its root),
 * tinted and faded as a graphic would be. The view lays them when they grow or their stroke,
 * wetness or wind changes; the kit's program sways them between, so a plant at rest costs a
 * uniform write.
 */
export class PlantLayer {
  private readonly drawing = new GraphicsContext();
  private readonly laid = new ValuesGate();
  /** The last frame asked with growing plants. */
  private wasGrowing = false;

  /** `lay` lays every part as they now stand (also when the curves are built for a larger scale). */
  constructor(
    readonly mesh: MotionMesh,
    lay: () => void,
  ) {
    mesh.relay = lay;
    // The scratch drawing goes with the mesh.
    mesh.once('destroyed', () => this.drawing.destroy());
  }

  /**
   * Whether the plants are due to be laid: every frame while they grow and once after, when
   * `changed`, and when any of the values (a point count, the motion setting) differs from the last.
   */
  due(growing: boolean, changed: boolean, a: number | boolean, b: number | boolean = 0, c: number | boolean = 0): boolean {
    const was = this.wasGrowing;
    this.wasGrowing = growing;
    return this.laid.changed(a, b, c) || growing || was || changed;
  }

  begin(): void {
    this.mesh.begin();
  }

  /** Lays what `draw` draws, from an untransformed drawing, moving by `look`, shown as `options` say. */
  part(look: MotionLook, draw: (g: GraphicsContext) => void, options: PartOptions = {}): void {
    const g = this.drawing.clear();
    draw(g);
    layDrawing(this.mesh, g, look, options.tint, options.alpha, options.weigh, options.placement);
  }

  /** Lays a still line through the stroke's points (none for a single point). */
  path(points: readonly StrokePoint[], colour: number, width: number, alpha: number): void {
    if (points.length < 2) return;
    this.part(stillLook, (g) => {
      g.moveTo(points[0].x, points[0].y);
      for (let i = 1; i < points.length; i++) g.lineTo(points[i].x, points[i].y);
      g.stroke({ color: colour, width, alpha, cap: 'round', join: 'round' });
    });
  }

  end(): void {
    this.mesh.end();
  }
}

/**
 * Per plant, the wetness shown (eased toward the ground's by the view) and the wind laid at its
 * root (the field before its gusts, which the program gusts), and the wetness step and wind its
 * plant was laid with: plants are laid again only when a step or a wind changes.
 */
export class PlantWeather {
  /** Per plant, the wetness shown. */
  readonly wetness: number[] = [];
  private readonly steps: number[] = [];
  private readonly winds: { x: number; y: number }[] = [];

  constructor(private readonly wetSteps: number) {}

  /** Takes `count` plants: the first `kept` keep their wetness, the others start at `start`. */
  rebuild(count: number, kept: number, start: (index: number) => number = () => 0): void {
    this.wetness.length = Math.min(kept, count, this.wetness.length);
    for (let i = this.wetness.length; i < count; i++) this.wetness.push(start(i));
    this.steps.length = count;
    this.steps.fill(Number.NaN);
    this.winds.length = 0;
    for (let i = 0; i < count; i++) this.winds.push({ x: Number.NaN, y: Number.NaN });
  }

  /** Takes plant `i`'s wetness and wind this frame: true when its step or wind differs from those laid. */
  take(i: number, wetness: number, wind: { readonly x: number; readonly y: number }): boolean {
    this.wetness[i] = wetness;
    const step = Math.round(this.wetSteps * wetness);
    const laid = this.winds[i];
    const changed = step !== this.steps[i] || wind.x !== laid.x || wind.y !== laid.y;
    this.steps[i] = step;
    laid.x = wind.x;
    laid.y = wind.y;
    return changed;
  }

  /**
   * Takes every plant's wetness, `ease`d from its last toward the ground's, and the wind at its
   * root: true when any step or wind differs from those laid.
   */
  takeAll(
    roots: readonly { readonly x: number; readonly y: number }[],
    ease: (wetness: number, x: number, y: number) => number,
    wind: (x: number, y: number) => { readonly x: number; readonly y: number },
  ): boolean {
    let changed = false;
    for (let i = 0; i < roots.length; i++) {
      const { x, y } = roots[i];
      changed = this.take(i, ease(this.wetness[i], x, y), wind(x, y)) || changed;
    }
    return changed;
  }

  /** The wetness plant `i` is laid with, in steps. */
  wet(i: number): number {
    return this.steps[i] / this.wetSteps;
  }

  /** The wind plant `i` is laid with. */
  wind(i: number): { readonly x: number; readonly y: number } {
    return this.winds[i];
  }
}

/**
 * Places what is drawn next as a child placed at (x, y), turned, scaled and skewed along x as a
 * container would place it within the drawing's current placement.
 */
export function place(g: GraphicsContext, x: number, y: number, rotation = 0, scaleX = 1, scaleY = scaleX, skewX = 0): GraphicsContext {
  return g.transform(
    Math.cos(rotation) * scaleX,
    Math.sin(rotation) * scaleX,
    -Math.sin(rotation - skewX) * scaleY,
    Math.cos(rotation - skewX) * scaleY,
    x,
    y,
  );
}

/**
 * A stalk's sway: its top swings `reach` px aside by the sum of two sines (the second `swing`),
 * each vertex by its height above the root; upright and shown while time stands still.
 */
export function swayAside(reach: number, rate: number, phase: number, swing?: readonly [number, number, number]): MotionLook {
  return { motion: 'sway', rate, phase, move: [reach, 0], swing, still: 1 };
}

/** The weight of a vertex of a stalk standing from a root at `rootY` to `height` above it: its share of the height. */
export const heightShare = (rootY: number, height: number) => (_x: number, y: number) => (rootY - y) / Math.max(0.001, height);

/**
 * A sway about a root at (x, y): `turn` radians at the wave's crest, at `rate` a second from
 * `phase`; standing upright and shown while time stands still.
 */
export function swayAbout(
  x: number,
  y: number,
  turn: number,
  rate: number,
  phase: number,
  swing?: readonly [number, number, number],
): MotionLook {
  return { motion: 'sway', rate, phase, move: [turn, 0], pivot: [x, y], swing, still: 1 };
}
