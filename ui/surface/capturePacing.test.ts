// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { CapturePacing, warmTwin } from './capturePacing';

/** Screen frames at the given times; what drew in each: t (twin), s (screen), ts (both). */
function run(times: number[], twinCostMs = 0) {
  let clock = 0;
  let twin = false;
  const pacing = new CapturePacing(() => {
    twin = true;
    clock += twinCostMs;
  });
  return times.map((time) => {
    clock = Math.max(clock, time);
    twin = false;
    pacing.step(clock);
    return `${twin ? 't' : ''}${pacing.screenMayDraw(clock) ? 's' : ''}`;
  });
}

describe('capture pacing', () => {
  it('draws the twin every other frame of a 60 Hz screen and the screen in between', () => {
    const frames = Array.from({ length: 8 }, (_, k) => k * (1000 / 60));
    // The screen that has not drawn yet draws beside the first twin frame.
    expect(run(frames)).toEqual(['ts', 's', 't', 's', 't', 's', 't', 's']);
  });

  it('gives a slow twin every frame and lets the screen draw twice a second', () => {
    // Each twin frame takes 120 ms: the next screen frame finds it due again.
    const frames = Array.from({ length: 12 }, (_, k) => k * 16);
    const drawn = run(frames, 120);
    expect(drawn.every((d) => d.startsWith('t'))).toBe(true);
    // The clock reaches 1440 ms: the screen draws at its start and twice more.
    expect(drawn.filter((d) => d.endsWith('s')).length).toBe(3);
  });
});

describe('warming a twin', () => {
  it.each([
    ['stops at the first quick frame', [900, 1000, 20, 20], 3],
    ['gives up after six slow frames', [300, 300, 300, 300, 300, 300, 300], 6],
    ['gives up after five seconds', [2600, 2600, 2600], 2],
  ])('%s', async (_, costs, frames) => {
    let clock = 0;
    let drawn = 0;
    await warmTwin(
      () => (clock += costs[drawn++]),
      () => clock,
    );
    expect(drawn).toBe(frames);
  });
});
