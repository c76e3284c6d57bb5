import type { Graphics } from 'pixi.js';
import { tinted } from '../brushes/kit/tint';

/** A fill or a stroke as the looks give them. */
export interface PenStyle {
  readonly color: number;
  readonly alpha?: number;
  readonly width?: number;
  readonly cap?: 'butt' | 'round' | 'square';
  readonly join?: 'miter' | 'round' | 'bevel';
}

/** The drawing calls of a graphics that the looks use. */
export interface Pen {
  moveTo(x: number, y: number): Pen;
  lineTo(x: number, y: number): Pen;
  circle(x: number, y: number, radius: number): Pen;
  rect(x: number, y: number, width: number, height: number): Pen;
  poly(points: number[]): Pen;
  fill(style: PenStyle): Pen;
  stroke(style: PenStyle): Pen;
}

const move = 0;
const line = 1;
const circle = 2;
const rect = 3;
const poly = 4;
const fill = 5;
const stroke = 6;
/** Entries after each call's code (a polygon's also its points). */
const entriesAfter = [2, 2, 3, 4, 1, 2, 5];

type Entry = number | string | undefined;

function sameEntries(a: readonly Entry[], b: readonly Entry[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
  return true;
}

/** A style object with only the fields given, as a direct call would have passed it. */
function styleOf(color: number, alpha: Entry, width: Entry, cap: Entry, join: Entry): PenStyle {
  const style: { -readonly [K in keyof PenStyle]: PenStyle[K] } = { color };
  if (alpha !== undefined) style.alpha = alpha as number;
  if (width !== undefined) style.width = width as number;
  if (cap !== undefined) style.cap = cap as PenStyle['cap'];
  if (join !== undefined) style.join = join as PenStyle['join'];
  return style;
}

/**
 * Records a frame's drawing calls, and hands them to a graphics only when they differ from the
 * drawing it holds: a drawing that did not change is not cleared, built again or uploaded, and a
 * still layer keeps it as its texture.
 */
export class PenRecord implements Pen {
  private entries: Entry[] = [];
  private drawn: Entry[] = [];

  moveTo(x: number, y: number): this {
    this.entries.push(move, x, y);
    return this;
  }

  lineTo(x: number, y: number): this {
    this.entries.push(line, x, y);
    return this;
  }

  circle(x: number, y: number, radius: number): this {
    this.entries.push(circle, x, y, radius);
    return this;
  }

  rect(x: number, y: number, width: number, height: number): this {
    this.entries.push(rect, x, y, width, height);
    return this;
  }

  poly(points: number[]): this {
    this.entries.push(poly, points.length);
    for (const value of points) this.entries.push(value);
    return this;
  }

  fill(style: PenStyle): this {
    this.entries.push(fill, style.color, style.alpha);
    return this;
  }

  stroke(style: PenStyle): this {
    this.entries.push(stroke, style.color, style.alpha, style.width, style.cap, style.join);
    return this;
  }

  /** Starts a frame's recording over. */
  begin(): void {
    this.entries.length = 0;
  }

  /** Draws the recording into the graphics when it differs from what it drew last; true when it drew. */
  commit(graphics: Graphics): boolean {
    if (sameEntries(this.entries, this.drawn)) return false;
    graphics.clear();
    const e = this.entries;
    for (let i = 0; i < e.length;) {
      const op = e[i++] as number;
      const n = (k: number) => e[i + k] as number;
      if (op === move) graphics.moveTo(n(0), n(1));
      else if (op === line) graphics.lineTo(n(0), n(1));
      else if (op === circle) graphics.circle(n(0), n(1), n(2));
      else if (op === rect) graphics.rect(n(0), n(1), n(2), n(3));
      else if (op === poly) graphics.poly(e.slice(i + 1, i + 1 + n(0)) as number[]);
      else if (op === fill) graphics.fill(styleOf(n(0), e[i + 1], undefined, undefined, undefined));
      else graphics.stroke(styleOf(n(0), e[i + 1], e[i + 2], e[i + 3], e[i + 4]));
      i += entriesAfter[op] + (op === poly ? n(0) : 0);
    }
    [this.drawn, this.entries] = [this.entries, this.drawn];
    this.entries.length = 0;
    return true;
  }
}

/** A pen that can start layers: what follows stays drawn while the layer's alpha and tint change. */
export interface InkPen extends Pen {
  /** What follows goes into a new layer shown at `alpha` and tinted by `tint` (its passes drawn white). */
  layer(alpha?: number, tint?: number): void;
}

const white = 0xffffff;

/** A graphics to draw a layer into, and how it is shown. */
export interface InkLayer {
  readonly graphics: Graphics;
  alpha: number;
  tint: number;
}

/**
 * The ink of a look, drawn whole into one graphics, or in layers: the passes before the first
 * `layer` call into the base graphics, each layer into a graphics of its own whose alpha and
 * tint follow the layer while its drawing, unchanged, is left alone. Drawn whole, a layer's alpha
 * and tint go into the styles of its passes instead, so both draw the same picture.
 */
export class LayeredInk implements InkPen {
  private readonly pens: PenRecord[] = [new PenRecord()];
  /** Per layer its alpha and tint, and the share of its alpha beyond 1, which goes into its styles. */
  private readonly shown: { alpha: number; tint: number; over: number }[] = [{ alpha: 1, tint: white, over: 1 }];
  private layered = false;
  private current = 0;

  constructor(
    private readonly base: Graphics,
    /** Makes the graphics of layer k (from 1), placed above the layers before it. */
    private readonly makeLayer: (k: number) => Graphics,
    private readonly layers: Graphics[] = [],
  ) {}

  /** Starts a frame's drawing, in layers or whole. */
  begin(layered: boolean): void {
    this.layered = layered;
    this.current = 0;
    this.shown[0] = { alpha: 1, tint: white, over: 1 };
    for (const pen of this.pens) pen.begin();
  }

  layer(alpha = 1, tint = white): void {
    if (!this.layered) {
      this.shown[0] = { alpha, tint, over: alpha };
      return;
    }
    this.current++;
    this.pens[this.current] ??= new PenRecord();
    // A graphics shows at most at alpha 1: the rest of a brighter pulse goes into the styles.
    this.shown[this.current] = { alpha: Math.min(1, alpha), tint, over: Math.max(1, alpha) };
  }

  moveTo(x: number, y: number): this {
    this.pens[this.current].moveTo(x, y);
    return this;
  }

  lineTo(x: number, y: number): this {
    this.pens[this.current].lineTo(x, y);
    return this;
  }

  circle(x: number, y: number, radius: number): this {
    this.pens[this.current].circle(x, y, radius);
    return this;
  }

  rect(x: number, y: number, width: number, height: number): this {
    this.pens[this.current].rect(x, y, width, height);
    return this;
  }

  poly(points: number[]): this {
    this.pens[this.current].poly(points);
    return this;
  }

  fill(style: PenStyle): this {
    this.pens[this.current].fill(this.styled(style));
    return this;
  }

  stroke(style: PenStyle): this {
    this.pens[this.current].stroke(this.styled(style));
    return this;
  }

  /** Draws what changed; shows the layers used and hides the others. */
  commit(): void {
    this.pens[0].commit(this.base);
    for (let k = 1; k < this.pens.length; k++) {
      const used = this.layered && k <= this.current;
      const graphics = (this.layers[k - 1] ??= this.makeLayer(k));
      if (!used) this.pens[k].begin();
      this.pens[k].commit(graphics);
      graphics.visible = used;
      if (!used) continue;
      graphics.alpha = this.shown[k].alpha;
      graphics.tint = this.shown[k].tint;
    }
  }

  private styled(style: PenStyle): PenStyle {
    const { tint, over } = this.shown[this.current];
    const colour = this.layered ? style.color : tinted(style.color, tint);
    if (over === 1 && colour === style.color) return style;
    return { ...style, color: colour, alpha: (style.alpha ?? 1) * over };
  }
}
