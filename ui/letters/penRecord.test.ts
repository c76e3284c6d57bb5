// @vitest-environment happy-dom
import { Graphics } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { drawingFingerprint } from '../brushes/kit/drawingRecord';
import { PenRecord, type Pen } from './penRecord';

/** Every call a look makes, with styles given in full and in part. */
function draw(pen: Pen, shift = 0): void {
  pen.moveTo(1 + shift, 2).lineTo(30, 4).lineTo(12, 40).stroke({ width: 3, color: 0x123456, alpha: 0.5, cap: 'round', join: 'round' });
  pen.circle(5, 6, 7).fill({ color: 0xff0000 });
  pen.rect(1, 2, 3, 4).fill({ color: 0x00ff00, alpha: 0.25 });
  pen.poly([0, 0, 10, 0, 5, 8]).stroke({ width: 1.5, color: 0xffffff });
}

describe('a pen record', () => {
  it('draws what the graphics would have drawn, and leaves an unchanged drawing alone', () => {
    const direct = new Graphics();
    draw(direct);
    const recorded = new Graphics();
    let updates = 0;
    recorded.context.on('update', () => updates++);
    const pen = new PenRecord();
    const frame = (shift: number) => {
      pen.begin();
      draw(pen, shift);
      return pen.commit(recorded);
    };
    expect(frame(0)).toBe(true);
    expect(drawingFingerprint(recorded)).toBe(drawingFingerprint(direct));
    const drawnUpdates = updates;
    expect([frame(0), frame(0), updates]).toEqual([false, false, drawnUpdates]);
    expect(frame(2)).toBe(true);
    expect(updates).toBeGreaterThan(drawnUpdates);
    // Nothing drawn clears what was there once, and then nothing happens.
    pen.begin();
    expect(pen.commit(recorded)).toBe(true);
    expect(recorded.context.instructions.length).toBe(0);
    pen.begin();
    expect(pen.commit(recorded)).toBe(false);
  });
});
