import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { RingPool } from '../kit/ringPool';
import { cycle } from '../kit/timing';
import { acrossPath, ringOf, ringOutline } from './stoneView';
import type { Drawing } from '../kit/drawnPieces';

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

/** One pumice stone: its shadow on the ground and its body, each painted once and then moved. */
class PumiceObject extends Container {
  readonly body = new Graphics();
  readonly shadow = new Graphics();
  painted = '';
}

/** Porous pumice stones that float up into place and bob, rocking visibly on wet ground. */
export class PumiceView extends LivingView {
  private model: { pieces: PumicePiece[]; phase: number } = { pieces: [], phase: 0 };
  private wet: number[] = [];
  private environments = 0;
  private readonly shadows = new Container();
  private readonly rings = new Container();
  private readonly ripples = new RingPool(this.rings, ringPoints, 0.35, { width: 0.8, colour: colours.ripple });
  /** Set when the stones may need painting anew: after a rebuild or a new environment. */
  private unpainted = true;
  private readonly stones = new Container();
  private readonly objects = new PieceObjects(this.stones, () => {
    const object = new PumiceObject();
    this.shadows.addChild(object.shadow);
    object.addChild(object.body);
    return object;
  });

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.stones.sortableChildren = true;
    this.container.addChild(this.shadows, this.rings, this.stones);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
    this.measure();
    this.unpainted = true;
  }

  protected rebuild(): void {
    this.model = pumiceModelOf(this.stroke);
    this.measure();
    this.unpainted = true;
    this.objects.grow(this.model.pieces.length);
    // A shadow belongs to its stone: those of dropped stones go with them.
    for (const shadow of [...this.shadows.children])
      if (!this.objects.all.some((o) => (o as PumiceObject).shadow === shadow)) shadow.destroy();
  }

  private measure(): void {
    this.wet = this.model.pieces.map((p) => clamp(this.moistureAt(p.x, p.y)));
  }

  /** Paints the stones whose drawing changed since they were painted. */
  private paint(): void {
    const { pieces } = this.model;
    for (let i = 0; i < pieces.length; i++) {
      const p = pieces[i];
      const object = this.objects.all[i] as PumiceObject;
      const key = `${p.r} ${p.ring[0]} ${p.holes.length} ${p.tone} ${this.environments}`;
      if (object.painted === key) continue;
      object.painted = key;
      object.body.clear();
      object.shadow.clear();
      paintPumice(object.body, p, this.wet[i]);
      object.shadow.ellipse(0, 0, p.r, 0.32 * p.r).fill({ color: colours.shadow, alpha: 0.16 });
    }
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm and at its wetness: the picture stands.
    this.settled = this.reducedMotion;
    const t = this.ambient;
    if (this.unpainted) this.paint();
    this.unpainted = false;
    const { pieces } = this.model;
    const ripples = this.ripples;
    ripples.begin();
    for (let i = 0; i < pieces.length; i++) {
      const p = pieces[i];
      const object = this.objects.all[i] as PumiceObject;
      const w = this.wet[i];
      const g = this.reducedMotion ? 1 : clamp((this.age - p.bornAt) / timing.rise);
      object.visible = object.shadow.visible = g > 0;
      if (g <= 0) continue;
      const still = this.reducedMotion;
      const lift = still ? 0 : Math.sin((2 * Math.PI * t) / p.bob + p.phase) * (0.9 + 2.6 * w);
      const drift = still ? 0 : 1.5 * w * Math.sin(0.5 * t + p.phase);
      const rock = still ? 0 : (0.05 + 0.06 * w) * Math.sin((2 * Math.PI * t) / (1.4 * p.bob) + 2 * p.phase);
      const scale = 0.55 + 0.45 * easeOutBack(g, 1.2);
      object.position.set(p.x + drift, p.y + 8 * (1 - g) - lift);
      object.zIndex = p.y;
      object.rotation = p.tilt + rock;
      object.scale.set(scale);
      object.alpha = clamp(4 * g);
      object.shadow.position.set(p.x + 0.15 * p.r + drift, p.y + 0.6 * p.r);
      object.shadow.scale.set(scale * (1 - 0.06 * Math.max(0, lift)));
      object.shadow.alpha = object.alpha;
      if (!still && w > floating.rippleFrom && g >= 1) {
        const e = cycle(t / p.bob + p.phase / (2 * Math.PI), 1);
        for (let ring = 0; ring < 2; ring++) {
          const k = ring === 0 ? e : cycle(e + 0.5, 1);
          ripples.ring(p.x, p.y + 0.5 * p.r, p.r * (1 + 1.5 * k), colours.ripple, 0.35 * (1 - k));
        }
      }
    }
    ripples.end();
  }
}
