import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame } from './animalView';
import { type Gait, type ScriptBuilder, type ScriptPlace } from './behaviourScript';
import { lonersOf, type Loner, type LonerRule } from './loners';
import { oval } from './rig';
import { printsAlong, TraceLayer } from './traces';
import { ScriptWalk, slopeTilt } from './walking';

/** Hops take their own time; the gait only names the shortest move. */
const gait: Gait = { base: 1, speed: 0, minimumStep: 12 };
const hop = { nominalBase: 12, nominalSpeed: 30, air: 0.36, landing: 0.1, liftBase: 6, liftLength: 0.35 };
const hopTime = hop.air + hop.landing;
const warren: LonerRule = {
  most: 3,
  base: 1,
  per: 150,
  stream: 122949829,
  gait,
  short: 30,
  startBase: 14,
  startStep: 150,
  startRandom: 40,
  sizeBase: 7.5,
  sizeRandom: 2,
  pressureBase: 0.85,
  pressureScale: 0.4,
  coats: 3,
  bornDelay: 140,
};
const motion = { appear: 600, earEase: 5, sitEase: 5, tilt: 0.4, tiltLimit: 0.3 };
const tracks = { gap: 30, from: -40, offset: 0, ahead: 6 };
const track = { colour: 0x8a7a66, alphaBase: 0.2, alphaWet: 0.2 };
/** Each set of tracks: (ahead, across, size) of its four prints. */
const trackSet = [
  [0, 2, 2.4],
  [0, -2, 2.4],
  [8, 0, 1.6],
  [12, 0, 1.6],
] as const;

interface Coat {
  readonly fur: number;
  readonly dark: number;
  readonly belly: number;
}
const coats: readonly Coat[] = [
  { fur: 0xb8956a, dark: 0x93714b, belly: 0xf1e4cc },
  { fur: 0xa9a7a0, dark: 0x85837c, belly: 0xece9e2 },
  { fur: 0xd9bd94, dark: 0xb69a70, belly: 0xf7ecd8 },
];
const colours = { innerEar: 0xeab9b0, tail: 0xfbf6ee, eye: 0x2b2420, nose: 0xd98a8a };

/** The rabbits of a stroke, each with its own script of hops, sits and washes; empty without points. */
export function rabbitsOf(stroke: StrokeRecord): Loner[] {
  const hopTo = (b: ScriptBuilder, target: number) => {
    const nominal = hop.nominalBase + hop.nominalSpeed * pointAtDistance(stroke, b.pos).speed;
    const to = clamp(target, 0, strokeLength(stroke));
    b.move('hop', to, Math.max(1, Math.round(Math.abs(to - b.pos) / nominal)) * hopTime);
  };
  return lonersOf(
    stroke,
    warren,
    (b, r, _, s0) => {
      for (let i = 0; i < 7; i++) {
        const [e, t, n] = [r(), r(), r()];
        if (e < 0.45) hopTo(b, b.pos + (r() < 0.6 ? b.facing : -b.facing) * (30 + 80 * t));
        else if (e < 0.8) b.stay('sit', 1.4 + 1.8 * n);
        else b.stay('wash', 1.5 + 1.2 * n);
      }
      hopTo(b, s0);
      b.stay('sit', 1.2 + r());
    },
    (b) => {
      b.stay('sit', 3);
      b.stay('wash', 2);
    },
  );
}

/** Within a hop step: the distance reached, the lift (in sizes) and the squash of landing. */
export function hopping(place: ScriptPlace, size: number): Hop {
  return hopInto(place, size, { d: 0, lift: 0, squash: 0 });
}

/** Where a hop has reached, how high the rabbit is and how squashed on landing. */
interface Hop {
  d: number;
  lift: number;
  squash: number;
}

/** `hopping` written into `out`. */
function hopInto(place: ScriptPlace, size: number, out: Hop): Hop {
  const { step, u } = place;
  out.lift = 0;
  out.squash = 0;
  if (step.kind !== 'hop') {
    out.d = place.d;
    return out;
  }
  const hops = Math.max(1, Math.round(step.dur / hopTime));
  const length = (step.to - step.from) / hops;
  const s = u * step.dur;
  const i = Math.min(hops - 1, Math.floor(s / hopTime));
  const h = s - i * hopTime;
  out.d = step.from + length * (i + Math.min(1, h / hop.air));
  if (h < hop.air) out.lift = (Math.sin((Math.PI * h) / hop.air) * (hop.liftBase + hop.liftLength * Math.abs(length)) * size) / 8;
  else out.squash = smoothstep(1 - clamp((h - hop.air) / hop.landing));
  return out;
}

/** A rabbit's frame: its pose eased, its walk kept, and the hop it is in. */
interface RabbitFrame {
  up: number;
  ear: number;
  twitch: number;
  /** The rabbit's size, for the distance its hops reach. */
  size: number;
  readonly hop: Hop;
  readonly walk: ScriptWalk;
}

/** A rabbit frame whose walk reaches along each hop by the size the frame holds. */
function rabbitFrame(): RabbitFrame {
  const reach: Hop = { d: 0, lift: 0, squash: 0 };
  const frame: RabbitFrame = {
    up: 0,
    ear: 0,
    twitch: 0,
    size: 0,
    hop: { d: 0, lift: 0, squash: 0 },
    walk: new ScriptWalk((place) => hopInto(place, frame.size, reach).d),
  };
  return frame;
}

/** A rabbit drawn once: haunch, body that sits up, head with swinging ears, a paw for washing. */
class RabbitShape extends Container {
  readonly body = new Container();
  readonly head = new Container();
  readonly ears = new Container();
  readonly paw: Graphics;
  readonly nose: Graphics;

  constructor(coat: Coat) {
    super();
    this.addChild(oval(0.3, 0.24, colours.tail)).position.set(-1.15, -0.75);
    this.addChild(new Graphics().ellipse(-0.45, -0.55, 0.75, 0.55).fill(coat.fur).ellipse(-0.1, -0.08, 0.55, 0.14).fill(coat.dark));
    this.addChild(this.body);
    this.body.position.set(-0.5, -0.45);
    this.body.addChild(new Graphics().ellipse(0.55, -0.35, 0.85, 0.6).fill(coat.fur).ellipse(0.75, -0.15, 0.5, 0.35).fill(coat.belly));
    this.paw = this.body.addChild(oval(0.3, 0.14, coat.fur));
    this.body.addChild(this.head);
    this.head.position.set(1.35, -0.85);
    this.head.addChild(this.ears);
    this.ears.addChild(
      new Graphics()
        .ellipse(-0.2, -0.75, 0.17, 0.62)
        .fill(coat.dark)
        .ellipse(0.05, -0.8, 0.19, 0.66)
        .fill(coat.fur)
        .ellipse(0.05, -0.8, 0.08, 0.45)
        .fill(colours.innerEar),
    );
    this.head.addChild(new Graphics().ellipse(0.1, 0, 0.48, 0.4).fill(coat.fur).circle(0.2, -0.1, 0.08).fill(colours.eye));
    this.nose = this.head.addChild(oval(0.07, 0.06, colours.nose));
    this.nose.position.set(0.56, 0.05);
  }
}

/** Rabbits that hop, sit up and wash along the stroke, leaving sets of tracks. */
export class RabbitView extends AnimalView {
  private readonly trail = new Graphics();
  private readonly warren = new Container();
  private readonly frames = new FrameRecords<RabbitShape, RabbitFrame>(this.warren, rabbitFrame);
  private readonly tracks = new TraceLayer(this.trail, (g, revealed) => {
    for (const at of printsAlong(this.stroke, revealed, tracks)) {
      const cos = Math.cos(at.angle);
      const sin = Math.sin(at.angle);
      for (const [u, v, size] of trackSet) g.ellipse(at.x + u * cos - v * sin, at.y + u * sin + v * cos, 0.6 * size, 0.4 * size);
      g.fill({ color: track.colour, alpha: track.alphaBase + track.alphaWet * this.wetAt(at.x, at.y) });
    }
  });
  private rabbits: Loner[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trail, this.warren);
    this.stillLayers.add(this.trail);
  }

  protected rebuild(): void {
    this.rabbits = rabbitsOf(this.stroke);
    this.frames.grow(this.rabbits.length);
  }

  protected draw(): void {
    this.tracks.draw(this.stroke, this.age, this.environments);
    for (let k = 0; k < this.rabbits.length; k++) this.drawRabbit(this.rabbits[k], this.frames.all[k]);
  }

  private drawRabbit(rabbit: Loner, frame: CreatureFrame<RabbitShape> & RabbitFrame): void {
    const c = this.grownOf(rabbit.bornAt, motion.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, rabbit.coat) ?? rigFor(frame, rabbit.coat, () => new RabbitShape(coats[rabbit.coat]));
    const l = this.lifeOf(rabbit.bornAt);
    frame.size = rabbit.size;
    const walk = frame.walk;
    walk.stand(rabbit.script, l, 0);
    walk.go(this.stroke, rabbit.script, l, 0, this.reducedMotion);
    const { step } = walk.place;
    const shown = hopInto(walk.place, rabbit.size, frame.hop);
    const lift = this.reducedMotion ? 0 : shown.lift;
    const squash = this.reducedMotion ? 0 : shown.squash;
    const sitting = step.kind === 'sit' || step.kind === 'wash';
    frame.up = this.reducedMotion ? 1 : this.ease(frame.up, sitting ? 1 : 0, motion.sitEase);
    frame.ear = this.ease(frame.ear, Math.sin(1.7 * this.worldSeconds + rabbit.phase), motion.earEase);
    frame.twitch += this.dt * (sitting ? 3.3 : 1);
    const t = rabbit.size * (0.6 + 0.4 * c);
    placeCreature(frame.shape, walk.at.x, walk.at.y - lift, step.facing, t, slopeTilt(walk.at.angle, motion.tilt, motion.tiltLimit), c);
    frame.shape.scale.y *= 1 - 0.22 * squash;
    frame.shape.scale.x *= 1 + 0.12 * squash;
    rig.body.rotation = -0.95 * frame.up;
    rig.head.rotation = 0.9 * frame.up - (lift > 0 ? 0.15 : 0);
    rig.ears.rotation = 0.25 * frame.ear - 0.35 * (lift > 0 ? 1 : 0);
    rig.nose.scale.set(this.reducedMotion ? 1 : 1 + 0.25 * Math.max(0, Math.sin(9 * frame.twitch)));
    const wash = step.kind === 'wash' && !this.reducedMotion ? 0.6 + 0.4 * Math.sin(9 * l) : 0;
    rig.paw.position.set(1.05 + 0.35 * wash, 0.15 - 0.75 * wash);
  }
}
