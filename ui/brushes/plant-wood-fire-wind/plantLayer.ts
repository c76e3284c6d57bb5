import { GraphicsContext } from 'pixi.js';
import { layDrawing } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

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

  /**
   * Lays what `draw` draws, from an untransformed drawing, moving by `look`, each vertex's push
   * weighted by `weigh` where given.
   */
  part(look: MotionLook, draw: (g: GraphicsContext) => void, tint = 0xffffff, alpha = 1, weigh?: (x: number, y: number) => number): void {
    const g = this.drawing.clear();
    draw(g);
    layDrawing(this.mesh, g, look, tint, alpha, weigh);
  }

  end(): void {
    this.mesh.end();
  }

  destroy(): void {
    this.drawing.destroy();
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
