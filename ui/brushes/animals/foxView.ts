import type { Drawing } from '../kit/drawnPieces';
import { Container, Graphics } from 'pixi.js';
import { RigLayer } from '../kit/rigMesh';
import { clamp, pointAtDistance, smoothstep } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame } from './animalView';
import { stepAt, type Gait, type ScriptPlace } from './behaviourScript';
import { lonersOf, type Loner, type LonerRule } from './loners';
import { Quadruped } from './quadruped';
import { printsAlong, TraceLayer } from './traces';
import { ScriptWalk, slopeTilt } from './walking';

const gait: Gait = { base: 32, speed: 56, minimumStep: 10 };
const den: LonerRule = {
  most: 2,
  base: 1,
  per: 260,
  stream: 67867979,
  gait,
  short: 30,
  startBase: 12,
  startStep: 260,
  startRandom: 40,
  sizeBase: 8,
  sizeRandom: 2.5,
  pressureBase: 0.85,
  pressureScale: 0.4,
  coats: 3,
  bornDelay: 140,
};
const motion = { appear: 600, stride: 0.525, strideSpeed: 30, tailEase: 4, tailRate: 1.9, leap: 3.2 };
const oldPrints = { gap: 17, from: -30, offset: 3, ahead: 6, size: 3.2, alpha: 0.2 };
const fresh = { seconds: 9, step: 0.1, gap: 13, offset: 2.5, size: 3.6, alphaBase: 0.45, alphaWet: 0.3 };
const printColour = 0x8a7a66;
const toes = [
  [0.55, 0.5],
  [0.55, -0.5],
  [0.8, 0.18],
  [0.8, -0.18],
] as const;

interface Coat {
  readonly fur: number;
  readonly belly: number;
  readonly sock: number;
  readonly tip: number;
  readonly back: number;
}
const coats: readonly Coat[] = [
  { fur: 0xe0793a, belly: 0xf6e8d2, sock: 0x4a3a30, tip: 0xf8f0e2, back: 0xc2612a },
  { fur: 0xd9a45e, belly: 0xf6ecd8, sock: 0x5a4636, tip: 0xfaf3e6, back: 0xb98745 },
  { fur: 0xa9aeb4, belly: 0xf1f1f0, sock: 0x3d4046, tip: 0xffffff, back: 0x8a9096 },
];
const eye = 0x2b2420;
const body = {
  y: -2.2,
  hip: -1.6,
  front: 1.2,
  back: -1.25,
  thigh: 0.85,
  shin: 0.9,
  frontWidth: 0.26,
  backWidth: 0.3,
  reach: 0.8,
  lift: 0.6,
};
const tailHalves = [0.32, 0.55, 0.78, 0.92, 0.92, 0.8, 0.62, 0.4, 0.12];
/** Head poses: nose down sniffing, level, looking up. */
const poses = [
  { x: 2.4, y: -1.05, rotation: 0.75 },
  { x: 2.25, y: -2.75, rotation: 0.08 },
  { x: 2.05, y: -3.1, rotation: -0.45 },
];

/** The foxes of a stroke, each with its own script; empty for a stroke without points. */
export function foxesOf(stroke: StrokeRecord): Loner[] {
  return lonersOf(
    stroke,
    den,
    (b, r, L, s0) => {
      for (let i = 0; i < 7; i++) {
        const [e, n, q] = [r(), r(), r()];
        if (e < 0.4) {
          const dir = r() < 0.5 ? -1 : b.facing;
          b.move('trot', b.pos + dir * (45 + 70 * n));
        } else if (e < 0.62) b.stay('alert', 1.2 + 1.2 * q);
        else if (e < 0.8) b.stay('sniff', 1.4 + 1.4 * q);
        else {
          const target = clamp(b.pos + b.facing * (36 + 26 * n), 0, L);
          if (Math.abs(target - b.pos) > 20) b.move('pounce', target, 1.9);
        }
      }
      b.move('trot', s0);
      b.stay('alert', 1.4 + r());
    },
    (b) => {
      b.stay('sniff', 2.5);
      b.stay('alert', 2);
    },
  );
}

/** The distance a fox has reached in its step: a pounce leaps between 35 % and 75 % of it. */
function foxDistance(place: ScriptPlace): number {
  const { step, u } = place;
  return step.kind === 'pounce' ? step.from + (step.to - step.from) * clamp((u - 0.35) / 0.4) : place.d;
}

/** How low a pouncing fox crouches and how high it leaps (in sizes) through its pounce. */
function pounceShape(u: number): { crouch: number; leap: number } {
  if (u < 0.35) return { crouch: smoothstep(u / 0.35), leap: 0 };
  if (u < 0.75) return { crouch: 1 - smoothstep(clamp((u - 0.35) / 0.2)), leap: Math.sin(Math.PI * clamp((u - 0.35) / 0.4)) };
  return { crouch: 0.5 * (1 - smoothstep((u - 0.75) / 0.25)), leap: 0 };
}

function drawPrint(g: Drawing, x: number, y: number, angle: number, size: number, alpha: number): void {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  g.ellipse(x, y, 0.5 * size, 0.4 * size);
  for (const [u, v] of toes) g.circle(x + size * (u * cos - v * sin), y + size * (u * sin + v * cos), 0.2 * size);
  g.fill({ color: printColour, alpha });
}

class FoxShape extends Quadruped {
  readonly ear: Graphics;

  constructor(coat: Coat) {
    super(
      body,
      { far: coat.back, near: coat.fur, shin: coat.sock, paw: coat.sock, farAlpha: 0.85 },
      { halves: tailHalves, colours: tailHalves.map((_, i) => (i >= tailHalves.length - 3 ? coat.tip : coat.fur)) },
      (torso) =>
        torso.addChild(
          new Graphics()
            .ellipse(0, body.y, 1.9, 0.75)
            .fill(coat.fur)
            .ellipse(-0.2, body.y - 0.35, 1.5, 0.35)
            .fill({ color: coat.back, alpha: 0.8 })
            .ellipse(0.3, body.y + 0.4, 1.3, 0.32)
            .fill(coat.belly)
            .ellipse(1.5, body.y + 0.15, 0.6, 0.55)
            .fill(coat.belly),
        ),
      { x: 1.45, y: body.y - 0.15, width: 0.95, colour: coat.fur },
      (head) =>
        head.addChild(
          new Graphics()
            .poly([-0.35, -0.3, -0.2, -1.15, 0.15, -0.4])
            .fill(coat.back)
            .circle(0, 0, 0.5)
            .fill(coat.fur)
            .poly([0.1, -0.35, 1.45, 0.02, 0.15, 0.35])
            .fill(coat.fur)
            .poly([0.1, 0.05, 1.35, 0.08, 0.2, 0.38])
            .fill(coat.belly)
            .circle(1.42, 0.02, 0.13)
            .fill(coat.sock)
            .circle(0.35, -0.12, 0.1)
            .fill(eye),
        ),
    );
    this.ear = this.head.addChild(new Graphics().poly([-0.05, -0.3, 0.15, -1.2, 0.4, -0.35]).fill(coat.fur));
  }
}

/** Foxes that trot, listen, sniff and pounce along the stroke, with old tracks and fresh ones. */
export class FoxView extends AnimalView {
  private readonly tracks = new Graphics();
  private readonly fresh = new Container();
  private readonly den = new Container();
  private readonly frames = new FrameRecords<FoxShape, { readonly walk: ScriptWalk }>(this.den, () => ({
    walk: new ScriptWalk(foxDistance),
  }));
  private readonly old = new TraceLayer(this.tracks, (g, revealed) => {
    for (const at of printsAlong(this.stroke, revealed, oldPrints)) drawPrint(g, at.x, at.y, at.angle, oldPrints.size, oldPrints.alpha);
  });
  /** Each fox's life in tenths of a second when its fresh prints were last placed, and the foxes they were placed for. */
  private readonly freshLives: number[] = [];
  private freshFor: Loner[] | null = null;
  private foxes: Loner[] = [];

  /** The fresh prints, posed off the stage and drawn by rig meshes in their layer. */
  private readonly freshPieces = new RigLayer(this.fresh);
  private readonly freshPrints: Graphics[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.tracks, this.fresh, this.den);
    this.stillLayers.add(this.tracks);
  }

  protected rebuild(): void {
    this.foxes = foxesOf(this.stroke);
    this.frames.grow(this.foxes.length);
  }

  protected draw(): void {
    this.old.draw(this.stroke, this.age, this.environments);
    this.drawFresh();
    for (let k = 0; k < this.foxes.length; k++) this.drawFox(this.foxes[k], this.frames.all[k]);
  }

  /** Prints along the last 9 s of each fox's way, placed anew once per tenth of a second. */
  private drawFresh(): void {
    const lives = this.freshLives;
    let changed = this.freshFor !== this.foxes || this.environmentChanged || this.motionChanged;
    this.freshFor = this.foxes;
    lives.length = this.foxes.length;
    for (let k = 0; k < this.foxes.length; k++) {
      const life = Math.floor(this.lifeOf(this.foxes[k].bornAt) / fresh.step);
      changed ||= life !== lives[k];
      lives[k] = life;
    }
    if (!changed) return;
    let shown = 0;
    if (!this.reducedMotion) {
      this.foxes.forEach((fox, k) => {
        const g = this.grownOf(fox.bornAt, motion.appear);
        if (g <= 0) return;
        const now = lives[k] * fresh.step;
        let travelled = 0;
        let side = 1;
        let before: number | null = null;
        for (let j = Math.round(fresh.seconds / fresh.step); j >= 0; j--) {
          const t = now - j * fresh.step;
          if (t < 0) continue;
          const place = stepAt(fox.script, t)!;
          const d = foxDistance(place);
          if (before !== null) travelled += Math.abs(d - before);
          before = d;
          if (travelled < fresh.gap) continue;
          travelled = 0;
          const at = pointAtDistance(this.stroke, d);
          const angle = at.angle + (place.step.facing < 0 ? Math.PI : 0);
          const print = this.freshPrint(shown++);
          print.position.set(at.x - side * fresh.offset * Math.sin(angle), at.y + side * fresh.offset * Math.cos(angle));
          print.rotation = angle;
          print.alpha = (1 - (now - t) / fresh.seconds) * (fresh.alphaBase + fresh.alphaWet * this.wetAt(at.x, at.y)) * g;
          side = -side;
        }
      });
    }
    const prints = this.freshPrints;
    for (let i = 0; i < prints.length; i++) prints[i].visible = i < shown;
  }

  /** The i-th fresh print: drawn once, then only placed, turned and faded. */
  private freshPrint(i: number): Container {
    const prints = this.freshPrints;
    if (i < prints.length) return prints[i];
    const print = new Graphics();
    drawPrint(print, 0, 0, 0, fresh.size, 1);
    prints.push(this.freshPieces.add(print));
    return print;
  }

  private drawFox(fox: Loner, frame: CreatureFrame<FoxShape> & { readonly walk: ScriptWalk }): void {
    const c = this.grownOf(fox.bornAt, motion.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, fox.coat) ?? rigFor(frame, fox.coat, () => new FoxShape(coats[fox.coat]));
    const l = this.lifeOf(fox.bornAt);
    const walk = frame.walk;
    walk.stand(fox.script, l, 0);
    walk.go(this.stroke, fox.script, l, 0, this.reducedMotion);
    const { step, u } = walk.place;
    const f = walk.at;
    const m = walk.speed;
    const pounce = step.kind === 'pounce' ? pounceShape(u) : { crouch: 0, leap: 0 };
    const leaping = pounce.leap > 0;
    frame.phase += (this.dt * m) / (motion.stride * fox.size);
    const trotting = step.kind === 'trot';
    frame.sway = this.ease(frame.sway, Math.sin(motion.tailRate * this.worldSeconds + fox.phase) * (trotting ? 0.5 : 0.9), motion.tailEase);
    const t = fox.size * (0.6 + 0.4 * c);
    placeCreature(frame.shape, f.x, f.y - pounce.leap * motion.leap * fox.size, step.facing, t, slopeTilt(f.angle, 0.5, 0.35), c);
    const drop = 0.55 * pounce.crouch;
    rig.walk(frame.phase, clamp(m / motion.strideSpeed) * (leaping ? 0.3 : 1), { front: drop, back: drop }, leaping ? 0.35 : 0);
    rig.body.y = drop;
    const sway = frame.sway;
    rig.curlTail((r, at) => at.set(-1.75 - 2.1 * r, body.y + drop + 0.1 + 0.9 * r - 0.45 * sway * r));
    const alert = step.kind === 'alert';
    const lookUp = alert || (step.kind === 'pounce' && u >= 0.75);
    const pose = poses[step.kind === 'sniff' || (step.kind === 'pounce' && u < 0.35) ? 0 : lookUp ? 2 : 1];
    rig.turnHead(pose.x, pose.y + drop, pose.rotation);
    const prick = alert && Math.sin(0.9 * l + fox.phase) > 0.6 ? Math.max(0, Math.sin(6 * l + fox.phase)) : 0;
    rig.ear.rotation = -0.35 * prick;
  }
}
