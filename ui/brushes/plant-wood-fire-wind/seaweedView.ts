import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LivingView, type ClockRule } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { KeyGate, ValuesGate } from '../kit/redrawGates';

/** Fronds sway with the world's time, as an underwater current. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { fronds: 84, segments: 14, tapLength: 12, tapFronds: 5 };
const hues = [
  { body: 0x9dba6b, edge: 0xdcecaa },
  { body: 0x5fb8a2, edge: 0xc2ecdc },
  { body: 0xc9a65c, edge: 0xf3e3a8 },
];
const colours = { pale: 0xc4e0d6, wet: 0x4fc2a0, bladder: 0xe3dd94, bed: 0x93a063 };
const wetGrowth = { height: 0.45, width: 0.3, mix: 0.4 };
/** Steps of wetness a grown frond is drawn at. */
const wetSteps = 16;

export interface Frond {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly width: number;
  readonly hue: number;
  readonly back: boolean;
  readonly ripples: number;
  readonly bladders: readonly number[];
  readonly phase: number;
  readonly bornAt: number;
  readonly growTime: number;
}

export interface SeaweedModel {
  readonly fronds: readonly Frond[];
  readonly phase: number;
}

/** Kelp fronds on the stroke, back fronds first in each sample; a tap grows a fan of five. */
export function seaweedModelOf(stroke: StrokeRecord): SeaweedModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const strokeHue = Math.floor(3 * r());
  const frond = (x: number, y: number, height: number, back: boolean, bornAt: number): Frond => {
    const hue = r() < 0.65 ? strokeHue : Math.floor(3 * r());
    const width = (3 + 0.05 * height) * (0.85 + 0.3 * r());
    const ripples = 2.2 + 2.4 * r();
    const count = height > 58 ? 1 + Math.floor(3.99 * r()) : 0;
    const bladders = Array.from({ length: count }, (_, k) => 0.35 + (0.5 * (k + r())) / Math.max(1, count));
    return { x, y, height, width, hue, back, ripples, bladders, phase: 2 * Math.PI * r(), bornAt, growTime: 650 + 4 * height };
  };
  if (stroke.points.length === 0) return { fronds: [], phase };
  if (strokeLength(stroke) < caps.tapLength) {
    const { x, y, time, pressure: p } = stroke.points[0];
    const base = 30 + 100 * clamp(0.6 + 0.5 * p - 0.1) * 0.5;
    const fronds = Array.from({ length: caps.tapFronds }, (_, i) =>
      frond(x + 5 * (i - 2), y, base * (i === 2 ? 1.3 : 1), false, time + 50 + 60 * i),
    );
    return { fronds, phase };
  }
  const fronds: Frond[] = [];
  for (const s of resampleStroke(stroke, (sample) => 9 + 20 * sample.speed)) {
    if (fronds.length >= caps.fronds) break;
    const v = clamp(0.6 * (1 - s.speed) + 0.5 * s.pressure - 0.1);
    const height = 30 + 100 * v + 24 * r();
    const backs = (v > 0.45 && r() < v ? 1 : 0) + (v > 0.7 && r() < 0.6 ? 1 : 0);
    for (let k = 0; k < backs && fronds.length < caps.fronds; k++) {
      const aside = 9 * (2 * r() - 1);
      fronds.push(frond(s.x + aside, s.y - 1, height * (0.58 + 0.3 * r()), true, s.time + 100 + 90 * r()));
    }
    if (fronds.length < caps.fronds) fronds.push(frond(s.x, s.y, height, false, s.time + 50 + 70 * r()));
  }
  return { fronds, phase };
}

/** A frond standing upright from its root at (0, 0): a ribbon swelling from the root and rounding off at the tip, its edges ruffled. */
function drawFrond(g: Graphics, frond: Frond, length: number, width: number, grown: number, wet: number): void {
  const hue = hues[frond.hue];
  const tone = (colour: number) => mixColour(frond.back ? mixColour(colour, colours.pale, 0.3) : colour, colours.wet, wetGrowth.mix * wet);
  const alpha = frond.back ? 0.82 : 0.94;
  const n = caps.segments;
  // Up the left edge, the tip, down the right edge: the graphic keeps this array.
  const outline = new Array<number>(4 * (n + 1) + 2);
  for (let k = 0; k <= n; k++) {
    const s = k / n;
    const half =
      (width / 2) *
      Math.sin(Math.PI * Math.min(1, 0.15 + 0.85 * s)) ** 0.6 *
      (1 + 0.18 * Math.sin(frond.ripples * 2 * Math.PI * s + frond.phase));
    const y = -length * s;
    const edge = Math.max(0.3, half);
    outline[2 * k] = -edge;
    outline[2 * k + 1] = y;
    outline[outline.length - 2 - 2 * k] = edge;
    outline[outline.length - 1 - 2 * k] = y;
  }
  outline[2 * n + 2] = 0;
  outline[2 * n + 3] = -length - 0.35 * width;
  g.poly(outline).fill({ color: tone(hue.body), alpha });
  g.moveTo(0, 0)
    .lineTo(0, -length)
    .stroke({ color: tone(hue.edge), width: Math.max(0.5, 0.12 * width), alpha: 0.6 });
  for (let k = 0; k < frond.bladders.length; k++) {
    const at = frond.bladders[k];
    // Bladders appear between 40 % and 90 % of the growth.
    const shown = clamp((grown - 0.4 - 0.5 * (k / Math.max(1, frond.bladders.length))) / 0.1);
    if (shown <= 0) continue;
    const y = -length * at;
    const side = k % 2 === 0 ? -1 : 1;
    const radius = (1.6 + 0.18 * width) * shown;
    g.circle(side * 0.45 * width, y, radius).fill({ color: colours.bladder });
    g.circle(side * 0.45 * width - 0.35 * radius, y - 0.35 * radius, 0.35 * radius).fill({ color: 0xffffff, alpha: 0.8 });
  }
}

/**
 * Kelp fronds with air bladders rising and swaying in an underwater current. A growing frond is
 * drawn each frame; a grown one once, then swayed by turning and leaning its drawing.
 */
export class SeaweedView extends LivingView {
  private readonly bed = new Graphics();
  private readonly kelp = new Container();
  private model: SeaweedModel = { fronds: [], phase: 0 };
  private wetness: number[] = [];
  private grownAt: (number | null)[] = [];
  private readonly frondObjects = new PieceObjects(this.kelp, () => new Graphics());
  private readonly bedGate = new ValuesGate();
  private readonly stillKey = new KeyGate<string>();
  private wasTap = false;

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.bed, this.kelp);
    this.stillLayers.add(this.bed);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = seaweedModelOf(this.stroke);
    // A tap's fan gives way to the line's fronds.
    const tap = strokeLength(this.stroke) < caps.tapLength;
    if (this.wasTap) this.frondObjects.reset();
    this.wasTap = tap;
    const kept = Math.min(this.frondObjects.count, this.model.fronds.length);
    this.frondObjects.grow(kept);
    this.frondObjects.grow(this.model.fronds.length);
    this.grownAt.length = kept;
    this.wetness.length = Math.min(this.wetness.length, kept);
    while (this.grownAt.length < this.model.fronds.length) this.grownAt.push(null);
    while (this.wetness.length < this.model.fronds.length) this.wetness.push(0);
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime)) return;
    const { fronds } = this.model;
    let born = 0;
    for (let i = 0; i < fronds.length; i++) {
      const shown = this.shown(fronds[i]);
      if (shown) born += 1;
      this.wetness[i] = shown ? this.wetnessToward(this.wetness[i], fronds[i].x, fronds[i].y) : 0;
    }
    if (this.bedGate.changed(born, this.stroke.points.length)) this.drawBed();
    if (this.reducedMotion) {
      let key = `${born}/${this.stroke.points.length}`;
      for (const wet of this.wetness) key += `/${Math.round(50 * wet)}`;
      if (!this.stillKey.changed(key)) return;
    }
    for (let i = 0; i < fronds.length; i++) this.drawOne(fronds[i], i, this.shown(fronds[i]));
  }

  private shown(frond: Frond): boolean {
    return this.reducedMotion || this.age >= frond.bornAt;
  }

  private drawBed(): void {
    const { points } = this.stroke;
    this.bed.clear();
    if (points.length > 1) {
      this.bed.moveTo(points[0].x, points[0].y);
      for (const p of points.slice(1)) this.bed.lineTo(p.x, p.y);
      this.bed.stroke({ color: colours.bed, width: 1.6, alpha: 0.5, cap: 'round', join: 'round' });
    }
    for (const frond of this.model.fronds) {
      if (this.reducedMotion || this.age >= frond.bornAt) this.bed.circle(frond.x, frond.y, 1.5).fill({ color: colours.bed, alpha: 0.7 });
    }
  }

  private drawOne(frond: Frond, i: number, shown: boolean): void {
    const g = this.frondObjects.all[i];
    g.visible = shown;
    if (!shown) return;
    const grown = this.reducedMotion ? 1 : clamp((this.age - frond.bornAt) / frond.growTime);
    const e = easeOutCubic(grown);
    const wet = this.wetness[i];
    const length = frond.height * (1 + wetGrowth.height * wet);
    const width = frond.width * (1 + wetGrowth.width * wet);
    const world = this.ambient;
    const still = this.reducedMotion;
    // A slow drift and a wave running along the frond (its tip half of the way), stronger while it grows.
    const strength = still ? 0 : 1 + 1.2 * (1 - grown);
    const drift = 0.12 * Math.sin(0.5 * world + 0.0025 * frond.x);
    const wave = 0.16 * Math.sin(0.85 * world - 0.006 * frond.x - 1.2 + this.model.phase / 4 + frond.phase / 4);
    // A grown frond is drawn again only when its wetness crosses a step; between steps its drawing is stretched to size.
    const step = Math.round(wetSteps * wet);
    let sx = 1;
    let sy = 1;
    if (grown < 1) {
      g.clear();
      drawFrond(g, frond, length * e, width * Math.min(1, 0.4 + e), grown, wet);
      this.grownAt[i] = null;
    } else {
      // Under reduced motion a draw comes only when the picture changed: it shows the wetness as it is.
      const drawnWet = still ? wet : step / wetSteps;
      if (still || this.grownAt[i] !== step) {
        g.clear();
        drawFrond(g, frond, frond.height * (1 + wetGrowth.height * drawnWet), frond.width * (1 + wetGrowth.width * drawnWet), 1, drawnWet);
        this.grownAt[i] = step;
      }
      sx = (1 + wetGrowth.width * wet) / (1 + wetGrowth.width * drawnWet);
      sy = (1 + wetGrowth.height * wet) / (1 + wetGrowth.height * drawnWet);
    }
    g.position.set(frond.x, frond.y);
    g.scale.set(sx, sy);
    g.rotation = strength * drift;
    g.skew.x = -strength * wave;
  }
}
