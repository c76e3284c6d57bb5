import type { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { stillLook } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import { place, PlantLayer, PlantWeather, swayAside } from './plantLayer';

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
/** Steps of wetness a frond is laid at. */
const wetSteps = 100;
/** Fronds take no wind. */
const calm = { x: 0, y: 0 };
/** A frond's sway: a slow drift turning it and a wave running along it, radians at their crests. */
const sway = { drift: 0.12, driftRate: 0.5, wave: 0.16, waveRate: 0.85 };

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
function drawFrond(g: GraphicsContext, frond: Frond, length: number, width: number, grown: number, wet: number): void {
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
 * Kelp fronds with air bladders rising and swaying in an underwater current, laid into one motion
 * mesh while they grow and again only when their wetness changes; the kit's program sways each
 * frond, its tip the most.
 */
export class SeaweedView extends LivingView {
  private model: SeaweedModel = { fronds: [], phase: 0 };
  private readonly weather = new PlantWeather(wetSteps);
  /** The view's age by which every frond has grown. */
  private grownBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());
  private wasTap = false;

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = seaweedModelOf(this.stroke);
    const { fronds } = this.model;
    // A tap's fan gives way to the line's fronds; the line's fronds keep their wetness.
    const tap = strokeLength(this.stroke) < caps.tapLength;
    this.weather.rebuild(fronds.length, this.wasTap ? 0 : fronds.length);
    this.wasTap = tap;
    this.grownBy = Math.max(0, ...fronds.map((frond) => frond.bornAt + frond.growTime));
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime)) return;
    const { fronds } = this.model;
    let changed = false;
    for (let i = 0; i < fronds.length; i++) {
      const { x, y } = fronds[i];
      const wetness = this.shown(fronds[i]) ? this.wetnessToward(this.weather.wetness[i], x, y) : 0;
      changed = this.weather.take(i, wetness, calm) || changed;
    }
    const still = this.reducedMotion;
    const growing = !still && this.age < this.grownBy;
    if (this.plants.due(growing, changed, this.stroke.points.length, still)) this.lay();
  }

  private shown(frond: Frond): boolean {
    return this.reducedMotion || this.age >= frond.bornAt;
  }

  /** Lays the bed and every frond shown, as they now stand. */
  private lay(): void {
    const { fronds } = this.model;
    const { points } = this.stroke;
    this.plants.begin();
    this.plants.part(stillLook, (g) => {
      if (points.length > 1) {
        g.moveTo(points[0].x, points[0].y);
        for (const p of points.slice(1)) g.lineTo(p.x, p.y);
        g.stroke({ color: colours.bed, width: 1.6, alpha: 0.5, cap: 'round', join: 'round' });
      }
      for (const frond of fronds) if (this.shown(frond)) g.circle(frond.x, frond.y, 1.5).fill({ color: colours.bed, alpha: 0.7 });
    });
    for (let i = 0; i < fronds.length; i++) if (this.shown(fronds[i])) this.layFrond(fronds[i], this.weather.wet(i));
    this.plants.end();
  }

  private layFrond(frond: Frond, wet: number): void {
    const still = this.reducedMotion;
    const grown = still ? 1 : clamp((this.age - frond.bornAt) / frond.growTime);
    const e = easeOutCubic(grown);
    const length = frond.height * (1 + wetGrowth.height * wet);
    const width = frond.width * (1 + wetGrowth.width * wet);
    // A slow drift and a wave running along the frond (its tip half of the way), stronger while it grows.
    const strength = still ? 0 : 1 + 1.2 * (1 - grown);
    const phase = -0.006 * frond.x - 1.2 + this.model.phase / 4 + frond.phase / 4;
    const look = swayAside(strength * sway.drift, sway.driftRate, 0.0025 * frond.x, [sway.waveRate, phase, sway.wave / sway.drift]);
    this.plants.part(
      look,
      (g) => drawFrond(place(g, frond.x, frond.y), frond, length * e, width * Math.min(1, 0.4 + e), grown, wet),
      // Turned and skewed about its root, each vertex moves aside by its height above the root.
      { weigh: (_x, y) => frond.y - y },
    );
  }
}
