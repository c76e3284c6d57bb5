import { describe, expect, it } from 'vitest';
import { WheelZoom, worldPlacement } from './surfaceLayout';

describe('wheel zoom', () => {
  it.each([
    {
      name: 'two steps 50 ms apart in one direction zoom once',
      deltas: [
        [-100, 0],
        [-100, 50],
      ],
      steps: [1, 0],
    },
    {
      name: 'opposite directions zoom twice',
      deltas: [
        [-100, 0],
        [100, 50],
      ],
      steps: [1, -1],
    },
    {
      name: 'a step after 80 ms zooms again',
      deltas: [
        [100, 0],
        [100, 80],
      ],
      steps: [-1, -1],
    },
    {
      name: 'a burst counts from its last event',
      deltas: [
        [100, 0],
        [100, 60],
        [100, 120],
      ],
      steps: [-1, 0, 0],
    },
    { name: 'no vertical delta does nothing', deltas: [[0, 0]], steps: [0] },
  ])('$name', ({ deltas, steps }) => {
    const wheel = new WheelZoom();
    expect(deltas.map(([delta, at]) => wheel.step(delta, at))).toEqual(steps);
  });
});

describe('world placement', () => {
  it('fits the document into the canvas, centred, scaled by the zoom and shifted by the pan', () => {
    expect(worldPlacement({ width: 1000, height: 500 }, { width: 500, height: 500 }, 1, 0)).toEqual({ scale: 1, x: 250, y: 0, pan: 0 });
    expect(worldPlacement({ width: 1000, height: 500 }, { width: 500, height: 500 }, 2, 10)).toEqual({ scale: 2, x: 20, y: -250, pan: 20 });
  });
});
