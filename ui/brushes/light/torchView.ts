import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ovalPoints } from '../kit/drawing';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';
import type { SharedShapes } from '../kit/sharedShapes';
import { discPiece, discShapes, placeDisc } from './discPieces';
import { FlameMesh } from './flameMesh';
import { additiveLayer, fixtureSamples, glowDiscs, lightPool, someYounger } from './lightKit';

const spacing = { base: 50, speed: 44 };
const mostTorches = 40;
const bornDelay = 60;
const build = { time: 380 };
const fire = { from: 300, time: 520, flare: 0.55, flareFall: 350 };
/** Milliseconds after a torch's birth by which it stands and burns fully. */
const grownAfter = bornDelay + fire.from + fire.time;
/** The most a flame is stretched beyond its own height: flicker at its peak times the flare. */
const largestFlame = 2;
const wood = {
  outline: 0x4e3622,
  body: 0x8c6a45,
  highlight: 0xc09a68,
  band: 0x5d636c,
  bandHighlight: 0xa6adb6,
  head: 0x3b2a1e,
  headEdge: 0x24180f,
  wrap: 0x6e4f33,
};
/** Where the iron bands sit along the shaft, and the wraps across the head, in lengths. */
const bandsAt = [0.8, 0.9];
const wrapsAt = [-0.5, 0, 0.5];
const tongues = {
  outer: { colour: 0xe85a1a, alpha: 0.88, width: 1.15 },
  side: { colour: 0xf07a22, alpha: 0.82, width: 0.55, at: 0.7, lean: 0.8, sway: 0.3 },
  inner: [
    { height: 0.78, width: 0.8, sway: 0.6, colour: 0xffa52a, alpha: 0.92 },
    { height: 0.5, width: 0.5, sway: 0.3, colour: 0xffd966, alpha: 0.95 },
    { height: 0.26, width: 0.28, sway: 0, colour: 0xfff4c8, alpha: 1 },
  ],
};
/** The most embers a torch throws: 1 + floor(2 r + 1.5 pressure). */
const mostEmbers = 4;
const emberColour = 0xffb347;
const smokeColour = 0x6b625c;
const headGlowColour = 0xff8a2a;
const glow = {
  discs: 18,
  discAlpha: 0.015,
  colour: 0xff9a3c,
  core: 6,
  coreAlpha: 0.05,
  coreColour: 0xffd27a,
  lift: 0.45,
  poolRings: 8,
  poolAlpha: 0.22,
  poolColour: 0xffa04a,
};

export interface Torch {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  readonly lean: number;
  readonly flame: number;
  readonly bulk: number;
  readonly rate: number;
  readonly phase: number;
  readonly embers: number;
  readonly bornAt: number;
}

export function torchesOf(stroke: StrokeRecord): Torch[] {
  const r = seededRandom(stroke.seed);
  return fixtureSamples(stroke, spacing, mostTorches).map((s) => {
    const slow = 1 - clamp(s.speed);
    const e = 0.8 + 0.5 * s.pressure;
    const side = Math.cos(s.angle) >= 0 ? 1 : -1;
    return {
      x: s.x,
      y: s.y,
      height: (46 + 32 * slow + 14 * r()) * e,
      lean: side * (0.04 + 0.1 * r()),
      flame: (22 + 14 * slow + 8 * r()) * e,
      bulk: (4.2 + 1.1 * r()) * e,
      rate: 5 + 3 * r(),
      phase: 2 * Math.PI * r(),
      embers: 1 + Math.floor(2 * r() + 1.5 * s.pressure),
      bornAt: s.time + bornDelay,
    };
  });
}

/** Where a torch carries its head and flame: its direction, shaft length, head radius, head centre and flame base. */
interface TorchFrame {
  dx: number;
  dy: number;
  length: number;
  b: number;
  headX: number;
  headY: number;
  baseX: number;
  baseY: number;
}

/** Lays into `frame` where a torch of build s carries its head and flame. */
function torchFrame(torch: Torch, s: number, frame: TorchFrame): TorchFrame {
  const dx = Math.sin(torch.lean);
  const dy = -Math.cos(torch.lean);
  const length = torch.height * s;
  const b = torch.bulk * (0.6 + 0.4 * s);
  frame.dx = dx;
  frame.dy = dy;
  frame.length = length;
  frame.b = b;
  frame.headX = torch.x + dx * (length + 0.7 * b);
  frame.headY = torch.y + dy * (length + 0.7 * b);
  frame.baseX = frame.headX + dx * 1.1 * b;
  frame.baseY = frame.headY + dy * 1.1 * b;
  return frame;
}

/** A torch's fire, back to front: the glow on its head, the outer flame, two side tongues, three inner flames, its embers. */
class TorchFire extends Container {
  readonly headGlow: Graphics;
  readonly outer = this.addChild(new FlameMesh(tongues.outer.colour));
  readonly sides = [-1, 1].map(() => this.addChild(new FlameMesh(tongues.side.colour)));
  readonly inner = tongues.inner.map((tongue) => this.addChild(new FlameMesh(tongue.colour)));
  readonly embers: Graphics[] = [];

  constructor(shapes: SharedShapes<number>) {
    super();
    this.headGlow = this.addChildAt(discPiece(shapes, headGlowColour), 0);
    this.outer.alpha = tongues.outer.alpha;
    for (const side of this.sides) side.alpha = tongues.side.alpha;
    this.inner.forEach((mesh, i) => (mesh.alpha = tongues.inner[i].alpha));
    for (let e = 0; e < mostEmbers; e++) this.embers.push(this.addChild(discPiece(shapes, emberColour)));
  }
}

/**
 * Wooden torches: the shafts and heads are drawn while they stand up and then kept; the flames
 * are meshes whose vertices move, embers and smoke discs drawn once and moved, scaled and faded;
 * each glow and ground pool is drawn once and scaled and faded with its flame in the additive
 * light layer.
 */
export class TorchView extends LivingView {
  private readonly light = additiveLayer();
  private readonly smoke = new Container();
  private readonly wood = new Graphics();
  private readonly fire = new Container();
  private readonly shapes = discShapes();
  private readonly flames = new PieceObjects(this.fire, () => new TorchFire(this.shapes));
  private readonly puffs = new PieceObjects(this.smoke, () => {
    const pair = new Container();
    pair.addChild(discPiece(this.shapes, smokeColour), discPiece(this.shapes, smokeColour));
    return pair;
  });
  private readonly pools = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly glows = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics(), largestFlame));
  private readonly cores = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics(), largestFlame));
  private torches: Torch[] = [];
  private readonly woodDrawn = new ValuesGate();
  private readonly frame: TorchFrame = { dx: 0, dy: 0, length: 0, b: 0, headX: 0, headY: 0, baseX: 0, baseY: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.smoke, this.wood, this.fire);
    this.stillLayers.add(this.wood);
  }

  protected rebuild(): void {
    this.torches = torchesOf(this.stroke);
    for (const pieces of [this.pools, this.glows, this.cores, this.flames, this.puffs]) pieces.grow(this.torches.length);
    this.torches.forEach((torch, i) => {
      lightPool(this.pools.all[i].clear(), 0, 0, 0.85 * torch.height, 0.2 * torch.height, glow.poolRings, glow.poolColour, glow.poolAlpha);
      this.pools.all[i].position.set(torch.x, torch.y);
      glowDiscs(this.glows.all[i].clear(), 0, 0, 2.5 * torch.flame + 14, glow.discs, glow.colour, glow.discAlpha);
      glowDiscs(this.cores.all[i].clear(), 0, 0, 1.1 * torch.flame, glow.core, glow.coreColour, glow.coreAlpha);
    });
  }

  protected draw(): void {
    const last = this.torches[this.torches.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    const building = !this.reducedMotion && someYounger(this.torches, this.age, build.time);
    if (this.woodDrawn.changed(building, building ? this.age : 0, this.torches.length, this.reducedMotion)) {
      this.wood.clear();
      for (const torch of this.torches) this.drawWood(torch);
    }
    for (let i = 0; i < this.torches.length; i++) this.drawFlame(this.torches[i], i);
  }

  protected override release(): void {
    this.shapes.destroy();
  }

  private ageOf(torch: Torch): number {
    return this.reducedMotion ? Infinity : this.age - torch.bornAt;
  }

  private drawWood(torch: Torch): void {
    const a = this.ageOf(torch);
    if (a < 0) return;
    const s = easeOutCubic(clamp(a / build.time));
    const { dx, dy, length, b, headX, headY } = torchFrame(torch, s, this.frame);
    const { x, y } = torch;
    const w = 2.6 + 0.03 * torch.height;
    const topX = x + dx * length;
    const topY = y + dy * length;
    const g = this.wood;
    g.moveTo(x, y)
      .lineTo(topX, topY)
      .stroke({ color: wood.outline, width: w + 1.6, cap: 'round' });
    g.moveTo(x, y).lineTo(topX, topY).stroke({ color: wood.body, width: w });
    // The lit side faces the upper left: across the shaft is (-dy, dx) turned to the left.
    const offX = dy * 0.22 * w;
    const offY = -dx * 0.22 * w;
    g.moveTo(x + offX, y + offY)
      .lineTo(topX + offX, topY + offY)
      .stroke({ color: wood.highlight, width: Math.max(0.7, 0.3 * w), alpha: 0.8 });
    for (let band = 0; band < bandsAt.length; band++) {
      const at = bandsAt[band];
      const cx = x + dx * length * at;
      const cy = y + dy * length * at;
      const hx = -dy * 0.75 * w;
      const hy = dx * 0.75 * w;
      g.moveTo(cx - hx, cy - hy)
        .lineTo(cx + hx, cy + hy)
        .stroke({ color: wood.band, width: 2.2 });
      g.moveTo(cx - hx, cy - hy - 0.6)
        .lineTo(cx + hx, cy + hy - 0.6)
        .stroke({ color: wood.bandHighlight, width: 0.7 });
    }
    const along = Math.atan2(dy, dx);
    g.poly(ovalPoints(headX, headY, 1.35 * b, b, along, 18))
      .fill({ color: wood.head })
      .stroke({ color: wood.headEdge, width: 1 });
    for (let wrap = 0; wrap < wrapsAt.length; wrap++) {
      const at = wrapsAt[wrap];
      const half = b * Math.sqrt(1 - at * at * 0.6);
      const cx = headX + dx * at * 1.35 * b;
      const cy = headY + dy * at * 1.35 * b;
      g.moveTo(cx + dy * half, cy - dx * half)
        .lineTo(cx - dy * half, cy + dx * half)
        .stroke({ color: wood.wrap, width: 0.9 });
    }
  }

  private drawFlame(torch: Torch, i: number): void {
    const a = this.ageOf(torch);
    const pool = this.pools.all[i];
    const outer = this.glows.all[i];
    const core = this.cores.all[i];
    const flame = this.flames.all[i];
    const puffs = this.puffs.all[i].children as Graphics[];
    const lit = a >= 0 && (this.reducedMotion || a > fire.from);
    pool.visible = lit;
    outer.visible = lit;
    core.visible = lit;
    // What is shown this frame: each piece's visibility is set once, to what it ends as.
    const shown = lit ? this.layFire(torch, a, pool, outer, core, flame, puffs) : 0;
    flame.visible = (shown & 1) !== 0;
    for (let e = 0; e < mostEmbers; e++) flame.embers[e].visible = (shown & (2 << e)) !== 0;
    for (let p = 0; p < puffs.length; p++) puffs[p].visible = (shown & (2 << (mostEmbers + p))) !== 0;
  }

  /** Lays a lit torch's light, flame, embers and smoke; the bits of what shows: the flame, then each ember, then each puff. */
  private layFire(torch: Torch, a: number, pool: Graphics, outer: Graphics, core: Graphics, flame: TorchFire, puffs: Graphics[]): number {
    const still = this.reducedMotion;
    const s = easeOutCubic(clamp(a / build.time));
    const c = easeOutCubic(clamp((a - fire.from) / fire.time));
    const t = still ? 0 : a / 1000;
    const { rate, phase } = torch;
    const { b, headX, headY, baseX, baseY } = torchFrame(torch, s, this.frame);
    const f =
      1 + 0.12 * Math.sin(t * rate + phase) + 0.08 * Math.sin(2.1 * t * rate + 1.7 * phase) + 0.05 * Math.sin(3.7 * t * rate + 0.6 * phase);
    const flare = still ? 1 : 1 + fire.flare * Math.exp(-Math.max(0, a - fire.from) / fire.flareFall);
    const H = torch.flame * c * f * flare;
    const k = (0.16 * Math.sin(0.6 * t * rate + phase) + 0.07 * Math.sin(1.7 * t * rate + phase)) * H + 0.6 * torch.lean * H;
    const q = 1.15 * torch.bulk;
    const j = 1 + 0.08 * Math.sin(0.9 * t * rate + phase);
    pool.alpha = c * j;
    outer.position.set(baseX, baseY - glow.lift * H);
    outer.scale.set((2.5 * H + 14) / (2.5 * torch.flame + 14));
    outer.alpha = c * j;
    core.position.copyFrom(outer.position);
    core.scale.set(H / torch.flame);
    core.alpha = c * j;
    if (H <= 0.5) return 0;
    let shown = 1;
    placeDisc(flame.headGlow, headX, headY, 0.75 * b, 0.5 * c);
    flame.outer.layFlame(baseX, baseY, baseX + k, H, tongues.outer.width * q);
    const { at, lean, sway, width } = tongues.side;
    for (let n = 0; n < flame.sides.length; n++) {
      const side = 2 * n - 1;
      const height = H * (0.5 + 0.1 * Math.sin(1.9 * t * rate + side + phase));
      const x = baseX + side * at * q;
      flame.sides[n].layFlame(x, baseY, x + side * lean * q + sway * k, height, width * q);
    }
    for (let n = 0; n < flame.inner.length; n++) {
      const tongue = tongues.inner[n];
      flame.inner[n].layFlame(baseX, baseY, baseX + tongue.sway * k, tongue.height * H, tongue.width * q);
    }
    if (still) return shown;
    if (c > 0.4) {
      for (let e = 0; e < torch.embers; e++) {
        const u = cycle(t / (1.8 + 0.5 * e) + (phase / (2 * Math.PI)) * (e + 1), 1);
        const x = baseX + 1.3 * k * u + 1.2 * q * u * Math.sin(7 * u + 2.3 * e + phase);
        placeDisc(flame.embers[e], x, baseY - H * (0.45 + 1.5 * u), 1.3 * (1 - 0.7 * u), 0.9 * (1 - u) * c);
        shown |= 2 << e;
      }
    }
    for (let p = 0; p < 2; p++) {
      const u = cycle(t / (3.4 + p) + (phase / (2 * Math.PI)) * (p + 1), 1);
      const alpha = 0.07 * (1 - u) * Math.min(1, 10 * u) * c;
      if (alpha <= 0) continue;
      placeDisc(puffs[p], baseX + 1.4 * q * u * Math.sin(5 * u + p), baseY - H * (1.05 + 1.5 * u), q * (0.6 + 1.1 * u), alpha);
      shown |= 2 << (mostEmbers + p);
    }
    return shown;
  }
}
