import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape, ringShape, type MotionShape } from '../kit/motionMesh';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { acrossPath, ringOf, ringOutline } from './stoneView';
import { shapesDrawnBy, type BuiltShape, type Drawing } from '../kit/drawnPieces';

const most = 69;
const timing = { rise: 420, after: 25, second: 130, tapSmall: [140, 240] };
const tones = [0xd5d0c4, 0xdcd3bd, 0xd9c9bf, 0xa6a39e];
const colours = { wet: 0x6d7a88, dark: 0x4f4a42, hole: 0x2a2622, shadow: 0x3f3a44, ripple: 0xdfe8ee };
const squash = 0.78;
const floating = { rippleFrom: 0.25 };
const ringPoints = 32;

export interface PumicePiece {
  readonly x: number;
  readonly y: number;
  readonly r: number;
  readonly holes: readonly { readonly u: number; readonly v: number; readonly r: number }[];
  readonly ring: readonly number[];
  readonly tone: number;
  readonly bob: number;
  readonly phase: number;
  readonly tilt: number;
  readonly bornAt: number;
}

function pieceOf(r: () => number, x: number, y: number, radius: number, bornAt: number): PumicePiece {
  const holes = Array.from({ length: Math.round(7 + 0.9 * radius) }, () => ({
    u: 1.7 * r() - 0.85,
    v: 1.5 * r() - 0.75,
    r: 0.06 + 0.2 * r() ** 2,
  }));
  const ring = ringOf(r, 12, 0.78, 0.42);
  return {
    x,
    y,
    r: radius,
    holes,
    ring,
    bornAt,
    tone: Math.floor(4 * r()),
    bob: 4 + 4 * r(),
    phase: 2 * Math.PI * r(),
    tilt: (r() - 0.5) * 0.5,
  };
}

/** Porous pumice stones along the stroke, thinning out where the pen was fast. */
export function pumiceModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: PumicePiece[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 14 + 9 * s.pressure + 8 * clamp(s.speed));
  const pieces: PumicePiece[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    const radius = 10 + 5 * p.pressure;
    pieces.push(pieceOf(r, p.x, p.y, radius, p.time));
    pieces.push(pieceOf(r, p.x + 1.5 * radius, p.y + 2, 0.6 * radius, p.time + timing.tapSmall[0]));
    pieces.push(pieceOf(r, p.x - 1.3 * radius, p.y + 3, 0.5 * radius, p.time + timing.tapSmall[1]));
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const n = Array.from({ length: 4 }, () => r());
      const speed = clamp(s.speed);
      const radius = 5 + 7 * s.pressure + 3.5 * (1 - speed) + 2.5 * n[0];
      const at = acrossPath(s, (n[1] - 0.5) * (4 + 22 * s.speed));
      pieces.push(pieceOf(r, at.x, at.y, radius, s.time + timing.after));
      if (0.9 * s.pressure + 0.6 * (1 - speed) > 0.75 && n[2] < 0.7 && pieces.length < most) {
        const beside = acrossPath({ ...at, angle: s.angle }, (n[3] - 0.5) * 3 * radius);
        pieces.push(pieceOf(r, beside.x, beside.y + 0.5 * radius, 0.55 * radius, s.time + timing.after + timing.second));
      }
    }
  }
  return { pieces, phase };
}

/** Paints a pumice stone about its centre: halo, body, shade, highlight and its holes. */
function paintPumice(g: Drawing, p: PumicePiece, w: number): void {
  const c = mixColour(tones[p.tone], colours.wet, 0.3 * w);
  const dark = mixColour(c, colours.dark, 0.5);
  g.poly(ringOutline(0, 0, 1.08 * p.r, p.ring, squash)).stroke({ color: 0xffffff, width: 1.6, alpha: 0.2 });
  g.poly(ringOutline(0, 0, p.r, p.ring, squash))
    .fill({ color: c })
    .stroke({ color: dark, width: 0.8, alpha: 0.5 });
  g.poly(ringOutline(0.1 * p.r, 0.18 * p.r, 0.7 * p.r, p.ring, squash)).fill({ color: dark, alpha: 0.2 });
  g.poly(ringOutline(-0.18 * p.r, -0.2 * p.r, 0.45 * p.r, p.ring, squash)).fill({ color: 0xffffff, alpha: 0.3 });
  for (const hole of p.holes) {
    const hx = hole.u * p.r * 0.8;
    const hy = hole.v * p.r * 0.8 * squash;
    const radius = hole.r * p.r;
    g.ellipse(hx, hy + 0.25 * radius, radius, 0.8 * radius).fill({ color: mixColour(c, 0xffffff, 0.35), alpha: 0.6 });
    g.ellipse(hx, hy, radius, 0.8 * radius).fill({ color: mixColour(c, colours.hole, 0.55) });
    g.ellipse(hx - 0.15 * radius, hy - 0.1 * radius, 0.5 * radius, 0.4 * radius).fill({ color: colours.hole, alpha: 0.7 });
  }
}

/** A shadow's ellipse: the motion's size gives its width, a third of it its height. */
const shadowShape: MotionShape = (() => {
  const disc = discShape(32, true);
  return { ...disc, scaled: disc.scaled.map((v, k) => (k % 2 === 1 ? 0.32 * v : v)) };
})();
const ripple = ringShape(ringPoints, 0.35);

/**
 * How a stone of `p` on ground of wetness `w` moves: it bobs up and down once a `bob` seconds,
 * drifts aside on a slower wave and rocks about its centre; its strength is how high it stands.
 */
function bobOf(p: PumicePiece, w: number, lift: number): MotionLook {
  return {
    motion: 'afloat',
    rate: (2 * Math.PI) / p.bob,
    phase: p.phase,
    swing: [0.5, p.phase, 1],
    axes: [0, -lift * (0.9 + 2.6 * w), 1.5 * w, 0],
  };
}

/** A pumice stone's shapes, painted about its centre once a painting. */
interface PaintedStone {
  readonly key: string;
  readonly shapes: readonly BuiltShape[];
}

/** Porous pumice stones that float up into place and bob, rocking visibly on wet ground. */
export class PumiceView extends LivingView {
  private model: { pieces: PumicePiece[]; phase: number } = { pieces: [], phase: 0 };
  private wet: number[] = [];
  private environments = 0;
  /** The stones in the order they are laid (nearest last), with their shapes. */
  private order: number[] = [];
  private painted: PaintedStone[] = [];
  private readonly shadows = this.motionMesh(shadowShape);
  private readonly ripples = this.motionMesh(ripple);
  private readonly stones = this.motionMesh();
  /** Stones risen at the last layout, and whether a painting changed since. */
  private risen = -1;
  private unlaid = true;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.shadows, this.ripples, this.stones);
    this.stones.relay = () => this.lay();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
    this.measure();
  }

  protected rebuild(): void {
    this.model = pumiceModelOf(this.stroke);
    this.measure();
    const { pieces } = this.model;
    this.order = pieces.map((_, i) => i).sort((a, b) => pieces[a].y - pieces[b].y || a - b);
  }

  private measure(): void {
    this.wet = this.model.pieces.map((p) => clamp(this.moistureAt(p.x, p.y)));
    this.unlaid = true;
  }

  /** The shapes of stone `i`, painted anew where its drawing changed. */
  private shapesOf(i: number): readonly BuiltShape[] {
    const p = this.model.pieces[i];
    const key = `${p.r} ${p.ring[0]} ${p.holes.length} ${p.tone} ${this.environments}`;
    if (this.painted[i]?.key !== key) this.painted[i] = { key, shapes: shapesDrawnBy((g) => paintPumice(g, p, this.wet[i])) };
    return this.painted[i].shapes;
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm and at its wetness: the picture stands.
    this.settled = this.reducedMotion;
    const { pieces } = this.model;
    let risen = 0;
    for (const p of pieces) if (this.reducedMotion || this.age >= p.bornAt + timing.rise) risen++;
    // Stones still rising are laid each frame; once all have risen the layout stands.
    if (!this.unlaid && risen === this.risen && risen === pieces.length) return;
    this.risen = risen;
    this.unlaid = false;
    this.lay();
  }

  /** Lays every stone that has begun to rise, its shadow and its ripples, as they stand now. */
  private lay(): void {
    const { pieces } = this.model;
    const { shadows, ripples, stones } = this;
    shadows.begin();
    ripples.begin();
    stones.begin();
    for (const i of this.order) {
      const p = pieces[i];
      const w = this.wet[i];
      const g = this.reducedMotion ? 1 : clamp((this.age - p.bornAt) / timing.rise);
      if (g <= 0) continue;
      const scale = 0.55 + 0.45 * easeOutBack(g, 1.2);
      const alpha = clamp(4 * g);
      const bob = bobOf(p, w, 1);
      // The shadow drifts with its stone and shrinks a little as the stone rises.
      const lift = 0.9 + 2.6 * w;
      const shadowLook = { ...bobOf(p, w, 0), ...steadyFade(0.16 * alpha), sizeBase: p.r * scale, sizeGrowth: -0.06 * lift * p.r * scale };
      shadows.add(p.x + 0.15 * p.r, p.y + 0.6 * p.r, colours.shadow, 1, shadowLook);
      this.layStone(p, this.shapesOf(i), scale, alpha, { ...bob, ...steadyFade(1), turn: rockOf(p, w) }, 8 * (1 - g));
      if (w > floating.rippleFrom && g >= 1)
        for (const half of [0, Math.PI]) {
          const look = {
            motion: 'wake',
            rate: bob.rate,
            phase: p.phase + half,
            gain: 0.35,
            from: 0,
            sizeBase: p.r,
            sizeGrowth: 1.5 * p.r,
          } as const;
          ripples.add(p.x, p.y + 0.5 * p.r, colours.ripple, 1, look, 0.4);
        }
    }
    shadows.end();
    ripples.end();
    stones.end();
  }

  /** Lays a stone's shapes turned by its tilt and scaled about its centre, `sunk` px below its place. */
  private layStone(p: PumicePiece, shapes: readonly BuiltShape[], scale: number, alpha: number, look: MotionLook, sunk: number): void {
    const cos = Math.cos(p.tilt) * scale;
    const sin = Math.sin(p.tilt) * scale;
    for (const shape of shapes) {
      const q = shape.points;
      const offsets = new Array<number>(q.length);
      const points = new Array<number>(q.length);
      for (let k = 0; k < q.length; k += 2) {
        offsets[k] = cos * q[k] - sin * q[k + 1];
        offsets[k + 1] = sin * q[k] + cos * q[k + 1];
        points[k] = p.x + offsets[k];
        points[k + 1] = p.y + sunk + offsets[k + 1];
      }
      this.stones.addTriangles(points, shape.triangles, shape.colour, shape.alpha * alpha, look, undefined, offsets);
    }
  }
}

/** A stone's rocking about its centre, more on wet ground. */
const rockOf = (p: PumicePiece, w: number) => ({ by: 0.05 + 0.06 * w, rate: (2 * Math.PI) / (1.4 * p.bob), phase: 2 * p.phase });
