// @vitest-environment happy-dom
import { Graphics } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { drawingFingerprint, drawnNodes } from '../brushes/kit/drawingRecord';
import { LayeredInk, PenRecord, type InkPen, type Pen } from './penRecord';

/** Every call a look makes, with styles given in full and in part. */
function draw(pen: Pen, shift = 0): void {
  pen
    .moveTo(1 + shift, 2)
    .lineTo(30, 4)
    .lineTo(12, 40)
    .stroke({ width: 3, color: 0x123456, alpha: 0.5, cap: 'round', join: 'round' });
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

/** An ink with a still pass, a pulsing pass brighter than 1, a tinted white pass and a still one again. */
function ink(pen: InkPen, pulse: number, tint: number): void {
  pen.circle(0, 0, 5).fill({ color: 0x203040, alpha: 0.9 });
  pen.layer(pulse);
  pen.moveTo(0, 0).lineTo(9, 9).stroke({ width: 2, color: 0x8a6cf0, alpha: 0.07 });
  pen.layer(1, tint);
  pen.rect(1, 1, 4, 4).fill({ color: 0xffffff });
  pen.layer();
  pen.poly([0, 0, 3, 0, 0, 3]).fill({ color: 0x102030 });
}

/** A path without the moves that draw nothing: one the graphics carries over from its last line into a shape. */
const drawingPath = (path: readonly { action: string }[]) =>
  path.filter((c, k) => c.action !== 'moveTo' || path[k + 1]?.action === 'lineTo');

/** What some graphics show, each instruction's colour and alpha as its graphics tints and fades it. */
function shown(graphics: readonly Graphics[]): string[] {
  return graphics.flatMap((g) =>
    g.visible
      ? drawnNodes(g)[0].instructions.map((i) => {
          const channel = (shift: number) => Math.round((((i.color >> shift) & 255) * ((g.tint >> shift) & 255)) / 255);
          return `${i.action} ${(channel(16) << 16) | (channel(8) << 8) | channel(0)} ${(i.alpha * g.alpha).toFixed(6)} ${JSON.stringify(drawingPath(i.path))}`;
        })
      : [],
  );
}

describe('a layered ink', () => {
  it('shows in layers what it draws whole, and draws nothing again when a layer only pulses', () => {
    const whole = new Graphics();
    const base = new Graphics();
    const layers: Graphics[] = [];
    const pen = new LayeredInk(base, () => new Graphics(), layers);
    for (const [pulse, tint] of [
      [0.4, 0xff8040],
      [1.3, 0x3080ff],
    ]) {
      const flat = new LayeredInk(whole, () => new Graphics());
      flat.begin(false);
      ink(flat, pulse, tint);
      flat.commit();
      pen.begin(true);
      ink(pen, pulse, tint);
      pen.commit();
      expect(shown([base, ...layers])).toEqual(shown([whole]));
    }
    expect(layers.length).toBe(3);
    // Within 1 another pulse and another tint touch no drawing: only alphas and tints change.
    const frame = (pulse: number, tint: number) => {
      pen.begin(true);
      ink(pen, pulse, tint);
      pen.commit();
    };
    frame(0.5, 0xff0000);
    let updates = 0;
    for (const g of [base, ...layers]) g.context.on('update', () => updates++);
    frame(0.7, 0x00ff00);
    expect([updates, layers[0].alpha, layers[1].tint]).toEqual([0, 0.7, 0x00ff00]);
    // Drawn whole again, the layers are hidden.
    pen.begin(false);
    ink(pen, 0.7, 0x00ff00);
    pen.commit();
    expect(layers.map((g) => g.visible)).toEqual([false, false, false]);
  });
});
