import { Texture } from 'pixi.js';
import { colourNumber, finishColour, finishPaintStyle } from '../document/colours';
import { isColourFinish } from '../document/materialIds';
import type { PaintEntry, PaintStyle, PaintTouch, SurfaceChannel } from '../document/types';
import { stampDisc, stampPaintPath } from './finishStamps';

/** Channel canvases are a power of two a side within these bounds. */
export const maskSizes = { min: 64, max: 1024 } as const;

/** The paint style of each pixel of a colour channel, as its style canvas stores it. */
export const paintStyleCode: Readonly<Record<PaintStyle, string>> = {
  matte: '#000000',
  metallic: '#ff0000',
  pastel: '#00ff00',
  glossy: '#0000ff',
};

/** Opaque white to this share of its radius: the stamp a painted finish lays down. */
const finishStampSolid = 0.78;

let finishStamp: HTMLCanvasElement | undefined;
const theStamp = () => (finishStamp ??= stampDisc(finishStampSolid));

/** The next power of two of an on-screen size, within the mask sizes. */
export function maskSide(pixels: number): number {
  const side = 2 ** Math.ceil(Math.log2(Math.max(1, pixels)));
  return Math.min(maskSizes.max, Math.max(maskSizes.min, side));
}

/** One finish of a channel as the filter draws it: its mask, or a whole finish on a plain white texture. */
export interface MaskEntry {
  readonly finish: string;
  readonly texture: Texture;
  readonly whole: boolean;
}

interface Stamped {
  readonly entry: PaintEntry;
  readonly points: readonly PaintTouch[];
  readonly count: number;
  readonly last: PaintTouch;
}

const sameTouch = (a: PaintTouch | undefined, b: PaintTouch) =>
  a !== undefined && a.x === b.x && a.y === b.y && a.rx === b.rx && a.ry === b.ry;

/**
 * Which paint is already on the canvases: when the base, the size and every remembered entry still hold
 * (only the last may have grown), the index to go on from and the touch to go on from in it; else null.
 */
function resumeAt(stamped: readonly Stamped[], paint: readonly PaintEntry[]): { entry: number; touch: number } | null {
  if (stamped.length > paint.length) return null;
  for (let i = 0; i < stamped.length; i++) {
    const { entry, points, count, last } = stamped[i];
    const now = paint[i];
    if (now.finish !== entry.finish || now.points !== points || now.points.length < count || !sameTouch(now.points[count - 1], last))
      return null;
    if (i < stamped.length - 1 && now.points.length !== count) return null;
  }
  const lastIndex = stamped.length - 1;
  return lastIndex < 0 ? { entry: 0, touch: 0 } : { entry: lastIndex, touch: stamped[lastIndex].count };
}

/** A drawing canvas with its texture. */
class PaintCanvas {
  readonly canvas = document.createElement('canvas');
  readonly context: CanvasRenderingContext2D;
  readonly texture: Texture;

  constructor(width: number, height: number) {
    this.canvas.width = width;
    this.canvas.height = height;
    this.context = this.canvas.getContext('2d')!;
    this.texture = Texture.from(this.canvas);
  }

  /** Clears it, at a new size when that differs. */
  clear(width: number, height: number): void {
    if (width !== this.canvas.width || height !== this.canvas.height) this.texture.source.resize(width, height, 1);
    this.context.globalCompositeOperation = 'source-over';
    this.context.clearRect(0, 0, width, height);
  }

  fill(style: string): void {
    this.context.globalCompositeOperation = 'source-over';
    this.context.fillStyle = style;
    this.context.fillRect(0, 0, this.canvas.width, this.canvas.height);
  }

  upload(): void {
    this.texture.source.update();
  }

  destroy(): void {
    this.texture.destroy(true);
    this.canvas.width = this.canvas.height = 0;
  }
}

/** What a channel's canvases hold: the base and size they were drawn for and the paint stamped on them. */
abstract class ChannelCanvases {
  protected width = 0;
  protected height = 0;
  protected base: string | undefined;
  protected stamped: Stamped[] = [];
  /** Canvases drawn since the last upload. */
  protected dirty = false;

  /** Brings the canvases up to the channel's paint at `width` x `height` on screen; true when something was drawn. */
  protected paintTo(channel: SurfaceChannel, width: number, height: number): void {
    const paint = channel.paint ?? [];
    const w = Math.max(this.width, maskSide(width));
    const h = Math.max(this.height, maskSide(height));
    const resume = channel.base === this.base && w === this.width && h === this.height ? resumeAt(this.stamped, paint) : null;
    let from = resume ?? { entry: 0, touch: 0 };
    if (!resume) {
      this.width = w;
      this.height = h;
      this.base = channel.base;
      this.stamped = [];
      this.redrawBase(w, h);
      this.dirty = true;
      from = { entry: 0, touch: 0 };
    }
    for (let i = from.entry; i < paint.length; i++) {
      const entry = paint[i];
      const start = i === from.entry ? from.touch : 0;
      if (start < entry.points.length) {
        this.stampEntry(entry, start);
        this.dirty = true;
      }
      const stamped = { entry, points: entry.points, count: entry.points.length, last: entry.points[entry.points.length - 1] };
      if (i < this.stamped.length) this.stamped[i] = stamped;
      else this.stamped.push(stamped);
    }
  }

  /** Clears the canvases (made anew at `width` x `height`) and lays the base. */
  protected abstract redrawBase(width: number, height: number): void;
  protected abstract stampEntry(entry: PaintEntry, from: number): void;

  /** Forgets all paint: the next paint starts from fresh canvases. */
  protected reset(): void {
    this.width = this.height = 0;
    this.base = undefined;
    this.stamped = [];
  }

  protected stampWith(touches: readonly PaintTouch[], from: number, draw: (x: number, y: number, w: number, h: number) => void): void {
    stampPaintPath(touches, this.width, this.height, from, (x, y, rx, ry) => draw(x - rx, y - ry, 2 * rx, 2 * ry));
  }
}

const whole = (finish: string): MaskEntry => ({ finish, texture: Texture.WHITE, whole: true });

/** The masks of a material, texture or erasure channel: one canvas per finish, later paint replacing earlier. */
export class FinishMasks extends ChannelCanvases {
  private masks = new Map<string, PaintCanvas>();

  /** The channel's entries: its masks in the order first made, a whole base alone on white, nothing when empty. */
  sync(channel: SurfaceChannel | undefined, width: number, height: number): readonly MaskEntry[] {
    if (!channel || (!channel.base && !channel.paint?.length)) {
      this.clear();
      return [];
    }
    if (!channel.paint?.length) {
      this.clear();
      return [whole(channel.base!)];
    }
    this.keepOnly(channel);
    this.paintTo(channel, width, height);
    if (this.dirty) for (const mask of this.masks.values()) mask.upload();
    this.dirty = false;
    return [...this.masks].map(([finish, mask]) => ({ finish, texture: mask.texture, whole: false }));
  }

  /** How many mask canvases the channel holds. */
  get canvases(): number {
    return this.masks.size;
  }

  protected redrawBase(width: number, height: number): void {
    for (const mask of this.masks.values()) mask.clear(width, height);
    if (this.base) this.maskOf(this.base, width, height).fill('#ffffff');
  }

  /** Drops the masks of finishes the channel no longer uses. */
  private keepOnly(channel: SurfaceChannel): void {
    const used = new Set([channel.base, ...(channel.paint ?? []).map((entry) => entry.finish)]);
    for (const [finish, mask] of this.masks) {
      if (used.has(finish)) continue;
      mask.destroy();
      this.masks.delete(finish);
    }
  }

  protected stampEntry(entry: PaintEntry, from: number): void {
    const own = this.maskOf(entry.finish, this.width, this.height);
    const others = [...this.masks.values()].filter((mask) => mask !== own);
    const stamp = theStamp();
    this.stampWith(entry.points, from, (x, y, w, h) => {
      own.context.globalCompositeOperation = 'source-over';
      own.context.drawImage(stamp, x, y, w, h);
      for (const other of others) {
        other.context.globalCompositeOperation = 'destination-out';
        other.context.drawImage(stamp, x, y, w, h);
      }
    });
  }

  private maskOf(finish: string, width: number, height: number): PaintCanvas {
    let mask = this.masks.get(finish);
    if (!mask) {
      mask = new PaintCanvas(width, height);
      this.masks.set(finish, mask);
    }
    return mask;
  }

  private dropMasks(): void {
    for (const mask of this.masks.values()) mask.destroy();
    this.masks.clear();
  }

  private clear(): void {
    this.dropMasks();
    this.reset();
  }

  destroy(): void {
    this.clear();
  }
}

/** What the colour channel draws with: the pigment (its alpha the mask), the paint style per pixel, and whether it is a base alone. */
export interface ColourEntry {
  readonly colour: Texture;
  readonly style: Texture;
  readonly whole: boolean;
}

/** A stamp tinted one colour, keeping the stamp's alpha. */
function tintedStamp(style: string, cache: Map<string, HTMLCanvasElement>): HTMLCanvasElement {
  let tinted = cache.get(style);
  if (!tinted) {
    const stamp = theStamp();
    tinted = document.createElement('canvas');
    tinted.width = stamp.width;
    tinted.height = stamp.height;
    const context = tinted.getContext('2d')!;
    context.drawImage(stamp, 0, 0);
    context.globalCompositeOperation = 'source-in';
    context.fillStyle = style;
    context.fillRect(0, 0, tinted.width, tinted.height);
    cache.set(style, tinted);
  }
  return tinted;
}

const hexOf = (finish: string) => `#${colourNumber(finishColour(finish)).toString(16).padStart(6, '0')}`;

/** The colour channel's pigment and style canvases; 1 x 1 for a base alone. */
export class ColourCanvas extends ChannelCanvases {
  private pigment: PaintCanvas | null = null;
  private style: PaintCanvas | null = null;
  private readonly tints = new Map<string, HTMLCanvasElement>();
  private single: string | undefined;

  sync(channel: SurfaceChannel | undefined, width: number, height: number): ColourEntry | null {
    if (!channel || (!channel.base && !channel.paint?.length)) {
      this.clear();
      return null;
    }
    if (!channel.paint?.length) {
      if (this.single !== channel.base) {
        this.reset();
        this.single = channel.base;
        this.redrawBase(1, 1);
        this.pigment!.upload();
        this.style!.upload();
      }
      return { colour: this.pigment!.texture, style: this.style!.texture, whole: true };
    }
    if (this.single !== undefined) {
      this.single = undefined;
      this.reset();
    }
    this.paintTo(channel, width, height);
    if (this.dirty) {
      this.pigment!.upload();
      this.style!.upload();
    }
    this.dirty = false;
    return { colour: this.pigment!.texture, style: this.style!.texture, whole: false };
  }

  protected redrawBase(width: number, height: number): void {
    this.pigment ??= new PaintCanvas(width, height);
    this.style ??= new PaintCanvas(width, height);
    this.pigment.clear(width, height);
    this.style.clear(width, height);
    const base = this.base ?? this.single;
    if (base && isColourFinish(base)) {
      this.pigment.fill(hexOf(base));
      this.style.fill(paintStyleCode[finishPaintStyle(base)]);
    }
  }

  protected stampEntry(entry: PaintEntry, from: number): void {
    if (!isColourFinish(entry.finish)) return;
    const pigment = tintedStamp(hexOf(entry.finish), this.tints);
    const style = tintedStamp(paintStyleCode[finishPaintStyle(entry.finish)], this.tints);
    this.stampWith(entry.points, from, (x, y, w, h) => {
      this.pigment!.context.drawImage(pigment, x, y, w, h);
      this.style!.context.drawImage(style, x, y, w, h);
    });
  }

  private dropCanvases(): void {
    this.pigment?.destroy();
    this.style?.destroy();
    this.pigment = this.style = null;
  }

  private clear(): void {
    this.dropCanvases();
    this.single = undefined;
    this.reset();
  }

  destroy(): void {
    this.clear();
  }
}
