import { Container, Graphics } from 'pixi.js';
import { clamp } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { cycle } from '../kit/timing';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame } from './animalView';
import type { Gait, ScriptPlace } from './behaviourScript';
import { lonersOf, type Loner, type LonerRule } from './loners';
import { oval } from './rig';
import { printsAlong, TraceLayer } from './traces';
import { ScriptWalk, slopeTilt } from './walking';

/** Where each foot is set along the body. */
const feet = [0.75, -0.65, 0.45, -0.95];

/** A hedgehog's frame record besides the usual: how far it is curled and rolled, its twitch and its walk. */
interface HedgehogFrame {
  curl: number;
  rolled: number;
  twitch: number;
  readonly walk: ScriptWalk;
}

const gait: Gait = { base: 22, speed: 40, minimumStep: 14 };
const rolling: Gait = { base: 60, speed: 60, minimumStep: 14 };
const hedge: LonerRule = {
  most: 3,
  base: 1,
  per: 150,
  stream: 217645199,
  gait,
  short: 30,
  startBase: 14,
  startStep: 150,
  startRandom: 40,
  sizeBase: 7,
  sizeRandom: 2.2,
  pressureBase: 0.85,
  pressureScale: 0.4,
  coats: 3,
  bornDelay: 140,
};
const motion = { appear: 600, curlEase: 12, unrollFor: 0.7, roll: 1.45, stride: 0.21, strideSpeed: 22, bob: 0.08 };
const dots = { gap: 9, from: -20, offset: 2.2, ahead: 5, radius: 1.1, colour: 0x8a7a66, alphaBase: 0.22, alphaWet: 0.22 };
const spines = {
  count: 46,
  from: -Math.PI + 0.2,
  across: 1.02 * Math.PI,
  inner: 0.7,
  outer: 1.45,
  width: 0.09,
  tipShare: 0.4,
  sweep: 0.25,
};

interface Coat {
  readonly spine: number;
  readonly tip: number;
  readonly face: number;
  readonly belly: number;
}
const coats: readonly Coat[] = [
  { spine: 0x7a5f45, tip: 0xdcc9a4, face: 0xcaa27a, belly: 0xe9dcc2 },
  { spine: 0x6f6a5e, tip: 0xd2cdbe, face: 0xbfae94, belly: 0xe6e0d2 },
  { spine: 0x9a7e5e, tip: 0xeadcc0, face: 0xd8b992, belly: 0xf0e6d0 },
];
const colours = { nose: 0x2a2624, eye: 0x2b2420 };

/** The hedgehogs of a stroke, each with its own script of snuffles, sniffs and rolls; empty without points. */
export function hedgehogsOf(stroke: StrokeRecord): Loner[] {
  return lonersOf(
    stroke,
    hedge,
    (b, r, L, s0) => {
      for (let i = 0; i < 6; i++) {
        const [e, n, q] = [r(), r(), r()];
        const dir = r() < 0.6 ? b.facing : -b.facing;
        if (e < 0.4) b.move('snuffle', b.pos + dir * (30 + 60 * n));
        else if (e < 0.65) b.stay('sniff', 1.4 + 1.6 * q);
        else {
          const target = clamp(b.pos + dir * (50 + 70 * n), 0, L);
          if (Math.abs(target - b.pos) <= 14) continue;
          b.stay('curl', 0.7);
          b.move('roll', target, undefined, rolling);
          b.stay('uncurl', 1.6 + q);
        }
      }
      b.move('snuffle', s0);
      b.stay('sniff', 1.5 + r());
    },
    (b) => {
      b.stay('sniff', 2.5);
      b.stay('curl', 0.7);
      b.stay('uncurl', 2.6);
    },
  );
}

/** How far a hedgehog is curled in its step: into the curl, whole while rolling, out over the uncurl's last 0.7 s. */
export function curlOf(place: ScriptPlace): number {
  const { step, u } = place;
  if (step.kind === 'curl') return u;
  if (step.kind === 'roll') return 1;
  if (step.kind === 'uncurl') return Math.min(1, ((1 - u) * step.dur) / motion.unrollFor);
  return 0;
}

/** Spines as thin wedges from an inner to an outer radius about a centre, swept back, their outer share lighter. */
function drawSpines(g: Graphics, cx: number, cy: number, from: number, across: number, coat: Coat): void {
  const s = spines;
  const split = s.outer - s.tipShare * (s.outer - s.inner);
  const wedges = (near: number, far: number, base: number, colour: number) => {
    for (let k = 0; k < s.count; k++) {
      const a = from + (across * k) / (s.count - 1);
      const [ux, uy] = [Math.cos(a), Math.sin(a)];
      // Swept toward the tail (-x): the tip leans back.
      const [tx, ty] = [ux - s.sweep, uy];
      g.poly([
        cx + near * ux - base * uy,
        cy + near * uy + base * ux,
        cx + near * ux + base * uy,
        cy + near * uy - base * ux,
        cx + far * tx,
        cy + far * ty,
      ]);
    }
    g.fill(colour);
  };
  wedges(s.inner, split, s.width, coat.spine);
  wedges(split - 0.05, s.outer, s.width * 0.55, coat.tip);
}

/** A hedgehog drawn once: its spines fanned over its back, and as a ball that rolls; face, feet and belly fade as it curls. */
class HedgehogShape extends Container {
  readonly soft = new Container();
  readonly feet: Graphics[];
  readonly nose: Graphics;
  readonly eye: Graphics;
  readonly fan: Graphics;
  readonly ball = new Container();

  constructor(coat: Coat) {
    super();
    this.feet = [0.75, -0.65, 0.45, -0.95].map((x) => {
      const foot = this.soft.addChild(oval(0.2, 0.12, coat.face));
      foot.position.set(x, -0.1);
      return foot;
    });
    this.addChild(this.soft);
    this.soft.addChild(new Graphics().ellipse(0.05, -0.5, 1.15, 0.42).fill(coat.belly).ellipse(1.0, -0.6, 0.7, 0.42).fill(coat.face));
    this.nose = this.soft.addChild(oval(0.13, 0.11, colours.nose));
    this.eye = this.soft.addChild(oval(0.08, 0.08, colours.eye));
    this.eye.position.set(1.05, -0.78);
    this.fan = this.addChild(new Graphics().ellipse(-0.1, -0.85, 1.05, 0.6).fill(coat.spine));
    drawSpines(this.fan, -0.1, -0.65, spines.from, spines.across, coat);
    this.addChild(this.ball);
    this.ball.position.set(0, -1.1);
    const ball = this.ball.addChild(new Graphics().circle(0, 0, 0.95).fill(coat.spine));
    drawSpines(ball, 0, 0, 0, 2 * Math.PI * (1 - 1 / spines.count), coat);
  }
}

/** Hedgehogs that snuffle, sniff and sometimes roll into a ball along the stroke, leaving a trail of dots. */
export class HedgehogView extends AnimalView {
  private readonly trail = new Graphics();
  private readonly hedge = new Container();
  private readonly frames = new FrameRecords<HedgehogShape, HedgehogFrame>(this.hedge, () => ({
    curl: 0,
    rolled: 0,
    twitch: 0,
    walk: new ScriptWalk(),
  }));
  private readonly dots = new TraceLayer(this.trail, (g, revealed) => {
    for (const at of printsAlong(this.stroke, revealed, dots)) {
      g.circle(at.x, at.y, dots.radius).fill({ color: dots.colour, alpha: dots.alphaBase + dots.alphaWet * this.wetAt(at.x, at.y) });
    }
  });
  private hedgehogs: Loner[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trail, this.hedge);
    this.stillLayers.add(this.trail);
  }

  protected rebuild(): void {
    this.hedgehogs = hedgehogsOf(this.stroke);
    this.frames.grow(this.hedgehogs.length);
  }

  protected draw(): void {
    this.dots.draw(this.stroke, this.age, this.environments);
    for (let k = 0; k < this.hedgehogs.length; k++) this.drawHedgehog(this.hedgehogs[k], this.frames.all[k]);
  }

  private drawHedgehog(hedgehog: Loner, frame: CreatureFrame<HedgehogShape> & HedgehogFrame): void {
    const c = this.grownOf(hedgehog.bornAt, motion.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, hedgehog.coat) ?? rigFor(frame, hedgehog.coat, () => new HedgehogShape(coats[hedgehog.coat]));
    const l = this.lifeOf(hedgehog.bornAt);
    const walk = frame.walk;
    walk.stand(hedgehog.script, l, 0);
    walk.go(this.stroke, hedgehog.script, l, 0, this.reducedMotion);
    const { step } = walk.place;
    const m = walk.speed;
    frame.curl = this.reducedMotion ? 0 : this.ease(frame.curl, curlOf(walk.place), motion.curlEase);
    if (step.kind === 'roll') frame.rolled = (Math.abs(walk.place.d - step.from) * step.facing) / (motion.roll * hedgehog.size);
    else if (step.kind !== 'uncurl') frame.rolled = 0;
    frame.phase += (this.dt * m) / (motion.stride * hedgehog.size);
    const sniffing = step.kind === 'sniff';
    frame.twitch += this.dt * (sniffing ? 1.6 : 0.6);
    const snuffling = step.kind === 'snuffle';
    const reach = snuffling ? 1 : sniffing ? 0.35 + 0.3 * Math.sin(3 * l + hedgehog.phase) : 0.2;
    const bob = snuffling && !this.reducedMotion ? Math.abs(Math.sin(1.6 * frame.phase)) * motion.bob * hedgehog.size : 0;
    placeCreature(
      frame.shape,
      walk.at.x,
      walk.at.y - bob,
      step.facing,
      hedgehog.size * (0.6 + 0.4 * c),
      slopeTilt(walk.at.angle, 0.5, 0.35),
      c,
    );
    const curled = frame.curl;
    rig.soft.alpha = 1 - curled;
    rig.fan.visible = curled < 0.5;
    rig.ball.visible = curled >= 0.5;
    rig.ball.rotation = frame.rolled;
    const stride = clamp(m / 30);
    for (let i = 0; i < rig.feet.length; i++) rig.feet[i].x = feet[i] + Math.sin(frame.phase + (i % 2) * Math.PI) * stride * 0.3;
    rig.nose.position.set(1.5 + 0.18 * reach + 0.04 * Math.sin(9 * frame.twitch), -0.55 + 0.1 * reach);
    rig.eye.scale.y = !this.reducedMotion && cycle(l + hedgehog.phase, 4.4) < 0.15 ? 0.15 : 1;
  }
}
