import type { Drawing } from '../kit/drawnPieces';
import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed, xorSeed } from '../kit/seeds';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { oval } from './rig';
import { TraceLayer } from './traces';

const parliament = { zone: 150, most: 4, stream: 7919, onePerchUpTo: 24 };
const owlModel = {
  perchesBase: 3,
  perchesRandom: 3,
  dwellBase: 3,
  dwellRandom: 5,
  glideBase: 1,
  glideRandom: 0.5,
  sizeBase: 11,
  sizeRandom: 4,
  pressureBase: 0.8,
  pressureScale: 0.5,
  coats: 3,
  blinkBase: 3,
  blinkRandom: 3,
  bornAt: 20,
  bornDelay: 150,
  appear: 500,
};
const flight = { arcBase: 14, arcShare: 0.12 };
const looking = { wetReach: 50, wetDiffers: 0.04, wetLook: 0.9, ease: 2.2, tilt: 0.28, tiltEase: 3, blinkFor: 0.14, leanMost: 0.2 };
const bough = { colour: 0x8a6f52, widthBase: 2.2, widthPressure: 2, alpha: 0.9 };
const twigs = { stream: 20973, from: 30, gap: 38, lengthBase: 7, lengthRandom: 9, leaf: 0x8fb273 };
const colours = { eye: 0xf2c04e, pupil: 0x2d2a28, beak: 0xd9894a };
const coats = [
  { body: 0x9a7b5c, wing: 0x7a5f45, belly: 0xefe0c4, mark: 0xb89a74 },
  { body: 0x9c9ba8, wing: 0x7b7a8c, belly: 0xece9ee, mark: 0xb6b5c4 },
  { body: 0xc19a62, wing: 0x9a7545, belly: 0xf5e6c0, mark: 0xd6b685 },
];

export interface Perch {
  /** Its distance along the stroke. */
  readonly d: number;
  /** Seconds the owl sits here. */
  readonly dwell: number;
}

export interface Owl {
  readonly perches: readonly Perch[];
  readonly glide: number;
  readonly size: number;
  readonly coat: number;
  readonly blinkEvery: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Twig {
  readonly d: number;
  readonly side: 1 | -1;
  /** Radians from upright. */
  readonly angle: number;
  readonly length: number;
}

export interface OwlParliament {
  readonly owls: readonly Owl[];
  readonly twigs: readonly Twig[];
}

/** An owl to each 150 px zone of the bough, with its perches there, and the bough's twigs; null without points. */
export function owlParliament(stroke: StrokeRecord): OwlParliament | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const p = meanOf(stroke.points, 'pressure');
  const m = owlModel;
  const owls = Array.from({ length: Math.min(parliament.most, 1 + Math.floor(L / parliament.zone)) }, (_, k): Owl => {
    const r = seededRandom(steppedSeed(stroke.seed, k, parliament.stream));
    const from = parliament.zone * k;
    const zone = Math.max(0, Math.min(L, from + parliament.zone) - from);
    const count = zone > parliament.onePerchUpTo ? m.perchesBase + Math.floor(m.perchesRandom * r()) : 1;
    const perches = Array.from({ length: count }, (_, j): Perch => {
      const d = from + (zone * (j + 0.2 + 0.6 * r())) / count;
      return { d, dwell: m.dwellBase + m.dwellRandom * r() };
    });
    return {
      perches,
      glide: m.glideBase + m.glideRandom * r(),
      size: (m.sizeBase + m.sizeRandom * r()) * (m.pressureBase + m.pressureScale * p),
      coat: Math.floor(m.coats * r()),
      blinkEvery: m.blinkBase + m.blinkRandom * r(),
      phase: 2 * Math.PI * r(),
      bornAt: pointAtDistance(stroke, Math.min(L, from + m.bornAt)).time + m.bornDelay,
    };
  });
  const r = seededRandom(xorSeed(stroke.seed, 1, twigs.stream));
  const twigList: Twig[] = [];
  for (let d = twigs.from; d <= L; d += twigs.gap) {
    const side = r() < 0.6 ? -1 : 1;
    twigList.push({ d, side, angle: 0.5 + 0.6 * r(), length: twigs.lengthBase + twigs.lengthRandom * r() });
  }
  return { owls, twigs: twigList };
}

/** Where an owl is in its round at life t: sitting at a perch, or gliding from one to the next (progress 0..1). */
export function owlPlace(owl: Owl, t: number): { from: number; to: number; glide: number | null } {
  const { perches } = owl;
  if (perches.length < 2) return { from: 0, to: 0, glide: null };
  const round = perches.reduce((sum, perch) => sum + perch.dwell + owl.glide, 0);
  let r = cycle(t, round);
  for (let j = 0; j < perches.length; j++) {
    const to = (j + 1) % perches.length;
    if (r < perches[j].dwell) return { from: j, to, glide: null };
    r -= perches[j].dwell;
    if (r < owl.glide) return { from: j, to, glide: r / owl.glide };
    r -= owl.glide;
  }
  return { from: 0, to: 1 % perches.length, glide: null };
}

/** An owl drawn once in sizes, seen from the front: body, marks, wings folded and spread, feet, and a head that turns. */
class OwlShape extends Container {
  readonly folded: Graphics;
  readonly spread: Graphics[];
  readonly feet: Graphics;
  readonly torso = new Container();
  readonly head = new Container();
  readonly face = new Container();
  readonly open: Container;
  readonly pupils: Graphics[];
  readonly closed: Graphics;

  constructor(coat: (typeof coats)[number]) {
    super();
    this.spread = [1, -1].map((side) => {
      const wing = new Graphics().poly([0, 0, side * 0.6, -0.55, side * 1.9, -0.35, side * 2.3, 0.1, side * 1.2, 0.35]).fill(coat.wing);
      wing.position.set(side * 0.5, -1.35);
      return this.addChild(wing);
    });
    this.addChild(this.torso);
    this.torso.addChild(oval(0.85, 1.05, coat.body)).position.set(0, -1);
    this.torso.addChild(oval(0.55, 0.78, coat.belly)).position.set(0, -0.85);
    const marks = new Graphics();
    for (let row = 0; row < 3; row++)
      for (let col = -1; col <= 1; col++) {
        const [x, y] = [0.28 * col, -1.25 + 0.3 * row];
        marks
          .moveTo(x - 0.09, y - 0.05)
          .lineTo(x, y + 0.04)
          .lineTo(x + 0.09, y - 0.05);
      }
    this.torso.addChild(marks.stroke({ color: coat.mark, width: 0.06 }));
    this.folded = this.torso.addChild(new Graphics().ellipse(-0.72, -1, 0.3, 0.8).ellipse(0.72, -1, 0.3, 0.8).fill(coat.wing));
    this.feet = this.addChild(new Graphics().ellipse(-0.25, 0.02, 0.16, 0.08).ellipse(0.25, 0.02, 0.16, 0.08).fill(colours.beak));
    this.addChild(this.head).position.set(0, -2.1);
    this.head.addChild(
      new Graphics()
        .poly([-0.75, -0.3, -0.62, -0.85, -0.35, -0.5])
        .poly([0.75, -0.3, 0.62, -0.85, 0.35, -0.5])
        .fill(coat.wing)
        .ellipse(0, 0, 0.88, 0.72)
        .fill(coat.body),
    );
    this.head.addChild(this.face);
    this.face.addChild(new Graphics().circle(-0.4, 0, 0.43).circle(0.4, 0, 0.43).fill(coat.belly));
    this.open = this.face.addChild(new Container());
    this.open.addChild(new Graphics().circle(-0.4, 0, 0.28).circle(0.4, 0, 0.28).fill(colours.eye));
    this.pupils = [-0.4, 0.4].map((x) => {
      const pupil = this.open.addChild(oval(0.14, 0.14, colours.pupil));
      pupil.position.set(x, 0);
      return pupil;
    });
    this.closed = this.face.addChild(
      new Graphics()
        .moveTo(-0.62, 0.02)
        .lineTo(-0.18, 0.02)
        .moveTo(0.18, 0.02)
        .lineTo(0.62, 0.02)
        .stroke({ color: colours.pupil, width: 0.08 }),
    );
    this.face.addChild(new Graphics().poly([-0.1, 0.15, 0.1, 0.15, 0, 0.42]).fill(colours.beak));
  }
}

interface OwlFrame {
  look: number;
  tilt: number;
}

/** Owls on a bough with twigs and leaves, sitting and looking about, gliding from perch to perch in their zones. */
export class OwlView extends AnimalView {
  private readonly boughLayer = new Graphics();
  private readonly owls = new Container({ label: 'creatures' });
  private readonly frames = new FrameRecords<OwlShape, OwlFrame>(this.owls, () => ({ look: 0, tilt: 0 }));
  private readonly bough = new TraceLayer(this.boughLayer, (g, revealed) => this.drawBough(g, revealed));
  private model: OwlParliament | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.boughLayer, this.owls);
    this.stillLayers.add(this.boughLayer);
  }

  protected rebuild(): void {
    this.model = owlParliament(this.stroke);
    this.frames.grow(this.model?.owls.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.owls, owlModel.appear))) return;
    this.bough.draw(this.stroke, this.age, this.environments);
    const model = this.model;
    if (model) for (let k = 0; k < model.owls.length; k++) this.drawOwl(model.owls[k], this.frames.all[k]);
  }

  /** The revealed points as a branch, and the twigs with their leaves the branch has reached. */
  private drawBough(g: Drawing, revealed: number): void {
    const points = this.stroke.points.slice(0, revealed);
    for (let i = 1; i < points.length; i++) {
      const [a, b] = [points[i - 1], points[i]];
      g.moveTo(a.x, a.y)
        .lineTo(b.x, b.y)
        .stroke({ color: bough.colour, width: bough.widthBase + bough.widthPressure * b.pressure, alpha: bough.alpha, cap: 'round' });
    }
    const reached = points.at(-1)?.distance ?? -1;
    for (const twig of this.model?.twigs ?? []) {
      if (twig.d > reached) break;
      const at = pointAtDistance(this.stroke, twig.d);
      const angle = -Math.PI / 2 + twig.side * twig.angle;
      const [tx, ty] = [at.x + twig.length * Math.cos(angle), at.y + twig.length * Math.sin(angle)];
      g.moveTo(at.x, at.y).lineTo(tx, ty).stroke({ color: bough.colour, width: 1.2, alpha: bough.alpha, cap: 'round' });
      const leaf: number[] = [];
      for (let i = 0; i < 12; i++) {
        const u = (2 * Math.PI * i) / 12;
        const [ex, ey] = [3.2 * Math.cos(u), 1.7 * Math.sin(u)];
        leaf.push(tx + ex * Math.cos(angle) - ey * Math.sin(angle), ty + ex * Math.sin(angle) + ey * Math.cos(angle));
      }
      g.poly(leaf).fill({ color: twigs.leaf, alpha: 0.8 });
    }
  }

  private drawOwl(owl: Owl, frame: CreatureFrame<OwlShape> & OwlFrame): void {
    const c = this.grownOf(owl.bornAt, owlModel.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, owl.coat) ?? rigFor(frame, owl.coat, () => new OwlShape(coats[owl.coat]));
    const l = this.lifeOf(owl.bornAt);
    const place = owlPlace(owl, l);
    const a = pointAtDistance(this.stroke, owl.perches[place.from].d);
    let [x, y, lean] = [a.x, a.y, clamp(0.25 * Math.atan(Math.tan(a.angle)), -looking.leanMost, looking.leanMost)];
    let lookTarget = 0.55 * Math.sin(0.7 * l + owl.phase) + 0.4 * Math.sin(0.29 * l + 2 * owl.phase);
    if (place.glide !== null) {
      const b = pointAtDistance(this.stroke, owl.perches[place.to].d);
      const u = smoothstep(place.glide);
      x = a.x + (b.x - a.x) * u;
      y = a.y + (b.y - a.y) * u - Math.sin(Math.PI * place.glide) * (flight.arcBase + flight.arcShare * Math.abs(b.x - a.x));
      [lean, lookTarget] = [0, 0];
      const beat = 0.45 + 0.5 * Math.sin(9 * l);
      rig.spread[0].rotation = -beat;
      rig.spread[1].rotation = beat;
    } else if (this.surroundings) {
      const wetter = this.wetAt(x + looking.wetReach, y) - this.wetAt(x - looking.wetReach, y);
      if (Math.abs(wetter) > looking.wetDiffers) lookTarget = Math.sign(wetter) * looking.wetLook;
    }
    const gliding = place.glide !== null;
    for (const wing of rig.spread) wing.visible = gliding;
    rig.folded.visible = !gliding;
    rig.feet.visible = !gliding;
    frame.look = this.ease(frame.look, lookTarget, looking.ease, true);
    const tiltTarget = Math.sin(0.43 * l + 3 * owl.phase) > 0.75 ? looking.tilt * Math.sign(Math.sin(5 * owl.phase)) : 0;
    frame.tilt = this.ease(frame.tilt, tiltTarget, looking.tiltEase, true);
    const t = owl.size * (0.6 + 0.4 * c);
    frame.shape.position.set(x, y);
    frame.shape.scale.set(t);
    frame.shape.rotation = lean;
    frame.shape.alpha = c;
    rig.torso.scale.y = 1 + 0.018 * Math.sin(1.6 * l + owl.phase);
    rig.head.rotation = frame.tilt;
    rig.face.x = 0.22 * frame.look;
    for (let i = 0; i < rig.pupils.length; i++) rig.pupils[i].x = (i === 0 ? -0.4 : 0.4) + 0.1 * frame.look;
    const blinking = cycle(l + owl.phase, owl.blinkEvery) < looking.blinkFor;
    rig.open.visible = !blinking;
    rig.closed.visible = blinking;
  }
}
