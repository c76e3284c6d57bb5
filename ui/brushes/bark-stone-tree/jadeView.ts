import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { cycle } from '../kit/timing';
import { acrossPath, ringOf, ringOutline } from './stoneView';

const most = 70;
const timing = { appear: 520, after: 25, tapDisc: 160, glint: 9, glintShare: 0.14, glintLater: 0.35 };
/** Per tone: deep, body, light (imperial, apple, lavender, white). */
const tones = [
  [0x3f8a6c, 0x6bb596, 0xbfe8d2],
  [0x6aa85a, 0x9ccf7e, 0xdcf2bc],
  [0x8a74b8, 0xb49ddb, 0xe2d6f6],
  [0xb9c9b0, 0xdde8d4, 0xf7fbf2],
];
const colours = { wet: 0x1f3a30, shadow: 0x2f3a34 };
const squash = 0.8;
/** The four nested layers: outline share and how far each moves down and right, in radii. */
const nested = [
  [1, 0],
  [0.88, 0.03],
  [0.62, 0.07],
  [0.36, 0.12],
];

export interface JadeStone {
  readonly x: number;
  readonly y: number;
  readonly r: number;
  /** 0 pebble, 1 disc with a hole, 2 bead. */
  readonly kind: number;
  readonly hole: number;
  readonly ring: readonly number[];
  readonly tone: number;
  readonly inclusions: readonly {
    readonly u: number;
    readonly v: number;
    readonly rx: number;
    readonly ry: number;
    readonly turn: number;
  }[];
  readonly flecks: readonly (readonly [number, number])[];
  readonly glow: number;
  readonly phase: number;
  readonly bornAt: number;
}

function stoneOf(r: () => number, x: number, y: number, radius: number, kind: number, bornAt: number): JadeStone {
  const ring = kind === 2 ? ringOf(r, 10, 0.97, 0.06) : ringOf(r, 10, 0.9, 0.2);
  const [white, lavender, green] = [r(), r(), r()];
  const tone = white < 0.12 ? 3 : lavender < 0.22 ? 2 : Math.floor(2 * green);
  const hole = kind === 1 ? 0.28 + 0.1 * r() : 0;
  const inclusions = Array.from({ length: 3 + Math.floor(2 * r()) }, () => ({
    u: 1.2 * r() - 0.6,
    v: 1.2 * r() - 0.6,
    rx: 0.25 + 0.3 * r(),
    ry: 0.15 + 0.2 * r(),
    turn: Math.PI * r(),
  }));
  const flecks = [0, 1].map(() => [1.2 * r() - 0.6, 1.2 * r() - 0.6] as [number, number]);
  return {
    x,
    y,
    r: kind === 1 ? 1.15 * radius : radius,
    kind,
    hole,
    ring,
    tone,
    inclusions,
    flecks,
    glow: 5 + 4 * r(),
    phase: 2 * Math.PI * r(),
    bornAt,
  };
}

/** Polished jade pebbles, holed discs and beads along the stroke; a tap lays a pebble and a disc. */
export function jadeModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): {
  pieces: JadeStone[];
  phase: number;
} {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 17 + 9 * s.pressure + 3 * (1 - clamp(s.speed)));
  const pieces: JadeStone[] = [];
  if (samples.length === 1) {
    const p = samples[0];
    const radius = 9 + 5 * p.pressure;
    pieces.push(stoneOf(r, p.x, p.y, radius, 0, p.time));
    pieces.push(stoneOf(r, p.x + 2 * radius, p.y, 0.9 * radius, 1, p.time + timing.tapDisc));
  } else {
    for (const s of samples) {
      if (pieces.length >= most) break;
      const n = Array.from({ length: 4 }, () => r());
      const radius = 5.5 + 7 * s.pressure + 3 * (1 - clamp(s.speed)) + 2 * n[0];
      const at = acrossPath(s, (n[1] - 0.5) * (3 + 14 * s.speed));
      pieces.push(stoneOf(r, at.x, at.y, radius, n[2] < 0.14 ? 1 : n[2] < 0.5 ? 2 : 0, s.time + timing.after));
    }
  }
  pieces.sort((a, b) => a.y - b.y);
  return { pieces, phase };
}

/** A filled layer of the stone's outline at a share, moved down and right, with the disc's hole cut out. */
function layer(g: Graphics, s: JadeStone, share: number, shift: number, color: number): void {
  const dx = shift * s.r;
  g.poly(ringOutline(dx, dx, share * s.r, s.ring, squash)).fill({ color });
  if (s.kind === 1) g.ellipse(0, 0, s.hole * s.r, s.hole * s.r * squash).cut();
}

/** One jade stone: its body painted once; the two inner layers that pulse with its glow only fade. */
class JadeObject extends Container {
  readonly arrival = new Graphics();
  readonly base = new Graphics();
  readonly half = new Graphics();
  readonly light = new Graphics();
  readonly top = new Graphics();
  painted = '';

  constructor() {
    super();
    this.addChild(this.arrival, this.base, this.half, this.light, this.top);
  }

  paint(s: JadeStone, w: number): void {
    for (const g of [this.arrival, this.base, this.half, this.light, this.top]) g.clear();
    const [deepTone, body, light] = tones[s.tone];
    const deep = mixColour(deepTone, colours.wet, 0.3 * w);
    this.arrival.circle(0, 0, 1.4 * s.r).fill({ color: light, alpha: 0.35 });
    this.base.ellipse(0.15 * s.r, 0.7 * s.r * squash, s.r, 0.3 * s.r).fill({ color: colours.shadow, alpha: 0.18 });
    layer(this.base, s, nested[0][0], nested[0][1], deep);
    layer(this.base, s, nested[1][0], nested[1][1], body);
    layer(this.half, s, nested[2][0], nested[2][1], mixColour(body, light, 0.5));
    layer(this.light, s, nested[3][0], nested[3][1], light);
    const top = this.top;
    if (s.kind === 1) {
      for (const k of [1.08, 1.22])
        top.ellipse(0, 0, k * s.hole * s.r, k * s.hole * s.r * squash).stroke({ color: light, width: 0.7, alpha: 0.45 });
    }
    for (const inc of s.inclusions) {
      const x = inc.u * s.r;
      const y = inc.v * s.r * squash;
      if (s.kind === 1 && Math.hypot(x, y / squash) < (s.hole + inc.rx) * s.r) continue;
      top.ellipse(x, y, inc.rx * s.r * 0.5, inc.ry * s.r * 0.5).fill({ color: light, alpha: 0.22 });
    }
    for (const [u, v] of s.flecks) {
      if (s.kind === 1 && Math.hypot(u, v) < s.hole + 0.12) continue;
      top.circle(u * s.r, v * s.r * squash, 0.07 * s.r + 0.3).fill({ color: deep, alpha: 0.55 });
    }
    top.poly(ringOutline(0, 0, s.r, s.ring, squash)).stroke({ color: mixColour(deep, 0x102018, 0.5), width: 0.9, alpha: 0.6 });
    top
      .arc(-0.05 * s.r, -0.05 * s.r, 0.72 * s.r, Math.PI * 1.05, Math.PI * 1.45)
      .stroke({ color: 0xffffff, width: 1.2, alpha: 0.55 + 0.25 * w, cap: 'round' });
    top.circle(-0.42 * s.r, -0.38 * s.r * squash, 0.08 * s.r + 0.4).fill({ color: 0xffffff, alpha: 0.85 });
  }
}

/** Polished jade pebbles, discs and beads that seem lit from within, a glint sweeping across them now and then. */
export class JadeView extends LivingView {
  private model: { pieces: JadeStone[]; phase: number } = { pieces: [], phase: 0 };
  private wet: number[] = [];
  private environments = 0;
  private readonly stones = new Container();
  private readonly glints = new Container();
  private readonly objects = new PieceObjects(this.stones, () => new JadeObject());
  /** Each stone's glint, a line painted once about the glint's middle and swept across it. */
  private readonly glintObjects = new PieceObjects(this.glints, () => new Graphics());
  /** Set when the stones may need painting anew: after a rebuild or a new environment. */
  private unpainted = true;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.stones, this.glints);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
    this.measure();
    this.unpainted = true;
  }

  protected rebuild(): void {
    this.model = jadeModelOf(this.stroke);
    this.measure();
    this.unpainted = true;
    this.objects.grow(this.model.pieces.length);
    this.glintObjects.grow(this.model.pieces.length);
  }

  private measure(): void {
    this.wet = this.model.pieces.map((p) => clamp(this.moistureAt(p.x, p.y)));
  }

  /** Paints the stones whose drawing changed since they were painted, and their glints. */
  private paint(): void {
    const { pieces } = this.model;
    for (let i = 0; i < pieces.length; i++) {
      const s = pieces[i];
      const object = this.objects.all[i] as JadeObject;
      const w = this.wet[i];
      const key = `${s.x} ${s.y} ${s.r} ${s.tone} ${s.kind} ${w}`;
      if (object.painted === key) continue;
      object.painted = key;
      object.paint(s, w);
      const glint = this.glintObjects.all[i] as Graphics;
      glint.clear();
      glint
        .moveTo(-0.25 * s.r, 0.45 * s.r * squash)
        .lineTo(0.15 * s.r, -0.5 * s.r * squash)
        .stroke({ color: 0xffffff, width: 1.4, cap: 'round' });
    }
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm and at its wetness: the picture stands.
    this.settled = this.reducedMotion;
    const t = this.ambient;
    if (this.unpainted) this.paint();
    this.unpainted = false;
    const { pieces } = this.model;
    for (let i = 0; i < pieces.length; i++) {
      const s = pieces[i];
      const object = this.objects.all[i] as JadeObject;
      const glint = this.glintObjects.all[i] as Graphics;
      const w = this.wet[i];
      const g = this.reducedMotion ? 1 : clamp((this.age - s.bornAt) / timing.appear);
      object.visible = g > 0;
      glint.visible = false;
      if (g <= 0) continue;
      const pulse = this.reducedMotion ? 0.5 : 0.5 + 0.5 * Math.sin((2 * Math.PI * t) / s.glow + s.phase);
      object.position.set(s.x, s.y);
      object.scale.set(0.5 + 0.5 * easeOutBack(g, 1.2));
      object.arrival.visible = g < 1;
      object.arrival.alpha = 1 - g;
      object.half.alpha = 0.55 + 0.3 * pulse;
      object.light.alpha = 0.28 + 0.3 * pulse + 0.1 * w;
      if (this.reducedMotion || g < 1) continue;
      const u = cycle(t - timing.glintLater * i, timing.glint) / timing.glint;
      if (u >= timing.glintShare) continue;
      const e = u / timing.glintShare;
      glint.visible = true;
      glint.position.set(s.x + (-0.8 + 1.6 * e) * s.r, s.y);
      glint.alpha = 0.7 * Math.sin(Math.PI * e);
    }
  }
}
