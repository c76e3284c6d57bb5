import { GraphicsContext } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layAnchored } from '../kit/anchoredShapes';
import { builtShapes, layDrawing } from '../kit/drawnPieces';
import { offsetPoints, traceOffsetLine } from '../kit/geometry';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { fillOutline } from '../kit/outlineFill';
import { SettleGate } from '../kit/redrawGates';
import { shimmerLook } from '../kit/shimmer';
import { easedGrowth, reachedCount } from '../kit/timing';

const spacing = 4;
const widthModel = { base: 6, slow: 10, pressure: 8 };
const grainModel = {
  across: 2.4,
  radiusBase: 0.5,
  radiusRandom: 0.9,
  delay: 80,
};
const growth = { lag: 40, time: 400 };
/** The two bands: spread of the shown width, colour, alpha. */
const bands = [
  { spread: 1.35, colour: 0xe8d8ad, alpha: 0.22 },
  { spread: 1, colour: 0xe0ca94, alpha: 0.55 },
];
const ripples = {
  at: [-0.55, -0.1, 0.35],
  wave: 1.3,
  rate: 0.13,
  drift: 0.25,
  colour: 0xb89b62,
  width: 0.8,
  alpha: 0.5,
};
const crest = {
  at: 0.85,
  colour: 0xf6ead0,
  width: 1.2,
  alpha: 0.7,
};
const single = {
  rx: 1.1,
  ry: 0.6,
  colour: 0xe0ca94,
  alpha: 0.6,
};
const grainLook = {
  growTime: 400,
  colour: 0xb28f55,
  alpha: 0.8,
  base: 0.5,
  twinkle: 0.35,
  rate: 1.2,
  still: 0.6,
};

export interface SandSample {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly width: number;
  readonly distance: number;
  readonly time: number;
}

export interface SandGrain {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface SandModel {
  readonly samples: readonly SandSample[];
  readonly phase: number;
  readonly grains: readonly SandGrain[];
}

export function sandModel(stroke: StrokeRecord): SandModel {
  const samples: SandSample[] = resampleStroke(stroke, () => spacing).map((s) => ({
    x: s.x,
    y: s.y,
    nx: -Math.sin(s.angle),
    ny: Math.cos(s.angle),
    width: widthModel.base + widthModel.slow * (1 - s.speed) + widthModel.pressure * s.pressure,
    distance: s.distance,
    time: s.time,
  }));
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const grains: SandGrain[] = [];
  samples.forEach((s, i) => {
    if (i % 2 !== 0) return;
    const across = (r() - 0.5) * grainModel.across * s.width;
    grains.push({
      x: s.x + s.nx * across,
      y: s.y + s.ny * across,
      radius: grainModel.radiusBase + grainModel.radiusRandom * r(),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + grainModel.delay,
    });
  });
  return { samples, phase, grains };
}

/** The ripples drift along their normals, each point on its own phase. */
const rippleDrift: MotionLook = { motion: 'pair', rate: ripples.drift };
/** A grain's alpha 0.5 + 0.35 sin(rate s + phase). */
const grainTwinkle = (phase: number) => shimmerLook(grainLook.base, grainLook.twinkle, grainLook.rate, phase, grainLook.still);
const grainDisc = discShape(24);

/**
 * A sand bank with ripple lines and scattered grains, laid into one mesh while it grows and
 * then once: the ripples drift and the grains twinkle in the kit's program.
 */
export class SandView extends LivingView {
  private readonly mesh = this.motionMesh(grainDisc);
  /** Shapes drawn to be laid into the mesh, never rendered. */
  private readonly drawing = new GraphicsContext();
  private readonly laidGate = new SettleGate();
  private model: SandModel = { samples: [], phase: 0, grains: [] };
  private grownAt = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.mesh);
    // Zoomed in past what its curves were built for, the bank is laid again.
    this.mesh.relay = () => this.lay();
  }

  protected rebuild(): void {
    const model = (this.model = sandModel(this.stroke));
    const last = model.samples[model.samples.length - 1];
    this.grownAt = last ? last.time + Math.max(growth.lag + growth.time, grainModel.delay + grainLook.growTime) : 0;
    this.laidGate.unsettle();
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    if (this.motionChanged) this.laidGate.unsettle();
    if (!this.laidGate.open) return;
    this.lay();
    if (this.age >= this.grownAt) this.laidGate.settle();
  }

  /** Lays the bank, its ripples, crest and grains as they stand at this age. */
  private lay(): void {
    const mesh = this.mesh;
    mesh.begin();
    const { samples, grains } = this.model;
    const reached = samples.slice(0, reachedCount(samples, this.age, growth.lag));
    if (reached.length > 0) {
      const shown = reached.map((s) => s.width * easedGrowth(this.age, s.time, growth.time, growth.lag));
      this.drawBank(this.drawing.clear(), reached, shown);
      layDrawing(mesh, this.drawing);
      if (reached.length > 1) {
        this.layRipples(reached, shown);
        const g = this.drawing.clear();
        if (
          traceOffsetLine(
            g,
            offsetPoints(reached, (i) => crest.at * shown[i]),
          )
        )
          g.stroke({ color: crest.colour, width: crest.width, alpha: crest.alpha });
        layDrawing(mesh, g);
      }
    }
    for (const grain of grains) {
      const grown = clamp((this.age - grain.bornAt) / grainLook.growTime);
      if (grown > 0) mesh.add(grain.x, grain.y, grainLook.colour, grainLook.alpha * grown, grainTwinkle(grain.phase), grain.radius);
    }
    mesh.end();
  }

  /**
   * The ripple lines, each point drifting along its normal by a wave of its own phase; under
   * reduced motion they stand where the wave starts.
   */
  private layRipples(reached: readonly SandSample[], shown: readonly number[]): void {
    const { phase } = this.model;
    const still = this.reducedMotion;
    const waveAt = (s: SandSample) => ripples.rate * s.distance + phase;
    const phases = reached.flatMap((s) => [waveAt(s), 0]);
    const axes = reached.flatMap((s) => [ripples.wave * s.nx, ripples.wave * s.ny, 0, 0]);
    for (const f of ripples.at) {
      const points = offsetPoints(reached, (i) => f * shown[i] + (still ? ripples.wave * Math.sin(waveAt(reached[i])) : 0));
      const g = this.drawing.clear();
      if (!traceOffsetLine(g, points)) continue;
      g.stroke({ color: ripples.colour, width: ripples.width, alpha: ripples.alpha });
      if (still) layDrawing(this.mesh, g);
      else layAnchored(this.mesh, builtShapes(g), rippleDrift, { points, phases, axes });
    }
  }

  /** The two bands (or, for a single sample, a small mound). */
  private drawBank(g: GraphicsContext, reached: readonly SandSample[], shown: readonly number[]): void {
    if (reached.length === 1) {
      g.ellipse(reached[0].x, reached[0].y, single.rx * shown[0], single.ry * shown[0]).fill({ color: single.colour, alpha: single.alpha });
      return;
    }
    const at = (i: number, k: number): [number, number] => [
      reached[i].x + reached[i].nx * shown[i] * k,
      reached[i].y + reached[i].ny * shown[i] * k,
    ];
    for (const band of bands) {
      const outline: number[] = [];
      for (let i = 0; i < reached.length; i++) outline.push(...at(i, band.spread));
      for (let i = reached.length - 1; i >= 0; i--) outline.push(...at(i, -band.spread));
      fillOutline(g, outline, { color: band.colour, alpha: band.alpha });
    }
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}
