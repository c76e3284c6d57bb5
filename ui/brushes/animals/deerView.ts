import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed } from '../kit/seeds';
import { meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame } from './animalView';
import { ScriptBuilder, type BehaviourScript, type Gait } from './behaviourScript';
import { Quadruped } from './quadruped';
import { oval } from './rig';
import { printsAlong, TraceLayer } from './traces';
import { ScriptWalk, slopeTilt } from './walking';

const herd = { most: 5, base: 2, per: 110, stream: 94418953 };
const gait: Gait = { base: 20, speed: 34, minimumStep: 12 };
const deerModel = {
  fawn: 0.62,
  sizeBase: 9,
  sizeRandom: 2,
  pressureBase: 0.85,
  pressureScale: 0.35,
  lagBase: 0.9,
  lagRandom: 0.5,
  coats: 2,
  bornDelay: 140,
  bornStep: 160,
};
const motion = {
  appear: 600,
  follow: 7.5,
  followRate: 1.5,
  walkStride: 0.42,
  boundStride: 1.05,
  strideSpeed: 22,
  boundLift: 1.6,
  tailEase: 6,
};
const prints = { gap: 19, from: -30, offset: 3.5, ahead: 6 };
const hoof = { rx: 0.55 * 4 * 0.5, ry: 0.25 * 4 * 0.5 * 2, apart: 1.2, colour: 0x8a7a66, alphaBase: 0.22, alphaWet: 0.25 };

interface Coat {
  readonly fur: number;
  readonly belly: number;
  readonly leg: number;
  readonly dark: number;
  readonly rump: number;
}
const coats: readonly Coat[] = [
  { fur: 0xbb8c5c, belly: 0xefe2c8, leg: 0x7e5f42, dark: 0x9c7348, rump: 0xfaf3e6 },
  { fur: 0xa8987e, belly: 0xece6d6, leg: 0x6e6252, dark: 0x8d7f66, rump: 0xfaf6ee },
];
const colours = { eye: 0x2b2420, hoof: 0x4a3a30, antler: 0xd9c9a4, spot: 0xfaf0dc };
const body = {
  y: -3.45,
  hip: -2.8,
  front: 1.35,
  back: -1.4,
  thigh: 1.4,
  shin: 1.5,
  frontWidth: 0.3,
  backWidth: 0.34,
  reach: 0.8,
  lift: 0.6,
};
/** Head poses: down grazing, level, high. */
const poses = [
  { x: 2.7, y: -0.7, rotation: 1.05 },
  { x: 2.35, y: -4.7, rotation: -0.1 },
  { x: 2.1, y: -5.5, rotation: -0.35 },
];
const spots = [
  [-0.9, -3.7],
  [-0.3, -3.85],
  [0.3, -3.75],
  [0.9, -3.8],
  [-0.6, -3.35],
  [0.5, -3.35],
] as const;

const roles = ['stag', 'doe', 'fawn'] as const;
export type DeerRole = (typeof roles)[number];

export interface Deer {
  readonly role: DeerRole;
  readonly lag: number;
  readonly size: number;
  readonly coat: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface DeerHerd extends BehaviourScript {
  readonly deer: readonly Deer[];
}

/** The herd's shared script and its deer; null for a stroke without points. */
export function deerHerd(stroke: StrokeRecord): DeerHerd | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const r = seededRandom(stroke.seed);
  const s0 = Math.min(L, 20);
  const b = new ScriptBuilder(stroke, L, s0, gait);
  if (L < 40) {
    b.stay('graze', 5);
    b.stay('alert', 2);
  } else {
    b.move('walk', L - 15);
    for (let n = 0; n < 5; n++) {
      const [e, q, i] = [r(), r(), r()];
      if (e < 0.35) b.towardMiddle('walk', 45 + 70 * q, 0.6 * L);
      else if (e < 0.75) b.stay('graze', 3 + 3.5 * i);
      else if (e < 0.9) b.stay('alert', 1.4 + 0.9 * i);
      else if (L > 140) b.towardMiddle('bound', 80 + 40 * q, L / 2, 1.7);
    }
    b.move('walk', s0);
    b.stay('graze', 3 + 2 * r());
  }
  const p = meanOf(stroke.points, 'pressure');
  const count = Math.min(herd.most, herd.base + Math.floor(L / herd.per));
  const bornFrom = pointAtDistance(stroke, s0).time;
  const m = deerModel;
  const deer = Array.from({ length: count }, (_, k): Deer => {
    const w = seededRandom(steppedSeed(stroke.seed, k, herd.stream));
    const [o, s, c, l] = [w(), w(), w(), w()];
    const role: DeerRole = k === 0 ? 'stag' : count >= 3 && k === count - 1 ? 'fawn' : 'doe';
    return {
      role,
      lag: k * (m.lagBase + m.lagRandom * l),
      size: (role === 'fawn' ? m.fawn : 1) * (m.sizeBase + m.sizeRandom * o) * (m.pressureBase + m.pressureScale * p),
      coat: Math.floor(m.coats * s),
      phase: 2 * Math.PI * c,
      bornAt: bornFrom + m.bornDelay + m.bornStep * k,
    };
  });
  return { ...b.script(), deer };
}

class DeerShape extends Quadruped {
  readonly flag: Graphics;
  readonly rump: Graphics;
  readonly ears: Graphics;

  constructor(coat: Coat, role: DeerRole) {
    super(
      body,
      { far: coat.dark, near: coat.leg, shin: coat.leg, paw: colours.hoof, farAlpha: 0.85, paw2: [0.6, 0.5] },
      { halves: [], colours: [] },
      (torso) => {
        const g = torso.addChild(
          new Graphics()
            .ellipse(0, body.y, 2.05, 0.82)
            .fill(coat.fur)
            .ellipse(0.2, body.y + 0.45, 1.6, 0.35)
            .fill(coat.belly)
            .ellipse(1.55, body.y - 0.05, 0.7, 0.7)
            .fill(coat.fur),
        );
        if (role === 'fawn') for (const [x, y] of spots) g.circle(x, y, 0.13).fill(colours.spot);
      },
      { x: 1.55, y: body.y - 0.3, width: 0.72, colour: coat.fur },
      (head) => {
        head.addChild(
          new Graphics()
            .ellipse(0, 0, 0.5, 0.42)
            .fill(coat.fur)
            .poly([0.15, -0.3, 1.15, -0.05, 1.1, 0.22, 0.15, 0.35])
            .fill(coat.fur)
            .circle(1.1, 0.05, 0.12)
            .fill(colours.eye)
            .circle(0.3, -0.1, 0.1)
            .fill(colours.eye),
        );
        if (role !== 'stag') return;
        const antler = new Graphics()
          .moveTo(-0.1, -0.35)
          .quadraticCurveTo(-0.6, -1.4, -0.1, -2.2)
          .moveTo(-0.38, -1.0)
          .lineTo(0.25, -1.35)
          .moveTo(-0.3, -1.55)
          .lineTo(0.3, -1.9)
          .moveTo(-0.15, -2.0)
          .lineTo(-0.6, -2.45)
          .stroke({ color: colours.antler, width: 0.16, cap: 'round' });
        head.addChildAt(antler, 0);
      },
    );
    this.ears = this.head.addChildAt(new Graphics().ellipse(-0.35, -0.5, 0.18, 0.45).fill(coat.dark), 0);
    this.ears.pivot.set(-0.3, -0.2);
    this.ears.position.set(-0.3, -0.2);
    this.rump = this.addChildAt(oval(0.42, 0.38, coat.rump), 2);
    this.rump.position.set(-1.95, body.y - 0.1);
    this.flag = this.addChildAt(new Graphics().ellipse(0, -0.3, 0.2, 0.4).fill(coat.fur), 3);
    this.flag.position.set(-2.05, body.y - 0.25);
  }
}

/** A herd of deer that walk, graze, look up and bound along the stroke, leaving hoof prints. */
export class DeerView extends AnimalView {
  private readonly trail = new Graphics();
  private readonly herd = new Container();
  private readonly frames = new FrameRecords<DeerShape, { flick: number; readonly walk: ScriptWalk }>(this.herd, () => ({
    flick: 0,
    walk: new ScriptWalk(),
  }));
  private readonly prints = new TraceLayer(this.trail, (g, revealed) => {
    for (const at of printsAlong(this.stroke, revealed, prints)) {
      const alpha = hoof.alphaBase + hoof.alphaWet * this.wetAt(at.x, at.y);
      for (const side of [-1, 1]) {
        const x = at.x - side * hoof.apart * Math.sin(at.angle);
        const y = at.y + side * hoof.apart * Math.cos(at.angle);
        g.ellipse(x, y, hoof.ry, hoof.rx);
      }
      g.fill({ color: hoof.colour, alpha });
    }
  });
  private model: DeerHerd | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trail, this.herd);
    this.stillLayers.add(this.trail);
  }

  protected rebuild(): void {
    this.model = deerHerd(this.stroke);
    this.frames.grow(this.model?.deer.length ?? 0);
  }

  protected draw(): void {
    this.prints.draw(this.stroke, this.age, this.environments);
    const model = this.model;
    if (model) for (let k = 0; k < model.deer.length; k++) this.drawDeer(model, model.deer[k], k, this.frames.all[k]);
  }

  private drawDeer(
    model: DeerHerd,
    deer: Deer,
    k: number,
    frame: CreatureFrame<DeerShape> & { flick: number; readonly walk: ScriptWalk },
  ): void {
    const c = this.grownOf(deer.bornAt, motion.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    // A deer becomes a doe when the herd grows past it: its drawing follows its role too.
    const look = deer.coat + coats.length * roles.indexOf(deer.role);
    const rig = keptRig(frame, look) ?? rigFor(frame, look, () => new DeerShape(coats[deer.coat], deer.role));
    const l = this.lifeOf(deer.bornAt);
    const walk = frame.walk;
    const { step } = walk.stand(model, l, deer.lag);
    frame.shift = this.ease(frame.shift, -step.facing * k * deer.size * motion.follow, motion.followRate, true);
    walk.go(this.stroke, model, l, deer.lag, this.reducedMotion, frame.shift);
    const bounding = step.kind === 'bound';
    const m = walk.speed;
    frame.phase += (this.dt * m) / ((bounding ? motion.boundStride : motion.walkStride) * deer.size);
    const alert = step.kind === 'alert';
    frame.flick = this.ease(frame.flick, alert || bounding ? 1 : 0, motion.tailEase);
    const lookingUp = step.kind === 'graze' && Math.sin(0.8 * l + 4 * deer.phase) > 0.8;
    const pose = poses[alert || lookingUp ? 2 : step.kind === 'graze' ? 0 : 1];
    const lift = bounding && !this.reducedMotion ? Math.abs(Math.sin(0.5 * frame.phase)) * motion.boundLift * deer.size : 0;
    placeCreature(
      frame.shape,
      walk.at.x,
      walk.at.y - lift,
      step.facing,
      deer.size * (0.6 + 0.4 * c),
      slopeTilt(walk.at.angle, 0.5, 0.35),
      c,
    );
    rig.walk(frame.phase, clamp(m / motion.strideSpeed) * (bounding ? 1.4 : 1), undefined, bounding ? 0.9 : 0);
    rig.turnHead(pose.x, pose.y, pose.rotation);
    rig.ears.rotation = -0.6 * (alert ? 1 : Math.max(0, Math.sin(3 * l + deer.phase)) * 0.4);
    rig.flag.rotation = -1.4 * frame.flick;
    rig.rump.visible = frame.flick > 0.3;
  }
}
