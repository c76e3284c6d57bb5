import type { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning } from '../kit/motionProgram';
import { heightShare, PlantLayer, PlantWeather, swayAside } from './plantLayer';

/** Canes sway with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { canes: 36, internodes: 12, tapLength: 12 };
const colours = {
  canes: [0x8dc474, 0x7fbd86, 0x9acb74, 0x86c07a],
  leaves: [0x9ccf72, 0x86c26c, 0xb2d885, 0x7ab86a],
  rings: 0xe6f1c0,
  path: 0xa9cf8b,
  dry: 0xb9cb82,
};
const wetGrowth = { height: 0.3, width: 0.16, leaves: 0.35, dryCast: 0.3 };

export interface BambooLeaf {
  readonly at: number;
  readonly side: number;
  readonly angle: number;
  readonly length: number;
  readonly colour: number;
}

export interface BambooCane {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly width: number;
  readonly colour: number;
  /** Node heights from the foot, as fractions of the height. */
  readonly nodes: readonly number[];
  readonly shoots: readonly BambooLeaf[];
  readonly crown: readonly BambooLeaf[];
  readonly phase: number;
  readonly bornAt: number;
  readonly riseTime: number;
}

export interface BambooModel {
  readonly canes: readonly BambooCane[];
  readonly phase: number;
}

type Random = () => number;

function caneOf(r: Random, x: number, y: number, slow: number, p: number, scale: number, bornAt: number): BambooCane {
  const height = (46 + 64 * slow + 24 * r()) * (0.65 + 0.7 * p) * scale;
  const width = Math.max(2, (2.6 + 2.4 * slow + 0.8 * r()) * (0.7 + 0.6 * p) * (0.6 + 0.4 * scale));
  const nodes: number[] = [];
  let length = 12 + 1.5 * width + 4 * r();
  for (let at = length; nodes.length < caps.internodes && at < 0.9 * height; at += length *= 0.95) nodes.push(at / height);
  const leaf = (at: number, side: number, spread: number): BambooLeaf => ({
    at,
    side,
    angle: side * (0.5 + spread * r()),
    length: (9 + 7 * r()) * (0.7 + 0.3 * scale),
    colour: colours.leaves[Math.floor(4 * r())],
  });
  const shoots: BambooLeaf[] = [];
  nodes.forEach((at, k) => {
    if (at < 0.45) return;
    const side = k % 2 === 0 ? -1 : 1;
    const count = r() < 0.5 ? 2 : 3;
    for (let i = 0; i < count; i++) shoots.push(leaf(at, side, 0.3 + 0.25 * i));
  });
  const crown = Array.from({ length: r() < 0.5 ? 3 : 4 }, (_, i) => leaf(1, i % 2 === 0 ? -1 : 1, 0.1 + 0.3 * i));
  return {
    x,
    y,
    height,
    width,
    colour: colours.canes[Math.floor(4 * r())],
    nodes,
    shoots,
    crown,
    phase: 2 * Math.PI * r(),
    bornAt,
    riseTime: 420 + 2.4 * height,
  };
}

/** Jointed canes along the stroke, with smaller companions, drawn in order of y; a tap is one upright cane. */
export function bambooModelOf(stroke: StrokeRecord): BambooModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const { points } = stroke;
  if (points.length === 0) return { canes: [], phase };
  const canes: BambooCane[] = [];
  if (strokeLength(stroke) < caps.tapLength) {
    const { x, y, time, pressure } = points[0];
    canes.push(caneOf(r, x, y, 1, Math.max(0.5, pressure), 1.15, time + 40));
  } else {
    const samples = resampleStroke(stroke, (s) => 24 + 40 * s.speed + 0.02 * s.distance);
    samples.forEach((s, i) => {
      if (canes.length >= caps.canes) return;
      const speed = i === 0 && samples.length > 1 ? samples[1].speed : s.speed;
      const slow = 1 - speed;
      const aside = 10 * (r() - 0.5);
      canes.push(caneOf(r, s.x + aside, s.y, slow, s.pressure, 1, s.time + 40));
      if (canes.length < caps.canes && r() < 0.15 + 0.4 * slow) {
        const side = r() < 0.5 ? -1 : 1;
        const gap = 7 + 7 * r();
        const scale = 0.6 + 0.15 * r();
        canes.push(caneOf(r, s.x + side * gap, s.y + 1, slow, s.pressure, scale, s.time + 110 + 80 * r()));
      }
    });
  }
  const ordered = canes.map((cane, i) => ({ cane, i })).sort((a, b) => a.cane.y - b.cane.y || a.i - b.i);
  return { canes: ordered.map(({ cane }) => cane), phase };
}

function drawLeaf(g: GraphicsContext, x: number, y: number, leaf: BambooLeaf, size: number): void {
  const length = leaf.length * size;
  const a = -Math.PI / 2 + leaf.angle + leaf.side * 0.9;
  const tipX = x + length * Math.cos(a);
  const tipY = y + length * Math.sin(a);
  const nx = -Math.sin(a) * 0.16 * length;
  const ny = Math.cos(a) * 0.16 * length;
  const mx = (x + tipX) / 2;
  const my = (y + tipY) / 2;
  g.moveTo(x, y)
    .quadraticCurveTo(mx + nx, my + ny, tipX, tipY)
    .quadraticCurveTo(mx - nx, my - ny, x, y)
    .fill({ color: leaf.colour });
}

/** A cane from its foot at (0, 0) up to its full height: internodes, node rings, side shoots; its crown apart. */
function drawCane(body: GraphicsContext, crown: GraphicsContext | null, cane: BambooCane, wet: number): void {
  const h = cane.height;
  const w = cane.width * (1 + wetGrowth.width * wet);
  const colour = mixColour(cane.colour, colours.dry, wetGrowth.dryCast * (1 - wet));
  const leafSize = 1 + wetGrowth.leaves * wet;
  body.roundRect(-w / 2, -h, w, h, w / 2).fill({ color: colour });
  body.rect(-w / 2 + 0.6, -h, Math.max(0.5, 0.25 * w), h).fill({ color: 0xffffff, alpha: 0.18 });
  for (const at of cane.nodes) body.rect(-w / 2 - 0.4, -at * h - 0.6, w + 0.8, 1.2).fill({ color: colours.rings, alpha: 0.9 });
  for (const leaf of cane.shoots) drawLeaf(body, 0, -leaf.at * h, leaf, leafSize);
  if (crown) for (const leaf of cane.crown) drawLeaf(crown, 0, -h, leaf, leafSize);
}

/** Wetness is laid in these steps. */
const wetSteps = 20;
/** A cane's settling spring, laid anew each frame for this long after its birth. */
const springTime = 5000;

/**
 * Jointed canes with side shoots and leaf crowns, laid into one motion mesh while they rise and
 * settle, and again only when their wetness or the wind changes; the kit's program sways each
 * cane, its top the most.
 */
export class BambooView extends LivingView {
  private model: BambooModel = { canes: [], phase: 0 };
  private readonly weather = new PlantWeather(wetSteps);
  /** The view's age by which every cane has risen and settled. */
  private settledBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = bambooModelOf(this.stroke);
    const { canes } = this.model;
    // Wetness is read at each cane's place and starts at the moisture there.
    this.weather.rebuild(canes.length, 0, (i) => this.moistureAt(canes[i].x, canes[i].y));
    this.settledBy = Math.max(0, ...canes.map((cane) => cane.bornAt + Math.max(springTime, cane.riseTime)));
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime)) return;
    const { canes } = this.model;
    const changed = this.weather.takeAll(
      canes,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const still = this.reducedMotion;
    if (this.plants.due(!still && this.age < this.settledBy, changed, this.stroke.points.length, still)) this.lay();
  }

  /** Lays the ground and every cane as they now stand. */
  private lay(): void {
    const { canes } = this.model;
    const { points } = this.stroke;
    this.plants.begin();
    this.plants.path(points, colours.path, 2.4, 0.35);
    for (let i = 0; i < canes.length; i++) this.layCane(canes[i], this.weather.wet(i), this.weather.wind(i));
    this.plants.end();
  }

  private layCane(cane: BambooCane, wet: number, wind: { readonly x: number; readonly y: number }): void {
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age - cane.bornAt;
    if (!(age > 0)) return;
    const rise = clamp(age / cane.riseTime);
    const h = cane.height * easeOutCubic(rise) * (1 + wetGrowth.height * wet);
    const t = still ? 0 : age;
    const spring = Number.isFinite(t) ? 0.6 * Math.exp(-t / 1000) * Math.sin(0.007 * t) : 0;
    // The settling spring leans the cane as it is laid; its two sines sway it, and the wind leans its top aside by 0.3 h.
    const lean = still ? 0 : 0.035 * h * spring;
    const sway = swayAside(still ? 0 : 0.035 * h * 0.65, 0.9, cane.phase + 0.004 * cane.x, [0.37, 2.1 * cane.phase, 0.35 / 0.65]);
    const look = leaning(sway, cane.x, cane.y, wind, { push: [0.3 * h, 0, 0, 0] });
    this.plants.part(
      look,
      (g) => {
        // The cane is drawn upright and stood so that its top lies aside by the lean: a skew and a stretch.
        g.transform(1, 0, -lean / cane.height, Math.max(0.001, h) / cane.height, cane.x, cane.y);
        drawCane(g, rise > 0.8 ? g : null, cane, wet);
      },
      { weigh: heightShare(cane.y, h) },
    );
  }
}
