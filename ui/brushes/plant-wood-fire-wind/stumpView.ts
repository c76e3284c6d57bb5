import { Matrix, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';

const caps = { stumps: 70 };
const timing = { lag: 30, rise: 480, settle: 40 };
/** The top of a stump is an ellipse this deep, as a share of its width. */
const topDepth = 0.36;
const colours = {
  tones: [0xa07650, 0x966c44, 0xa98458, 0x9c7752, 0x906c47],
  wet: 0x6b5a50,
  rim: 0xb08a5c,
  top: 0xf5e6bc,
  ringDark: 0xe5c488,
  ringLine: 0xb98550,
  dust: 0xf3e6c8,
  shine: 0xfff6dc,
  furrow: 0x5e4530,
};
const wetDarkening = 0.3;

export interface Stump {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly height: number;
  readonly rings: readonly number[];
  readonly furrows: readonly number[];
  readonly crack: number | null;
  readonly roots: readonly number[];
  readonly lean: number;
  readonly tone: number;
  readonly pith: number;
  readonly bornAt: number;
}

/** Hundredths: the stump model keeps its numbers rounded. */
const hundredths = (value: number) => Math.round(value * 100) / 100;

/** A row of sawn stumps walked along the stroke, drawn in order of y. */
export function stumpModelOf(stroke: StrokeRecord): { trunks: Stump[]; phase: number } {
  const r = seededRandom(stroke.seed);
  const phase = hundredths(2 * Math.PI * r());
  const { points } = stroke;
  if (points.length === 0) return { trunks: [], phase };
  const start = points[0].distance;
  const total = strokeLength(stroke) - start;
  const radiusAt = (d: number) => {
    const at = pointAtDistance(stroke, start + d);
    return 7 + 10 * at.pressure + 7 * (1 - at.speed);
  };
  const trunks: Stump[] = [];
  for (let d = 0, R = radiusAt(Math.min(total, 14)); trunks.length < caps.stumps && d <= total;) {
    const at = pointAtDistance(stroke, start + d);
    const v = 0.6 * at.pressure + 0.4 * (1 - at.speed);
    const height = R * (0.55 + 0.5 * r()) + 0.9 * v * R + 3;
    const ringCount = 3 + Math.min(3, Math.floor(R / 7)) + Math.floor(2 * r());
    const rings = Array.from({ length: ringCount }, (_, i) =>
      hundredths(clamp(1 - (i + 0.4) / (ringCount + 0.4) + 0.07 * (r() - 0.5), 0.08, 0.94)),
    );
    const furrows = Array.from({ length: 4 + Math.floor(3 * r()) }, () => hundredths(2 * r() - 1));
    const crack = r() < 0.55 ? hundredths(2 * Math.PI * r()) : null;
    const roots = Array.from({ length: r() < 0.5 ? 2 : 3 }, () => hundredths(2 * r() - 1));
    const across = (R / 4) * (2 * r() - 1);
    const lean = hundredths(0.16 * (r() - 0.5));
    const tone = Math.floor(5 * r());
    const pith = hundredths(0.3 * (r() - 0.5));
    trunks.push({
      x: hundredths(at.x - across * Math.sin(at.angle)),
      y: hundredths(at.y + across * Math.cos(at.angle) + 0.3 * height),
      radius: hundredths(R),
      height: hundredths(height),
      rings,
      furrows,
      crack,
      roots,
      lean,
      tone,
      pith,
      bornAt: hundredths(at.time),
    });
    const next = radiusAt(Math.min(total, d + 2 * R + 6));
    d += R + next + 2.5 + 1.3 * R * clamp(at.speed) ** 2;
    R = next;
  }
  const ordered = trunks.map((stump, i) => ({ stump, i })).sort((a, b) => a.stump.y - b.stump.y || a.i - b.i);
  return { trunks: ordered.map(({ stump }) => stump), phase };
}

/** A stump drawn once, its foot's centre at (0, 0): a cylinder with a flared foot and a ringed elliptical top. */
function drawStump(g: GraphicsContext, stump: Stump, wet: number): void {
  const R = stump.radius;
  const h = stump.height;
  const depth = topDepth * R;
  const bark = mixColour(colours.tones[stump.tone], colours.wet, wetDarkening * wet);
  // The side, from the flared foot up to the top's rim.
  const side: number[] = [];
  for (let k = 0; k <= 6; k++) {
    const f = k / 6;
    side.push(-R * (1 + 0.15 * (1 - f) ** 3), -f * h);
  }
  for (let k = 6; k >= 0; k--) {
    const f = k / 6;
    side.push(R * (1 + 0.15 * (1 - f) ** 3), -f * h);
  }
  g.ellipse(0, 0, 1.15 * R, depth).fill({ color: mixColour(bark, colours.furrow, 0.4), alpha: 0.5 });
  for (const root of stump.roots) g.ellipse(root * R, 0.2 * depth, 0.35 * R, 0.5 * depth).fill({ color: bark });
  g.poly(side).fill({ color: bark });
  g.ellipse(0, 0, 1.15 * R, depth).fill({ color: bark });
  for (const furrow of stump.furrows) {
    g.moveTo(furrow * R, -0.05 * h)
      .lineTo(furrow * 0.95 * R, -h + 0.2 * depth)
      .stroke({ color: mixColour(bark, colours.furrow, 0.5), width: 1, alpha: 0.6 });
  }
  g.rect(-0.7 * R, -h, 0.3 * R, h).fill({ color: 0xffffff, alpha: 0.08 });
  g.ellipse(0, -h, R, depth).fill({ color: mixColour(colours.rim, colours.wet, wetDarkening * wet) });
  g.ellipse(0, -h, 0.9 * R, 0.9 * depth).fill({ color: colours.top });
  stump.rings.forEach((f, i) => {
    g.ellipse(stump.pith * R * (1 - f), -h, 0.9 * f * R, 0.9 * f * depth)
      .fill({ color: i % 2 === 0 ? colours.top : colours.ringDark })
      .stroke({ color: colours.ringLine, width: 0.6, alpha: 0.7 });
  });
  const pithX = stump.pith * R;
  g.circle(pithX, -h, Math.max(0.8, 0.07 * R)).fill({ color: colours.ringLine });
  if (stump.crack !== null) {
    g.moveTo(pithX, -h)
      .lineTo(pithX + 0.8 * R * Math.cos(stump.crack), -h + 0.8 * depth * Math.sin(stump.crack))
      .stroke({ color: colours.ringLine, width: 0.8 });
  }
}

/** A stump's body, dust puff and glint, each built once about its foot. */
interface StumpShapes {
  readonly body: readonly BuiltShape[];
  readonly dust: readonly BuiltShape[];
  readonly glint: readonly BuiltShape[];
}

function stumpShapes(stump: Stump, wet: number): StumpShapes {
  const R = stump.radius;
  return {
    body: shapesDrawnBy((g) => drawStump(g, stump, wet)),
    dust: shapesDrawnBy((g) => {
      for (let k = 0; k < 6; k++) {
        const a = (k * Math.PI) / 3 + 0.4;
        g.circle(1.1 * R * Math.cos(a), 0.4 * R * Math.sin(a), 2.2 + 0.1 * R).fill({ color: colours.dust });
      }
    }),
    glint: shapesDrawnBy((g) => g.ellipse(-0.25 * R, 0, 0.35 * R, 0.12 * R).fill({ color: colours.shine })),
  };
}

/**
 * A risen stump's glint on its top, 0.42 max(0, sin(0.42 t - 0.011 x - 0.006 y + phase))^7 shown
 * above 0.02, sliding 0.12 of its radius across the top as it shows.
 */
const glintOf = (stump: Stump, phase: number): MotionLook => ({
  motion: 'glint',
  rate: 0.42,
  phase: -0.011 * stump.x - 0.006 * stump.y + phase,
  power: 7,
  from: 0.02,
  gain: 0.42,
  move: [0.12 * stump.radius, 0],
});

/**
 * Sawn stumps rising out of the ground with an overshoot and a puff of dust, laid into one motion
 * mesh every frame while they rise and again when the ground's wetness changes; once all have
 * risen the kit's program glints their tops.
 */
export class StumpView extends LivingView {
  private readonly mesh = this.container.addChild(this.motionMesh());
  private model: { trunks: Stump[]; phase: number } = { trunks: [], phase: 0 };
  /** When the last stump is born. */
  private lastBorn = 0;
  private wetness: number[] = [];
  private shapes: StumpShapes[] = [];
  private readonly laidGate = new ValuesGate();
  private readonly placement = new Matrix();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    // Zoomed in past what their curves were built for, the shapes are built again.
    this.mesh.relay = () => {
      this.buildShapes();
      this.lay();
    };
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.readWetness();
  }

  protected rebuild(): void {
    this.model = stumpModelOf(this.stroke);
    this.lastBorn = Math.max(0, ...this.model.trunks.map((stump) => stump.bornAt));
    this.readWetness();
  }

  private readWetness(): void {
    this.wetness = this.model.trunks.map((stump) => clamp(this.moistureAt(stump.x, stump.y)));
    this.buildShapes();
    this.laidGate.always();
  }

  private buildShapes(): void {
    this.shapes = this.model.trunks.map((stump, i) => stumpShapes(stump, this.wetness[i] ?? 0));
  }

  protected draw(): void {
    const risenAt = this.lastBorn + timing.lag + timing.rise + timing.settle;
    if (this.reducedMotion && this.standsStill(this.lastBorn + timing.lag + timing.rise)) return;
    const still = this.reducedMotion;
    // Every frame while they rise (under reduced motion each shows grown at its birth); then only when something changes.
    const rising = this.age < risenAt;
    const step = !rising ? -1 : still ? this.model.trunks.filter((stump) => this.age >= stump.bornAt).length : this.age;
    if (this.laidGate.changed(step, this.stroke.points.length, still)) this.lay();
  }

  /** Lays every stump as it rises, its dust while it does, its glint once all have risen. */
  private lay(): void {
    const { trunks, phase } = this.model;
    const still = this.reducedMotion;
    const risen = !still && this.age >= this.lastBorn + timing.lag + timing.rise + timing.settle;
    const { mesh, placement: m } = this;
    mesh.begin();
    trunks.forEach((stump, i) => {
      const g = still ? 1 : clamp((this.age - stump.bornAt - timing.lag) / timing.rise);
      if (!(still ? this.age >= stump.bornAt : g > 0)) return;
      const shapes = this.shapes[i];
      const rise = easeOutBack(g, 1.2);
      const sx = clamp(1 - 0.35 * (rise - 1), 0.85, 1.2);
      const sy = Math.max(0.001, rise);
      const cos = Math.cos(stump.lean);
      const sin = Math.sin(stump.lean);
      layShapes(mesh, shapes.body, stillLook, m.set(cos * sx, sin * sx, -sin * sy, cos * sy, stump.x, stump.y), clamp(5 * g));
      if (g < 1) {
        const puff = 0.6 + 0.6 * g;
        layShapes(mesh, shapes.dust, stillLook, m.set(puff, 0, 0, puff, stump.x, stump.y - 4 * g), 0.7 * (1 - g));
      }
    });
    if (risen)
      trunks.forEach((stump, i) =>
        layShapes(mesh, this.shapes[i].glint, glintOf(stump, phase), m.set(1, 0, 0, 1, stump.x, stump.y - stump.height)),
      );
    mesh.end();
  }
}
