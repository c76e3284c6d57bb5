import type { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LivingView, type ClockRule } from '../kit/livingView';
import { reachedCount } from '../kit/timing';
import { leaning } from '../kit/motionProgram';
import { place, PlantLayer, PlantWeather, swayAbout } from './plantLayer';

/** Ferns rock with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { fronds: 48 };
const timing = { after: [40, 120, 230], uncurl: 1000, uncurlPerPx: 9, stemLag: 30 };
const colours = { base: 0x9bd184, deep: 0x58a269, light: 0xbcdc8e, stem: 0x6b9d62, pale: 0xdff1c6, wet: 0x5cc28c, line: 0x88a566 };
/** The fronds a sample grows: length factor, side (1: the main side) and the vigour above which it grows. */
const sampleFronds = [
  { length: 1, side: 1, above: -1 },
  { length: 0.72, side: -1, above: 0.5 },
  { length: 0.55, side: 1, above: 0.78 },
];
const wetLarger = 0.3;

export interface Frond {
  readonly x: number;
  readonly y: number;
  readonly length: number;
  readonly side: number;
  readonly lean: number;
  readonly arch: number;
  readonly pairs: number;
  readonly shade: number;
  readonly dew: boolean;
  readonly phase: number;
  readonly bornAt: number;
  readonly uncurl: number;
}

export interface FernsModel {
  readonly path: readonly { readonly x: number; readonly y: number; readonly time: number }[];
  readonly fronds: readonly Frond[];
}

/** Fronds along the stroke, up to three a sample, each uncurling from a fiddlehead. */
export function fernsModelOf(stroke: StrokeRecord): FernsModel {
  const r = seededRandom(stroke.seed);
  const reach = clamp(strokeLength(stroke) / 60);
  const secondSpeed = stroke.points[1]?.speed;
  const fronds: Frond[] = [];
  resampleStroke(stroke, (s) => 36 + 36 * s.speed).forEach((s, i) => {
    const speed = i === 0 && secondSpeed !== undefined ? secondSpeed : s.speed;
    const v = clamp(0.12 + 0.5 * s.pressure + 0.5 * (1 - speed), 0.1, 1);
    const length = (24 + 56 * v) * (1 - 0.4 * (1 - Math.exp(-s.distance / 450))) * (0.6 + 0.4 * reach);
    // The main side follows the stroke's horizontal direction where it has one.
    const cos = Math.cos(s.angle);
    const main = Math.abs(cos) > 0.2 ? Math.sign(cos) : r() < 0.5 ? -1 : 1;
    sampleFronds.forEach((kind, k) => {
      if (v <= kind.above || fronds.length >= caps.fronds) return;
      const full = length * kind.length * (0.9 + 0.2 * r());
      fronds.push({
        x: s.x + kind.side * main * 3 * k,
        y: s.y,
        length: full,
        side: kind.side * main,
        lean: kind.side * main * (0.25 + 0.35 * r()) * (k === 0 ? 1 : 1.4),
        arch: 0.5 + 0.5 * r(),
        pairs: Math.round(clamp(6 + full / 12, 7, 12)),
        shade: r(),
        dew: k === 0 && r() < 0.35,
        phase: 2 * Math.PI * r(),
        bornAt: s.time + timing.after[k],
        uncurl: timing.uncurl + timing.uncurlPerPx * full,
      });
    });
  });
  return { path: stroke.points, fronds };
}

/** The rachis of a frond at uncurling u: it arches to its side and, while young, rolls up at its tip. */
function rachisOf(frond: Frond, u: number, scale: number): { x: number; y: number; a: number }[] {
  const steps = frond.pairs + 2;
  const segment = (frond.length * scale) / steps;
  const points = [{ x: 0, y: 0, a: frond.lean }];
  for (let k = 0; k < steps; k++) {
    const s = (k + 0.5) / steps;
    const a = frond.lean + frond.side * (frond.arch * 0.9 * s ** 1.5 + (1 - u) * 5.2 * s ** 2);
    const last = points[points.length - 1];
    points.push({ x: last.x + segment * Math.sin(a), y: last.y - segment * Math.cos(a), a });
  }
  return points;
}

function drawFrond(g: GraphicsContext, frond: Frond, u: number, wet: number): void {
  const rachis = rachisOf(frond, u, 1 + wetLarger * wet);
  const body = mixColour(mixColour(colours.base, colours.deep, frond.shade), colours.wet, 0.5 * wet);
  const light = mixColour(colours.light, colours.wet, 0.3 * wet);
  const segment = (frond.length * (1 + wetLarger * wet)) / (frond.pairs + 2);
  // Leaflets open from the base as the frond uncurls.
  for (let i = 1; i <= frond.pairs; i++) {
    const s = i / (frond.pairs + 1);
    const open = clamp(1.6 * u - 0.9 * s + 0.1);
    if (open <= 0) continue;
    const at = rachis[i];
    const size = segment * (2.8 - 2 * s) * (0.35 + 0.65 * open);
    for (const side of [-1, 1]) {
      const a = at.a + side * (0.3 + 0.95 * open);
      const ux = Math.sin(a);
      const uy = -Math.cos(a);
      const tipX = at.x + size * ux;
      const tipY = at.y + size * uy;
      const w = 0.36 * size;
      g.moveTo(at.x, at.y)
        .quadraticCurveTo(at.x + 0.5 * size * ux - w * uy, at.y + 0.5 * size * uy + w * ux, tipX, tipY)
        .quadraticCurveTo(at.x + 0.5 * size * ux + w * uy, at.y + 0.5 * size * uy - w * ux, at.x, at.y)
        .fill({ color: side < 0 ? body : mixColour(body, light, 0.35) });
    }
  }
  g.moveTo(0, 0);
  for (const p of rachis.slice(1)) g.lineTo(p.x, p.y);
  g.stroke({ color: colours.stem, width: 1.3, cap: 'round', join: 'round' });
  const tip = rachis[rachis.length - 1];
  if (u < 1) g.circle(tip.x, tip.y, 1.6 + 1.4 * (1 - u)).fill({ color: light });
  if (frond.dew && u >= 1) {
    g.circle(tip.x, tip.y + 1.5, 1.6).fill({ color: colours.pale, alpha: 0.9 });
    g.circle(tip.x - 0.5, tip.y + 1, 0.55).fill({ color: 0xffffff });
  }
}

/** Wetness is drawn in quarters. */
const wetSteps = 4;

/**
 * Fronds that uncurl from fiddleheads along the stroke, laid into one motion mesh while the pen
 * draws and they uncurl, and again only when their wetness, in quarters, or the wind changes; the
 * kit's program rocks each about its root and skews it.
 */
export class FernsView extends LivingView {
  private model: FernsModel = { path: [], fronds: [] };
  private readonly weather = new PlantWeather(wetSteps);
  /** The view's age by which the stem is traced and every frond has uncurled. */
  private grownBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = fernsModelOf(this.stroke);
    const { fronds } = this.model;
    this.weather.rebuild(fronds.length, fronds.length);
    this.grownBy = Math.max(this.lastPointTime + timing.stemLag, ...fronds.map((frond) => frond.bornAt + frond.uncurl));
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime + timing.stemLag)) return;
    const { fronds } = this.model;
    const changed = this.weather.takeAll(
      fronds,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const still = this.reducedMotion;
    if (this.plants.due(!still && this.age < this.grownBy, changed, this.stroke.points.length, still)) this.lay();
  }

  /** Lays the stem line the pen has reached and every frond as it now stands. */
  private lay(): void {
    const { fronds } = this.model;
    const { points } = this.stroke;
    const still = this.reducedMotion;
    this.plants.begin();
    this.plants.path(points.slice(0, reachedCount(points, still ? Infinity : this.age, timing.stemLag)), colours.line, 1.4, 0.55);
    for (let i = 0; i < fronds.length; i++) {
      const frond = fronds[i];
      const age = still ? Infinity : this.age - frond.bornAt;
      if (!(age > 0)) continue;
      const u = still ? 1 : easeOutCubic(clamp(age / frond.uncurl));
      // Rocking turns a frond about its root; the skew, its second sine, pushes it aside by its
      // height. The wind turns it and skews it the more along its height.
      const rock = 0.04 * (0.6 + frond.length / 100);
      const sway = swayAbout(frond.x, frond.y, rock, 0.8, frond.phase, [0.55, 1.7 * frond.phase, -0.035 / rock]);
      const look = leaning(sway, frond.x, frond.y, this.weather.wind(i), { turn: [0.18, 0.26] });
      this.plants.part(look, (g) => drawFrond(place(g, frond.x, frond.y), frond, u, this.weather.wet(i)));
    }
    this.plants.end();
  }
}
