import { Container, Graphics } from 'pixi.js';
import { strokeSize } from '../document/brushHelpers';
import { letterMaterials, paintedEffectModes } from '../document/materialIds';
import type { StrokePoint, StrokeRecord } from '../document/types';
import type { BrushEnvironment, BrushView, BrushViewFactory } from '../surface/brushView';
import { subSeed } from './kit/seeds';

/** Where a size copy runs, relative to the path: across its normal and along its tangent, in pixels. */
export interface CopyOffset {
  readonly across: number;
  readonly along: number;
}

/** Largest distance between neighbouring copies, in pixels. */
const copySpacing = 12;
/** Half-width of the clipping band of a narrow stroke, per unit of size. */
const bandPerSize = 12;
/** Largest size the copies spread for: at most 7 copies along a path and 29 for a tap. */
const largestSpreadSize = 4;
/** Path length below which a stroke is a tap. */
const tapDistance = 2;

/** Materials whose views apply the size themselves: river, colour, the letters and the painted effects. */
const selfSizedMaterials = new Set<string>(['river', 'colour', ...letterMaterials, ...paintedEffectModes.map((mode) => `fx-${mode}`)]);

/** Each size copy's stroke, mapped to the stroke it was copied from. */
const copiedFrom = new WeakMap<StrokeRecord, StrokeRecord>();

/** The stroke a size copy was made from, else the stroke itself. */
export function originalStroke(stroke: StrokeRecord): StrokeRecord {
  return copiedFrom.get(stroke) ?? stroke;
}

/** The offsets of a stroke's size copies: a row across the path, or a disc for a tap; first always {0, 0}. */
export function brushCopyOffsets(stroke: StrokeRecord): CopyOffset[] {
  const grown = Math.min(largestSpreadSize, strokeSize(stroke)) - 1;
  const spread = grown > 0 ? grown * copySpacing : 0;
  const offsets: CopyOffset[] = [{ across: 0, along: 0 }];
  if (spread === 0) return offsets;
  const r = Math.ceil(spread / copySpacing);
  const step = spread / r;
  const last = stroke.points[stroke.points.length - 1];
  if ((last?.distance ?? 0) < tapDistance) {
    for (let i = -r; i <= r; i++) {
      for (let j = -r; j <= r; j++) {
        if ((i !== 0 || j !== 0) && i * i + j * j <= r * r) offsets.push({ across: i * step, along: j * step });
      }
    }
  } else {
    for (let k = 1; k <= r; k++) offsets.push({ across: -k * step, along: 0 }, { across: k * step, along: 0 });
  }
  return offsets;
}

/** The stroke's points moved by an offset across and along the path at each point. */
export function offsetStroke(stroke: StrokeRecord, offset: CopyOffset): StrokePoint[] {
  const { points } = stroke;
  let tx = 1;
  let ty = 0;
  return points.map((point, i) => {
    const a = points[Math.max(0, i - 1)];
    const b = points[Math.min(points.length - 1, i + 1)];
    const length = Math.hypot(b.x - a.x, b.y - a.y);
    if (length > 0) {
      tx = (b.x - a.x) / length;
      ty = (b.y - a.y) / length;
    }
    return {
      ...point,
      x: point.x - ty * offset.across + tx * offset.along,
      y: point.y + tx * offset.across + ty * offset.along,
    };
  });
}

/** Makes a wider stroke from copies of the brush's view side by side, and clips a narrower one to a band. */
export function withBrushSize(stroke: StrokeRecord, factory: BrushViewFactory): BrushView {
  const size = strokeSize(stroke);
  if (size === 1 || selfSizedMaterials.has(stroke.material)) return factory(stroke);
  return new SizedView(stroke, factory, size);
}

interface SizeCopy {
  readonly points: StrokePoint[];
  readonly view: BrushView;
}

class SizedView implements BrushView {
  readonly container = new Container();
  private readonly mask: Graphics | null = null;
  private copies: SizeCopy[] = [];
  private offsetsKey = '';
  private seenCount = -1;
  private known: BrushEnvironment | null = null;

  constructor(
    private readonly stroke: StrokeRecord,
    private readonly factory: BrushViewFactory,
    private readonly size: number,
  ) {
    if (size < 1) {
      this.mask = new Graphics();
      this.container.addChild(this.mask);
      this.container.mask = this.mask;
    }
    this.refresh();
  }

  environment(environment: BrushEnvironment): void {
    this.known = environment;
    for (const copy of this.copies) copy.view.environment?.(environment);
  }

  update(clock: number, worldSeconds: number, reducedMotion: boolean): void {
    this.refresh();
    for (const copy of this.copies) copy.view.update(clock, worldSeconds, reducedMotion);
  }

  destroy(): void {
    for (const copy of this.copies) copy.view.destroy();
    this.copies = [];
    this.mask?.destroy();
    this.container.destroy();
  }

  private refresh(): void {
    const { points } = this.stroke;
    if (points.length === this.seenCount) return;
    const offsets = brushCopyOffsets(this.stroke);
    const key = offsets.map(({ across, along }) => `${across},${along}`).join(';');
    if (key !== this.offsetsKey) {
      for (const copy of this.copies) copy.view.destroy();
      this.copies = offsets.map((offset, i) => this.makeCopy(offset, i));
      this.offsetsKey = key;
    } else {
      // The copies keep their identity and see their points grow in place, as the stroke's do.
      this.copies.forEach((copy, i) => {
        const moved = offsetStroke(this.stroke, offsets[i]);
        copy.points.length = moved.length;
        moved.forEach((point, k) => (copy.points[k] = point));
      });
    }
    if (this.mask) this.drawBand(points);
    this.seenCount = points.length;
  }

  private makeCopy(offset: CopyOffset, i: number): SizeCopy {
    const { size: _size, ...shared } = this.stroke;
    const points = offsetStroke(this.stroke, offset);
    const seed = i === 0 ? this.stroke.seed : subSeed(this.stroke.seed, i);
    const copy: StrokeRecord = { ...shared, seed, points };
    copiedFrom.set(copy, this.stroke);
    const view = this.factory(copy);
    if (this.known) view.environment?.(this.known);
    this.container.addChild(view.container);
    return { points, view };
  }

  private drawBand(points: readonly StrokePoint[]): void {
    const mask = this.mask!;
    const radius = bandPerSize * this.size;
    mask.clear();
    if (points.length > 1) {
      mask.moveTo(points[0].x, points[0].y);
      for (const point of points.slice(1)) mask.lineTo(point.x, point.y);
      mask.stroke({ width: 2 * radius, color: 0xffffff, cap: 'round', join: 'round' });
    }
    for (const point of points) mask.circle(point.x, point.y, radius);
    if (points.length > 0) mask.fill(0xffffff);
  }
}
