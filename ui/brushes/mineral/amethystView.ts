import { clamp, resampleStroke, seededRandom, smoothPasses } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { DrawnBody } from '../kit/drawnPieces';
import { pointNormals } from '../kit/geometry';
import { discShape } from '../kit/motionMesh';
import { fillBand } from '../kit/outlineFill';
import { reachedCount } from '../kit/timing';
import { MineralView, pointedPrism, pointingFrame, roundCrossShape, sparkleLayer, springGrowth, travellingLight } from './mineralKit';

const crackStep = { least: 5, along: 300 };
const tapCrack = { under: 14, length: 44, drawn: 250, points: 12 };
const crystalPlaces = { every: 9, from: 4, most: 150, delays: [60, 100, 140] };
const growth = { time: 460, overshoot: 1.2, most: 1.1 };
const sweep = { speed: 70, reach: 42, gap: 120 };
/** A lit tip: a disc growing and brightening with the light's nearness, a cross where it is near; under reduced motion every seventh lit. */
const tipLight = { radius: 2, growth: 2.5, alpha: 0.35, crossFrom: 0.6, reach: 5, still: 0.6, stillEvery: 7 };
const rock = [0x4a3a52, 0x2a2030, 0x120c18];
/** Palettes: dark, main, light, tip. */
const palettes = [
  { dark: 0x3f1a6c, main: 0x7d43b8, light: 0xb98be3, tip: 0xe6cffa },
  { dark: 0x4b1d7a, main: 0x8e4fc7, light: 0xc89ae8, tip: 0xeed6ff },
  { dark: 0x5a2a86, main: 0xa267d4, light: 0xd7b0f0, tip: 0xf3e2ff },
];

interface CrackPoint {
  readonly x: number;
  readonly y: number;
  readonly time: number;
  readonly distance: number;
  readonly half: number;
}

export interface AmethystCrystal {
  readonly x: number;
  readonly y: number;
  readonly distance: number;
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly tone: number;
  readonly bornAt: number;
}

export interface Geode {
  readonly crack: readonly CrackPoint[];
  readonly crystals: readonly AmethystCrystal[];
  readonly length: number;
}

function crackOf(stroke: StrokeRecord, r: () => number): CrackPoint[] {
  const points = stroke.points;
  const length = points[points.length - 1].distance - points[0].distance;
  if (!(length >= tapCrack.under)) {
    const p = points[0];
    const angle = 0.5 * (r() - 0.5);
    return Array.from({ length: tapCrack.points }, (_, k) => {
      const u = k / (tapCrack.points - 1);
      const d = tapCrack.length * (u - 0.5);
      return {
        x: p.x + d * Math.cos(angle),
        y: p.y + d * Math.sin(angle),
        time: p.time + tapCrack.drawn * u,
        distance: tapCrack.length * u,
        half: 0.5 * (3.5 + 4 * p.pressure) * Math.sin(Math.PI * (0.15 + 0.7 * u)),
      };
    });
  }
  const samples = resampleStroke(stroke, () => Math.max(crackStep.least, length / crackStep.along));
  const xs = smoothPasses(
    samples.map((s) => s.x),
    3,
  );
  const ys = smoothPasses(
    samples.map((s) => s.y),
    3,
  );
  const widths = smoothPasses(
    samples.map((s) => 3.5 + 4 * s.pressure),
    8,
  );
  let distance = 0;
  return samples.map((s, i) => {
    if (i > 0) distance += Math.hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
    // The crack narrows to nothing at its two ends.
    const end = Math.min(1, (i + 1) / 4, (samples.length - i) / 4);
    return { x: xs[i], y: ys[i], time: s.time, distance, half: 0.5 * widths[i] * end };
  });
}

export function geodeOf(stroke: StrokeRecord): Geode {
  if (stroke.points.length === 0) return { crack: [], crystals: [], length: 0 };
  const r = seededRandom(stroke.seed);
  const crack = crackOf(stroke, r);
  const length = crack[crack.length - 1].distance;
  const normals = pointNormals(crack);
  const crystals: AmethystCrystal[] = [];
  let turn = 0;
  for (let d = crystalPlaces.from; d <= length && crystals.length < crystalPlaces.most; d += crystalPlaces.every) {
    const i = Math.max(
      0,
      crack.findIndex((p) => p.distance >= d),
    );
    const p = crack[i];
    const speed = clamp(stroke.points[Math.min(stroke.points.length - 1, i)]?.speed ?? 0);
    for (const side of [-1, 1]) {
      if (r() < 0.12 + 0.2 * speed || crystals.length >= crystalPlaces.most) continue;
      const n = normals[i];
      const away = Math.atan2(side * n.y, side * n.x) + 1.1 * (r() - 0.5);
      crystals.push({
        x: p.x + side * n.x * p.half,
        y: p.y + side * n.y * p.half,
        distance: d,
        angle: away,
        length: (9 + 9 * (1 - speed) + 9 * r()) * (0.8 + (2 * p.half) / 12),
        width: 3.6 + 3 * r(),
        tone: Math.floor(3 * r()),
        bornAt: p.time + crystalPlaces.delays[turn++ % 3],
      });
    }
  }
  return { crack, crystals, length };
}

/** Where the light along the crack stands, in px along it, `seconds` into the stroke's clock. */
export const sweepAt = (seed: number, length: number, seconds: number) =>
  travellingLight((seed % 200) - 40, sweep.speed, seconds, length, sweep.gap);

const pointing = (c: AmethystCrystal) => pointingFrame(c.x, c.y, c.angle);

/**
 * A geode: a dark crack in rock, drawn up to the pen, lined with amethyst crystals. Crack and
 * crystals are drawn by the kit's program while they grow and then left; a light travelling
 * along the crack lights the crystal tips near it in the additive glow layer, on the GPU.
 */
export class AmethystView extends MineralView<Geode> {
  private readonly rockBody = new DrawnBody(this.motionMesh());
  private readonly crystalBody = new DrawnBody(this.motionMesh());
  private readonly rock = this.rockBody.drawing;
  private readonly body = this.crystalBody.drawing;
  private readonly glow = sparkleLayer();
  private readonly tipGlows = this.glintMeshIn(this.glow, discShape(24, true));
  private readonly tipCrosses = this.glintMeshIn(this.glow, roundCrossShape);

  constructor(stroke: StrokeRecord) {
    super(stroke, { crack: [], crystals: [], length: 0 });
    this.holdDrawnBody(this.rockBody);
    this.holdDrawnBody(this.crystalBody);
    this.container.addChild(this.rockBody.mesh, this.crystalBody.mesh, this.glow);
  }

  protected override release(): void {
    this.rockBody.destroy();
    this.crystalBody.destroy();
  }
  protected build(): Geode {
    return geodeOf(this.stroke);
  }

  protected grownAt(): number {
    const crackDrawn = this.model.crack[this.model.crack.length - 1]?.time ?? 0;
    return Math.max(crackDrawn, ...this.model.crystals.map((c) => c.bornAt + growth.time));
  }

  private grownOf(c: AmethystCrystal): number {
    return this.reducedMotion ? 1 : springGrowth(this.age, c.bornAt, growth.time, growth.overshoot, growth.most);
  }

  protected drawBody(): void {
    const { crack, crystals } = this.model;
    const shown = this.reducedMotion ? crack.length : reachedCount(crack, this.age, 0);
    if (shown > 1) {
      const part = crack.slice(0, shown);
      const normals = pointNormals(part);
      rock.forEach((colour, k) => {
        const grow = [2.4, 1.5, 0.8][k];
        const band = part.map((p, i) => {
          const wave = 0.6 * Math.sin(0.25 * p.distance);
          return {
            x: p.x + normals[i].x * wave,
            y: p.y + normals[i].y * wave,
            nx: normals[i].x,
            ny: normals[i].y,
            half: Math.max(0.2, p.half * grow),
          };
        });
        fillBand(this.rock, band, { color: colour });
      });
    }
    for (const c of crystals) {
      const g = this.grownOf(c);
      if (g <= 0) continue;
      const { dark, main, light } = palettes[c.tone];
      const w = (c.width / 2) * Math.min(1, 0.5 + g);
      pointedPrism(this.body, pointing(c), c.length * g, w, 1.2 * w, { lit: light, shade: main, edge: dark });
    }
  }

  /** The light passes each grown crystal's tip as it travels the crack (see `sweepAt`). */
  protected drawSparkle(): void {
    const { crystals, length } = this.model;
    const span = length + sweep.gap;
    const start = ((this.stroke.seed >>> 0) % 200) - 40;
    this.layPieces(
      crystals,
      (c) => this.grownOf(c) >= 1,
      (c, i) => {
        const look = {
          motion: 'pass',
          rate: (2 * Math.PI * sweep.speed) / span,
          phase: (2 * Math.PI * (start - c.distance)) / span,
          power: span / sweep.reach,
          from: 0,
          still: i % tipLight.stillEvery === 0 ? tipLight.still : 0,
        } as const;
        // The tip: the crystal's length along its angle from its foot.
        const x = c.x + c.length * Math.cos(c.angle);
        const y = c.y + c.length * Math.sin(c.angle);
        const glow = { ...look, gain: tipLight.alpha, sizeBase: tipLight.radius, sizeGrowth: tipLight.growth };
        this.tipGlows.add(x, y, palettes[c.tone].tip, 1, glow);
        this.tipCrosses.add(x, y, 0xffffff, 1, { ...look, from: tipLight.crossFrom, sizeBase: 0, sizeGrowth: tipLight.reach });
      },
    );
  }
}
