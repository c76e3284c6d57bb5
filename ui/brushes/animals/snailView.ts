import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed } from '../kit/seeds';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { BandMesh } from '../kit/bandMesh';
import { stripIndices } from '../kit/movingMesh';
import { RigMesh, WavingLine } from '../kit/rigMesh';
import { StrokeCursor } from './strokeCursor';
import { oval } from './rig';
import { lineThrough, TraceLayer } from './traces';

const garden = { most: 3, per: 170, stream: 86028121, startStep: 170, startBase: 6 };
const snailModel = {
  paceBase: 8,
  paceRandom: 5,
  sizeBase: 7.5,
  sizeRandom: 3,
  pressureBase: 0.85,
  pressureScale: 0.4,
  shells: 3,
  turnsBase: 2.4,
  turnsRandom: 0.8,
  hideBase: 16,
  hideRandom: 10,
  hideForBase: 3,
  hideForRandom: 2.5,
  bornDelay: 140,
  bornStep: 60,
  appear: 700,
};
const crawl = { pause: 1.4, rippleRate: 3.4, rippleOver: 0.5 };
const hiding = { withdraw: 0.7, wet: 1.6, least: 0.15, dry: 1.2, pullIn: 0.78 };
const trail = { colour: 0xdbe9ef, width: 3.4, alpha: 0.5 };
const fresh = { back: 110, samples: 23, half: 0.9, alpha: 0.55, glints: 4 };
/** The fresh trail narrows back from the snail. */
const freshHalves = Array.from({ length: fresh.samples }, (_, i) => fresh.half * (1 - i / fresh.samples));
/** The ripple running along the foot: nine points of one half-width. */
const footRipple = { points: 9, halves: new Array<number>(9).fill(0.04) };
/** The body's outline in sizes, tail to head, along +x. */
const body = [
  -2.7, 0, -2.1, -0.25, -1.4, -0.5, -0.6, -0.62, 0.3, -0.62, 1, -0.7, 1.55, -1, 1.9, -1.35, 2.2, -1.35, 2.4, -1.1, 2.45, -0.6, 2.3, -0.15,
  2, 0,
];
const colours = { edge: 0xa28f6c, eye: 0x2b2826 };
const shells = [
  { shell: 0xc79a62, swirl: 0x8f6a3e, shine: 0xe8c796, body: 0xdcc79a },
  { shell: 0xb9808f, swirl: 0x7e4f60, shine: 0xe2b4bf, body: 0xcbbfae },
  { shell: 0xa3a76a, swirl: 0x6a6e3c, shine: 0xd0d3a0, body: 0xd0d1a4 },
];

export interface Snail {
  readonly start: number;
  readonly direction: 1 | -1;
  readonly pace: number;
  readonly size: number;
  readonly shell: number;
  readonly turns: number;
  readonly hideEvery: number;
  readonly hideFor: number;
  readonly phase: number;
  readonly bornAt: number;
}

/** Up to three snails, each from its own stream, starting 170 px apart; empty without points. */
export function snailsOf(stroke: StrokeRecord): Snail[] {
  if (stroke.points.length === 0) return [];
  const L = strokeLength(stroke);
  const p = meanOf(stroke.points, 'pressure');
  const m = snailModel;
  return Array.from({ length: Math.min(garden.most, 1 + Math.floor(L / garden.per)) }, (_, k): Snail => {
    const r = seededRandom(steppedSeed(stroke.seed, k, garden.stream));
    const [o, s, c, l, u, d, f, q] = Array.from({ length: 8 }, r);
    const start = Math.min(L, garden.startStep * k + garden.startBase);
    return {
      start,
      direction: k % 2 === 0 || q < 0.5 ? 1 : -1,
      pace: m.paceBase + m.paceRandom * o,
      size: (m.sizeBase + m.sizeRandom * s) * (m.pressureBase + m.pressureScale * p),
      shell: Math.floor(m.shells * c),
      turns: m.turnsBase + m.turnsRandom * l,
      hideEvery: m.hideBase + m.hideRandom * u,
      hideFor: m.hideForBase + m.hideForRandom * d,
      phase: 2 * Math.PI * f,
      bornAt: pointAtDistance(stroke, start).time + m.bornDelay + m.bornStep * k,
    };
  });
}

/** How far a snail is in its shell (0..1) at life l: it withdraws, stays in longer on dry ground, and comes out. */
export function hiddenOf(snail: Snail, l: number, moisture: number): number {
  const dryness = 1 - clamp(hiding.wet * moisture);
  const stay = snail.hideFor * (hiding.least + hiding.dry * dryness);
  const i = cycle(l + 3 * snail.phase, snail.hideEvery);
  if (i < hiding.withdraw) return i / hiding.withdraw;
  if (i < hiding.withdraw + stay) return 1;
  if (i < 2 * hiding.withdraw + stay) return 1 - (i - hiding.withdraw - stay) / hiding.withdraw;
  return 0;
}

/** A snail's place, kept from frame to frame: the one animal whose crawl is integrated over the frame time. */
export interface SnailPlace {
  d: number;
  direction: 1 | -1;
  /** Seconds of pause left after turning at an end. */
  turning: number;
  ripple: number;
  seeded: boolean;
}

/** Moves a snail's place on by `step` px (already scaled by the frame time); at an end it stops, turns round and pauses. */
export function crawlOn(place: SnailPlace, step: number, length: number, dt: number): void {
  if (place.turning > 0) {
    // Counted down by frame times; what rounding leaves over is no pause.
    place.turning = place.turning - dt > 1e-9 ? place.turning - dt : 0;
    return;
  }
  const d = place.d + place.direction * step;
  if (d <= 0 || d >= length) {
    place.d = clamp(d, 0, length);
    place.direction = place.direction === 1 ? -1 : 1;
    place.turning = crawl.pause;
    return;
  }
  place.d = d;
}

/**
 * The ripple along the foot's top, laid once on its rest line and waving across it on the rig's
 * clock (its crawl's ripple phase): laid turned a quarter, so that its wave runs along y.
 */
function footRippleLine(): Container {
  const n = footRipple.points;
  const vertices = new Float32Array(4 * n);
  const waves = new Float32Array(6 * n);
  for (let i = 0; i < n; i++) {
    const x = -2.4 + (3.8 * i) / (n - 1);
    const y = -0.55 - (x > 1 ? 0.35 * (x - 1) : 0);
    const w = footRipple.halves[i];
    // Turned a quarter: the line's u is the foot's y, its v the foot's -x.
    vertices.set([y + w, -x, y - w, -x], 4 * i);
    waves.set([-2 * x, -0.08, 0, -2 * x, -0.08, 0], 6 * i);
  }
  const turned = new Container({ rotation: Math.PI / 2 });
  turned.addChild(new WavingLine(vertices, stripIndices(n), waves, colours.edge, 0.5)).gain = 1;
  return turned;
}

/** A snail drawn once in sizes facing +x: a body that pulls in, a ripple along its top, a spiral shell and eye stalks. */
class SnailShape extends Container {
  readonly foot = new Container();
  readonly stalks: Container[];

  constructor(look: (typeof shells)[number], turns: number) {
    super();
    this.addChild(this.foot);
    this.foot.addChild(new Graphics().poly(body).fill(look.body).stroke({ color: colours.edge, width: 0.08 }));
    this.foot.addChild(footRippleLine());
    this.stalks = [0.05, -0.1].map((lean) => {
      const stalk = this.foot.addChild(new Container());
      stalk.position.set(2.15, -1.3);
      stalk.rotation = lean;
      stalk.addChild(new Graphics().moveTo(0, 0).lineTo(0.15, -1).stroke({ color: look.body, width: 0.14 }));
      stalk.addChild(oval(0.12, 0.12, colours.eye)).position.set(0.15, -1);
      return stalk;
    });
    const shell = this.addChild(new Graphics().circle(0, 0, 1.35).fill(look.shell).stroke({ color: look.swirl, width: 0.08 }));
    shell.position.set(-0.45, -1.3);
    const segments = Math.ceil(turns * 26);
    shell.moveTo(0, 0);
    for (let i = 1; i <= segments; i++) {
      const a = (2 * Math.PI * turns * i) / segments;
      const radius = (1.2 * i) / segments;
      shell.lineTo(radius * Math.cos(a), radius * Math.sin(a));
    }
    shell.stroke({ color: look.swirl, width: 0.1 });
    shell.ellipse(-0.45, -0.65, 0.35, 0.18).fill({ color: look.shine, alpha: 0.8 });
  }
}

/** A snail's frame record: its place, and its fresh wet line with glints once it is half grown. */
type SnailFrame = SnailPlace & { wet: BandMesh | null; glints: Container[]; readonly on: StrokeCursor; readonly trail: StrokeCursor };

/** Snails crawling to and fro on a slime trail, faster on wet ground, hiding in their shells now and then. */
export class SnailView extends AnimalView {
  private readonly trailLayer = this.motionMesh();
  private readonly glintLayer = new Container();
  private readonly snails = new Container({ label: 'creatures' });
  private readonly frames = new FrameRecords<SnailShape, SnailFrame>(this.snails, () => ({
    d: 0,
    direction: 1,
    turning: 0,
    ripple: 0,
    seeded: false,
    wet: null,
    glints: [],
    on: new StrokeCursor(),
    trail: new StrokeCursor(),
  }));
  private readonly slime = new TraceLayer(this.trailLayer, (g, revealed) =>
    lineThrough(g, this.stroke.points.slice(0, revealed), { color: trail.colour, width: trail.width, alpha: trail.alpha }),
  );
  private model: Snail[] = [];
  private length = 0;
  /** The fresh trail's centre, laid anew each frame. */
  private readonly freshCentre = new Array<number>(2 * fresh.samples).fill(0);

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.trailLayer, this.glintLayer, this.snails);
  }

  protected rebuild(): void {
    this.model = snailsOf(this.stroke);
    this.length = strokeLength(this.stroke);
    this.frames.grow(this.model.length);
    for (const frame of this.frames.all.slice(this.model.length)) this.hideTrail(frame);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model, snailModel.appear))) return;
    this.slime.draw(this.stroke, this.age, this.environments);
    for (let k = 0; k < this.model.length; k++) this.drawSnail(this.model[k], this.frames.all[k]);
  }

  private hideTrail(frame: { wet: BandMesh | null; glints: Container[] }): void {
    if (frame.wet) frame.wet.visible = false;
    for (const glint of frame.glints) glint.visible = false;
  }

  private drawSnail(snail: Snail, frame: CreatureFrame<SnailShape> & SnailFrame): void {
    const g = this.grownOf(snail.bornAt, snailModel.appear);
    frame.shape.visible = g > 0;
    if (g <= 0.5) this.hideTrail(frame);
    if (g <= 0) return;
    const look = snail.shell + 3 * Math.round(snail.turns * 1000);
    const rig = keptRig(frame, look) ?? rigFor(frame, look, () => new SnailShape(shells[snail.shell], snail.turns));
    if (!frame.seeded) [frame.d, frame.direction, frame.seeded] = [snail.start, snail.direction, true];
    frame.d = clamp(frame.d, 0, this.length);
    const l = this.lifeOf(snail.bornAt);
    const here = frame.on.at(this.stroke, frame.d);
    const wet = this.wetAt(here.x, here.y);
    const hidden = hiddenOf(snail, l, wet);
    let speed = 0;
    if (!this.reducedMotion && this.length > 0) {
      speed = frame.turning > 0 ? 0 : snail.pace * (0.5 + 0.9 * here.speed) * (0.45 + 0.75 * clamp(1.5 * wet)) * (1 - hidden);
      crawlOn(frame, speed * this.dt, this.length, this.dt);
      if (speed > crawl.rippleOver) frame.ripple += crawl.rippleRate * this.dt;
    }
    const at = frame.on.at(this.stroke, frame.d);
    const z = snail.size * (0.6 + 0.4 * g) * 0.5;
    frame.shape.position.set(at.x, at.y);
    frame.shape.scale.set(frame.direction * z, z);
    frame.shape.rotation = clamp(Math.atan(Math.tan(at.angle)), -0.9, 0.9);
    frame.shape.alpha = g;
    rig.foot.scale.x = 1 - hiding.pullIn * hidden;
    for (const stalk of rig.stalks) stalk.scale.y = Math.max(0.05, (1.45 - 1.25 * hidden) / 1.45);
    frame.drawn?.clock(frame.ripple % (2 * Math.PI));
    if (g > 0.5) this.freshTrail(frame, snail, g);
  }

  /** A wet line running 110 px back from the snail along its path, with four glints twinkling on it. */
  private freshTrail(frame: CreatureFrame<SnailShape> & SnailFrame, snail: Snail, g: number): void {
    if (!frame.wet) {
      // The wet line and its glints are posed off the stage and drawn as one rig mesh.
      const pieces = new Container();
      frame.wet = pieces.addChild(new BandMesh(fresh.samples, 0xffffff, fresh.alpha));
      frame.glints = Array.from({ length: fresh.glints }, () => pieces.addChild(oval(1, 1, 0xffffff)));
      this.glintLayer.addChild(new RigMesh(pieces));
    }
    const centre = this.freshCentre;
    for (let i = 0; i < fresh.samples; i++) {
      const at = frame.trail.at(this.stroke, clamp(frame.d - (frame.direction * fresh.back * i) / (fresh.samples - 1), 0, this.length));
      centre[2 * i] = at.x;
      centre[2 * i + 1] = at.y;
    }
    frame.wet.visible = true;
    frame.wet.alpha = fresh.alpha * g;
    frame.wet.lay(centre, freshHalves);
    for (let j = 0; j < frame.glints.length; j++) {
      const glint = frame.glints[j];
      const i = Math.min(fresh.samples - 1, 3 + 5 * j);
      const twinkle = this.reducedMotion ? 0.5 : 0.5 + 0.5 * Math.sin(3 * this.worldSeconds + 1.7 * j + snail.phase);
      glint.visible = true;
      glint.position.set(centre[2 * i], centre[2 * i + 1]);
      glint.scale.set(0.5 + 0.5 * twinkle);
      glint.alpha = 0.4 + 0.5 * twinkle;
    }
  }
}
