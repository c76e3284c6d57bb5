// Scenery drawn by the kit's motion program: pieces laid once, moved by the scene's clock.
import { MotionClock } from '../../brushes/kit/motionProgram';
import { MotionMesh, type MotionShape } from '../../brushes/kit/motionMesh';
import { onePart } from '../eraseTargets';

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
