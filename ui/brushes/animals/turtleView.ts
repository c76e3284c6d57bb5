import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed } from '../kit/seeds';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { ScriptBuilder, type BehaviourScript, type Gait } from './behaviourScript';
import { oval } from './rig';
import { lineThrough, printsAlong, TraceLayer } from './traces';
import { ScriptWalk, slopeTilt } from './walking';

const family = { most: 6, base: 1, per: 60, stream: 198491317 };
const gait: Gait = { base: 10, speed: 22, minimumStep: 10 };
const turtleModel = {
  adultBase: 9,
  adultRandom: 2.5,
  adultPressureBase: 0.85,
  adultPressure: 0.4,
  hatchlingBase: 3.8,
  hatchlingRandom: 1.2,
  hatchlingPressureBase: 0.85,
  hatchlingPressure: 0.3,
  lagBase: 2.6,
  lagRandom: 1.6,
  coats: 2,
  bornDelay: 140,
  bornStep: 130,
};
const motion = {
  appear: 600,
  behind: 22,
  followRate: 1.5,
  stride: 0.245,
  strideSpeed: 10,
  swimEase: 2,
  swimWet: 0.35,
  outEase: 3,
  speedSpan: 0.1,
};
/** How far head and legs come out per step kind. */
const outOf: Readonly<Record<string, number>> = { rest: 0, peek: 1, plod: 0.85 };
const tracks = { gap: 12, from: -30, offset: 0, ahead: 6 };
const track = { colour: 0x8a7a66, lineWidth: 1.6, lineAlpha: 0.18, footAlpha: 0.22, apart: 4, rx: 1.8, ry: 0.9 };
const ripples = { every: 1.25, spread: 0.8, alpha: 0.5 };

interface Coat {
  readonly shell: number;
  readonly rim: number;
  readonly scute: number;
  readonly skin: number;
  readonly belly: number;
}
const coats: readonly Coat[] = [
  { shell: 0x88985a, rim: 0x5f6e3c, scute: 0xa9b878, skin: 0xa4b074, belly: 0xefe3bf },
  { shell: 0x9a8a5c, rim: 0x6f5f3a, scute: 0xbbab7c, skin: 0xb6b27c, belly: 0xf0e6c4 },
];
const eye = 0x2b2420;

export interface Turtle {
  readonly hatchling: boolean;
  readonly lag: number;
  readonly size: number;
  readonly coat: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface TurtleFamily extends BehaviourScript {
  readonly turtles: readonly Turtle[];
}

/** The family's shared script, an adult and its hatchlings; null for a stroke without points. */
export function turtleFamily(stroke: StrokeRecord): TurtleFamily | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const r = seededRandom(stroke.seed);
  const s0 = Math.min(L, 16);
  const b = new ScriptBuilder(stroke, L, s0, gait);
  if (L < 30) {
    b.stay('peek', 3);
    b.stay('rest', 4);
  } else {
    b.move('plod', L - 16);
    for (let n = 0; n < 4; n++) {
      const [e, q, i] = [r(), r(), r()];
      if (e < 0.4) b.stay('rest', 3 + 3 * i);
      else if (e < 0.7) b.stay('peek', 2.5 + 2.5 * i);
      else b.towardMiddle('plod', 40 + 70 * q, L / 2);
    }
    b.move('plod', s0);
    b.stay('rest', 3 + 2 * r());
  }
  const p = meanOf(stroke.points, 'pressure');
  const bornFrom = pointAtDistance(stroke, s0).time;
  const m = turtleModel;
  const turtles = Array.from({ length: Math.min(family.most, family.base + Math.floor(L / family.per)) }, (_, k): Turtle => {
    const w = seededRandom(steppedSeed(stroke.seed, k, family.stream));
    const [o, s, c, l] = [w(), w(), w(), w()];
    const hatchling = k > 0;
    return {
      hatchling,
      lag: k * (m.lagBase + m.lagRandom * l),
      size: hatchling
        ? (m.hatchlingBase + m.hatchlingRandom * o) * (m.hatchlingPressureBase + m.hatchlingPressure * p)
        : (m.adultBase + m.adultRandom * o) * (m.adultPressureBase + m.adultPressure * p),
      coat: Math.floor(m.coats * s),
      phase: 2 * Math.PI * c,
      bornAt: bornFrom + m.bornDelay + m.bornStep * k,
    };
  });
  return { ...b.script(), turtles };
}

/** A turtle drawn once: a domed shell with six scutes, a head and four legs that come out of it, and the water it swims in. */
class TurtleShape extends Container {
  readonly water: Graphics;
  readonly ripple: Graphics;
  readonly legs: Graphics[];
  readonly head = new Container();
  readonly eye: Graphics;
  readonly shell: Graphics;

  constructor(coat: Coat) {
    super();
    this.water = this.addChild(oval(3.2, 0.5, 0xffffff, 0.35));
    this.ripple = this.addChild(new Graphics().ellipse(0, 0, 3.2, 0.5).stroke({ color: 0xffffff, width: 0.12 }));
    this.legs = [1.2, -1.3, 0.8, -0.9].map((x) => {
      const leg = this.addChild(new Graphics().roundRect(-0.25, -0.5, 0.5, 0.9, 0.22).fill(coat.skin));
      leg.position.set(x, -0.35);
      return leg;
    });
    this.addChild(this.head);
    this.head.addChild(new Graphics().roundRect(-0.5, -0.32, 1.4, 0.62, 0.3).fill(coat.skin));
    this.eye = this.head.addChild(oval(0.09, 0.09, eye));
    this.eye.position.set(0.55, -0.1);
    const dome: number[] = [];
    for (let k = 0; k <= 20; k++) {
      const a = Math.PI + (Math.PI * k) / 20;
      dome.push(2.2 * Math.cos(a), -0.45 + 1.75 * Math.sin(a));
    }
    this.shell = this.addChild(new Graphics().poly(dome).fill(coat.shell).stroke({ color: coat.rim, width: 0.16 }));
    const hex = (x: number, y: number, r: number) =>
      this.shell.poly(
        Array.from({ length: 12 }, (_, i) =>
          i % 2 === 0 ? x + r * Math.cos((Math.PI * i) / 6) : y + r * 0.8 * Math.sin((Math.PI * (i - 1)) / 6),
        ),
      );
    for (const [x, y] of [
      [-1.1, -0.95],
      [0, -1.05],
      [1.1, -0.95],
      [-0.55, -1.7],
      [0.55, -1.7],
      [0, -0.55],
    ])
      hex(x, y, 0.42);
    this.shell.fill({ color: coat.scute, alpha: 0.9 });
    this.shell.rect(-2.2, -0.55, 4.4, 0.2).fill(coat.belly);
    this.shell.pivot.set(0, -0.45);
    this.shell.position.set(0, -0.45);
  }
}

/** Where each leg is set along the body. */
const legRoots = [1.2, -1.3, 0.8, -0.9];

/** What a turtle's frame record keeps besides the usual: how far it swims and its head is out, and its walk. */
interface TurtleFrame {
  swim: number;
  out: number;
  rings: Graphics | null;
  readonly walk: ScriptWalk;
}

/** A turtle leading a line of hatchlings along the stroke, swimming where the ground is wet, leaving tracks. */
export class TurtleView extends AnimalView {
  private readonly trail = new Graphics();
  private readonly family = new Container();
  private readonly frames = new FrameRecords<TurtleShape, TurtleFrame>(this.family, () => ({
    swim: 0,
    out: 0,
    rings: null,
    walk: new ScriptWalk(),
  }));
  private readonly tracks = new TraceLayer(this.trail, (g, revealed) => {
    const points = this.stroke.points.slice(0, revealed);
    lineThrough(g, points, { color: track.colour, width: track.lineWidth, alpha: track.lineAlpha });
    for (const at of printsAlong(this.stroke, revealed, tracks)) {
      for (const side of [-1, 1])
        g.ellipse(at.x - side * track.apart * Math.sin(at.angle), at.y + side * track.apart * Math.cos(at.angle), track.rx, track.ry);
      g.fill({ color: track.colour, alpha: track.footAlpha });
    }
  });
  private model: TurtleFamily | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trail, this.family);
    this.stillLayers.add(this.trail);
  }

  protected rebuild(): void {
    this.model = turtleFamily(this.stroke);
    this.frames.grow(this.model?.turtles.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.turtles, motion.appear))) return;
    this.tracks.draw(this.stroke, this.age, this.environments);
    const model = this.model;
    if (model) for (let k = 0; k < model.turtles.length; k++) this.drawTurtle(model, model.turtles[k], k, this.frames.all[k]);
  }

  private drawTurtle(model: TurtleFamily, turtle: Turtle, k: number, frame: CreatureFrame<TurtleShape> & TurtleFrame): void {
    const c = this.grownOf(turtle.bornAt, motion.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, turtle.coat) ?? rigFor(frame, turtle.coat, () => new TurtleShape(coats[turtle.coat]));
    const l = this.lifeOf(turtle.bornAt);
    const walk = frame.walk;
    const { step } = walk.stand(model, l, turtle.lag);
    frame.shift = this.ease(frame.shift, -step.facing * k * motion.behind, motion.followRate, true);
    walk.go(this.stroke, model, l, turtle.lag, this.reducedMotion, frame.shift, motion.speedSpan);
    const m = walk.speed;
    const wet = this.wetAt(walk.at.x, walk.at.y);
    frame.swim = this.ease(frame.swim, wet > motion.swimWet ? 1 : 0, motion.swimEase, true);
    frame.out = this.reducedMotion ? 1 : this.ease(frame.out, outOf[step.kind] ?? 0, motion.outEase);
    frame.phase += (this.dt * m) / (motion.stride * turtle.size) + (this.reducedMotion ? 0 : 1.5 * this.dt * frame.swim);
    const stride = clamp(m / motion.strideSpeed) * (1 - 0.5 * frame.swim);
    const breath = this.reducedMotion ? 0 : Math.sin(1.4 * l + turtle.phase);
    placeCreature(frame.shape, walk.at.x, walk.at.y, step.facing, turtle.size * (0.6 + 0.4 * c), slopeTilt(walk.at.angle, 0.5, 0.35), c);
    const out = frame.out;
    for (let i = 0; i < rig.legs.length; i++) {
      const leg = rig.legs[i];
      const swing = Math.sin(frame.phase + (i % 2) * Math.PI);
      leg.position.set(legRoots[i] + swing * stride * 0.35 * out, -0.35 + 0.45 * (1 - out));
      leg.rotation = frame.swim * 0.9 * swing;
    }
    rig.head.position.set(1.8 + 0.8 * out, -0.7 + 0.25 * (1 - out));
    rig.eye.scale.y = !this.reducedMotion && cycle(l + turtle.phase, 5) < 0.18 ? 0.15 : 1;
    rig.shell.scale.y = 1 + (0.03 / 1.75) * breath;
    rig.water.visible = frame.swim > 0.05;
    rig.water.alpha = frame.swim;
    // A ripple spreads from a swimming turtle every 1.25 s.
    const spread = cycle(l, ripples.every) / ripples.every;
    rig.ripple.visible = rig.water.visible && !this.reducedMotion;
    rig.ripple.scale.set(1 + ripples.spread * spread);
    rig.ripple.alpha = (1 - spread) * ripples.alpha * frame.swim;
  }
}
