import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { PieceObjects } from '../kit/pieceObjects';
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
 * Stacks of hexagonal ruby plates. The plates are drawn while they grow and then left; each
 * stack's breathing glow, top glint and six-pointed star is drawn once and moved up with the
 * plates, turned and faded through its display objects.
 */
export class RubyView extends MineralView<RubyStack[]> {
  private readonly glow = sparkleLayer();
  private readonly body = new Graphics();
  private readonly stars = sparkleLayer();
  private readonly glows = new PieceObjects(this.glow, () => this.keptPiece(new Graphics(), 1.2));
  private readonly shines = new PieceObjects(this.stars.addChild(new Container()), () => this.keptPiece(new Graphics(), 1.2));
  private readonly crosses = new PieceObjects(this.stars.addChild(new Container()), () => this.keptPiece(new Graphics(), 1.2));
  /** A plate's place, written anew for each stack a frame. */
  private readonly frame = { x: 0, y: 0, height: 0, radius: 0, turn: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, []);
    this.holdBodies(this.body);
    this.container.addChild(this.glow, this.body, this.stars);
  }

  protected build(): RubyStack[] {
    const stacks = rubyStacksOf(this.stroke);
    for (const pieces of [this.glows, this.shines, this.crosses]) pieces.grow(stacks.length);
    stacks.forEach((stack, i) => {
      const { light, glint } = palettes[stack.tone];
      const R = stack.width;
      const glowPiece = this.glows.all[i].clear();
      for (let d = 0; d < 7; d++) glowPiece.circle(0, 0, R * (2.3 - 0.27 * d));
      glowPiece.fill({ color: light, alpha: 0.02 });
      const shine = this.shines.all[i].clear();
      shine.ellipse(0, 0, 0.8 * R, 0.8 * depth * R).fill({ color: glint, alpha: 0.16 });
      shine.circle(0, 0, 1.4).fill({ color: 0xffffff, alpha: 0.8 });
      const cross = this.crosses.all[i].clear();
      for (let l = 0; l < 3; l++) {
        const a = (l * Math.PI) / 3;
        const reach = 0.78 * R;
        cross.moveTo(-reach * Math.cos(a), -reach * Math.sin(a)).lineTo(reach * Math.cos(a), reach * Math.sin(a));
      }
      cross.stroke({ color: glint, width: 1, cap: 'round' });
    });
    return stacks;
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

  protected drawSparkle(): void {
    for (let i = 0; i < this.model.length; i++) {
      const stack = this.model[i];
      const glowPiece = this.glows.all[i];
      const shine = this.shines.all[i];
      const cross = this.crosses.all[i];
      const age = this.ageOf(stack.bornAt);
      const reached = clamp(age / plate.step + 0.3, 0, stack.plates);
      const shown = reached >= 1;
      glowPiece.visible = shine.visible = cross.visible = shown;
      if (!shown) continue;
      const k = Math.floor(reached) - 1;
      const grown = easeOutCubic(clamp((age - plate.step * k) / plate.grow));
      const t = this.secondsOf(stack.bornAt);
      const m = this.reducedMotion ? 0.8 : 0.7 + 0.3 * Math.sin(t * stack.rate + stack.phase);
      const { x, y, radius } = plateFrame(stack, k, grown, this.frame);
      const scale = radius / stack.width;
      glowPiece.position.set(x, y);
      glowPiece.scale.set(scale);
      shine.position.set(x, y);
      shine.scale.set(scale);
      cross.position.set(x, y);
      cross.scale.set(scale);
      glowPiece.alpha = shine.alpha = m * grown;
      cross.alpha = (0.4 + 0.3 * m) * grown;
      cross.rotation = stack.twist + (this.reducedMotion ? 0 : 0.35 * Math.sin(0.5 * t * stack.rate + stack.phase));
    }
  }
}
