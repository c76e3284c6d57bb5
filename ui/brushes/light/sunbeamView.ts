import { Matrix } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layScaledShapes, layShapes, shapesDrawnBy } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';
import { additiveLayer, breathing, BrightEdge, fixtureSamples, lightPool } from './lightKit';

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

/** A shaft's bands down from its top and its pool about its foot, drawn once a rebuild. */
function shaftShapes(s: Shaft) {
  const half = (d: number) => (s.width / 2) * (1 + (shaft.widen - 1) * (d / s.length));
  return {
    // Bands down the shaft, widening and fading toward its foot.
    beam: shapesDrawnBy((beam) => {
      for (let k = 0; k < shaft.bands; k++) {
        const top = (k / shaft.bands) * s.length;
        const bottom = ((k + 1) / shaft.bands) * s.length;
        beam
          .poly([-half(top), top, half(top), top, half(bottom), bottom, -half(bottom), bottom])
          .fill({ color: shaft.colour, alpha: shaft.alpha * s.strength * (1 - k / shaft.bands) });
      }
    }),
    pool: shapesDrawnBy((g) => lightPool(g, 0, 0, s.width * 1.6, s.width * 0.4, pool.rings, pool.colour, pool.alpha * s.strength)),
  };
}

const speck = shapesDrawnBy((g) => g.circle(0, 0, 1.1).fill({ color: motes.colour, alpha: 0.8 }));

/** A shaft breathes by (1 + 0.22 sin(0.7 t + phase) + 0.1 sin(1.9 t + 1.3 phase)) / 1.32, at the time 0 under reduced motion. */
const breathOf = (s: Shaft) => breathing('sunbeam', 0.7, s.phase, s.bornAt, 1.32);

/** Mote `k` of `count` drifts down its shaft, weaving across it. */
const driftOf = (s: Shaft, slant: number, k: number, count: number): MotionLook => {
  const [down, across] = [s.length, 0.35 * s.width];
  return {
    motion: 'weave',
    rate: 0.12 * 2 * Math.PI,
    phase: (2 * Math.PI * k) / count + s.phase,
    bornAt: s.bornAt / 1000,
    power: 4,
    axes: [Math.sin(slant) * down, Math.cos(slant) * down, Math.cos(slant) * across, -Math.sin(slant) * across],
  };
};

/** Where a shaft's bands stand: turned by the slant, stretched down by how far it has extended. */
const placed = new Matrix();

/**
 * Shafts of sunlight from a bright seam. Each shaft, its pool and its motes are laid into one
 * motion mesh while the shafts extend, and the kit's program breathes the shafts and pools and
 * drifts the motes; the seam is laid as the pen reaches more of it. Everything adds light.
 */
export class SunbeamView extends LivingView {
  private readonly light = additiveLayer();
  private readonly shaftMesh = this.light.addChild(this.motionMesh());
  private readonly seam = new BrightEdge(this.light.addChild(this.motionMesh()), seam);
  private readonly shaftsLaid = new SettleGate();
  private made: Sunbeam = { shafts: [], slant: 0 };
  private shapes: ReturnType<typeof shaftShapes>[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light);
    // Zoomed in past what their curves were built for, the shafts are drawn and laid again.
    this.shaftMesh.relay = () => {
      this.shapes = this.made.shafts.map(shaftShapes);
      this.layShafts();
    };
  }

  private moteCount(i: number): number {
    return i === 0 ? motes.first : motes.others;
  }

  protected rebuild(): void {
    this.made = sunbeamOf(this.stroke);
    this.shapes = this.made.shafts.map(shaftShapes);
    this.shaftsLaid.unsettle();
  }

  protected override release(): void {
    this.seam.destroy();
  }

  protected draw(): void {
    const { shafts } = this.made;
    const last = shafts[shafts.length - 1];
    const extendedAt = (last?.bornAt ?? 0) + fallMs;
    if (this.standsStill(extendedAt)) return;
    const points = this.stroke.points;
    const shown = this.reducedMotion ? points.length : reachedCount(points, this.age, 0);
    this.seam.follow(points, shown);
    if (this.motionChanged) this.shaftsLaid.unsettle();
    if (!this.shaftsLaid.open) return;
    this.layShafts();
    if (this.reducedMotion || this.age >= extendedAt) this.shaftsLaid.settle();
  }

  private layShafts(): void {
    const { shafts, slant } = this.made;
    const mesh = this.shaftMesh;
    mesh.begin();
    for (let i = 0; i < shafts.length; i++) {
      const s = shafts[i];
      const age = this.age - s.bornAt;
      if (!this.reducedMotion && age < 0) continue;
      const extend = this.reducedMotion ? 1 : easeOutCubic(clamp(age / fallMs));
      const breath = breathOf(s);
      if (extend > 0) layShapes(mesh, this.shapes[i].beam, breath, placed.identity().scale(1, extend).rotate(-slant).translate(s.x, s.y));
      const lit = clamp((extend - pool.from) / (1 - pool.from));
      const foot = placed.identity().translate(s.x + Math.sin(slant) * s.length, s.y + Math.cos(slant) * s.length);
      if (lit > 0) layShapes(mesh, this.shapes[i].pool, breath, foot, lit);
      if (this.reducedMotion || extend < 1) continue;
      const count = this.moteCount(i);
      for (let k = 0; k < count; k++) layScaledShapes(mesh, speck, s.x, s.y, 1, driftOf(s, slant, k, count));
    }
    mesh.end();
  }
}
