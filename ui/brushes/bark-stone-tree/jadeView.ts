import { GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { layDrawing, stillLook } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { ValuesGate } from '../kit/redrawGates';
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
function layer(g: GraphicsContext, s: JadeStone, share: number, shift: number, color: number): void {
  const dx = shift * s.r;
  g.poly(ringOutline(dx, dx, share * s.r, s.ring, squash)).fill({ color });
  if (s.kind === 1) g.ellipse(0, 0, s.hole * s.r, s.hole * s.r * squash).cut();
}

/** A stone's top: its hole's rims, inclusions, flecks, outline, sheen and highlight, about its centre. */
function paintTop(top: GraphicsContext, s: JadeStone, w: number, deep: number, light: number): void {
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

/** An inner layer's glow, pulsing once every `glow` seconds from its phase, its alpha `base` + 0.3 x the pulse (half lit standing still). */
const glowOf = (s: JadeStone, base: number) =>
  ({
    motion: 'pulse',
    rate: (2 * Math.PI) / s.glow,
    phase: s.phase,
    gain: 0.3,
    bias: -base / 0.3,
    still: 0.5,
  }) as const satisfies MotionLook;

/**
 * Polished jade pebbles, discs and beads that seem lit from within, a glint sweeping across them
 * now and then: the stones laid into one motion mesh while they arrive and then left, their
 * inner layers pulsing and the glints sweeping in the kit's program.
 */
export class JadeView extends LivingView {
  private model: { pieces: JadeStone[]; phase: number } = { pieces: [], phase: 0 };
  private wet: number[] = [];
  private environments = 0;
  private rebuilds = 0;
  private readonly stones = this.motionMesh();
  private readonly glints = this.motionMesh();
  /** The pen a stone's layers are drawn with before they are laid. */
  private readonly pen = new GraphicsContext();
  private readonly laid = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.stones, this.glints);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
    this.measure();
  }

  protected rebuild(): void {
    this.model = jadeModelOf(this.stroke);
    this.rebuilds++;
    this.measure();
  }

  private measure(): void {
    this.wet = this.model.pieces.map((p) => clamp(this.moistureAt(p.x, p.y)));
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm and at its wetness: the picture stands.
    this.settled = this.reducedMotion;
    const { pieces } = this.model;
    const arrival = pieces.map((s) => (this.reducedMotion ? 1 : clamp((this.age - s.bornAt) / timing.appear)));
    const arriving = arrival.some((g) => g > 0 && g < 1);
    const shown = arrival.filter((g) => g > 0).length;
    // Arriving stones are laid every frame; after, only a change of what shows lays them again.
    if (arriving) this.laid.always();
    else if (!this.laid.changed(shown, this.rebuilds, this.environments, this.reducedMotion)) return;
    this.stones.begin();
    this.glints.begin();
    pieces.forEach((s, i) => {
      if (arrival[i] > 0) this.layStone(s, i, arrival[i]);
    });
    this.stones.end();
    this.glints.end();
  }

  /** Lays a stone at its arrival g, and its glint once it rests. */
  private layStone(s: JadeStone, i: number, g: number): void {
    const w = this.wet[i];
    const [deepTone, body, light] = tones[s.tone];
    const deep = mixColour(deepTone, colours.wet, 0.3 * w);
    const k = 0.5 + 0.5 * easeOutBack(g, 1.2);
    const pen = () => this.pen.clear().setTransform(k, 0, 0, k, s.x, s.y);
    const lay = (drawing: GraphicsContext, look: MotionLook = stillLook) => layDrawing(this.stones, drawing, look);
    if (g < 1)
      lay(
        pen()
          .circle(0, 0, 1.4 * s.r)
          .fill({ color: light, alpha: 0.35 * (1 - g) }),
      );
    const base = pen()
      .ellipse(0.15 * s.r, 0.7 * s.r * squash, s.r, 0.3 * s.r)
      .fill({ color: colours.shadow, alpha: 0.18 });
    layer(base, s, nested[0][0], nested[0][1], deep);
    layer(base, s, nested[1][0], nested[1][1], body);
    lay(base);
    const half = pen();
    layer(half, s, nested[2][0], nested[2][1], mixColour(body, light, 0.5));
    lay(half, glowOf(s, 0.55));
    const inner = pen();
    layer(inner, s, nested[3][0], nested[3][1], light);
    lay(inner, glowOf(s, 0.28 + 0.1 * w));
    const top = pen();
    paintTop(top, s, w, deep, light);
    lay(top);
    if (g < 1) return;
    // The glint sweeps from 0.8 radii left of the centre to 0.8 right over its share of each turn.
    const glint = this.pen
      .clear()
      .setTransform(1, 0, 0, 1, s.x - 0.8 * s.r, s.y)
      .moveTo(-0.25 * s.r, 0.45 * s.r * squash)
      .lineTo(0.15 * s.r, -0.5 * s.r * squash)
      .stroke({ color: 0xffffff, width: 1.4, cap: 'round' });
    layDrawing(this.glints, glint, {
      motion: 'sweep',
      rate: (2 * Math.PI) / timing.glint,
      phase: (-2 * Math.PI * timing.glintLater * i) / timing.glint,
      power: 1 / timing.glintShare,
      gain: 0.7,
      from: 0,
      move: [1.6 * s.r, 0],
    });
  }

  protected override release(): void {
    this.pen.destroy();
  }
}
