import { Matrix, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ovalPoints } from '../kit/drawing';
import { LivingView, type ClockRule } from '../kit/livingView';
import { reachedCount } from '../kit/timing';
import { leaning } from '../kit/motionProgram';
import { place, PlantLayer, PlantWeather, swayAbout } from './plantLayer';

/** Lilies rock with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { lilies: 24 };
const timing = {
  after: 60,
  basal: 700,
  stem: 1000,
  frozen: 1700,
  budFrom: 500,
  budSpan: 500,
  swell: 400,
  open: 1100,
  openApart: 440,
  traceLag: 30,
};
const tones = [
  { body: 0xf6f1e6, spots: null },
  { body: 0xf2b2c4, spots: 0xd8688c },
  { body: 0xf6c08f, spots: 0xd77f45 },
  { body: 0xf5e497, spots: null },
];
const colours = {
  stem: 0x7aa666,
  leaves: [0x86b36e, 0x7dac66, 0x92bd7a],
  basal: 0x76a461,
  anthers: 0xcb8d4e,
  trace: 0x9cc283,
  wet: 0xd2f4c4,
};
const wetLarger = 0.35;
/** Openness and bud swelling are drawn in steps of this. */
const bloomStep = 1 / 30;

export interface LilyBloom {
  /** Where it sits along the stem (1: the top), its side and its facing from the stem. */
  readonly at: number;
  readonly angle: number;
  readonly size: number;
  readonly tone: number;
  readonly budAt: number;
  readonly openAt: number;
}

export interface Lily {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly lean: number;
  readonly bow: number;
  readonly leaves: readonly { readonly at: number; readonly side: number; readonly length: number; readonly shade: number }[];
  readonly basal: readonly { readonly angle: number; readonly length: number }[];
  readonly blooms: readonly LilyBloom[];
  readonly phase: number;
  readonly bornAt: number;
}

/** Lily plants along the stroke, a little further apart with every gap; a one-point stroke is one lily. */
export function liliesModelOf(stroke: StrokeRecord): { lilies: Lily[]; trace: readonly { x: number; y: number; time: number }[] } {
  const r = seededRandom(stroke.seed);
  const tap = stroke.points.length === 1;
  const fifth = stroke.points[Math.min(4, stroke.points.length - 1)];
  let gaps = 0;
  const samples = resampleStroke(stroke, (s) => (52 + 50 * s.speed) * (1 + 0.05 * gaps++)).slice(0, tap ? 1 : caps.lilies);
  const lilies = samples.map((s, i): Lily => {
    const p = s.pressure;
    const speed = i === 0 && fifth ? fifth.speed : s.speed;
    const v = tap ? 0.3 + 0.1 * p : clamp(0.65 * (1 - speed) + 0.35 * p + 0.14 * (r() - 0.5), 0.05, 1);
    const height = (54 + 70 * v + 22 * r()) * (0.85 + 0.3 * p);
    const lean = 0.22 * Math.cos(s.angle) + 0.12 * (r() - 0.5);
    const leafCount = 3 + Math.round(3 * v + r());
    const basalCount = 3 + Math.round(2 * v);
    const bloomCount = clamp(1 + Math.floor(3.3 * v + 0.6 * r()), 1, 4);
    const size = 14.5 + 8.5 * v + 3 * r();
    const tone = Math.floor(4 * r());
    return {
      x: s.x,
      y: s.y,
      height,
      lean,
      bow: 0.12 * (r() - 0.5),
      leaves: Array.from({ length: leafCount }, (_, k) => ({
        at: 0.14 + (0.55 * k) / leafCount,
        side: k % 2 === 0 ? -1 : 1,
        length: height * (0.18 + 0.08 * r()),
        shade: Math.floor(3 * r()),
      })),
      basal: Array.from({ length: basalCount }, (_, k) => ({
        angle: ((k + 0.5) / basalCount - 0.5) * 2.2 + 0.2 * (r() - 0.5),
        length: height * (0.3 + 0.15 * r()),
      })),
      blooms: Array.from({ length: bloomCount }, (_, k): LilyBloom => {
        const top = k === bloomCount - 1;
        const at = top ? 1 : 0.66 + (0.26 * k) / bloomCount;
        return {
          at,
          angle: top ? 0.25 * (r() - 0.5) : (k % 2 === 0 ? -1 : 1) * (0.8 + 0.3 * r()),
          size: size * (top ? 1 : 0.85 + 0.1 * r()),
          tone,
          budAt: timing.budFrom + timing.budSpan * at,
          openAt: timing.open + timing.openApart * k,
        };
      }),
      phase: 2 * Math.PI * r(),
      bornAt: s.time + timing.after,
    };
  });
  return { lilies, trace: stroke.points };
}

/** The stem's point a share f of the way up, about the root. */
function stemAt(lily: Lily, f: number, out = { x: 0, y: 0, a: 0 }): { x: number; y: number; a: number } {
  const h = lily.height;
  out.x = h * f * Math.sin(lily.lean) + lily.bow * h * f * (1 - f);
  out.y = -h * f * Math.cos(lily.lean);
  out.a = lily.lean + lily.bow * (2 * f - 1);
  return out;
}

/** A long pointed leaf from (x, y) along angle a (from the vertical). */
function leafShape(g: GraphicsContext, x: number, y: number, a: number, length: number, width: number, colour: number): void {
  const ux = Math.sin(a);
  const uy = -Math.cos(a);
  const bend = 0.25 * length;
  g.moveTo(x, y)
    .quadraticCurveTo(
      x + 0.5 * length * ux - width * uy + bend * ux * 0,
      y + 0.5 * length * uy + width * ux + 0.15 * bend,
      x + length * ux,
      y + length * uy + 0.3 * bend,
    )
    .quadraticCurveTo(x + 0.5 * length * ux + width * uy, y + 0.5 * length * uy - width * ux + 0.15 * bend, x, y)
    .fill({ color: colour });
}

function drawBody(g: GraphicsContext, lily: Lily, age: number): void {
  const basal = easeOutCubic(clamp(age / timing.basal));
  const stem = easeOutCubic(clamp(age / timing.stem));
  for (const leaf of lily.basal) leafShape(g, 0, 0, leaf.angle, leaf.length * basal, 2.6 * basal + 0.4, colours.basal);
  if (stem > 0) {
    g.moveTo(0, 0);
    for (let k = 1; k <= 10; k++) {
      const p = stemAt(lily, (stem * k) / 10);
      g.lineTo(p.x, p.y);
    }
    g.stroke({ color: colours.stem, width: 2, cap: 'round', join: 'round' });
  }
  for (const leaf of lily.leaves) {
    const grown = clamp((stem - leaf.at) / 0.2);
    if (grown <= 0) continue;
    const p = stemAt(lily, leaf.at);
    leafShape(g, p.x, p.y, p.a + leaf.side * 0.75, leaf.length * grown, 2.2 * grown, colours.leaves[leaf.shade]);
  }
}

/** A bloom about its base, facing up: a swelling bud, then six petals curving back, with stamens once 30 % open. */
function drawBloom(g: GraphicsContext, bloom: LilyBloom, swell: number, open: number): void {
  const tone = tones[bloom.tone];
  const L = bloom.size * (0.55 + 0.45 * open);
  if (open <= 0) {
    const s = 0.3 + 0.7 * swell;
    g.poly(ovalPoints(0, -0.32 * bloom.size * s, 0.12 * bloom.size * s, 0.34 * bloom.size * s, 0, 12)).fill({
      color: mixColour(tone.body, colours.stem, 0.45),
    });
    return;
  }
  const spread = 0.16 + 0.9 * open;
  // Back petals first, darker, then the front ones; each tip curls back as the bloom opens.
  for (const row of [0, 1]) {
    for (let i = row; i < 6; i += 2) {
      const a = ((i - 2.5) / 2.5) * spread;
      const ux = Math.sin(a);
      const uy = -Math.cos(a);
      const curl = 0.25 * open * L;
      const tipX = L * ux + curl * Math.sign(ux);
      const tipY = L * uy + curl * 0.5;
      const w = 0.34 * L;
      const colour = row === 0 ? mixColour(tone.body, 0x9a8a7a, 0.15) : tone.body;
      g.moveTo(0, 0)
        .quadraticCurveTo(0.55 * L * ux - w * uy, 0.55 * L * uy + w * ux, tipX, tipY)
        .quadraticCurveTo(0.55 * L * ux + w * uy, 0.55 * L * uy - w * ux, 0, 0)
        .fill({ color: colour })
        .stroke({ color: mixColour(tone.body, 0x8a7a6a, 0.35), width: 0.5, alpha: 0.45 });
      if (tone.spots !== null && row === 1 && open > 0.5)
        for (const f of [0.3, 0.45]) g.circle(f * L * ux, f * L * uy, 0.6).fill({ color: tone.spots });
    }
  }
  if (open > 0.3) {
    const reach = 0.75 * L * clamp((open - 0.3) / 0.4);
    for (let k = 0; k < 6; k++) {
      const a = ((k - 2.5) / 2.5) * 0.5;
      const x = reach * Math.sin(a);
      const y = -reach * Math.cos(a);
      g.moveTo(0, 0)
        .lineTo(x, y)
        .stroke({ color: mixColour(tone.body, colours.stem, 0.4), width: 0.6 });
      g.ellipse(x, y, 1.3, 0.7).fill({ color: colours.anthers });
    }
  }
}

/** Wetness is laid in these steps. */
const wetSteps = 50;
/** A young lily's settling wobble, laid anew each frame for this long after its birth. */
const wobbleTime = 3300;

/**
 * Lily plants with leaves and up to four opening flowers, laid into one motion mesh while they
 * grow, settle and open, and again only when their wetness or the wind changes; the kit's program
 * rocks each about its root.
 */
export class LiliesView extends LivingView {
  private model: ReturnType<typeof liliesModelOf> = { lilies: [], trace: [] };
  private readonly weather = new PlantWeather(wetSteps);
  /** The view's age by which the trace is drawn and every lily has opened and settled. */
  private grownBy = 0;
  /** A bloom's place on its stem, reused every lay. */
  private readonly at = { x: 0, y: 0, a: 0 };
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const before = this.model.lilies;
    this.model = liliesModelOf(this.stroke);
    const { lilies } = this.model;
    // A lily keeps its wetness until its record changes.
    const changed = lilies.findIndex((lily, i) => !before[i] || JSON.stringify(before[i]) !== JSON.stringify(lily));
    this.weather.rebuild(lilies.length, changed === -1 ? Math.min(before.length, lilies.length) : changed);
    this.grownBy = Math.max(
      this.lastPointTime + timing.traceLag,
      ...lilies.map(
        (lily) =>
          lily.bornAt +
          Math.max(
            timing.frozen,
            wobbleTime,
            ...lily.blooms.map((bloom) => Math.max(bloom.openAt + timing.open, bloom.budAt + timing.swell)),
          ),
      ),
    );
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime + timing.traceLag)) return;
    const { lilies } = this.model;
    const changed = this.weather.takeAll(
      lilies,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const still = this.reducedMotion;
    if (this.plants.due(!still && this.age < this.grownBy, changed, this.stroke.points.length, still)) this.lay();
  }

  /** Lays the trace the pen has reached and every lily as it now stands. */
  private lay(): void {
    const { lilies } = this.model;
    const { points } = this.stroke;
    const still = this.reducedMotion;
    this.plants.begin();
    this.plants.path(points.slice(0, reachedCount(points, still ? Infinity : this.age, timing.traceLag)), colours.trace, 1.5, 0.4);
    for (let i = 0; i < lilies.length; i++) this.layLily(lilies[i], this.weather.wet(i), this.weather.wind(i));
    this.plants.end();
  }

  private layLily(lily: Lily, wet: number, wind: { readonly x: number; readonly y: number }): void {
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age - lily.bornAt;
    if (!(age > 0)) return;
    const wobble = still ? 0 : 0.05 * Math.exp(-age / 700) * Math.sin(age / 120);
    // The wobble turns the lily as it is laid; the wind turns it about its root by 0.16 a unit.
    const lean = wobble;
    const sway = swayAbout(lily.x, lily.y, 0.03, 0.8, lily.phase, [0.37, 2 * lily.phase, 0.4]);
    const look = leaning(sway, lily.x, lily.y, wind, { turn: 0.16 });
    const scale = 1 + wetLarger * wet;
    const stem = still ? 1 : easeOutCubic(clamp(age / timing.stem));
    // Placed as a whole, so its lines swell with it.
    const placement = new Matrix().scale(scale, scale).rotate(lean).translate(lily.x, lily.y);
    this.plants.part(
      look,
      (g) => {
        drawBody(g, lily, Math.min(age, timing.frozen));
        for (const bloom of lily.blooms) {
          if (stem < bloom.at * 0.98) continue;
          const swell = Math.round(clamp((age - bloom.budAt) / timing.swell) / bloomStep) * bloomStep;
          const open = Math.round(easeOutCubic(clamp((age - bloom.openAt) / timing.open)) / bloomStep) * bloomStep;
          const at = stemAt(lily, bloom.at, this.at);
          g.save();
          place(g, at.x, at.y, at.a + bloom.angle);
          drawBloom(g, bloom, swell, open);
          g.restore();
        }
      },
      { tint: mixColour(0xffffff, colours.wet, wet), placement },
    );
  }
}
