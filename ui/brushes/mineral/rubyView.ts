import { clamp, easeOutCubic, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { DrawnBody, layDrawn } from '../kit/drawnPieces';
import { crossShape } from '../kit/motionMesh';
import { isOnePoint, MineralView, pieceSamples, polygonPoints, sparkleLayer } from './mineralKit';

const spacing = { base: 28, speed: 30 };
const mostStacks = 36;
const bornDelay = 60;
const plate = { step: 95, grow: 260 };
/** Palettes: dark, main, light, glint. */
const palettes = [
  { dark: 0x6f0f22, main: 0xb01c3a, light: 0xe0506a, glint: 0xffc2cc },
  { dark: 0x7d1226, main: 0xc2233f, light: 0xee5f78, glint: 0xffd0d8 },
  { dark: 0x5e0d28, main: 0x9c1a40, light: 0xd24a72, glint: 0xffc0d4 },
];
const shadow = { colour: 0x3a0f18, alpha: 0.16 };
/**
 * The top plate breathes by m = 0.7 + 0.3 sin(t x rate + phase) (0.8 under reduced motion): its
 * glow and shine at m, its star at 0.4 + 0.3 m, turning by 0.35 sin(0.5 t x rate + phase).
 */
const breath = { least: 0.4, swing: 0.35, swingRate: 0.5, star: { least: 0.52, gain: 0.18 } };
const depth = 0.42;

export interface RubyStack {
  readonly x: number;
  readonly y: number;
  readonly width: number;
  readonly plates: number;
  readonly thick: number;
  readonly lean: number;
  readonly twist: number;
  readonly tone: number;
  readonly wobble: readonly number[];
  readonly phase: number;
  readonly rate: number;
  readonly bornAt: number;
}

export function rubyStacksOf(stroke: StrokeRecord): RubyStack[] {
  const r = seededRandom(stroke.seed);
  const single = isOnePoint(stroke);
  return pieceSamples(stroke, spacing, single ? 1 : mostStacks).map((s) => {
    const slow = 1 - clamp(s.speed);
    const side = Math.cos(s.angle) >= 0 ? 1 : -1;
    const plates = single ? 6 : 3 + Math.floor(2 * slow + 2 * s.pressure + 2 * r());
    return {
      x: s.x,
      y: s.y,
      plates,
      width: (7 + 4 * s.pressure + 3 * slow + 2 * r()) * (single ? 1.3 : 1),
      thick: 4.4 + 1.6 * r(),
      lean: side * (0.03 + 0.1 * r()),
      twist: (r() * Math.PI) / 3,
      tone: Math.floor(3 * r()),
      wobble: Array.from({ length: 7 }, () => 1.4 * (r() - 0.5)),
      phase: 2 * Math.PI * r(),
      rate: 0.5 + 0.5 * r(),
      bornAt: s.time + bornDelay,
    };
  });
}

/** When a stack has grown all its plates, on the stroke's age. */
export const stackGrownAt = (stack: RubyStack) => stack.bornAt + stack.plates * plate.step + plate.grow;

/** Where plate k of a stack sits and how big it is at growth g: the centre of its top, its radius and turn. */
function plateFrame(stack: RubyStack, k: number, g: number, into = { x: 0, y: 0, height: 0, radius: 0, turn: 0 }) {
  const up = k * stack.thick + stack.thick * g;
  into.x = stack.x + Math.sin(stack.lean) * up + stack.wobble[k % 7];
  into.y = stack.y - Math.cos(stack.lean) * up;
  into.height = stack.thick * g;
  into.radius = stack.width * (0.94 + 0.06 * g) * (1 - 0.018 * k);
  into.turn = stack.twist + 0.045 * k;
  return into;
}

/**
 * Stacks of hexagonal ruby plates. The plates are drawn by the kit's program while they grow and
 * then left; each stack's glow, top glint and six-pointed star ride on its top plate, laid while
 * it grows, and breathe and turn on the GPU.
 */
export class RubyView extends MineralView<RubyStack[]> {
  private readonly glow = sparkleLayer();
  private readonly drawnBody = new DrawnBody(this.motionMesh());
  private readonly body = this.drawnBody.drawing;
  private readonly stars = sparkleLayer();
  private readonly glows = this.glintMeshIn(this.glow);
  private readonly shines = this.glintMeshIn(this.stars);
  private readonly crosses = this.glintMeshIn(this.stars);
  /** A plate's place, written anew for each stack a frame. */
  private readonly frame = { x: 0, y: 0, height: 0, radius: 0, turn: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, []);
    this.holdDrawnBody(this.drawnBody);
    this.container.addChild(this.glow, this.drawnBody.mesh, this.stars);
  }

  protected override release(): void {
    this.drawnBody.destroy();
  }

  protected build(): RubyStack[] {
    return rubyStacksOf(this.stroke);
  }

  /** The latest finish over all stacks: an earlier stack of many plates can finish after the last one. */
  protected grownAt(): number {
    return Math.max(0, ...this.model.map(stackGrownAt));
  }

  protected drawBody(): void {
    for (const stack of this.model) this.drawStack(stack);
  }

  private drawStack(stack: RubyStack): void {
    const age = this.ageOf(stack.bornAt);
    if (age < 0) return;
    const { dark, main, light, glint } = palettes[stack.tone];
    const g = this.body;
    g.ellipse(stack.x + 0.15 * stack.width, stack.y + 1, 1.1 * stack.width, 0.3 * stack.width).fill({
      color: shadow.colour,
      alpha: shadow.alpha,
    });
    for (let k = 0; k < stack.plates; k++) {
      const grown = easeOutCubic(clamp((age - plate.step * k) / plate.grow));
      if (grown <= 0) break;
      const { x, y, height, radius, turn } = plateFrame(stack, k, grown, this.frame);
      const top = polygonPoints(x, y, radius, 6, turn, depth);
      for (let j = 0; j < 6; j++) {
        const middle = turn + ((j + 0.5) * Math.PI) / 3;
        if (Math.sin(middle) <= 0) continue;
        const ax = top[2 * j];
        const ay = top[2 * j + 1];
        const bx = top[(2 * j + 2) % 12];
        const by = top[(2 * j + 3) % 12];
        g.poly([ax, ay, bx, by, bx, by + height, ax, ay + height])
          .fill({ color: mixColour(dark, main, 0.5 + 0.5 * Math.cos(middle - 1.15 * Math.PI)) })
          .stroke({ color: dark, width: 0.6 });
      }
      g.poly(top).fill({ color: main }).stroke({ color: dark, width: 0.7 });
      g.poly(polygonPoints(x, y - 0.4, 0.62 * radius, 6, turn, depth)).fill({ color: light, alpha: 0.75 });
      for (let j = 0; j < 6; j++) {
        const middle = turn + ((j + 0.5) * Math.PI) / 3;
        if (Math.cos(middle - 1.25 * Math.PI) < 0.55) continue;
        g.moveTo(top[2 * j], top[2 * j + 1]).lineTo(top[(2 * j + 2) % 12], top[(2 * j + 3) % 12]);
      }
      g.stroke({ color: glint, width: 1, alpha: 0.75 });
    }
  }

  /** How far a stack's plates have come: the top plate reached so far, none below 1. */
  private reachedOf(stack: RubyStack): number {
    return clamp(this.ageOf(stack.bornAt) / plate.step + 0.3, 0, stack.plates);
  }

  /** Lays each stack's glow, shine and star on its top plate reached so far. */
  protected drawSparkle(): void {
    this.layPieces(
      this.model,
      (stack) => this.reducedMotion || this.age >= stackGrownAt(stack),
      (stack) => {
        const { light, glint } = palettes[stack.tone];
        const age = this.ageOf(stack.bornAt);
        const k = Math.floor(this.reachedOf(stack)) - 1;
        const grown = easeOutCubic(clamp((age - plate.step * k) / plate.grow));
        const { x, y, radius } = plateFrame(stack, k, grown, this.frame);
        const scale = radius / stack.width;
        const R = radius;
        // m = least + (1 - least) v of a pulse: still at 0.8.
        const pulse = { motion: 'pulse', rate: stack.rate, phase: stack.phase, bornAt: stack.bornAt / 1000, still: 2 / 3 } as const;
        const glowLook = { ...pulse, gain: (1 - breath.least) * grown, bias: -breath.least / (1 - breath.least) };
        layDrawn(this.glows, glowLook, (g) => {
          for (let d = 0; d < 7; d++) g.circle(x, y, R * (2.3 - 0.27 * d));
          g.fill({ color: light, alpha: 0.02 });
        });
        layDrawn(this.shines, glowLook, (g) => {
          g.ellipse(x, y, 0.8 * R, 0.8 * depth * R).fill({ color: glint, alpha: 0.16 });
          g.circle(x, y, 1.4 * scale).fill({ color: 0xffffff, alpha: 0.8 });
        });
        const star = breath.star;
        const turns = [0, 1, 2].map((l) => stack.twist + (l * Math.PI) / 3);
        this.crosses.addShaped(crossShape(turns, scale, 0.5 * scale), x, y, glint, 1, {
          ...pulse,
          gain: star.gain * grown,
          bias: -star.least / star.gain,
          sizeBase: 0.78 * R,
          turn: { by: breath.swing, rate: breath.swingRate * stack.rate, phase: stack.phase },
        });
      },
      (stack) => this.reachedOf(stack) >= 1,
    );
  }
}
