// @vitest-environment happy-dom
import { createBehaviour } from '../behaviourRegistry';
import { describe, expect, it } from 'vitest';
import { straightPath, strokeOf } from '../../../tests/fixtures/strokes';
import type { StrokeRecord } from '../../document/types';
import { builtInWorlds } from '../builtInWorlds';
import { WorldScene } from '../worldScene';

/** The answers a built world gives a painting on the design canvas after `seconds` of world time. */
function answersTo(world: string, strokes: readonly StrokeRecord[], seconds = 1): number {
  const scene = new WorldScene(builtInWorlds[world], createBehaviour);
  scene.layout(1280, 720, 1280, 720);
  for (let t = 0; t <= seconds; t += 0.5) scene.update(t, false, strokes);
  const answers = scene.answers();
  scene.destroy();
  return answers;
}

/** `count` strokes of one material across the design canvas from x0 to x1 at height y. */
const strokes = (material: string, count: number, x0: number, x1: number, y: number) =>
  Array.from({ length: count }, (_, i) => strokeOf(material, straightPath(x0, x1, y + i, 8), { id: i + 1 }));

describe('built worlds answer the painting', () => {
  it('the valley answers any stroke with its sun rays, and water on the lake with its glints too', () => {
    expect(answersTo('valley', [])).toBe(0);
    // The sun rays wake to any stroke; the glints need the water of about five strokes.
    expect(answersTo('valley', strokes('campfire', 6, 560, 720, 452))).toBe(1);
    expect(answersTo('valley', strokes('lake', 1, 560, 720, 452))).toBe(1);
    expect(answersTo('valley', strokes('lake', 6, 560, 720, 452))).toBe(13);
  });

  it('the meadow warms with fire but its warm light never answers', () => {
    const scene = new WorldScene(builtInWorlds.meadow, createBehaviour);
    scene.layout(1280, 720, 1280, 720);
    const warm = scene.live.find((live) => live.wake?.kinds.includes('fire'));
    scene.update(0, false, []);
    const cold = warm?.node.alpha ?? 0;
    scene.update(0.5, false, strokes('campfire', 6, 560, 720, 432));
    expect(warm?.node.alpha).toBeGreaterThan(cold + 0.1);
    expect(scene.answered).toBe(0);
    scene.destroy();
  });

  it('the harbour draws a boat toward a fire painted near it within about ten world seconds', () => {
    const scene = new WorldScene(builtInWorlds.dusk, createBehaviour);
    scene.layout(1280, 720, 1280, 720);
    const boat = scene.targets().find((target) => target.id === 'boat-0')?.node;
    expect(boat).toBeDefined();
    scene.update(0, false, []);
    const fireX = boat!.x - 180;
    const fire = strokes('campfire', 1, fireX - 20, fireX + 20, boat!.y);
    const distance = () => Math.abs(boat!.x - fireX);
    const before = distance();
    for (let t = 0.1; t <= 10; t += 0.1) scene.update(t, false, fire);
    expect(distance()).toBeLessThan(before - 20);
    expect(scene.answers()).toBeGreaterThanOrEqual(1);
    scene.destroy();
  });
});
