import { describe, expect, it } from 'vitest';
import { readWorld, readWorldSteps } from './worldFile';

const world = (strokes: number) => ({
  version: 2,
  width: 800,
  height: 600,
  world: 'reef',
  strokes: Array.from({ length: strokes }, (_, i) => ({
    material: 'vine',
    seed: i,
    points: [{ x: i, y: 1, time: 0, pressure: 0.5, speed: 0, distance: 0 }],
  })),
});

describe('reading a world in steps', () => {
  it('pauses every few hundred strokes and ends with what readWorld reads', () => {
    const steps = readWorldSteps(world(1000), 5);
    let pauses = 0;
    let step = steps.next();
    while (!step.done) {
      pauses += 1;
      step = steps.next();
    }
    expect(pauses).toBe(4);
    expect(step.value).toEqual(readWorld(world(1000), 5));
  });

  it('refuses at the first bad stroke, as readWorld does', () => {
    const file = world(600);
    (file.strokes[550] as { seed: number }).seed = -1;
    const steps = readWorldSteps(file, 0);
    let step = steps.next();
    while (!step.done) step = steps.next();
    expect(step.value).toBeNull();
  });
});
