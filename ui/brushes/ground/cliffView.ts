import { clamp, easeOutCubic, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { discShape, type MotionShape } from '../kit/motionMesh';
import { steadyFade } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { GroundView, layTuft, skylineSamples, traceLine } from './groundKit';

const sampleStep = 8;
const mostColumns = 260;
const growMs = 520;
const bornDelay = 10;
const tapFace = { columns: 7, step: 8, drop: 1.5, lift: 4 };
const rocks = [0xbfa27c, 0xa5a39b, 0xb08a7a, 0x8d96a4];
const wetRock = { colour: 0x5f6a7c, share: 0.35 };
const shadowColour = 0x4d4458;
const lightMix = { colour: 0xfff5e0, share: 0.45 };
const grass = { light: 0x9fc27a, dark: 0x6f9a5c };
const streak = { colour: 0x4e5c68, from: 0.15, width: 2.4 };
const fallTiming = { after: 600, fall: 0.85, roll: 0.7, drift: 5, rollOn: 9 };
const dustPuff = 0xe6dccb;

export interface CliffColumn {
  readonly x: number;
  readonly y: number;
  readonly h: number;
  readonly shade: number;
  readonly bornAt: number;
}

export interface Cliff {
  readonly columns: readonly CliffColumn[];
  readonly layers: readonly {
    readonly at: number;
    readonly wave: number;
    readonly phase: number;
    readonly light: boolean;
    readonly thick: number;
  }[];
  readonly cracks: readonly { readonly col: number; readonly from: number; readonly to: number; readonly bend: number }[];
  readonly ledges: readonly { readonly col: number; readonly at: number; readonly width: number; readonly tuft: boolean }[];
  readonly fallers: readonly {
    readonly col: number;
    readonly at: number;
    readonly r: number;
    readonly period: number;
    readonly phase: number;
  }[];
  readonly scree: readonly { readonly x: number; readonly y: number; readonly r: number; readonly tone: number; readonly col: number }[];
  readonly tufts: readonly { readonly col: number; readonly lean: number; readonly size: number }[];
  readonly rock: number;
  readonly phase: number;
}

const emptyCliff: Cliff = { columns: [], layers: [], cracks: [], ledges: [], fallers: [], scree: [], tufts: [], rock: 0, phase: 0 };

export function cliffOf(stroke: StrokeRecord): Cliff {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const rock = Math.floor(4 * r());
  const layers = Array.from({ length: 6 }, (_, i) => ({
    at: (i + 0.6 + 0.5 * r()) / 6.4,
    wave: 0.015 + 0.035 * r(),
    phase: 2 * Math.PI * r(),
    light: r() < 0.45,
    thick: 1 + 1.6 * r(),
  }));
  let samples = skylineSamples(stroke, sampleStep, mostColumns);
  if (samples.length === 0) return emptyCliff;
  let shape = (_: number) => 1;
  if (samples.length < 2) {
    const p = samples[0];
    const middle = (tapFace.columns - 1) / 2;
    samples = Array.from({ length: tapFace.columns }, (_, i) => ({
      ...p,
      x: p.x + (i - middle) * tapFace.step,
      y: p.y - tapFace.lift + tapFace.drop * Math.abs(i - middle),
    }));
    shape = (i) => 0.6 + 0.4 * Math.sin(((i + 0.5) / tapFace.columns) * Math.PI);
  }
  const columns: CliffColumn[] = [];
  const cracks: Cliff['cracks'][number][] = [];
  const ledges: Cliff['ledges'][number][] = [];
  const fallers: Cliff['fallers'][number][] = [];
  const scree: Cliff['scree'][number][] = [];
  const tufts: Cliff['tufts'][number][] = [];
  let h = 0;
  samples.forEach((s, col) => {
    const d = Array.from({ length: 10 }, () => r());
    const target = (34 + 46 * clamp(s.pressure) + 26 * (1 - clamp(s.speed))) * (0.72 + 0.5 * d[0]) * shape(col);
    h = col === 0 ? 0.8 * target : h + 0.32 * (target - h);
    columns.push({ x: s.x, y: s.y, h, shade: 2 * d[1] - 1, bornAt: s.time + bornDelay });
    if (d[2] < 0.2) cracks.push({ col, from: d[3] * 0.3, to: 0.45 + 0.55 * d[4], bend: 10 * (d[1] - 0.5) });
    if (d[6] < 0.1) ledges.push({ col, at: 0.25 + 0.5 * d[7], width: 14 + 22 * d[8], tuft: d[9] < 0.6 });
    if (d[7] < 0.07) fallers.push({ col, at: 0.12 + 0.35 * d[3], r: 1.8 + 2.2 * d[8], period: 7 + 8 * d[9], phase: 12 * d[5] });
    if (d[3] < 0.5)
      scree.push({ col, x: s.x + 18 * (d[4] - 0.5), y: s.y + h + 1 + 5 * d[5], r: 1.6 + 3 * d[6], tone: Math.floor(4 * d[8]) });
    if (d[9] < 0.45) tufts.push({ col, lean: 1.4 * (d[1] - 0.5), size: 3 + 4 * d[0] });
  });
  return { columns, layers, cracks, ledges, fallers, scree, tufts, rock, phase };
}

/** A disc of radius its placement's scale plus the motion's size. */
const sizedDisc: MotionShape = (() => {
  const disc = discShape(24);
  return { ...disc, scaled: disc.fixed };
})();
/** How high a rolling stone hops as it rolls: the push across its roll, e (1 - e) of it. */
const rollHop = 13.5;

/**
 * A rock face hanging down from the stroke, with strata, cracks, ledges, scree and falling stones.
 * The face is laid while its columns grow, once after, and when its wetness changes; the tufts on
 * its lip are laid as their columns rise and swing about their feet in the kit's program, as the
 * falling stones drop, roll and raise their dust there, once each has begun to fall.
 */
export class CliffView extends GroundView<Cliff> {
  private readonly tufts = this.container.addChild(this.motionMesh());
  /** Each falling stone, rolling, then the dust it raises where it lands. */
  private readonly fallers = this.container.addChild(this.motionMesh(sizedDisc));
  /** The tufts shown and stones begun at the last layout, and the motion setting. */
  private readonly laid = new ValuesGate();
  /** Each tuft's blades, drawn once a model standing at its foot. */
  private tuftShapes: BuiltShape[][] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, emptyCliff);
  }

  protected override rebuild(): void {
    super.rebuild();
    this.laid.always();
    this.tuftShapes = this.model.tufts.map((tuft) =>
      shapesDrawnBy((g) => {
        for (let k = -1; k <= 1; k++) {
          const lean = tuft.lean + 0.4 * k;
          g.moveTo(k, 0)
            .lineTo(k + tuft.size * Math.sin(lean), -tuft.size * Math.cos(lean))
            .stroke({ color: k === 0 ? grass.light : grass.dark, width: 1, cap: 'round' });
        }
      }),
    );
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected build(): Cliff {
    return cliffOf(this.stroke);
  }

  protected override readWetness(): number {
    const { columns } = this.model;
    const middle = columns[Math.floor(columns.length / 2)];
    return middle ? clamp(this.moistureAt(middle.x, middle.y)) : 0;
  }

  protected risenAt(): number {
    return Math.max(0, ...this.model.columns.map((c) => c.bornAt)) + growMs;
  }

  private grownOf(c: CliffColumn): number {
    return this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - c.bornAt) / growMs));
  }

  protected drawBody(): void {
    const m = this.model;
    const { columns, phase } = m;
    if (columns.length < 2) return;
    const wet = this.wetness;
    const rock = mixColour(rocks[m.rock], wetRock.colour, wetRock.share * wet);
    const dark = mixColour(rock, shadowColour, 0.5);
    const light = mixColour(rock, lightMix.colour, lightMix.share);
    const grown = columns.map((c) => this.grownOf(c));
    const xs = columns.map((c) => c.x);
    const tops = columns.map((c) => c.y);
    const bottoms = columns.map((c, i) => c.y + c.h * grown[i]);
    const g = this.body;
    for (const p of m.scree) {
      if (grown[p.col] < 0.98) continue;
      const tone = mixColour(rocks[p.tone], wetRock.colour, wetRock.share * wet);
      g.ellipse(p.x + 1, p.y + 0.6 * p.r, p.r, 0.45 * p.r).fill({ color: shadowColour, alpha: 0.2 });
      g.ellipse(p.x, p.y, p.r, 0.75 * p.r).fill({ color: tone });
      g.circle(p.x - 0.3 * p.r, p.y - 0.3 * p.r, 0.3 * p.r).fill({ color: 0xffffff, alpha: 0.35 });
    }
    const outline: number[] = [];
    xs.forEach((x, i) => outline.push(x, tops[i]));
    for (let i = xs.length - 1; i >= 0; i--) outline.push(xs[i], bottoms[i]);
    g.poly(outline.map((v) => v + 3)).fill({ color: shadowColour, alpha: 0.13 });
    g.poly(outline).fill({ color: rock, alpha: 0.97 }).stroke({ color: 0xffffff, width: 2.2, alpha: 0.16 });
    g.poly(outline).stroke({ color: dark, width: 1 });
    for (let i = 0; i + 1 < columns.length; i++) {
      const shade = columns[i].shade;
      if (shade < 0.15 && shade > -0.35) continue;
      g.poly([xs[i], tops[i], xs[i + 1], tops[i + 1], xs[i + 1], bottoms[i + 1], xs[i], bottoms[i]]).fill({
        color: shade >= 0.15 ? dark : light,
        alpha: shade >= 0.15 ? 0.22 : 0.2,
      });
    }
    for (const layer of m.layers) {
      const ys = xs.map((x, i) => tops[i] + (layer.at + Math.sin(0.045 * x + layer.phase) * layer.wave) * (bottoms[i] - tops[i]));
      if (traceLine(g, xs, ys)) g.stroke({ color: dark, width: layer.thick, alpha: 0.3 });
      if (
        traceLine(
          g,
          xs,
          ys.map((y) => y + 1.6),
        )
      )
        g.stroke({ color: light, width: 1, alpha: layer.light ? 0.42 : 0.22 });
    }
    for (const crack of m.cracks) {
      if (grown[crack.col] < 0.3) continue;
      const x = xs[crack.col];
      const span = bottoms[crack.col] - tops[crack.col];
      const a = tops[crack.col] + crack.from * span;
      const b = tops[crack.col] + crack.to * span;
      g.moveTo(x, a)
        .lineTo(x + crack.bend, (a + b) / 2)
        .lineTo(x + 0.4 * crack.bend, b)
        .stroke({ color: shadowColour, width: 1.2, alpha: 0.7 });
      if (wet > streak.from)
        g.moveTo(x + 0.4 * crack.bend, b)
          .lineTo(x + 0.4 * crack.bend, b + 8 * wet)
          .stroke({ color: streak.colour, width: streak.width, alpha: 0.22 * wet });
    }
    for (const ledge of m.ledges) {
      if (grown[ledge.col] < 0.5) continue;
      const x = xs[ledge.col];
      const y = tops[ledge.col] + ledge.at * (bottoms[ledge.col] - tops[ledge.col]);
      g.roundRect(x - ledge.width / 2, y + 1, ledge.width, 3, 1.5).fill({ color: dark });
      g.roundRect(x - ledge.width / 2, y - 1.5, ledge.width, 3, 1.5).fill({ color: light });
      if (ledge.tuft)
        for (let k = -1; k <= 1; k++)
          g.moveTo(x + 3 * k, y - 1)
            .lineTo(x + 3 * k + k, y - 5 - Math.abs(k))
            .stroke({ color: grass.light, width: 1 });
    }
    const lip = mixColour(light, grass.light, 0.22);
    const wave = xs.map((x) => 0.8 * Math.sin(0.3 * x + phase));
    const lipPoints: number[] = [];
    xs.forEach((x, i) => lipPoints.push(x, tops[i] - 3.2 + wave[i]));
    for (let i = xs.length - 1; i >= 0; i--) lipPoints.push(xs[i], tops[i] + 1);
    g.poly(lipPoints).fill({ color: lip });
    if (
      traceLine(
        g,
        xs,
        tops.map((t) => t + 3.4),
      )
    )
      g.stroke({ color: dark, width: 0.9, alpha: 0.6 });
  }

  /** Seconds of the view's age at which a stone starts its first fall. */
  private fallsFrom(col: number): number {
    return (this.model.columns[col].bornAt + growMs + fallTiming.after) / 1000;
  }

  protected drawMoving(): void {
    const { columns, tufts, fallers } = this.model;
    const shown = columns.length >= 2;
    const tuftsShown = shown ? tufts.filter((t) => this.grownOf(columns[t.col]) > 0).length : 0;
    const seconds = this.age / 1000;
    const begun = shown && !this.reducedMotion ? fallers.filter((f) => seconds >= this.fallsFrom(f.col)).length : 0;
    if (!this.laid.changed(tuftsShown, begun, this.reducedMotion, columns.length)) return;
    this.layTufts(shown);
    this.layFallers(shown);
  }

  /**
   * Lays the tufts whose columns have begun to rise, each swinging about its foot; under reduced
   * motion each stands at the lean its swing starts from.
   */
  private layTufts(shown: boolean): void {
    const { columns, tufts, phase } = this.model;
    const mesh = this.tufts;
    mesh.begin();
    tufts.forEach((tuft, i) => {
      const c = columns[tuft.col];
      if (!shown || this.grownOf(c) <= 0) return;
      const swing = { by: 0.18, rate: 1000 / 900, phase: 0.05 * c.x + phase };
      layTuft(mesh, this.tuftShapes[i], c.x, c.y - 1, 1, swing, this.reducedMotion);
    });
    mesh.end();
  }

  /**
   * Lays the stones that have begun to fall: once a period each drops from its place to the foot,
   * rolls on fading, and raises a puff of dust that spreads and fades where it lands.
   */
  private layFallers(shown: boolean): void {
    const { columns, fallers, rock } = this.model;
    const mesh = this.fallers;
    const seconds = this.age / 1000;
    const colour = mixColour(rocks[rock], shadowColour, 0.3);
    mesh.begin();
    for (const stone of fallers) {
      const c = columns[stone.col];
      const bornAt = this.fallsFrom(stone.col);
      if (!shown || this.reducedMotion || seconds < bornAt) continue;
      const rate = (2 * Math.PI) / stone.period;
      const start = c.y + stone.at * c.h;
      const foot = c.y + c.h;
      const turn = { rate, bornAt, from: 0, sizeBase: 0, motion: 'drop' } as const;
      const fall = { ...turn, phase: rate * stone.phase, power: stone.period / fallTiming.fall };
      mesh.add(c.x, start, colour, 1, { ...fall, axes: [fallTiming.drift, 0, 0, foot - start], ...steadyFade(1) }, stone.r);
      const roll = { ...turn, phase: rate * (stone.phase - fallTiming.fall), power: stone.period / fallTiming.roll };
      mesh.add(c.x + fallTiming.drift, foot - stone.r, colour, 1, { ...roll, axes: [fallTiming.rollOn, -rollHop, 0, rollHop] }, stone.r);
      const dust = { ...roll, gain: landingDust.alpha, sizeBase: landingDust.largest, sizeGrowth: 3 - landingDust.largest };
      mesh.add(c.x + fallTiming.drift, foot - 2, dustPuff, 1, dust, 0);
    }
    mesh.end();
  }
}

/** The dust a landed stone raises: from 3 px to its largest, fading. */
const landingDust = { largest: 10, alpha: 0.35 };
