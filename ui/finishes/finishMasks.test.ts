// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { PaintEntry, PaintTouch, SurfaceChannel } from '../document/types';
import { ColourCanvas, FinishMasks, maskSide } from './finishMasks';

/** Every 2-D drawing call, by canvas: stamps laid, cut out and fills. */
const drawn = new Map<HTMLCanvasElement, { stamps: number; cuts: number; fills: string[] }>();

beforeEach(() => {
  drawn.clear();
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement) {
    const canvas = this;
    const log = { stamps: 0, cuts: 0, fills: [] as string[] };
    drawn.set(canvas, log);
    const context = {
      canvas,
      globalCompositeOperation: 'source-over',
      fillStyle: '',
      drawImage() {
        if (context.globalCompositeOperation === 'destination-out') log.cuts++;
        else log.stamps++;
      },
      fillRect() {
        log.fills.push(String(context.fillStyle));
      },
      clearRect() {},
      createRadialGradient: () => ({ addColorStop() {} }),
    };
    return context as unknown as CanvasRenderingContext2D;
  } as never);
});

const touches = (n: number): PaintTouch[] => Array.from({ length: n }, (_, i) => ({ x: 0.1 + 0.02 * i, y: 0.5, rx: 0.1, ry: 0.1 }));
const stampsOf = (size: { width: number }) =>
  [...drawn].filter(([canvas]) => canvas.width === size.width).reduce((n, [, log]) => n + log.stamps, 0);

describe('FinishMasks', () => {
  it('sizes masks to the next power of two from 64 to 1024', () => {
    expect([1, 64, 65, 300, 1024, 5000].map(maskSide)).toEqual([64, 64, 128, 512, 1024, 1024]);
  });

  it('gives a whole base a plain white texture and no canvas, an empty channel nothing', () => {
    const masks = new FinishMasks();
    expect(masks.sync({ base: 'gold' }, 300, 200)).toEqual([{ finish: 'gold', texture: expect.anything(), whole: true }]);
    expect(masks.canvases).toBe(0);
    expect(masks.sync(undefined, 300, 200)).toEqual([]);
  });

  it('keeps one mask per finish, the base first, and cuts later paint out of the others', () => {
    const masks = new FinishMasks();
    const silver: PaintEntry = { finish: 'silver', points: touches(3) };
    const entries = masks.sync({ base: 'gold', paint: [silver] }, 300, 200);
    expect(entries.map((e) => [e.finish, e.whole])).toEqual([
      ['gold', false],
      ['silver', false],
    ]);
    const logs = [...drawn].filter(([canvas]) => canvas.width === 512).map(([, log]) => log);
    expect(logs[0].fills).toEqual(['#ffffff']);
    expect(logs[0].cuts).toBe(logs[1].stamps);
  });

  it('stamps only the new touches of a growing entry, and redraws when an earlier entry changes', () => {
    const masks = new FinishMasks();
    const points = touches(2);
    const channel = (paint: PaintEntry[]): SurfaceChannel => ({ paint });
    masks.sync(channel([{ finish: 'silver', points }]), 300, 200);
    const first = stampsOf({ width: 512 });
    points.push(...touches(4).slice(2));
    masks.sync(channel([{ finish: 'silver', points }]), 300, 200);
    const grown = stampsOf({ width: 512 });
    expect(grown - first).toBeGreaterThan(0);
    expect(grown - first).toBeLessThan(first * 3);
    masks.sync(channel([{ finish: 'silver', points }]), 300, 200);
    expect(stampsOf({ width: 512 })).toBe(grown);
    // A new points list for the same entry: everything again from the base.
    masks.sync(channel([{ finish: 'silver', points: [...points] }]), 300, 200);
    expect(stampsOf({ width: 512 }) - grown).toBeGreaterThan(grown - first);
  });

  it('grows its masks with the node on screen and keeps them when it shrinks', () => {
    const masks = new FinishMasks();
    const channel = { paint: [{ finish: 'silver', points: touches(2) }] };
    masks.sync(channel, 100, 100);
    masks.sync(channel, 700, 100);
    const sizes = () => [...drawn.keys()].filter((c) => c.width > 0).map((c) => [c.width, c.height]);
    expect(sizes()).toEqual([[1024, 128]]);
    masks.sync(channel, 50, 50);
    expect(sizes()).toEqual([[1024, 128]]);
  });
});

describe('ColourCanvas', () => {
  it('holds a base alone as one pixel of its colour and style code', () => {
    const canvas = new ColourCanvas();
    const entry = canvas.sync({ base: 'colour-336699-metallic' }, 300, 200);
    expect(entry?.whole).toBe(true);
    const fills = [...drawn].filter(([c]) => c.width === 1).map(([, log]) => log.fills);
    expect(fills).toEqual([['#336699'], ['#ff0000']]);
  });

  it('paints colour finishes onto the pigment and style canvases', () => {
    const canvas = new ColourCanvas();
    const entry = canvas.sync({ paint: [{ finish: 'colour-ff0000-glossy', points: touches(1) }] }, 300, 200);
    expect(entry?.whole).toBe(false);
    expect(stampsOf({ width: 512 })).toBe(2);
  });
});
