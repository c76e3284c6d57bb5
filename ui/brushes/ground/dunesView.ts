import { Container } from 'pixi.js';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { LineMesh } from '../kit/lineMesh';
import { DrawnBody } from '../kit/drawnPieces';
import { discShape } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
import { steppedSeed } from '../kit/seeds';
import { GroundView, type LandColumn, risen, shownCrest, skylineSamples, stackedBands, traceLine } from './groundKit';

const sampleStep = 6;
const mostSamples = 220;
const riseMs = 700;
const bornDelay = 10;
const tapRow = { samples: 16, step: 6, apart: 20 };
const bands = [1, 0.8, 0.62, 0.46, 0.3];
const summitAt = 0.76;
const lee = { alpha: 0.42, down: 0.88 };
const ripple = { drift: 0.25 };
/** A ripple line: 0.8 px in the tone's shade, at alpha 0.35. */
const rippleLook = { width: 0.8, alpha: 0.35 };
const streamer = { width: 3, alpha: 0.16 };
/** The body is redrawn ten times a second as its ripples shift. */
const stepsPerSecond = 10;
const tones = [
  { sand: 0xe2c58f, light: 0xf6e6bd, shade: 0xb9895a },
  { sand: 0xe3b79a, light: 0xf7dccb, shade: 0xb88470 },
  { sand: 0xeadab4, light: 0xfaf0d6, shade: 0xbfa57e },
  { sand: 0xd9b070, light: 0xf0d197, shade: 0xa87c44 },
];

export interface DuneSummit {
  /** Index of the summit's crest column, and the dune's first and last columns. */
  readonly col: number;
  readonly from: number;
  readonly to: number;
  /** +1 when the wind (and the lee face) goes toward +x. */
  readonly facing: number;
  readonly height: number;
  readonly grains: number;
  readonly pace: number;
  readonly length: number;
  readonly ripples: readonly { readonly at: number; readonly wave: number }[];
  readonly phase: number;
}

export interface Dunes {
  readonly crest: readonly LandColumn[];
  readonly summits: readonly DuneSummit[];
  readonly tone: number;
  readonly phase: number;
}

const emptyDunes: Dunes = { crest: [], summits: [], tone: 0, phase: 0 };

/** A dune's profile at fraction u of its length: a long windward slope up to its summit, then a short steep lee face. */
export function duneProfile(u: number): number {
  return u < summitAt ? Math.sin(((u / summitAt) * Math.PI) / 2) ** 1.25 : 1 - ((u - summitAt) / (1 - summitAt)) ** 0.85;
}

export function dunesOf(stroke: StrokeRecord): Dunes {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tone = Math.floor(4 * r());
  let samples = skylineSamples(stroke, sampleStep, mostSamples);
  if (samples.length === 0) return emptyDunes;
  if (samples.length < 2) {
    const p = samples[0];
    samples = Array.from({ length: tapRow.samples }, (_, k) => ({
      ...p,
      x: p.x + (k - (tapRow.samples - 1) / 2) * tapRow.step,
      time: p.time + tapRow.apart * k,
      angle: 0,
    }));
  }
  const crest: LandColumn[] = [];
  const summits: DuneSummit[] = [];
  for (let start = 0; start < samples.length;) {
    const count = Math.min(samples.length - start, 9 + Math.floor(9 * r()));
    const factor = 0.6 + 0.6 * r();
    for (let k = 0; k < count; k++) {
      const s = samples[start + k];
      const height = (10 + 18 * s.pressure + 10 * (1 - clamp(s.speed))) * factor;
      const u = count > 1 ? k / (count - 1) : summitAt;
      crest.push({
        x: s.x,
        crest: s.y - duneProfile(u) * height + 0.42 * height,
        foot: s.y + 0.6 * height + 20 + 12 * s.pressure,
        bornAt: s.time + bornDelay,
      });
    }
    const col = start + Math.round(summitAt * (count - 1));
    const s = samples[col];
    const height = (10 + 18 * s.pressure + 10 * (1 - clamp(s.speed))) * factor;
    const own = seededRandom(steppedSeed(stroke.seed * 53, summits.length, 1));
    const last = samples[start + count - 1];
    summits.push({
      col,
      from: start,
      to: start + count - 1,
      facing: last.x >= samples[start].x ? 1 : -1,
      height,
      grains: 5 + Math.floor(4 * own()),
      pace: 0.22 + 0.2 * own(),
      length: 22 + 1.2 * height,
      ripples: [0.28, 0.48, 0.68].map((at) => ({ at: at + 0.06 * own(), wave: 0.3 + 0.5 * own() })),
      phase: own(),
    });
    start += count;
  }
  return { crest, summits, tone, phase };
}

/** The whole numbers a..b. */
const range = (a: number, b: number) => Array.from({ length: b - a + 1 }, (_, k) => a + k);

/**
 * Sand dunes with lee faces, ripples and sand blowing off their crests. The sand is redrawn while
 * it rises and then left; only its ripples, lines of moving vertices in a layer of their own
 * between the sand and its edges, are laid anew ten times a second as they shift; the streamers blowing off the summits
 * are drawn as their summits rise, and the grains along them are pieces moved and faded.
 */
export class DunesView extends GroundView<Dunes> {
  /** The ripples: a line mesh per summit, their vertices laid on each step. */
  private readonly rippleLayer = new Container();
  private rippleLines: (LineMesh | null)[] = [];
  /** The model the ripple meshes were made for. */
  private ripplesOf: Dunes | null = null;
  private rippleLine = new Float64Array(0);
  /** The summits' shadow lines and the crest line, over the ripples. */
  private readonly edgesBody = new DrawnBody(this.motionMesh());
  private readonly edges = this.edgesBody.drawing;
  private readonly ripplesDrawn = new ValuesGate();
  /** The streamers and their grains, laid as their summits rise. */
  private readonly streamersBody = new DrawnBody(this.motionMesh());
  private readonly streamers = this.streamersBody.drawing;
  private readonly streamersDrawn = new ValuesGate();
  private readonly grains = this.motionMesh();

  constructor(stroke: StrokeRecord) {
    super(stroke, emptyDunes);
    this.container.addChildAt(this.rippleLayer, 1);
    this.container.addChildAt(this.edgesBody.mesh, 2);
    this.container.addChild(this.streamersBody.mesh, this.grains);
  }

  protected override release(): void {
    super.release();
    this.edgesBody.destroy();
    this.streamersBody.destroy();
  }

  protected build(): Dunes {
    return dunesOf(this.stroke);
  }

  protected risenAt(): number {
    return Math.max(0, ...this.model.crest.map((c) => c.bornAt)) + riseMs;
  }

  private topsOf(): number[] {
    return this.model.crest.map((c) => shownCrest(c, risen(this.age, c.bornAt, riseMs, this.reducedMotion)));
  }

  protected drawBody(): void {
    this.edges.clear();
    this.drawSand();
    this.edgesBody.lay();
  }

  private drawSand(): void {
    const { crest, summits, tone } = this.model;
    if (crest.length < 2) return;
    const colours = tones[tone];
    const xs = crest.map((c) => c.x);
    const tops = this.topsOf();
    const feet = crest.map((c) => c.foot);
    const g = this.body;
    stackedBands(g, xs, tops, feet, bands, colours.sand, 0.265);
    stackedBands(
      g,
      xs,
      tops,
      tops.map((t, i) => t + 0.12 * (feet[i] - t)),
      [1],
      colours.light,
      0.45,
    );
    for (const summit of summits) {
      // The lee face, from the summit to the dune's end, shaded down toward its foot.
      const leeCols = range(summit.col, summit.to);
      if (leeCols.length > 1)
        stackedBands(
          g,
          leeCols.map((i) => xs[i]),
          leeCols.map((i) => tops[i]),
          leeCols.map((i) => feet[i]),
          [lee.down],
          colours.shade,
          lee.alpha,
        );
      const x = xs[summit.col];
      this.edges
        .moveTo(x, tops[summit.col])
        .lineTo(x + summit.facing * 2, tops[summit.col] + 0.5 * (feet[summit.col] - tops[summit.col]))
        .stroke({ color: colours.shade, width: 1, alpha: 0.5 });
    }
    if (traceLine(this.edges, xs, tops)) this.edges.stroke({ color: colours.light, width: 1.4, alpha: 0.85, join: 'round' });
  }

  /** Lays the ripples on a step of the clock, or every frame while the dunes rise; once under reduced motion. */
  private drawRipples(): void {
    const step = this.reducedMotion ? 0 : Math.floor((this.age / 1000) * stepsPerSecond);
    const rising = !this.reducedMotion && this.age < this.risenAge;
    if (!this.ripplesDrawn.changed(this.stroke.points.length, this.reducedMotion, rising, rising ? this.age : step)) return;
    const { crest, summits, phase } = this.model;
    if (this.ripplesOf !== this.model) this.makeRipples();
    if (crest.length < 2) return;
    const tops = this.topsOf();
    const seconds = step / stepsPerSecond;
    const xy = this.rippleLine;
    for (let s = 0; s < summits.length; s++) {
      const summit = summits[s];
      const mesh = this.rippleLines[s];
      if (!mesh) continue;
      for (let l = 0; l < summit.ripples.length; l++) {
        const line = summit.ripples[l];
        for (let i = summit.from; i <= summit.col; i++) {
          const k = 2 * (i - summit.from);
          xy[k] = crest[i].x;
          xy[k + 1] =
            tops[i] + line.at * (crest[i].foot - tops[i]) + line.wave * 2 * Math.sin(0.3 * crest[i].x + phase + ripple.drift * seconds);
        }
        mesh.lay(l, xy);
      }
    }
  }

  /** One line mesh per summit whose windward side spans two columns or more: a line for each of its ripples. */
  private makeRipples(): void {
    this.ripplesOf = this.model;
    this.rippleLayer.removeChildren().forEach((mesh) => mesh.destroy());
    const { crest, summits, tone } = this.model;
    const look = { ...rippleLook, colour: tones[tone].shade };
    let longest = 0;
    this.rippleLines = summits.map((summit) => {
      const points = summit.col - summit.from + 1;
      if (crest.length < 2 || points < 2 || summit.ripples.length === 0) return null;
      longest = Math.max(longest, points);
      return this.rippleLayer.addChild(new LineMesh(summit.ripples.length, points, look));
    });
    this.rippleLine = new Float64Array(2 * longest);
  }

  protected drawMoving(): void {
    this.drawRipples();
    const { crest, summits } = this.model;
    // Sand blows only while time runs: under reduced motion neither streamers nor grains are laid.
    let risenSummits = 0;
    if (!this.reducedMotion)
      for (const summit of summits) if (risen(this.age, crest[summit.col].bornAt, riseMs, false) >= 1) risenSummits++;
    if (!this.streamersDrawn.changed(this.stroke.points.length, risenSummits, this.reducedMotion)) return;
    const colours = tones[this.model.tone];
    const grains = this.grains;
    this.streamers.clear();
    grains.begin();
    for (const summit of summits) {
      const c = crest[summit.col];
      if (this.reducedMotion || risen(this.age, c.bornAt, riseMs, false) < 1) continue;
      const x = c.x;
      const y = shownCrest(c, 1);
      const reach = summit.facing * summit.length;
      this.streamers
        .moveTo(x, y)
        .quadraticCurveTo(x + 0.5 * reach, y - 5, x + reach, y + 6)
        .stroke({ color: colours.light, width: streamer.width, alpha: streamer.alpha, cap: 'round' });
      // Each grain flies along the streamer once a turn of its own: out by its reach, up and over
      // (its size lifting it by a sine of the way) and down, fading in and out.
      for (let i = 0; i < summit.grains; i++) {
        const look: MotionLook = {
          motion: 'arc',
          rate: 2 * Math.PI * summit.pace,
          phase: 2 * Math.PI * (i / summit.grains + summit.phase),
          gain: 0.85,
          from: 0,
          sizeBase: 0,
          sizeGrowth: 1,
          axes: [reach, 0, 0, grainFlight.fall],
        };
        const points = grainRim.map((v, k) => (k % 2 === 0 ? x + v : y - grainFlight.rise + v));
        grains.addTriangles(points, grainDisc, colours.light, 1, look, undefined, grainLift);
      }
    }
    grains.end();
    this.streamersBody.lay();
  }
}

/** How a grain flies off a crest: up by `rise` at the middle of its way, down by `fall` by its end. */
const grainFlight = { rise: 6, fall: 14, radius: 0.8 };
const grainRim = discShape(12).fixed.map((v) => grainFlight.radius * v);
const grainDisc = discShape(12).indices;
const grainLift = grainRim.map((_, k) => (k % 2 === 0 ? 0 : -grainFlight.rise));
