import { Matrix } from 'pixi.js';
import { clamp, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
import { layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { crossShape } from '../kit/motionMesh';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { steppedSeed } from '../kit/seeds';
import { GroundView, type LandColumn, risen, shownCrest, skylineSamples, stackedBands, traceLine } from './groundKit';

const sampleStep = 6;
const mostSamples = 220;
const riseMs = 760;
const bornDelay = 12;
const tapRow = { samples: 16, step: 6, apart: 14 };
const bands = [1, 0.8, 0.6, 0.42, 0.26];
const footBelow = 18;
const snow = { colour: 0xf7faff, shade: 0xc5d3e8, over: 0.74, from: 0.66, gain: 3.2 };
const mistLook = { fadeIn: 900, alpha: 0.35, colours: [0xf2f6fb, 0xf5f8fc, 0xffffff] };
/** Snow glints on the front range's peaks with more snow than `snowAbove`: a cross flashing for the first `flash` of its period. */
const glint = { snowAbove: 0.3, flash: 0.12, reach: 9, width: 1, alpha: 0.9 };
const tones = [
  { base: 0x8fa3bf, shadow: 0x667a9c, light: 0xb7c7dc },
  { base: 0xa497b8, shadow: 0x7b6f98, light: 0xcbc0da },
  { base: 0xb59a9c, shadow: 0x8c7377, light: 0xd6c0bd },
  { base: 0x8fa896, shadow: 0x68836f, light: 0xb8cdbb },
];
const backLook = { base: 0xe4ecf5, shadow: 0xdbe4f0, light: 0xffffff, lightShare: 0.3, alpha: 0.78 };

export interface RidgePeak {
  readonly at: number;
  readonly snow: number;
  readonly spurs: readonly number[];
  readonly rise: number;
}

export interface Range {
  readonly crest: readonly LandColumn[];
  readonly peaks: readonly RidgePeak[];
}

export interface Ridge {
  readonly front: Range;
  readonly back: Range;
  readonly mist: readonly {
    readonly x: number;
    readonly y: number;
    readonly w: number;
    readonly h: number;
    readonly pace: number;
    readonly phase: number;
    readonly reach: number;
    readonly col: number;
  }[];
  readonly tone: number;
  readonly phase: number;
}

const emptyRange: Range = { crest: [], peaks: [] };
const emptyRidge: Ridge = { front: emptyRange, back: emptyRange, mist: [], tone: 0, phase: 0 };

/** One range over the samples, from its own generator. */
function rangeOf(
  samples: readonly StrokeSample[],
  seed: number,
  { amplitude, dx, dy, snowFactor }: { amplitude: number; dx: number; dy: number; snowFactor: number },
): Range {
  const r = seededRandom(seed);
  const knots: { at: number; height: number }[] = [{ at: 0, height: 0.55 + 0.45 * r() }];
  let valley = true;
  while (knots[knots.length - 1].at < samples.length - 1) {
    const at = knots[knots.length - 1].at + 3 + Math.floor(5 * r());
    knots.push({ at, height: valley ? 0.04 + 0.3 * r() : 0.5 + 0.5 * r() });
    valley = !valley;
  }
  const crest = samples.map((s, i) => {
    const k = knots.findIndex((knot) => knot.at >= i);
    const b = knots[Math.max(0, k)];
    const a = knots[Math.max(0, k - 1)];
    const f = b.at === a.at ? b.height : a.height + ((b.height - a.height) * (i - a.at)) / (b.at - a.at);
    const relief = 22 + 28 * s.pressure + 22 * (1 - clamp(s.speed));
    const jitter = 1.3 * Math.sin(1.9 * i + seed) + 1.1 * Math.sin(0.7 * i);
    return {
      x: s.x + dx,
      crest: s.y + dy - (f - 0.45) * relief * amplitude + jitter * amplitude,
      foot: s.y + dy + 36 + 22 * s.pressure,
      bornAt: s.time + bornDelay,
    };
  });
  // Every second knot is a peak.
  const peaks = knots
    .map((knot, index) => ({ knot, index }))
    .filter(({ knot, index }) => index > 0 && index % 2 === 0 && knot.at < samples.length)
    .map(({ knot, index }) => {
      const own = seededRandom(steppedSeed(seed * 7919, index, 1));
      const spurs = [0, 1, 2].map(() => 2 * own() - 1);
      return {
        at: knot.at,
        snow: knot.height > snow.over ? clamp((knot.height - snow.from) * snow.gain) * snowFactor : 0,
        spurs,
        rise: knot.height,
      };
    });
  return { crest, peaks };
}

export function ridgeOf(stroke: StrokeRecord): Ridge {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tone = Math.floor(4 * r());
  let samples = skylineSamples(stroke, sampleStep, mostSamples);
  if (samples.length === 0) return emptyRidge;
  if (samples.length < 2) {
    const p = samples[0];
    const middle = (tapRow.samples - 1) / 2;
    samples = Array.from({ length: tapRow.samples }, (_, k) => ({
      ...p,
      x: p.x + (k - middle) * tapRow.step,
      time: p.time + tapRow.apart * Math.abs(k - middle),
    }));
  }
  const first = samples[0].pressure;
  const front = rangeOf(samples, (stroke.seed + 11) >>> 0, { amplitude: 1, dx: 0, dy: 0, snowFactor: 1 });
  const back = rangeOf(samples, (stroke.seed + 29) >>> 0, { amplitude: 0.7, dx: 22, dy: -(24 + 8 * first), snowFactor: 0.6 });
  const m = seededRandom(steppedSeed(stroke.seed * 31, 5, 1));
  const mist: Ridge['mist'][number][] = [];
  for (let col = 12; col < front.crest.length; col += 30 + Math.floor(20 * m())) {
    const c = front.crest[col];
    mist.push({
      col,
      x: c.x,
      y: c.crest + 8,
      w: 38 + 40 * m(),
      h: 7 + 6 * m(),
      pace: 0.04 + 0.05 * m(),
      phase: 2 * Math.PI * m(),
      reach: 24 + 30 * m(),
    });
  }
  return { front, back, mist, tone, phase };
}

/** A snow glint's cross: an arm across and one upright, reaching the motion's size each way. */
const glintCross = crossShape([0, Math.PI / 2], glint.width);

/**
 * A mountain range whose crest follows the stroke, with a paler range behind it, snow on the high
 * peaks and mist. The rock is laid while it rises and when the crest grows; each mist bank is
 * drawn once, laid as it fades in and drifted in the kit's program, which flashes the snow glints.
 */
export class RidgeView extends GroundView<Ridge> {
  /** The mist banks, and above them the glints. */
  private readonly overlay = this.container.addChild(this.motionMesh());
  /** Each mist bank's ellipses, drawn once a model about its place. */
  private mistShapes: BuiltShape[][] = [];
  /** The front range's peaks that glint. */
  private snowy: RidgePeak[] = [];
  private readonly laid = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, emptyRidge);
  }

  protected override rebuild(): void {
    super.rebuild();
    const { mist, front } = this.model;
    this.laid.always();
    this.mistShapes = mist.map((bank) =>
      shapesDrawnBy((g) =>
        mistLook.colours.forEach((colour, k) => {
          g.ellipse((k - 1) * 0.25 * bank.w, -k, (0.5 - 0.1 * k) * bank.w, (0.5 - 0.1 * k) * bank.h).fill({
            color: colour,
            alpha: mistLook.alpha,
          });
        }),
      ),
    );
    this.snowy = front.peaks.filter((peak) => peak.snow > glint.snowAbove);
  }

  protected build(): Ridge {
    return ridgeOf(this.stroke);
  }

  protected risenAt(): number {
    return Math.max(0, ...this.model.front.crest.map((c) => c.bornAt)) + riseMs;
  }

  private topsOf(range: Range): number[] {
    return range.crest.map((c) => shownCrest(c, risen(this.age, c.bornAt, riseMs, this.reducedMotion)));
  }

  protected drawBody(): void {
    const colours = tones[this.model.tone];
    const back = {
      base: mixColour(colours.base, backLook.base, 0.5),
      shadow: mixColour(colours.shadow, backLook.shadow, 0.5),
      light: mixColour(colours.light, backLook.light, backLook.lightShare),
    };
    this.drawRange(this.model.back, back, backLook.alpha, false);
    this.drawRange(this.model.front, colours, 1, true);
  }

  private drawRange(range: Range, colours: { base: number; shadow: number; light: number }, alpha: number, front: boolean): void {
    const { crest, peaks } = range;
    if (crest.length < 2) return;
    const g = this.body;
    const xs = crest.map((c) => c.x);
    const tops = this.topsOf(range);
    const feet = crest.map((c) => c.foot + footBelow);
    stackedBands(g, xs, tops, feet, bands, colours.base, 0.26 * alpha);
    const lowest = (from: number, to: number) => {
      let best = from;
      for (let i = from; i <= to; i++) if (tops[i] > tops[best]) best = i;
      return best;
    };
    peaks.forEach((peak, k) => {
      const next = peaks[k + 1]?.at ?? crest.length - 1;
      const previous = peaks[k - 1]?.at ?? 0;
      const downTo = lowest(peak.at, next);
      const upFrom = lowest(previous, peak.at);
      const slope = (a: number, b: number, colour: number, share: number) => {
        if (b - a < 1) return;
        const cols = Array.from({ length: b - a + 1 }, (_, i) => a + i);
        stackedBands(
          g,
          cols.map((i) => xs[i]),
          cols.map((i) => tops[i]),
          cols.map((i) => feet[i]),
          [0.7],
          colour,
          share * alpha,
        );
      };
      slope(peak.at, downTo, colours.shadow, 0.42);
      slope(upFrom, peak.at, colours.light, 0.32);
      const height = feet[peak.at] - tops[peak.at];
      if (front)
        for (const spur of peak.spurs) {
          const reach = (0.45 + 0.4 * Math.abs(spur)) * 0.7 * height;
          g.moveTo(xs[peak.at], tops[peak.at])
            .lineTo(xs[peak.at] + spur * 10, tops[peak.at] + reach)
            .stroke({ color: colours.shadow, width: 1.1, alpha: 0.32 * alpha });
        }
      if (peak.snow > 0.02) this.drawSnow(xs, tops, peak, front ? 1 : 0.7, alpha);
    });
    if (traceLine(g, xs, tops)) g.stroke({ color: colours.light, width: front ? 1.8 : 1.2, alpha: 0.75 * alpha, join: 'round' });
  }

  private drawSnow(xs: readonly number[], tops: readonly number[], peak: RidgePeak, depthShare: number, alpha: number): void {
    const span = Math.round(2 + 4 * peak.snow);
    const depth = (6 + 14 * peak.snow) * depthShare;
    const from = Math.max(0, peak.at - span);
    const to = Math.min(xs.length - 1, peak.at + span);
    const upper: number[] = [];
    const lower: number[] = [];
    for (let i = from; i <= to; i++) {
      const distance = Math.abs(i - peak.at);
      upper.push(xs[i], tops[i]);
      lower.unshift(xs[i], tops[i] + depth * (1 - distance / (span + 1)) * (0.55 + 0.45 * Math.abs(Math.sin(2.3 * i + this.model.phase))));
    }
    this.body.poly([...upper, ...lower]).fill({ color: snow.colour, alpha: 0.94 * alpha });
    const right = [xs[peak.at], tops[peak.at]];
    for (let i = peak.at; i <= to; i++) right.push(xs[i], tops[i]);
    right.push(xs[to], tops[to] + 0.4 * depth, xs[peak.at], tops[peak.at] + 0.6 * depth);
    this.body.poly(right).fill({ color: snow.shade, alpha: 0.5 * alpha });
  }

  protected drawMoving(): void {
    const { front } = this.model;
    const shown = front.crest.length >= 2;
    // Mist fades in and peaks rise for a while after the last column: laid each frame till then.
    const settling = !this.reducedMotion && this.age < this.risenAge + mistLook.fadeIn;
    if (!this.laid.changed(shown, settling ? this.age : -1, this.reducedMotion, front.crest.length)) return;
    this.overlay.begin();
    this.layMist(shown);
    this.layGlints(shown);
    this.overlay.end();
  }

  /** Lays the mist banks that have begun to fade in, each drifting to and fro across x; at its first place while time stands still. */
  private layMist(shown: boolean): void {
    const { front, mist } = this.model;
    const mesh = this.overlay;
    mist.forEach((bank, i) => {
      const c = front.crest[bank.col];
      const fade = this.reducedMotion ? 1 : clamp((this.age - c.bornAt - riseMs) / mistLook.fadeIn);
      if (!shown || fade <= 0) return;
      const look: MotionLook = this.reducedMotion
        ? stillLook
        : { motion: 'sway', rate: 2 * bank.pace, phase: bank.phase, move: [bank.reach, 0], still: 1 };
      const x = bank.x + (this.reducedMotion ? bank.reach * Math.sin(bank.phase) : 0);
      layShapes(mesh, this.mistShapes[i], look, new Matrix(1, 0, 0, 1, x, bank.y), fade);
    });
  }

  /** Lays a glint on each snowy peak, flashing once every 7 to 12 seconds; none while time stands still. */
  private layGlints(shown: boolean): void {
    const { front } = this.model;
    const mesh = this.overlay;
    this.snowy.forEach((peak, k) => {
      if (!shown || this.reducedMotion) return;
      const period = 7 + 2.5 * (k % 3);
      const crest = front.crest[peak.at];
      const y = shownCrest(crest, risen(this.age, crest.bornAt, riseMs, false)) + 3;
      const look: MotionLook = {
        motion: 'sweep',
        rate: (2 * Math.PI) / period,
        power: 1 / glint.flash,
        from: 0,
        sizeBase: 0,
        sizeGrowth: glint.reach,
        ...steadyFade(glint.alpha),
      };
      mesh.addShaped(glintCross, crest.x, y, 0xffffff, 1, look);
    });
  }
}
