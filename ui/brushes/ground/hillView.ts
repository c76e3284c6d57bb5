import { clamp, easeOutCubic, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import { ValuesGate } from '../kit/redrawGates';
import { GroundView, layTuft, type LandColumn, risen, shownCrest, skylineSamples, stackedBands, traceLine } from './groundKit';

const sampleStep = 8;
const mostSamples = 180;
const riseMs = 900;
const bornDelay = 12;
const dome = { samples: 15, step: 8, apart: 16 };
const bands = [1, 0.8, 0.62, 0.46, 0.3];
const furrows = [0.2, 0.39, 0.58, 0.77];
const tuft = { from: 450, grow: 450, blades: [0x7fb06a, 0x93bf74, 0x6aa266] };
const bloom = { from: 540, grow: 500, petals: [0xfff6e4, 0xf3b0c0, 0xf6d56a, 0xc3b4ee], centre: 0xf2c24c };
const shadow = { width: 70, alpha: 0.16, speed: 7, gap: 160 };
const lush = { colour: 0x6dc08a, green: 0.35, grow: 0.35 };
const hues = [
  { slope: 0x9cc77a, light: 0xc6e09a, dark: 0x6f9f62 },
  { slope: 0xb4c67a, light: 0xdbe3a0, dark: 0x8a9d5a },
  { slope: 0x86bf92, light: 0xb4e0b8, dark: 0x5e9a74 },
  { slope: 0xa8cf86, light: 0xd2eaa4, dark: 0x7aa666 },
];

interface Tuft {
  readonly col: number;
  readonly size: number;
}

interface Bloom {
  readonly col: number;
  /** How far down the slope, 0..1. */
  readonly at: number;
  readonly petal: number;
  readonly size: number;
}

export interface Hill {
  readonly crest: readonly LandColumn[];
  readonly tufts: readonly Tuft[];
  readonly blooms: readonly Bloom[];
  readonly furrows: readonly number[];
  readonly hue: number;
  readonly phase: number;
}

const emptyHill: Hill = { crest: [], tufts: [], blooms: [], furrows: [], hue: 0, phase: 0 };

export function hillOf(stroke: StrokeRecord): Hill {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const hue = Math.floor(4 * r());
  const samples = skylineSamples(stroke, sampleStep, mostSamples);
  if (samples.length === 0) return emptyHill;
  let crest: LandColumn[];
  if (samples.length < 2) {
    const p = samples[0];
    const height = 24 + 22 * p.pressure;
    const middle = (dome.samples - 1) / 2;
    crest = Array.from({ length: dome.samples }, (_, k) => {
      const u = (k - middle) / (middle + 1);
      return {
        x: p.x + (k - middle) * dome.step,
        crest: p.y - height * Math.sqrt(1 - u * u),
        foot: p.y + 14,
        bornAt: p.time + dome.apart * Math.abs(k - middle),
      };
    });
  } else {
    crest = samples.map((s, i) => {
      const near = samples.slice(Math.max(0, i - 5), i + 6);
      const y = near.reduce((sum, n) => sum + n.y, 0) / near.length;
      const slow = 1 - clamp(s.speed);
      return { x: s.x, crest: y, foot: y + 44 + 34 * s.pressure + 18 * slow, bornAt: s.time + bornDelay };
    });
  }
  const tufts: Tuft[] = [];
  const blooms: Bloom[] = [];
  const pressures = samples.length < 2 ? crest.map(() => samples[0]) : samples;
  crest.forEach((_, col) => {
    const s = pressures[col];
    const slow = 1 - clamp(s.speed);
    if (r() < 0.5) tufts.push({ col, size: 4 + 5 * r() + 3 * s.pressure });
    if (r() < 0.12 + 0.2 * slow) blooms.push({ col, at: 0.12 + 0.55 * r(), petal: bloom.petals[Math.floor(4 * r())], size: 2 + 1.2 * r() });
  });
  return { crest, tufts, blooms, furrows: furrows.map((f) => f + 0.06 * r()), hue, phase };
}

/**
 * A grassy hill rising to the stroke, with furrows, flowers, tufts and a passing cloud shadow.
 * Its slope is laid while it rises and then left; the cloud shadow above it is a strip per
 * column, which the kit's program darkens as the shadow passes; each tuft is drawn once and laid
 * as it grows, swaying about its foot in the kit's program.
 */
export class HillView extends GroundView<Hill> {
  private readonly tufts = this.container.addChild(this.motionMesh());
  /** Each tuft's blades, drawn once a model standing at its foot. */
  private tuftShapes: BuiltShape[][] = [];
  /** What the tufts were last laid at: how many show, the wetness, the motion setting. */
  private readonly tuftsLaid = new ValuesGate();
  /** The cloud shadow over the body: a strip a column, which the kit's program darkens as the shadow passes. */
  private readonly shade = this.container.addChildAt(this.motionMesh(), 1);
  private shadowKey = '';

  constructor(stroke: StrokeRecord) {
    super(stroke, emptyHill);
  }

  protected override rebuild(): void {
    super.rebuild();
    const { tufts, crest, hue } = this.model;
    this.shadowKey = '';
    this.tuftsLaid.always();
    // Each tuft is drawn once, standing at its foot, and laid as it grows.
    this.tuftShapes = tufts.map((tuftPiece) =>
      shapesDrawnBy((g) => {
        const size = tuftPiece.size;
        tuft.blades.forEach((colour, k) => {
          const lean = (k - 1) * 0.45;
          g.moveTo((k - 1) * 1.2, 0)
            .quadraticCurveTo((k - 1) * 1.2 + 0.4 * size * lean, -0.6 * size, (k - 1) * 1.5 + size * Math.sin(lean), -size * Math.cos(lean))
            .stroke({ color: colour, width: 1.2, cap: 'round' });
        });
      }),
    );
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected build(): Hill {
    return hillOf(this.stroke);
  }

  protected override readWetness(): number {
    const { crest } = this.model;
    const middle = crest[Math.floor(crest.length / 2)];
    return middle ? clamp(this.moistureAt(middle.x, middle.crest)) : 0;
  }

  protected risenAt(): number {
    const last = Math.max(0, ...this.model.crest.map((c) => c.bornAt));
    return last + Math.max(riseMs, bloom.from + bloom.grow, tuft.from + tuft.grow);
  }

  private shown() {
    const { crest } = this.model;
    const rises = crest.map((c) => risen(this.age, c.bornAt, riseMs, this.reducedMotion));
    return { xs: crest.map((c) => c.x), tops: crest.map((c, i) => shownCrest(c, rises[i])), feet: crest.map((c) => c.foot) };
  }

  private grownAfter(bornAt: number, from: number, time: number): number {
    return this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - bornAt - from) / time));
  }

  protected drawBody(): void {
    const { crest, blooms, hue, phase } = this.model;
    if (crest.length < 2) return;
    const colours = hues[hue];
    const slope = mixColour(colours.slope, lush.colour, lush.green * this.wetness);
    const { xs, tops, feet } = this.shown();
    const g = this.body;
    stackedBands(g, xs, tops, feet, bands, slope, 0.265);
    stackedBands(
      g,
      xs,
      tops,
      tops.map((t, i) => t + 0.14 * (feet[i] - t)),
      [1],
      colours.light,
      0.45,
    );
    this.model.furrows.forEach((f, k) => {
      if (
        traceLine(
          g,
          xs,
          tops.map((t, i) => t + f * (feet[i] - t) + 2.2 * Math.sin(0.045 * xs[i] + phase + 1.7 * k)),
        )
      )
        g.stroke({ color: colours.dark, width: 1, alpha: 0.22 });
    });
    if (traceLine(g, xs, tops)) g.stroke({ color: colours.light, width: 1.6, alpha: 0.85, join: 'round' });
    const bigger = 1 + lush.grow * this.wetness;
    for (const b of blooms) {
      const grown = this.grownAfter(crest[b.col].bornAt, bloom.from, bloom.grow);
      if (grown <= 0) continue;
      const x = xs[b.col];
      const y = tops[b.col] + b.at * (feet[b.col] - tops[b.col]);
      const size = b.size * grown * bigger;
      for (let k = 0; k < 5; k++) {
        const a = phase + (2 * Math.PI * k) / 5;
        g.circle(x + size * Math.cos(a), y + 0.8 * size * Math.sin(a), 0.7 * size);
      }
      g.fill({ color: b.petal });
      g.circle(x, y, 0.55 * size).fill({ color: bloom.centre });
    }
  }

  /** Moves the cloud shadow on a step, or every frame while the hill rises; none under reduced motion. */
  private placeShadow(): void {
    const { crest, hue } = this.model;
    const rising = this.age < this.risenAge;
    const key = this.reducedMotion || crest.length < 2 ? 'none' : rising ? `rising ${this.age}` : `${crest.length}`;
    if (key === this.shadowKey) return;
    this.shadowKey = key;
    this.shade.begin();
    if (key !== 'none') {
      const { xs, tops, feet } = this.shown();
      const left = Math.min(...xs);
      // The shadow runs across the hill and a gap beyond, round again: it darkens a column within half its width.
      const round = Math.max(...xs) - left + shadow.gap;
      const h = sampleStep / 2;
      xs.forEach((x, i) =>
        this.shade.addPolygon([x - h, tops[i], x + h, tops[i], x + h, feet[i], x - h, feet[i]], hues[hue].dark, 1, {
          motion: 'pass',
          rate: (2 * Math.PI * shadow.speed) / round,
          phase: (-2 * Math.PI * (x - left + shadow.gap / 2)) / round,
          power: (2 * round) / shadow.width,
          gain: shadow.alpha,
          from: 0,
        }),
      );
    }
    this.shade.end();
  }

  protected drawMoving(): void {
    this.placeShadow();
    const { crest, tufts, phase } = this.model;
    let shown = 0;
    let growing = false;
    for (const t of tufts) {
      const grown = this.grownAfter(crest[t.col].bornAt, tuft.from, tuft.grow);
      if (grown > 0) shown++;
      if (grown > 0 && grown < 1) growing = true;
    }
    if (!this.tuftsLaid.changed(shown, growing ? this.age : -1, Math.round(100 * this.wetness), this.reducedMotion)) return;
    const bigger = 1 + lush.grow * this.wetness;
    const mesh = this.tufts;
    mesh.begin();
    tufts.forEach((tuftPiece, i) => {
      const c = crest[tuftPiece.col];
      const grown = this.grownAfter(c.bornAt, tuft.from, tuft.grow);
      if (grown <= 0) return;
      const y = shownCrest(c, risen(this.age, c.bornAt, riseMs, this.reducedMotion)) + 1;
      const swing = { by: 0.55, rate: 1.5, phase: -0.035 * c.x + 0.3 * phase };
      layTuft(mesh, this.tuftShapes[i], c.x, y, grown * bigger, swing, this.reducedMotion);
    });
    mesh.end();
  }
}
