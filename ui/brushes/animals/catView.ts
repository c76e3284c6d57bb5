import { Container, Graphics } from 'pixi.js';
import { clamp, smoothstep } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { type Gait, type ScriptPlace } from './behaviourScript';
import { lonersOf, type Loner, type LonerRule } from './loners';
import { Quadruped } from './quadruped';
import { oval, unitBar } from './rig';
import { printsAlong, TraceLayer } from './traces';
import { ScriptWalk, slopeTilt } from './walking';

const gait: Gait = { base: 28, speed: 48, minimumStep: 12 };
const stalking: Gait = { base: 14, speed: 20, minimumStep: 12 };
const prowl: LonerRule = {
  most: 2,
  base: 1,
  per: 240,
  stream: 160481183,
  gait,
  short: 30,
  startBase: 16,
  startStep: 240,
  startRandom: 40,
  sizeBase: 8,
  sizeRandom: 2,
  pressureBase: 0.85,
  pressureScale: 0.4,
  coats: 3,
  bornDelay: 140,
};
const motion = { appear: 600, kittenBehind: 30, followRate: 1.5, stride: 0.385, strideSpeed: 28, leap: 2.4, tailEase: 5, pawEase: 6 };
const prints = { gap: 15, from: -30, offset: 2.2, ahead: 6 };
const print = {
  colour: 0x8a7a66,
  alphaBase: 0.2,
  alphaWet: 0.2,
  pad: [1.9, 1.6] as const,
  toe: 0.8,
  toes: [
    [2.6, 1.8],
    [2.6, -1.8],
    [3.2, 0.6],
    [3.2, -0.6],
  ] as const,
};

interface Coat {
  readonly fur: number;
  readonly stripe: number;
  readonly belly: number;
  readonly nose: number;
  readonly white: number;
}
const coats: readonly Coat[] = [
  { fur: 0xe39a55, stripe: 0xb8702f, belly: 0xf8e6c8, nose: 0xe59a98, white: 0xfbf1e0 },
  { fur: 0x9fa1aa, stripe: 0x6d7078, belly: 0xe4e2de, nose: 0xe0a0a4, white: 0xf2f0ec },
  { fur: 0x45454c, stripe: 0x2d2d33, belly: 0xf6f6f4, nose: 0xe0a0a4, white: 0xf6f6f4 },
];
const eyes = { iris: 0x6dae5c, pupil: 0x1f1c1a };
const body = {
  y: -1.75,
  hip: -1.45,
  front: 1.15,
  back: -1.2,
  thigh: 0.75,
  shin: 0.8,
  frontWidth: 0.27,
  backWidth: 0.27,
  reach: 0.8,
  lift: 0.6,
};
/** Tail raised per step kind (0 hangs low, 1 stands up). */
const tailRaise: Readonly<Record<string, number>> = { walk: 1, stretch: 0.8, pounce: 0.2 };

const kitten = 0.62;

/** The cats of a stroke (a kitten over long strokes), each with its own script; empty without points. */
export function catsOf(stroke: StrokeRecord): Loner[] {
  return lonersOf(
    stroke,
    prowl,
    (b, r, _, s0) => {
      for (let i = 0; i < 7; i++) {
        const [e, t, n] = [r(), r(), r()];
        const dir = r() < 0.6 ? b.facing : -b.facing;
        if (e < 0.3) b.move('walk', b.pos + dir * (40 + 70 * t));
        else if (e < 0.45) b.stay('sit', 2 + 2.5 * n);
        else if (e < 0.6) b.stay('groom', 2.5 + 1.5 * n);
        else if (e < 0.72) b.stay('stretch', 2 + n);
        else if (b.move('stalk', b.pos + dir * (35 + 40 * t), undefined, stalking) && n < 0.6)
          b.move('pounce', b.pos + b.facing * (28 + 20 * t), 1.5);
      }
      b.move('walk', s0);
      b.stay('nap', 6 + 3 * r());
    },
    (b) => {
      b.stay('sit', 2.5);
      b.stay('groom', 3);
      b.stay('nap', 6);
    },
    (k) => (k === 1 ? kitten : 1),
  );
}

/** The distance a cat has reached in its step: a pounce leaps between 40 % and 75 % of it. */
function catDistance(place: ScriptPlace): number {
  const { step, u } = place;
  return step.kind === 'pounce' ? step.from + (step.to - step.from) * clamp((u - 0.4) / 0.35) : place.d;
}

/** How low a cat crouches and how high it leaps (in sizes) in a step. */
function crouchOf(place: ScriptPlace): { crouch: number; leap: number } {
  const { step, u } = place;
  if (step.kind === 'stalk') return { crouch: 0.7, leap: 0 };
  if (step.kind !== 'pounce') return { crouch: 0, leap: 0 };
  if (u < 0.4) return { crouch: 1, leap: 0 };
  if (u < 0.75) return { crouch: 1 - 0.6 * smoothstep((u - 0.4) / 0.35), leap: Math.sin((Math.PI * (u - 0.4)) / 0.35) * motion.leap };
  return { crouch: 0.4 * (1 - smoothstep((u - 0.75) / 0.25)), leap: 0 };
}

/** A cat's head in its own units: ears, face, slit eyes (or closed ones), nose and whiskers. */
function catHead(coat: Coat): { head: Container; open: Graphics; closed: Graphics; ears: Graphics } {
  const head = new Container();
  const ears = head.addChild(
    new Graphics().poly([-0.45, -0.2, -0.35, -0.95, 0.0, -0.4]).poly([0.0, -0.4, 0.3, -0.95, 0.45, -0.2]).fill(coat.fur),
  );
  head.addChild(
    new Graphics()
      .ellipse(0, 0, 0.55, 0.48)
      .fill(coat.fur)
      .ellipse(0.25, 0.18, 0.3, 0.2)
      .fill(coat.white)
      .circle(0.42, 0.08, 0.07)
      .fill(coat.nose)
      .moveTo(0.45, 0.15)
      .lineTo(1.05, 0.05)
      .moveTo(0.45, 0.2)
      .lineTo(1.0, 0.3)
      .stroke({ color: 0xffffff, width: 0.04 }),
  );
  const open = head.addChild(
    new Graphics()
      .ellipse(0.15, -0.1, 0.11, 0.09)
      .ellipse(-0.2, -0.1, 0.11, 0.09)
      .fill(eyes.iris)
      .rect(0.13, -0.18, 0.04, 0.16)
      .rect(-0.22, -0.18, 0.04, 0.16)
      .fill(eyes.pupil),
  );
  const closed = head.addChild(
    new Graphics().moveTo(0.05, -0.1).lineTo(0.25, -0.08).moveTo(-0.3, -0.1).lineTo(-0.1, -0.08).stroke({ color: eyes.pupil, width: 0.05 }),
  );
  return { head, open, closed, ears };
}

/** A cat in its three drawings: moving on four legs, sitting up (a paw raised to groom) and curled asleep. */
class CatShape extends Container {
  readonly moving: Quadruped;
  readonly torso = new Container();
  readonly sitting = new Container();
  readonly paw: Graphics;
  readonly napping = new Container();
  readonly curl: Graphics;
  private readonly faces: ReturnType<typeof catHead>[] = [];

  constructor(coat: Coat) {
    super();
    // Eight stripes of two round sections each, close enough to read as one tail.
    const tailHalves = Array.from({ length: 16 }, (_, i) => 0.22 - 0.006 * i);
    this.moving = this.addChild(
      new Quadruped(
        body,
        { far: coat.stripe, near: coat.fur, shin: coat.fur, paw: coat.white, farAlpha: 0.9 },
        { halves: tailHalves, colours: tailHalves.map((_, i) => (i % 4 < 2 ? coat.fur : coat.stripe)) },
        (torso) => {
          torso.addChild(this.torso);
          this.torso.position.set(0, body.y);
          const g = this.torso.addChild(
            new Graphics().ellipse(0, 0, 1.8, 0.66).fill(coat.fur).ellipse(0.2, 0.35, 1.3, 0.28).fill(coat.belly),
          );
          for (const x of [-1, -0.45, 0.1, 0.65]) g.poly([x - 0.12, -0.62, x + 0.12, -0.62, x + 0.02, -0.2]).fill(coat.stripe);
        },
        null,
        (head) => {
          const face = catHead(coat);
          head.addChild(face.head);
          this.faces.push(face);
        },
      ),
    );
    this.moving.turnHead(1.95, body.y - 0.55, 0);
    this.addChild(this.sitting);
    this.sitting.addChild(
      new Graphics()
        .moveTo(-0.6, 0)
        .quadraticCurveTo(-1.8, 0.1, -1.6, -0.5)
        .stroke({ color: coat.fur, width: 0.3, cap: 'round' })
        .ellipse(-0.35, -0.55, 0.8, 0.55)
        .fill(coat.fur)
        .ellipse(0.05, -1.25, 0.6, 0.95)
        .fill(coat.fur)
        .ellipse(0.3, -1.25, 0.3, 0.65)
        .fill(coat.belly),
    );
    const leg = this.sitting.addChild(unitBar(0.26, coat.fur));
    leg.position.set(0.4, -1.25);
    leg.rotation = Math.PI / 2 - 0.08;
    leg.scale.x = 1.25;
    this.paw = this.sitting.addChild(unitBar(0.26, coat.fur));
    this.paw.position.set(0.45, -1.5);
    this.sitting.addChild(oval(0.2, 0.12, coat.white)).position.set(0.55, -0.05);
    const sitFace = catHead(coat);
    sitFace.head.position.set(0.35, -2.4);
    this.sitting.addChild(sitFace.head);
    this.faces.push(sitFace);
    this.addChild(this.napping);
    this.curl = this.napping.addChild(
      new Graphics()
        .ellipse(0, -0.7, 1.55, 0.72)
        .fill(coat.fur)
        .moveTo(-1.4, -0.2)
        .quadraticCurveTo(0, 0.25, 1.3, -0.15)
        .stroke({ color: coat.stripe, width: 0.32, cap: 'round' }),
    );
    this.curl.pivot.set(0, 0);
    const napFace = catHead(coat);
    napFace.head.position.set(1.15, -0.75);
    napFace.head.rotation = 0.25;
    this.napping.addChild(napFace.head);
    this.faces.push(napFace);
  }

  /** Shows one of the three drawings. */
  show(kind: string): void {
    const sits = kind === 'sit' || kind === 'groom';
    this.sitting.visible = sits;
    this.napping.visible = kind === 'nap';
    this.moving.visible = !sits && kind !== 'nap';
  }

  blink(closed: boolean, twitch: number): void {
    // The sleeping face (the last) keeps its eyes closed.
    this.faces.forEach((face, i) => {
      const shut = closed || i === this.faces.length - 1;
      face.open.visible = !shut;
      face.closed.visible = shut;
      face.ears.scale.y = 1 - 0.25 * twitch;
    });
  }
}

/** A cat and, over long strokes, a kitten, that walk, sit, groom, stretch, stalk, pounce and nap. */
export class CatView extends AnimalView {
  private readonly trail = new Graphics();
  private readonly cats = new Container();
  private readonly frames = new FrameRecords<CatShape, { paw: number; readonly walk: ScriptWalk }>(this.cats, () => ({
    paw: 0,
    walk: new ScriptWalk(catDistance),
  }));
  private readonly prints = new TraceLayer(this.trail, (g, revealed) => {
    for (const at of printsAlong(this.stroke, revealed, prints)) {
      const cos = Math.cos(at.angle);
      const sin = Math.sin(at.angle);
      g.ellipse(at.x, at.y, print.pad[0], print.pad[1]);
      for (const [u, v] of print.toes) g.circle(at.x + u * cos - v * sin, at.y + u * sin + v * cos, print.toe);
      g.fill({ color: print.colour, alpha: print.alphaBase + print.alphaWet * this.wetAt(at.x, at.y) });
    }
  });
  private model: Loner[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trail, this.cats);
    this.stillLayers.add(this.trail);
  }

  protected rebuild(): void {
    this.model = catsOf(this.stroke);
    this.frames.grow(this.model.length);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model, motion.appear))) return;
    this.prints.draw(this.stroke, this.age, this.environments);
    for (let k = 0; k < this.model.length; k++) this.drawCat(this.model[k], k, this.frames.all[k]);
  }

  private drawCat(cat: Loner, k: number, frame: CreatureFrame<CatShape> & { paw: number; readonly walk: ScriptWalk }): void {
    const c = this.grownOf(cat.bornAt, motion.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, cat.coat) ?? rigFor(frame, cat.coat, () => new CatShape(coats[cat.coat]));
    const l = this.lifeOf(cat.bornAt);
    const walk = frame.walk;
    const { step, u } = walk.stand(cat.script, l, 0);
    frame.shift = this.ease(frame.shift, -step.facing * k * motion.kittenBehind, motion.followRate, true);
    walk.go(this.stroke, cat.script, l, 0, this.reducedMotion, frame.shift);
    const m = walk.speed;
    const { crouch, leap } = crouchOf(walk.place);
    frame.phase += (this.dt * m) / (motion.stride * cat.size);
    const hunting = step.kind === 'stalk' || step.kind === 'pounce';
    frame.sway = this.ease(frame.sway, Math.sin(this.worldSeconds * (hunting ? 5 : 1.6) + cat.phase), motion.tailEase);
    frame.paw = this.ease(frame.paw, step.kind === 'groom' ? smoothstep(Math.min(1, 6 * u, 6 * (1 - u))) : 0, motion.pawEase);
    placeCreature(
      frame.shape,
      walk.at.x,
      walk.at.y - leap * cat.size,
      step.facing,
      cat.size * (0.6 + 0.4 * c),
      slopeTilt(walk.at.angle, 0.5, 0.35),
      c,
    );
    rig.show(step.kind);
    const still = this.reducedMotion;
    rig.blink(!still && cycle(l + cat.phase, 4.2) < 0.16, still ? 0 : Math.max(0, Math.sin(4 * l + cat.phase)) * 0.6);
    const breath = still ? 0 : Math.sin(2.2 * l + cat.phase);
    if (step.kind === 'nap') rig.curl.scale.y = 1 + 0.05 * breath;
    rig.paw.rotation = -Math.PI / 2 + 0.1 - 1.2 * frame.paw;
    rig.paw.scale.x = 1 - 0.2 * frame.paw;
    const bow = step.kind === 'stretch' ? Math.sin(Math.PI * clamp(1.1 * u)) : 0;
    const drop = 0.55 * crouch;
    rig.moving.walk(
      frame.phase,
      clamp(m / motion.strideSpeed) * (step.kind === 'stalk' ? 0.7 : 1),
      { front: drop + 0.45 * bow, back: drop },
      leap > 0 ? 0.3 : 0,
    );
    rig.torso.position.y = body.y + drop + 0.2 * bow;
    rig.torso.rotation = 0.22 * bow;
    const raise = tailRaise[step.kind] ?? 0.05;
    const sway = frame.sway;
    rig.moving.curlTail((r, at) =>
      at.set(-1.7 - 1.3 * r + 0.35 * sway * r * r, body.y + drop - 0.1 - raise * 1.9 * r * r + (1 - raise) * 1.2 * r),
    );
    rig.moving.turnHead(1.95, body.y - 0.55 + drop + 0.5 * bow, 0.1 * crouch);
  }
}
