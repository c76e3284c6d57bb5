import type { GraphicsContext } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { frameAt } from '../kit/drawing';
import { layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

const caps = { twigs: 260, page: 32 };
const timing = { land: 480, bounce: 600, rock: 700, settle: 40, spacing: 11, apart: 55 };
const colours = { tones: [0xba8c58, 0xa8804f, 0x96714a, 0xc4a77a, 0xa27a5a], wet: 0x6e5238, broken: 0xeedcb8, glimmer: 0xfff6dc };
/** Each wetness step darkens a twig by this much more. */
const wetStep = 0.28 / 3;
/** Every seventh settled twig glimmers at its broken end. */
const glimmerEvery = 7;

export interface Twig {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly bow: number;
  readonly branch: { readonly at: number; readonly side: number; readonly length: number } | null;
  readonly stubs: readonly { readonly at: number; readonly side: number }[];
  readonly brokenEnd: boolean;
  readonly tone: number;
  /** Where it is thrown from (relative to its resting place), its spin, hop and rocking. */
  readonly fromX: number;
  readonly fromY: number;
  readonly spin: number;
  readonly hop: number;
  readonly rock: number;
  readonly bornAt: number;
}

/** Hundredths: the twig model keeps its numbers rounded. */
const hundredths = (value: number) => Math.round(value * 100) / 100;

/** Broken twigs thrown down along the stroke, sampled every 11 px; a one-point stroke drops three to five. */
export function twigsModelOf(stroke: StrokeRecord): { points: readonly { x: number; y: number }[]; twigs: Twig[]; phase: number } {
  const r = seededRandom(stroke.seed);
  const phase = hundredths(2 * Math.PI * r());
  const samples = resampleStroke(stroke, () => timing.spacing);
  const twigs: Twig[] = [];
  const twigAt = (x: number, y: number, angle: number, length: number, bornAt: number, fromX: number, fromY: number, hop: number): Twig => {
    const branched = r() < 0.7;
    const branch = branched
      ? { at: hundredths(0.3 + 0.4 * r()), side: r() < 0.5 ? -1 : 1, length: hundredths(length * (0.26 + 0.22 * r())) }
      : null;
    const stubs = Array.from({ length: Math.floor(3 * r()) }, () => ({ at: hundredths(0.15 + 0.7 * r()), side: r() < 0.5 ? -1 : 1 }));
    return {
      x: hundredths(x),
      y: hundredths(y),
      angle: hundredths(angle),
      length: hundredths(length),
      width: hundredths(1.6 + r() + 0.025 * length),
      bow: hundredths(0.15 * length * (2 * r() - 1)),
      branch,
      stubs,
      brokenEnd: r() < 0.45,
      tone: Math.floor(5 * r()),
      fromX: hundredths(fromX),
      fromY: hundredths(fromY),
      spin: hundredths((r() < 0.5 ? -1 : 1) * (1.5 + 2 * r())),
      hop: hundredths(hop),
      rock: hundredths(0.12 + 0.12 * r()),
      bornAt: hundredths(bornAt),
    };
  };
  if (samples.length === 1) {
    const s = samples[0];
    const count = 3 + Math.floor(3 * r());
    for (let i = 0; i < count; i++) {
      const a = 2 * Math.PI * r();
      const d = 3 + Math.sqrt(r()) * (12 + 8 * s.pressure);
      const length = (15 + 17 * r()) * (0.85 + 0.3 * s.pressure);
      twigs.push(
        twigAt(
          s.x + d * Math.cos(a),
          s.y + 0.7 * d * Math.sin(a),
          Math.PI * r(),
          length,
          s.time + timing.apart * i,
          0,
          -(20 + 8 * r()),
          4 + 3 * r(),
        ),
      );
    }
  } else {
    for (const s of samples) {
      const p = s.pressure;
      const q = clamp(1 - 0.62 * s.speed) * (0.45 + 0.95 * p);
      const count = Math.floor(q * 1.05 + r());
      const frame = frameAt(s.x, s.y, s.angle);
      for (let k = 0; k < count && twigs.length < caps.twigs; k++) {
        const across = ((r() + r() + r()) / 3) * 2 - 1;
        const [x, y] = frame(12 * (2 * r() - 1), across * (8 + 30 * s.speed + 6 * p));
        const angle = r() < 0.4 ? s.angle + 0.55 * (2 * r() - 1) : 2 * Math.PI * r();
        const length = (15 + 17 * r() + (r() < 1 / 8 ? 8 : 0)) * (0.85 + 0.3 * p);
        const bornAt = s.time + 60 * r();
        const back = 8 * s.speed;
        const up = 16 + 10 * s.speed + 6 * r();
        const hop = 6 + 9 * s.speed + 5 * r();
        twigs.push(twigAt(x, y, angle, length, bornAt, -back * Math.cos(s.angle), -back * Math.sin(s.angle) - up, hop));
      }
      if (twigs.length >= caps.twigs) break;
    }
    if (twigs.length === 0 && samples.length > 0) {
      const s = samples[0];
      twigs.push(twigAt(s.x, s.y, s.angle, 22, s.time, 0, -20, 6));
    }
  }
  return { points: samples, twigs, phase };
}

/** Where a twig is at `ms` after its birth: thrown in an arc, landing, bouncing and rocking. */
export function twigPose(twig: Twig, ms: number): { x: number; y: number; angle: number; scale: number } {
  if (ms < timing.land) {
    const k = clamp(ms / timing.land);
    const rest = (1 - k) ** 2.2;
    return {
      x: twig.x + twig.fromX * rest,
      y: twig.y + twig.fromY * rest - twig.hop * Math.sin(Math.PI * k) * (1 - 0.4 * k),
      angle: twig.angle + twig.spin * rest,
      scale: 0.6 + 0.4 * clamp(3 * k),
    };
  }
  const a = (ms - timing.land) / 1000;
  const bounce = a < timing.bounce / 1000 ? Math.abs(Math.sin(10 * a)) * 0.18 * twig.hop * Math.exp(-9 * a) : 0;
  const rock = a < timing.rock / 1000 ? twig.rock * Math.exp(-5 * a) * Math.sin(22 * a) : 0;
  return { x: twig.x, y: twig.y - bounce, angle: twig.angle + rock, scale: 1 };
}

function drawTwig(g: GraphicsContext, twig: Twig, pose: { x: number; y: number; angle: number; scale: number }, step: number): void {
  const colour = mixColour(colours.tones[twig.tone], colours.wet, wetStep * step);
  const L = twig.length * pose.scale;
  const frame = frameAt(pose.x, pose.y, pose.angle);
  const stem: [number, number][] = [];
  for (let k = 0; k < 6; k++) {
    const u = k / 5 - 0.5;
    stem.push(frame(u * L, twig.bow * pose.scale * (1 - 4 * u * u)));
  }
  const width = twig.width * pose.scale;
  g.moveTo(...stem[0]);
  for (const p of stem.slice(1)) g.lineTo(...p);
  g.stroke({ color: colour, width, cap: 'round', join: 'round' });
  if (twig.branch) {
    const u = twig.branch.at - 0.5;
    const [bx, by] = frame(u * L, twig.bow * pose.scale * (1 - 4 * u * u));
    const a = pose.angle + twig.branch.side * 0.6;
    const bl = twig.branch.length * pose.scale;
    g.moveTo(bx, by)
      .lineTo(bx + bl * Math.cos(a), by + bl * Math.sin(a))
      .stroke({ color: colour, width: 0.65 * width, cap: 'round' });
  }
  for (const stub of twig.stubs) {
    const u = stub.at - 0.5;
    const [sx, sy] = frame(u * L, twig.bow * pose.scale * (1 - 4 * u * u));
    const a = pose.angle + stub.side * 1.1;
    g.moveTo(sx, sy)
      .lineTo(sx + 2.2 * pose.scale * Math.cos(a), sy + 2.2 * pose.scale * Math.sin(a))
      .stroke({ color: colour, width: 0.7 * width, cap: 'round' });
  }
  // Pale broken ends: the first always, the other now and then.
  g.circle(...stem[0], 0.45 * width).fill({ color: colours.broken });
  if (twig.brokenEnd) g.circle(...stem[5], 0.45 * width).fill({ color: colours.broken });
}

/** The glimmers' shared strength, max(0, sin(0.8 t + phase) - 0.4) x 0.9: the kit's pulse v above 0.7, as 1.8 (v - 0.7). */
const glimmerOf = (phase: number): MotionLook => ({ motion: 'pulse', rate: 0.8, phase, from: 0.7, gain: 1.8, bias: 0.7 });

/**
 * Broken twigs thrown down along the stroke, in pages of 32 laid into one motion mesh: a page is
 * built while any of its twigs is in the air or rocking, and again only when its twigs or the
 * environment change; the kit's program fades the glimmers at the settled twigs' broken ends.
 */
export class TwigsView extends LivingView {
  private readonly mesh = this.container.addChild(this.motionMesh());
  private model: ReturnType<typeof twigsModelOf> = { points: [], twigs: [], phase: 0 };
  private steps: number[] = [];
  private readonly glimmerGate = new ValuesGate();
  /** Whether each page of twigs moves, and the clock or the twigs born it was built for. */
  private pageGates: ValuesGate[] = [];
  private pages: (readonly BuiltShape[])[] = [];
  private glimmers: readonly BuiltShape[] = [];
  /** When the last twig is thrown. */
  private lastBorn = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    // Zoomed in past what their curves were built for, the pages are built again.
    this.mesh.relay = () => {
      this.readWetness();
      this.glimmerGate.always();
      this.build();
    };
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.readWetness();
  }

  protected rebuild(): void {
    this.model = twigsModelOf(this.stroke);
    const count = Math.ceil(this.model.twigs.length / caps.page);
    this.pageGates = Array.from({ length: count }, () => new ValuesGate());
    this.pages = Array.from({ length: count }, (_, p) => this.pages[p] ?? []);
    this.lastBorn = Math.max(0, ...this.model.twigs.map((twig) => twig.bornAt));
    this.readWetness();
  }

  /** Moisture in four steps under every twig, read once per model and environment. */
  private readWetness(): void {
    this.steps = this.model.twigs.map((twig) => Math.round(3 * clamp(this.moistureAt(twig.x, twig.y))));
    for (const gate of this.pageGates) gate.always();
  }

  protected draw(): void {
    // Under reduced motion twigs show landed as they are thrown; the picture stands once the last one is down.
    if (this.standsStill(this.lastBorn)) return;
    this.build();
  }

  /** Builds the pages whose twigs moved or changed and the glimmers when another twig settled; lays them when any was. */
  private build(): void {
    const { twigs } = this.model;
    const still = this.reducedMotion;
    const settleTime = timing.land + timing.rock + timing.settle;
    let changed = false;
    for (let p = 0; p < this.pages.length; p++) {
      const first = p * caps.page;
      const end = Math.min(twigs.length, first + caps.page);
      let moving = false;
      let born = 0;
      for (let i = first; i < end; i++) {
        if (!still && this.age < twigs[i].bornAt + settleTime) moving = true;
        if (this.age >= twigs[i].bornAt) born++;
      }
      if (!this.pageGates[p].changed(moving, moving ? this.age : born, still)) continue;
      changed = true;
      this.pages[p] = shapesDrawnBy((page) => {
        for (let i = first; i < end; i++) {
          const twig = twigs[i];
          const ms = still ? Infinity : this.age - twig.bornAt;
          if (ms >= 0) drawTwig(page, twig, twigPose(twig, ms), this.steps[i]);
        }
      });
    }
    // The glimmers share one strength: built when another twig settles, then faded by the program.
    let settledCount = 0;
    if (!still) for (let i = 0; i < twigs.length; i += glimmerEvery) if (this.age >= twigs[i].bornAt + settleTime) settledCount++;
    if (this.glimmerGate.changed(twigs.length, settledCount, still)) {
      changed = true;
      this.glimmers = shapesDrawnBy((g) => {
        for (const twig of twigs.filter((twig, i) => i % glimmerEvery === 0 && !still && this.age >= twig.bornAt + settleTime)) {
          const [x, y] = frameAt(twig.x, twig.y, twig.angle)(-0.5 * twig.length, 0);
          g.circle(x, y, 2.2).fill({ color: colours.glimmer, alpha: 0.35 });
          g.circle(x, y, 0.9).fill({ color: colours.glimmer });
        }
      });
    }
    if (changed) this.lay();
  }

  private lay(): void {
    const mesh = this.mesh;
    mesh.begin();
    for (const page of this.pages) layShapes(mesh, page, stillLook);
    layShapes(mesh, this.glimmers, glimmerOf(this.model.phase));
    mesh.end();
  }
}
