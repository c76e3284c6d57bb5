import { Container, Graphics } from 'pixi.js';
import { LinePool } from '../kit/linePool';
import { ShapePool } from '../kit/shapePool';
import { clamp, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed } from '../kit/seeds';
import { meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame } from './animalView';
import { ScriptBuilder, type BehaviourScript, type Gait } from './behaviourScript';
import { ScriptWalk, slopeTilt } from './walking';
import { Quadruped } from './quadruped';
import { printsAlong, TraceLayer } from './traces';

const pack = { most: 4, base: 2, per: 120, stream: 141650939 };
const gait: Gait = { base: 40, speed: 64, minimumStep: 14 };
const script = {
  start: 24,
  short: 40,
  endGap: 20,
  howl: 3.6,
  wander: 5,
  roamBase: 60,
  roamRandom: 90,
  sniffBase: 1.4,
  sniffRandom: 1.6,
  tapSniff: 2,
  homeSniff: 1.5,
};
const wolfModel = {
  leader: 1.06,
  sizeBase: 9.5,
  sizeRandom: 2,
  pressureBase: 0.85,
  pressureScale: 0.35,
  lagBase: 0.7,
  lagRandom: 0.5,
  coats: 3,
  bornDelay: 140,
  bornStep: 160,
};
const motion = {
  appear: 600,
  follow: 9,
  followRate: 1.5,
  stride: 0.56,
  strideSpeed: 40,
  strideScale: 1.1,
  swayRate: 1.3,
  swayLoping: 0.4,
  swayEase: 3,
  mouthEase: 6,
  bob: 0.22,
};
const prints = { gap: 22, from: -40, offset: 3.5, ahead: 6 };
const print = {
  colour: 0x8a7a66,
  alphaBase: 0.22,
  alphaWet: 0.22,
  pad: [2.6, 2.1] as const,
  toe: 1,
  toes: [
    [3.4, -2.2],
    [4.4, -0.7],
    [4.4, 0.7],
    [3.4, 2.2],
  ] as const,
};
/** Points along a howl arc, and the radius its breath puff is drawn at before it is scaled. */
const arcPoints = 16;
const puffRadius = 10;
const howl = {
  ahead: 3.7,
  above: 6.7,
  arcs: 4,
  arcStep: 0.6,
  arcLife: 2.4,
  radiusBase: 6,
  radiusGrowth: 20,
  spread: 0.5,
  angle: -0.95,
  width: 1.4,
  alpha: 0.6,
  puffRate: 1.4,
  puffAlpha: 0.4,
};

interface Coat {
  readonly fur: number;
  readonly saddle: number;
  readonly belly: number;
  readonly leg: number;
  readonly sock: number;
}
const coats: readonly Coat[] = [
  { fur: 0x9a9fa6, saddle: 0x6b7077, belly: 0xdad8d2, leg: 0xb9bcc0, sock: 0x5a5e64 },
  { fur: 0xa8967c, saddle: 0x7d6c56, belly: 0xe2d8c6, leg: 0xc4b59c, sock: 0x625446 },
  { fur: 0xdcdcde, saddle: 0xaeb1b8, belly: 0xf6f6f6, leg: 0xe9e9ea, sock: 0x8a8d94 },
];
const face = { eye: 0xe0b04a, pupil: 0x2b2420, nose: 0x2a2624, mouth: 0x8a4a4a };

/** The body in body units (x forward, y down, origin on the ground under it). */
const body = {
  y: -3.05,
  hip: -2.2,
  front: 1.5,
  back: -1.55,
  thigh: 1.15,
  shin: 1.2,
  frontWidth: 0.36,
  backWidth: 0.4,
  reach: 0.8,
  lift: 0.6,
};
const tail = { halves: [0.34, 0.5, 0.6, 0.62, 0.55, 0.4, 0.15], sock: 2 };
/** Head poses: sniffing, level, howling. */
const poses = [
  { x: 3.6, y: body.y + 1.7, rotation: 0.9 },
  { x: 3.2, y: body.y - 0.55, rotation: 0.12 },
  { x: 2.5, y: body.y - 2, rotation: -1 },
];
const neck = { x: 1.7, y: body.y - 0.1, width: 1.45 };

export interface Wolf {
  readonly lag: number;
  readonly size: number;
  readonly coat: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface WolfPack extends BehaviourScript {
  readonly wolves: readonly Wolf[];
}

/** The pack's shared script and its wolves; null for a stroke without points. */
export function wolfPack(stroke: StrokeRecord): WolfPack | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const r = seededRandom(stroke.seed);
  const s0 = Math.min(L, script.start);
  const b = new ScriptBuilder(stroke, L, s0, gait);
  if (L < script.short) {
    b.stay('sniff', script.tapSniff);
    b.stay('howl', script.howl);
  } else {
    b.move('lope', L - script.endGap);
    b.stay('howl', script.howl);
    for (let n = 0; n < script.wander; n++) {
      const [e, roam, i] = [r(), r(), r()];
      if (e < 0.5) b.towardMiddle('lope', script.roamBase + script.roamRandom * roam, L / 2);
      else if (e < 0.8) b.stay('sniff', script.sniffBase + script.sniffRandom * i);
      else b.stay('howl', script.howl);
    }
    b.move('lope', s0);
    b.stay('sniff', script.homeSniff + r());
  }
  const p = meanOf(stroke.points, 'pressure');
  const count = Math.min(pack.most, pack.base + Math.floor(L / pack.per));
  const bornFrom = pointAtDistance(stroke, s0).time;
  const m = wolfModel;
  const wolves = Array.from({ length: count }, (_, k) => {
    const w = seededRandom(steppedSeed(stroke.seed, k, pack.stream));
    const [o, s, c, l] = [w(), w(), w(), w()];
    return {
      lag: k * (m.lagBase + m.lagRandom * l),
      size: (k === 0 ? m.leader : 1) * (m.sizeBase + m.sizeRandom * o) * (m.pressureBase + m.pressureScale * p),
      coat: Math.floor(m.coats * s),
      phase: 2 * Math.PI * c,
      bornAt: bornFrom + m.bornDelay + m.bornStep * k,
    };
  });
  return { ...b.script(), wolves };
}

/** A wolf drawn once in body units; its legs, tail, head and jaw are posed each frame. */
class WolfShape extends Quadruped {
  readonly jaw = new Container();
  readonly mouth: Graphics;
  /** The head pose last shown. */
  private headPose = -1;

  constructor(coat: Coat) {
    const colours = { far: coat.saddle, near: coat.leg, shin: coat.sock, paw: coat.sock, farAlpha: 0.85 };
    const tailColours = tail.halves.map((_, i) => (i >= tail.halves.length - tail.sock ? coat.sock : coat.fur));
    super(
      body,
      colours,
      { halves: tail.halves, colours: tailColours },
      (torso) =>
        torso.addChild(
          new Graphics()
            .ellipse(0, body.y, 2.45, 1)
            .fill(coat.fur)
            .ellipse(-0.3, body.y - 0.3, 1.8, 0.55)
            .fill({ color: coat.saddle, alpha: 0.75 })
            .ellipse(0.4, body.y + 0.45, 1.7, 0.5)
            .fill({ color: coat.belly, alpha: 0.9 })
            .ellipse(1.8, body.y + 0.05, 0.95, 0.9)
            .fill(coat.fur),
        ),
      { ...neck, colour: coat.fur, throat: { rx: 0.85, ry: 0.75, colour: coat.belly } },
      (head) =>
        head.addChild(
          new Graphics()
            .poly([-0.45, -0.35, -0.2, -1.25, 0.1, -0.45])
            .fill(coat.saddle)
            .poly([-0.05, -0.4, 0.2, -1.15, 0.45, -0.4])
            .fill(coat.fur),
        ),
    );
    this.mouth = this.head.addChild(new Graphics().poly([0.3, 0.18, 1.75, 0.14, 1.6, 0.6]).fill({ color: face.mouth, alpha: 0.8 }));
    this.head.addChild(this.jaw);
    this.jaw.position.set(0.3, 0.2);
    this.jaw.addChild(new Graphics().poly([0, -0.08, 1.45, 0, 1.35, 0.18, 0.1, 0.3]).fill(coat.belly));
    this.head.addChild(
      new Graphics()
        .circle(0, 0, 0.7)
        .fill(coat.fur)
        .poly([0.2, -0.42, 1.95, -0.12, 1.95, 0.18, 0.3, 0.32])
        .fill(coat.fur)
        .circle(1.95, 0.02, 0.21)
        .fill(face.nose)
        .circle(0.5, -0.18, 0.13)
        .fill(face.eye)
        .circle(0.52, -0.18, 0.06)
        .fill(face.pupil),
    );
  }

  /** Legs by the gait, the tail by its sway, the head by its pose and the jaw by the mouth's opening. */
  pose(phase: number, stride: number, sway: number, headPose: number, opened: number): void {
    this.walk(phase, stride);
    const last = this.tail.length - 1;
    for (let i = 0; i <= last; i++) {
      const r = i / Math.max(1, last);
      this.tail[i].position.set(-2.3 - 1.7 * r + 0.4 * sway * r, body.y + 0.1 + 1.5 * r - 0.2 * sway * r);
    }
    if (headPose !== this.headPose) {
      this.headPose = headPose;
      const { x, y, rotation } = poses[headPose];
      this.turnHead(x, y, rotation);
    }
    this.jaw.rotation = 0.55 * opened;
    this.mouth.visible = opened > 0.05;
  }
}

/** A pack of wolves that lope, sniff and howl along the stroke, leaving paw prints. */
export class WolfView extends AnimalView {
  private readonly trail = this.motionMesh();
  private readonly sound = new Container();
  private readonly arcs = new LinePool(this.sound.addChild(new Container()), arcPoints, { width: howl.width, colour: 0xffffff });
  private readonly puffs = new ShapePool<number>(this.sound.addChild(new Container()), (context, color) =>
    context.circle(0, 0, puffRadius).fill({ color }),
  );
  private readonly pack = new Container();
  private readonly frames = new FrameRecords<WolfShape, { opened: number; walk: ScriptWalk }>(this.pack, () => ({
    opened: 0,
    walk: new ScriptWalk(),
  }));
  private readonly prints = new TraceLayer(this.trail, (g, revealed) => {
    for (const at of printsAlong(this.stroke, revealed, prints)) {
      const alpha = print.alphaBase + print.alphaWet * this.wetAt(at.x, at.y);
      const cos = Math.cos(at.angle);
      const sin = Math.sin(at.angle);
      g.ellipse(at.x, at.y, print.pad[0], print.pad[1]);
      for (const [u, v] of print.toes) g.circle(at.x + u * cos - v * sin, at.y + u * sin + v * cos, print.toe);
      g.fill({ color: print.colour, alpha });
    }
  });
  private model: WolfPack | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trail, this.sound, this.pack);
  }

  protected override release(): void {
    this.puffs.destroy();
  }

  protected rebuild(): void {
    this.model = wolfPack(this.stroke);
    this.frames.grow(this.model?.wolves.length ?? 0);
  }

  protected draw(): void {
    this.prints.draw(this.stroke, this.age, this.environments);
    this.arcs.begin();
    this.puffs.begin();
    const model = this.model;
    if (model) for (let k = 0; k < model.wolves.length; k++) this.drawWolf(model, model.wolves[k], k, this.frames.all[k]);
    this.arcs.end();
    this.puffs.end();
  }

  private drawWolf(model: WolfPack, wolf: Wolf, k: number, frame: CreatureFrame<WolfShape> & { opened: number; walk: ScriptWalk }): void {
    const c = this.grownOf(wolf.bornAt, motion.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, wolf.coat) ?? rigFor(frame, wolf.coat, () => new WolfShape(coats[wolf.coat]));
    const l = this.lifeOf(wolf.bornAt);
    const walk = frame.walk;
    const { step, u } = walk.stand(model, l, wolf.lag);
    frame.shift = this.ease(frame.shift, -step.facing * k * wolf.size * motion.follow, motion.followRate, true);
    walk.go(this.stroke, model, l, wolf.lag, this.reducedMotion, frame.shift);
    const f = walk.at;
    const m = walk.speed;
    frame.phase += (this.dt * m) / (motion.stride * wolf.size);
    const loping = step.kind === 'lope';
    const swayTarget = Math.sin(motion.swayRate * this.worldSeconds + wolf.phase) * (loping ? motion.swayLoping : 1);
    frame.sway += (swayTarget - frame.sway) * Math.min(1, motion.swayEase * this.dt);
    const howling = step.kind === 'howl';
    frame.opened = this.ease(frame.opened, howling ? Math.min(1, 8 * u, 8 * (1 - u)) : 0, motion.mouthEase);
    const bob = loping && !this.reducedMotion ? Math.abs(Math.sin(frame.phase)) * motion.bob * wolf.size : 0;
    const t = wolf.size * (0.6 + 0.4 * c);
    placeCreature(frame.shape, f.x, f.y - bob, step.facing, t, slopeTilt(f.angle, 0.5, 0.35), c);
    rig.pose(
      frame.phase,
      clamp(m / motion.strideSpeed) * motion.strideScale,
      frame.sway,
      howling ? 2 : step.kind === 'sniff' ? 0 : 1,
      this.reducedMotion ? 0 : frame.opened,
    );
    if (howling && !this.reducedMotion)
      this.drawHowl(f.x + step.facing * howl.ahead * wolf.size, f.y - howl.above * wolf.size, step.facing, u, c);
  }

  /** Arcs spreading from the howling mouth and a breath puff rising. */
  private drawHowl(x: number, y: number, facing: number, u: number, c: number): void {
    const h = u * script.howl;
    const centre = facing > 0 ? howl.angle : Math.PI - howl.angle;
    for (let k = 0; k < howl.arcs; k++) {
      const a = h - howl.arcStep * k;
      if (a < 0 || a > howl.arcLife) continue;
      const radius = howl.radiusBase + howl.radiusGrowth * a;
      this.arcs.arc(x, y, radius, centre - howl.spread, centre + howl.spread, 0xffffff, (1 - a / howl.arcLife) * howl.alpha * c);
    }
    const b = (howl.puffRate * h) % 1;
    const size = (2 + 5 * b) / puffRadius;
    this.puffs.place(0xffffff, x + facing * 8 * b, y - 3 - 12 * b, size, size, (1 - b) * howl.puffAlpha * c);
  }
}
