import { describe, expect, it } from 'vitest';
import { handwritingSamples } from '../../tests/fixtures/handwriting';
import { fastPlan, plainPlan, recogniseLetterBy } from './recogniseLetter';
import { RecogniserWarmup, type SliceScheduler } from './recogniserWarmup';

describe('the recogniser warm-up', () => {
  it('makes everything in slices of idle time, at least a piece a slice, once however often started', () => {
    const queued: ((until: number) => void)[] = [];
    const schedule: SliceScheduler = (slice) => queued.push(slice);
    let clock = 0;
    // Every piece takes a millisecond on this clock; a slice has three.
    const warmup = new RecogniserWarmup(schedule, () => ++clock);
    warmup.start();
    warmup.start();
    expect(queued.length).toBe(1);
    let slices = 0;
    while (queued.length > 0) {
      expect(queued.length).toBe(1);
      const slice = queued.pop()!;
      const before = clock;
      slice(clock + 3);
      expect(clock - before).toBeGreaterThanOrEqual(1);
      expect(clock - before).toBeLessThanOrEqual(4);
      slices++;
      if (!warmup.ready) expect(queued.length).toBe(1);
    }
    expect(warmup.ready).toBe(true);
    expect(slices).toBeGreaterThan(100);
    // A finished warm-up never starts again, and the answers stay those of the plain search.
    warmup.start();
    expect(queued.length).toBe(0);
    for (const { strokes } of handwritingSamples(1).slice(0, 40))
      expect(recogniseLetterBy(fastPlan, strokes)).toEqual(recogniseLetterBy(plainPlan, strokes));
  });
});
