// Scenery drawn by the kit's motion program: pieces laid once, moved by the scene's clock.
import type { GraphicsContext } from 'pixi.js';
import { layDrawing } from '../../brushes/kit/drawnPieces';
import { MotionClock } from '../../brushes/kit/motionProgram';
import { MotionMesh, type MotionShape } from '../../brushes/kit/motionMesh';
import { onePart } from '../eraseTargets';
import { tau } from './behaviourKit';

/**
 * A motion mesh with a clock of its own, one part standing where a behaviour's graphics stood:
 * a behaviour lays its pieces when what they show changes and calls `tick` every update, which
 * writes the time and nothing else. The clock goes with the mesh.
 */
export function sceneMotionMesh(shape: MotionShape | null): MotionMesh & { tick(t: number, frozen: boolean): void } {
  const clock = new MotionClock();
  const mesh = onePart(Object.assign(new MotionMesh(shape, clock), { tick: (t: number, frozen: boolean) => clock.set(t, frozen) }));
  mesh.on('destroyed', () => clock.destroy());
  return mesh;
}

/**
 * Pieces of shapes that keep their shapes but move: each laid once from a drawing about its own
 * origin (its fills and strokes in their colours, as PixiJS builds them), and placed a frame by
 * a position, a scale and a turn written into the mesh's positions, uploaded once before the next
 * render; never triangulated again. Painter's order is the order the pieces were added.
 */
export class PlacedPieces {
  readonly mesh = sceneMotionMesh(null);
  /** Per piece: its first vertex and its vertices' offsets about its origin. */
  private readonly pieces: { readonly first: number; readonly offsets: Float32Array }[] = [];
  private readonly positions: Float32Array;
  private moved = false;

  constructor(drawings: readonly GraphicsContext[]) {
    const { mesh } = this;
    mesh.begin();
    let first = 0;
    for (const drawing of drawings) {
      layDrawing(mesh, drawing);
      const laid = mesh.laid().aPosition;
      this.pieces.push({ first, offsets: laid.slice(2 * first) });
      first = laid.length / 2;
    }
    mesh.end();
    this.positions = mesh.laid().aPosition;
    mesh.onRender = () => {
      if (!this.moved) return;
      this.moved = false;
      mesh.geometry.getBuffer('aPosition').update();
    };
  }

  /** Places piece `piece` with its origin at (x, y), scaled by `scale` and turned by `turn` radians. */
  place(piece: number, x: number, y: number, scale = 1, turn = 0): void {
    const { first, offsets } = this.pieces[piece];
    const [c, s] = [scale * Math.cos(turn), scale * Math.sin(turn)];
    const p = this.positions;
    for (let k = 0; k < offsets.length; k += 2) {
      p[2 * first + k] = x + c * offsets[k] - s * offsets[k + 1];
      p[2 * first + k + 1] = y + s * offsets[k] + c * offsets[k + 1];
    }
    this.moved = true;
  }
}

/**
 * Draws a disc as a polygon of a quarter of the sides PixiJS gives a circle of its radius (still
 * within a tenth of a pixel of it at the sizes scenery draws): fewer vertices to place a frame.
 */
export function placedDisc(drawing: GraphicsContext, x: number, y: number, r: number): GraphicsContext {
  const sides = Math.max(8, 2 * Math.ceil(2.3 * Math.sqrt(2 * r)));
  const points: number[] = [];
  for (let k = 0; k < sides; k++) points.push(x + r * Math.cos((tau * k) / sides), y + r * Math.sin((tau * k) / sides));
  return drawing.poly(points);
}
