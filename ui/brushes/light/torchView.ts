import { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ovalPoints } from '../kit/drawing';
import { builtShapes, layScaledShapes, layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { discShape } from '../kit/motionMesh';
import { steadyFade, type MotionLook } from '../kit/motionProgram';
import { SettleGate, ValuesGate } from '../kit/redrawGates';
import { flameShape, layTongue } from '../kit/tongueMesh';
import { additiveLayer, fixtureSamples, glowDiscs, lightPool, someYounger, wavering } from './lightKit';

const spacing = { base: 50, speed: 44 };
const mostTorches = 40;
const bornDelay = 60;
const build = { time: 380 };
const fire = { from: 300, time: 520, flare: 0.55, flareFall: 350 };
/** Milliseconds after a torch's birth by which it stands, burns fully and its flare has died away (to half a percent). */
const caughtAfter = 2000;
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

/** A torch's light about its foot and its flame's base, drawn once: the ground pool, the glow and its core. */
interface TorchLights {
  readonly pool: readonly BuiltShape[];
  readonly glow: readonly BuiltShape[];
  readonly core: readonly BuiltShape[];
}

/** The glow and its core stand 0.45 of the flame's height above its base, drawn for the steady flame. */
const torchLights = (torch: Torch): TorchLights => ({
  pool: shapesDrawnBy((g) => lightPool(g, 0, 0, 0.85 * torch.height, 0.2 * torch.height, glow.poolRings, glow.poolColour, glow.poolAlpha)),
  glow: shapesDrawnBy((g) => glowDiscs(g, 0, -glow.lift * torch.flame, 2.5 * torch.flame + 14, glow.discs, glow.colour, glow.discAlpha)),
  core: shapesDrawnBy((g) => glowDiscs(g, 0, -glow.lift * torch.flame, 1.1 * torch.flame, glow.core, glow.coreColour, glow.coreAlpha)),
});

/** The flicker f of a torch's flame at t seconds: 1 + 0.12 sin(rate t + phase) + 0.08 sin(2.1 rate t + 1.7 phase) + 0.05 sin(3.7 rate t + 0.6 phase). */
const flickerAt = (torch: Torch, t: number) =>
  1 +
  0.12 * Math.sin(t * torch.rate + torch.phase) +
  0.08 * Math.sin(2.1 * t * torch.rate + 1.7 * torch.phase) +
  0.05 * Math.sin(3.7 * t * torch.rate + 0.6 * torch.phase);

const headGlowShape = discShape(18);
const emberShape = discShape(10, true);
const puffShape = discShape(18, true);

/**
 * Wooden torches. Shafts and heads, smoke, fire and embers are laid into one motion mesh and the
 * light into another in the additive layer, every frame while the torches stand up and catch and
 * then once: the kit's program licks each flame's tongues on the torch's flicker, their tips
 * swaying, raises the embers and the smoke, flickers the glow with the flame and pulses the pool.
 * The flicker's third, smallest sine is left out, the side tongues rise with the flame rather than
 * on a wave of their own, and embers and smoke rise from the steady flame's height.
 */
export class TorchView extends LivingView {
  private readonly light = additiveLayer();
  private readonly lightMesh = this.light.addChild(this.motionMesh());
  private readonly mesh = this.motionMesh();
  private readonly wood = new GraphicsContext();
  private woodShapes: BuiltShape[] = [];
  private lights: TorchLights[] = [];
  private torches: Torch[] = [];
  private readonly woodDrawn = new ValuesGate();
  private readonly laid = new SettleGate();
  private readonly frame: TorchFrame = { dx: 0, dy: 0, length: 0, b: 0, headX: 0, headY: 0, baseX: 0, baseY: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.mesh);
    // Zoomed in past what their curves were built for, the pieces are built and laid again.
    this.mesh.relay = this.lightMesh.relay = () => {
      this.lights = this.torches.map(torchLights);
      this.woodDrawn.always();
      this.lay();
    };
  }

  protected rebuild(): void {
    this.torches = torchesOf(this.stroke);
    this.lights = this.torches.map(torchLights);
    this.woodDrawn.always();
    this.laid.unsettle();
  }

  protected draw(): void {
    const last = this.torches[this.torches.length - 1];
    const grownAt = (last?.bornAt ?? 0) + caughtAfter;
    if (this.standsStill(grownAt)) return;
    if (this.laid.due(this.motionChanged, this.reducedMotion || this.age >= grownAt)) this.lay();
  }

  protected override release(): void {
    this.wood.destroy();
  }

  private ageOf(torch: Torch): number {
    return this.reducedMotion ? Infinity : this.age - torch.bornAt;
  }

  /** Lays the light, then the smoke under the wood under the fire, as the torches stand at this age. */
  private lay(): void {
    const building = !this.reducedMotion && someYounger(this.torches, this.age, build.time);
    if (this.woodDrawn.changed(building, building ? this.age : 0, this.torches.length, this.reducedMotion)) {
      this.wood.clear();
      for (const torch of this.torches) this.drawWood(torch);
      this.woodShapes = builtShapes(this.wood);
    }
    const { mesh, lightMesh, torches } = this;
    lightMesh.begin();
    mesh.begin();
    for (const part of ['pool', 'glow', 'core'] as const) for (let i = 0; i < torches.length; i++) this.layLight(i, part);
    for (const torch of torches) this.laySmoke(torch);
    layShapes(mesh, this.woodShapes);
    for (const torch of torches) this.layFire(torch);
    lightMesh.end();
    mesh.end();
  }

  /** How far a torch stands and burns: its build, its fire, the flame's height at a steady flicker; null before it lights. */
  private burning(torch: Torch) {
    const a = this.ageOf(torch);
    if (!(a >= 0 && (this.reducedMotion || a > fire.from))) return null;
    const still = this.reducedMotion;
    const s = easeOutCubic(clamp(a / build.time));
    const c = easeOutCubic(clamp((a - fire.from) / fire.time));
    const flare = still ? 1 : 1 + fire.flare * Math.exp(-Math.max(0, a - fire.from) / fire.flareFall);
    return { c, grown: c * flare, height: torch.flame * c * flare, frame: torchFrame(torch, s, this.frame) };
  }

  /** The flame's lick at the torch's flicker, sized by `grown`; standing at its time 0 under reduced motion. */
  private lick(torch: Torch, sizeBase: number, sizeGrowth: number): MotionLook {
    return {
      motion: 'lick',
      flicker: 'torch',
      rate: torch.rate,
      phase: torch.phase,
      bornAt: torch.bornAt / 1000,
      sizeBase,
      sizeGrowth,
      still: flickerAt(torch, 0),
    };
  }

  private layLight(i: number, part: keyof TorchLights): void {
    const torch = this.torches[i];
    const state = this.burning(torch);
    if (!state) return;
    const { c, grown, frame } = state;
    const shapes = this.lights[i][part];
    const { rate, phase, bornAt } = torch;
    // The light pulses by j = 1 + 0.08 sin(0.9 t x rate + phase): laid 1.08 bright, faded to j / 1.08.
    if (part === 'pool')
      return layScaledShapes(
        this.lightMesh,
        shapes,
        torch.x,
        torch.y,
        1.08 * c,
        wavering(0.9 * rate, phase, bornAt, 1 / 1.08, 0.08 / 1.08),
      );
    // The glow and its core flicker with the flame, at the pulse's middle (at its time 0 under reduced motion).
    const j = this.reducedMotion ? 1 + 0.08 * Math.sin(phase) : 1;
    const reach = 2.5 * torch.flame + 14;
    const look = part === 'glow' ? this.lick(torch, 14 / reach, (2.5 * torch.flame * grown) / reach) : this.lick(torch, 0, grown);
    layScaledShapes(this.lightMesh, shapes, frame.baseX, frame.baseY, c * j, { ...look, ...steadyFade(1) });
  }

  private laySmoke(torch: Torch): void {
    const state = this.burning(torch);
    if (!state || this.reducedMotion || state.height <= 0.5) return;
    const { c, height, frame } = state;
    const q = 1.15 * torch.bulk;
    for (let p = 0; p < 2; p++) {
      this.mesh.addShaped(puffShape, frame.baseX, frame.baseY - 1.05 * height, smokeColour, 1, {
        motion: 'drop',
        rate: (2 * Math.PI) / (3.4 + p),
        phase: torch.phase * (p + 1),
        bornAt: torch.bornAt / 1000,
        axes: [0, -1.5 * height, 0, 0],
        gain: 0.07 * c,
        sizeBase: 1.7 * q,
        sizeGrowth: -1.1 * q,
      });
    }
  }

  /** The glow on the head, the outer flame, two side tongues, three inner flames and the embers. */
  private layFire(torch: Torch): void {
    const state = this.burning(torch);
    if (!state || state.height <= 0.5) return;
    const { c, grown, height, frame } = state;
    const { baseX, baseY, headX, headY, b } = frame;
    const mesh = this.mesh;
    const q = 1.15 * torch.bulk;
    mesh.addShaped(headGlowShape, headX, headY, headGlowColour, 0.5 * c, stillLook, 0.75 * b);
    // The tip sways by k = (0.16 sin(0.6 t x rate + phase) + 0.07 sin(1.7 t x rate + phase)) H + 0.6 lean H, of which a tongue takes its share.
    const f0 = flickerAt(torch, 0);
    const sway0 = this.reducedMotion ? 0.23 * Math.sin(torch.phase) * torch.flame * f0 : 0;
    const tongue = (x: number, tip: number, share: number, tall: number, width: number, colour: number, alpha: number) => {
      const look: MotionLook = {
        ...this.lick(torch, 0, grown),
        bias: -1,
        move: [0.16 * share * height, 0],
        turn: { by: (0.07 * share) / tall, rate: 1.7 * torch.rate, phase: torch.phase },
      };
      const place = {
        x,
        y: baseY,
        width,
        height: tall * torch.flame,
        lean: tip + share * sway0,
        blown: share * 0.6 * torch.lean * torch.flame,
        grown,
      };
      layTongue(mesh, flameShape, place, colour, alpha, look);
    };
    const { outer, side } = tongues;
    tongue(baseX, 0, 1, 1, outer.width * q, outer.colour, outer.alpha);
    for (const turn of [-1, 1]) {
      const tall = this.reducedMotion ? 0.5 + 0.1 * Math.sin(turn + torch.phase) : 0.5;
      tongue(baseX + turn * side.at * q, turn * side.lean * q, side.sway, tall, side.width * q, side.colour, side.alpha);
    }
    for (const inner of tongues.inner) tongue(baseX, 0, inner.sway, inner.height, inner.width * q, inner.colour, inner.alpha);
    if (this.reducedMotion || c <= 0.4) return;
    for (let e = 0; e < torch.embers; e++) {
      mesh.addShaped(emberShape, baseX, baseY - 0.45 * height, emberColour, 1, {
        motion: 'spark',
        rate: (2 * Math.PI) / (1.8 + 0.5 * e),
        phase: torch.phase * (e + 1),
        bornAt: torch.bornAt / 1000,
        // It rises 1.5 H, drifting with the tip's lean and wavering by 1.2 q at its middle.
        axes: [1.3 * 0.6 * torch.lean * height, -1.5 * height, 0.6 * q, 0],
        swing: [7, 2.3 * e + torch.phase, 0],
        gain: 0.9 * c,
        sizeBase: 0.39,
        sizeGrowth: 1.3,
      });
    }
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
}
