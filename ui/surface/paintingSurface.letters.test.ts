// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { wrappedBrushRegistry } from '../brushes/registry';
import { letterReadingOf } from '../letters/inscriptionReader';
import { letterParts } from '../letters/letterParts';
import { type SoundEngine } from './collaborators';
import { silentSound } from './quietParts';
import type { PaintingSurface } from './paintingSurface';
import { bareSurface } from './testSurface';

function pointer(x: number, y: number) {
  const base = {
    clientX: x,
    clientY: y,
    pointerId: 1,
    pointerType: 'mouse',
    pressure: 0,
    button: 0,
    timeStamp: 0,
    preventDefault: () => {},
  };
  return { ...base, getCoalescedEvents: () => [] } as unknown as PointerEvent;
}

function letterSurface() {
  const formed: string[] = [];
  const sound: SoundEngine = {
    ...silentSound,
    formed: (_world, material, confidence, seed) => formed.push(`${material} ${confidence.toFixed(2)} ${seed}`),
  };
  const bare = bareSurface({ sound, registry: wrappedBrushRegistry, letters: letterParts });
  const { surface, clock, frame } = bare;
  /** A stroke from one point to another, 12 moves 16 ms apart, then a short pause. */
  const drag = (from: [number, number], to: [number, number]) => {
    surface['input'].pointerDown(pointer(...from));
    for (let k = 1; k <= 12; k++) {
      clock.now += 16;
      surface['input'].pointerMove(pointer(from[0] + ((to[0] - from[0]) * k) / 12, from[1] + ((to[1] - from[1]) * k) / 12));
      frame(0);
    }
    surface['input'].pointerUp(pointer(...to));
    clock.now += 200;
  };
  const writeH = (x: number) => {
    drag([x, 100], [x, 220]);
    drag([x + 80, 100], [x + 80, 220]);
    drag([x, 160], [x + 80, 160]);
  };
  return { ...bare, formed, drag, writeH };
}

const readings = (surface: PaintingSurface) => surface.engine.strokes.map(letterReadingOf);

describe('letters on the painting surface', () => {
  it('gives the strokes of one letter one seed, reads it and chimes once when it forms', () => {
    const { surface, frame, clock, formed, writeH } = letterSurface();
    surface.setMaterial('text-h');
    writeH(100);
    const seeds = surface.engine.strokes.map((stroke) => stroke.seed);
    expect(new Set(seeds).size).toBe(1);
    frame();
    const [first] = readings(surface);
    expect([first?.letter, first?.count]).toEqual(['H', 3]);
    clock.now = first!.settles - 1;
    frame(0);
    expect(formed).toEqual([]);
    for (let k = 0; k < 5; k++) frame();
    expect(formed).toEqual([`text-h ${first!.confidence.toFixed(2)} ${seeds[0]}`]);
  });

  it('starts a new letter after another brush, and forgets readings while prediction is off', () => {
    const { surface, frame, drag } = letterSurface();
    surface.setMaterial('text-a');
    drag([100, 100], [100, 220]);
    surface.setMaterial('text-b');
    surface.setMaterial('text-a');
    // Beside the first stroke, where the same brush would have continued its letter.
    drag([112, 100], [112, 220]);
    const [stem, next] = surface.engine.strokes;
    expect(stem.seed).not.toBe(next.seed);
    frame();
    expect(readings(surface).every(Boolean)).toBe(true);
    surface.setTextPrediction(false);
    frame();
    expect(readings(surface)).toEqual([undefined, undefined]);
    surface.setTextPrediction(true);
    frame();
    expect(readings(surface).every(Boolean)).toBe(true);
  });

  it('reads letters again after undo and redo, and draws them with the letter view', () => {
    const { surface, frame, writeH } = letterSurface();
    surface.setMaterial('text-c');
    writeH(100);
    frame();
    expect(readings(surface)[0]?.letter).toBe('H');
    surface.undo();
    surface.redo();
    frame();
    expect(readings(surface).map((r) => r?.index)).toEqual([0, 1, 2]);
    const view = surface['tree'].views!.get(surface.engine.strokes[0].id)!;
    expect(view.container.label).toBe('letter');
  });
});
