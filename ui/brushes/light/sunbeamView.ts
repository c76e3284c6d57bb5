import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { cycle, reachedCount } from '../kit/timing';
import { additiveLayer, brightEdge, fixtureSamples, lightPool } from './lightKit';

const spacing = { base: 18, speed: 26 };
const mostShafts = 30;
const bornDelay = 40;
const fallMs = 900;
const seam = [
  { colour: 0xffc94d, width: 10, alpha: 0.35 },
  { colour: 0xffdb78, width: 5, alpha: 0.6 },
  { colour: 0xfffbea, width: 2, alpha: 0.9 },
];
const shaft = { colour: 0xfff0c0, bands: 6, alpha: 0.1, widen: 1.8 };
const pool = { colour: 0xffe6a0, rings: 6, alpha: 0.3, from: 0.7 };
const motes = { first: 4, others: 2, colour: 0xfff6d8 };

export interface Shaft {
  readonly x: number;
  readonly y: number;
  readonly length: number;
  readonly width: number;
  readonly strength: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Sunbeam {
  readonly shafts: readonly Shaft[];
  /** The one slant of every shaft, in radians from straight down. */
  readonly slant: number;
}

export function sunbeamOf(stroke: StrokeRecord): Sunbeam {
  const r = seededRandom(stroke.seed);
  const slant = (r() < 0.5 ? -1 : 1) * (0.22 + 0.16 * r());
  const shafts = fixtureSamples(stroke, spacing, mostShafts).map((s) => {
    const slow = 1 - clamp(s.speed);
    return {
      x: s.x,
      y: s.y,
      length: (95 + 150 * slow + 40 * r()) * (0.8 + 0.5 * s.pressure),
      width: 4 + 9 * r() + 5 * s.pressure + 3 * slow,
      strength: 0.55 + 0.2 * s.pressure + 0.2 * slow + 0.15 * r(),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + bornDelay,
    };
  });
  return { shafts, slant };
}

/**
 * Shafts of sunlight from a bright seam. Each shaft, its pool and its motes are drawn once and
 * extended, breathed and drifted through scale, alpha and position; the seam is redrawn only as
 * the pen reaches more of it. Everything adds light.
 */
export class SunbeamView extends LivingView {
  private readonly shaftLayer = additiveLayer();
  private readonly seamLayer = additiveLayer();
  private readonly dust = additiveLayer();
  private readonly seam = this.seamLayer.addChild(new Graphics());
  private readonly beams = new PieceObjects(this.shaftLayer.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly pools = new PieceObjects(this.shaftLayer.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly specks = new PieceObjects(this.dust, () => this.keptPiece(new Graphics()));
  private readonly reached = new ValuesGate();
  private made: Sunbeam = { shafts: [], slant: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.shaftLayer, this.seamLayer, this.dust);
    this.stillLayers.add(this.seam);
  }

  private moteCount(i: number): number {
    return i === 0 ? motes.first : motes.others;
  }

  protected rebuild(): void {
    this.made = sunbeamOf(this.stroke);
    const { shafts, slant } = this.made;
    this.beams.grow(shafts.length);
    this.pools.grow(shafts.length);
    this.specks.grow(shafts.reduce((sum, _, i) => sum + this.moteCount(i), 0));
    shafts.forEach((s, i) => {
      const beam = this.beams.all[i].clear();
      // Bands down the shaft, widening and fading toward its foot.
      for (let k = 0; k < shaft.bands; k++) {
        const top = (k / shaft.bands) * s.length;
        const bottom = ((k + 1) / shaft.bands) * s.length;
        const half = (d: number) => (s.width / 2) * (1 + (shaft.widen - 1) * (d / s.length));
        beam
          .poly([-half(top), top, half(top), top, half(bottom), bottom, -half(bottom), bottom])
          .fill({ color: shaft.colour, alpha: shaft.alpha * s.strength * (1 - k / shaft.bands) });
      }
      beam.position.set(s.x, s.y);
      beam.rotation = -slant;
      const foot = { x: s.x + Math.sin(slant) * s.length, y: s.y + Math.cos(slant) * s.length };
      lightPool(this.pools.all[i].clear(), 0, 0, s.width * 1.6, s.width * 0.4, pool.rings, pool.colour, pool.alpha * s.strength);
      this.pools.all[i].position.set(foot.x, foot.y);
    });
    for (const speck of this.specks.all) speck.clear().circle(0, 0, 1.1).fill({ color: motes.colour, alpha: 0.8 });
  }

  protected draw(): void {
    const { shafts, slant } = this.made;
    const last = shafts[shafts.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + fallMs)) return;
    const points = this.stroke.points;
    const shown = this.reducedMotion ? points.length : reachedCount(points, this.age, 0);
    if (this.reached.changed(points.length, shown)) brightEdge(this.seam, points, shown, seam);
    let m = 0;
    for (let i = 0; i < shafts.length; i++) {
      const s = shafts[i];
      const age = this.age - s.bornAt;
      const born = this.reducedMotion || age >= 0;
      const extend = this.reducedMotion ? 1 : easeOutCubic(clamp(age / fallMs));
      const t = this.reducedMotion ? 0 : age / 1000;
      const breath = clamp((1 + 0.22 * Math.sin(0.7 * t + s.phase) + 0.1 * Math.sin(1.9 * t + 1.3 * s.phase)) / 1.32);
      const beam = this.beams.all[i];
      const poolPiece = this.pools.all[i];
      beam.visible = born && extend > 0;
      beam.scale.set(1, extend);
      beam.alpha = breath;
      const lit = clamp((extend - pool.from) / (1 - pool.from));
      poolPiece.visible = born && lit > 0;
      poolPiece.alpha = lit * breath;
      for (let k = 0; k < this.moteCount(i); k++) {
        const speck = this.specks.all[m++];
        speck.visible = born && !this.reducedMotion && extend >= 1;
        if (!speck.visible) continue;
        const u = cycle(t * 0.12 + k / this.moteCount(i) + s.phase / (2 * Math.PI), 1);
        const d = u * s.length;
        const across = 0.35 * s.width * Math.sin(4 * u + k + s.phase);
        speck.position.set(s.x + Math.sin(slant) * d + Math.cos(slant) * across, s.y + Math.cos(slant) * d - Math.sin(slant) * across);
        speck.alpha = Math.sin(Math.PI * u);
      }
    }
  }
}
