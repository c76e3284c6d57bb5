import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, seededRandom, strokeLength, mixColour } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { steppedSeed } from '../kit/seeds';
import { cycle, meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, placeCreature, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { BandMesh } from '../kit/bandMesh';
import { stripIndices } from '../kit/movingMesh';
import { WavingLine } from '../kit/rigMesh';
import { oval } from './rig';
import { sideLeavesOf, SideLeafPieces, type LeafLook, type SideLeaf } from './sideLeaves';
import { lineThrough, TraceLayer } from './traces';

const reef = { most: 6, base: 1, per: 75, bodyStream: 104729, pairStream: 7919, pairOffset: 13 };
const horseModel = {
  anchorBase: 18,
  anchorStep: 150,
  anchorRandom: 30,
  anchorSecond: 30,
  sizeBase: 6.5,
  sizeRandom: 3,
  pressureBase: 0.8,
  pressureScale: 0.5,
  coats: 4,
  swayBase: 0.7,
  swayRandom: 0.35,
  bubbleBase: 6,
  bubbleRandom: 5,
  bornDelay: 140,
  appear: 700,
};
/** The body from the crown down to the start of the tail, in sizes, with its half-widths. */
const chain = {
  x: [0.12, 0.02, 0.4, 0.58, 0.52, 0.2, -0.35],
  y: [-4.25, -3.75, -3.1, -2.35, -1.55, -0.85, -0.25],
  halves: [0.3, 0.32, 0.55, 0.62, 0.52, 0.36, 0.28],
  bend: 0.22,
};
const tail = { points: 26, turns: 3.4 * Math.PI, radius: 0.95, shrink: 0.85, widest: 0.26, narrowest: 0.06 };
const bubbles = { each: 3, apart: 0.6, lasts: 2.8, rise: 5 };
const blades = { stream: 31249, from: 12, gap: 20, lengthBase: 9, lengthRandom: 8, grow: 40, lean: Math.PI / 2 - 0.35, sway: 0.25 };
const strand = { colour: 0x5f9f78, width: 2.6, alpha: 0.9, blade: 0x7ab890 };
const colours = { eye: 0x2a2a30, mark: 0x6a4a40 };
const coats: readonly (readonly [number, number])[] = [
  [0xf0a35e, 0xf6d28a],
  [0xe39ab6, 0xf6c7d6],
  [0x8fc4bc, 0xd6efe0],
  [0xe8c35e, 0xf4e3a2],
];

export interface Seahorse {
  readonly anchor: number;
  /** The other of its pair; null for a lone last one. */
  readonly partner: number | null;
  readonly side: 1 | -1;
  readonly size: number;
  readonly coat: number;
  readonly sway: number;
  readonly phase: number;
  readonly bubbleEvery: number;
  readonly bornAt: number;
}

export interface SeahorseReef {
  readonly horses: readonly Seahorse[];
  readonly blades: readonly SideLeaf[];
}

/** Seahorses in facing pairs along the strand, and its seagrass blades; null without points. */
export function seahorseReef(stroke: StrokeRecord): SeahorseReef | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const p = meanOf(stroke.points, 'pressure');
  const count = Math.min(reef.most, reef.base + Math.floor(L / reef.per));
  const m = horseModel;
  const horses = Array.from({ length: count }, (_, a): Seahorse => {
    const o = Math.floor(a / 2);
    const second = a % 2 === 1;
    const body = seededRandom(steppedSeed(stroke.seed, a, reef.bodyStream));
    const pair = seededRandom(steppedSeed(stroke.seed + reef.pairOffset, o, reef.pairStream));
    const [f, q, n, h] = [body(), body(), body(), body()];
    const [u, d] = [pair(), pair()];
    const anchor = Math.min(L, m.anchorBase + m.anchorStep * o + m.anchorRandom * f + (second ? m.anchorSecond : 0));
    const partner = second ? a - 1 : a + 1 < count ? a + 1 : null;
    return {
      anchor,
      partner,
      side: second ? -1 : 1,
      size: (m.sizeBase + m.sizeRandom * q) * (m.pressureBase + m.pressureScale * p),
      coat: Math.floor(m.coats * n),
      sway: m.swayBase + m.swayRandom * d,
      phase: 2 * Math.PI * u,
      bubbleEvery: m.bubbleBase + m.bubbleRandom * h,
      bornAt: pointAtDistance(stroke, anchor).time + m.bornDelay,
    };
  });
  return { horses, blades: sideLeavesOf(stroke, L, blades) };
}

/** Which way a seahorse faces: toward its partner when they stand more than 2 px apart, else by its side. */
export function facingOf(x: number, partnerX: number | null, side: 1 | -1): 1 | -1 {
  if (partnerX === null || Math.abs(partnerX - x) <= 2) return side;
  return partnerX > x ? 1 : -1;
}

const spinePoints = chain.x.length + tail.points;

/**
 * The body's centre line (flat x, y pairs) and half-widths (in sizes), bent sideways by `bend`:
 * the chain, then the curled tail; written into the arrays given (made when left out).
 */
export function seahorseSpine(
  bend: number,
  centre: number[] = new Array<number>(2 * spinePoints),
  halves: number[] = new Array<number>(spinePoints),
): { centre: number[]; halves: number[] } {
  for (let j = 0; j < chain.x.length; j++) {
    centre[2 * j + 1] = chain.y[j];
    halves[j] = chain.halves[j];
  }
  bendChain(bend, centre);
  const [sx, sy] = [chain.x[6], chain.y[6]];
  const [cx, cy] = [sx + tail.radius, sy];
  for (let i = 1; i <= tail.points; i++) {
    const turn = (tail.turns * i) / tail.points;
    const radius = tail.radius * (1 - (tail.shrink * turn) / tail.turns);
    const k = chain.x.length + i - 1;
    centre[2 * k] = cx + radius * Math.cos(Math.PI - turn);
    centre[2 * k + 1] = cy + radius * Math.sin(Math.PI - turn);
    halves[k] = tail.widest + ((tail.narrowest - tail.widest) * i) / tail.points;
  }
  return { centre, halves };
}

/** Bends the chain of a spine laid by `seahorseSpine` sideways by `bend`: only its x values move. */
function bendChain(bend: number, centre: number[]): void {
  for (let j = 0; j < chain.x.length; j++) centre[2 * j] = chain.x[j] + bend * bendShare(j);
}

/** How far chain point j moves as the chain bends by 1. */
const bendShare = (j: number) => (j < chain.x.length ? chain.bend * (1 - j / 6) ** 1.5 : 0);

/** The belly along the front of the chain's points 2 to 5, on the spine given. */
function bellyOf(centre: readonly number[], halves: readonly number[]): { centre: number[]; halves: number[] } {
  const belly = { centre: new Array<number>(8), halves: new Array<number>(4) };
  for (let i = 0; i < 4; i++) {
    belly.centre[2 * i] = centre[4 + 2 * i] + 0.22 * halves[2 + i];
    belly.centre[2 * i + 1] = centre[5 + 2 * i];
    belly.halves[i] = 0.4 * halves[2 + i];
  }
  return belly;
}

/** A band laid once along a straight-standing spine, its points bending aside by their shares of the rig's bend. */
function bendingBand(centre: readonly number[], halves: readonly number[], shares: readonly number[]): WavingLine {
  const n = halves.length;
  const band = new BandMesh(n, 0xffffff);
  band.lay(centre, halves);
  const waves = new Float32Array(6 * n);
  for (let i = 0; i < n; i++) ((waves[6 * i + 2] = shares[i]), (waves[6 * i + 5] = shares[i]));
  const line = new WavingLine(Float32Array.from(band.vertices), stripIndices(n), waves, 0xffffff);
  band.destroy();
  return line;
}

/** A seahorse drawn once in sizes, white where its coat colour drifts (tinted each frame). */
class SeahorseShape extends Container {
  readonly body: WavingLine;
  readonly belly: WavingLine;
  readonly fin: Graphics;
  /** The crown and snout, tinted with the coat, and the eye: a graphic holds no children. */
  readonly head = new Container();
  readonly marks: Graphics[];
  readonly bubbles: Graphics[];
  /** The spine as it stands unbent, and as it is bent this frame (reused from frame to frame). */
  readonly spine = seahorseSpine(0);
  private readonly standing = seahorseSpine(0);
  /** The tints last worked out, and the colour they were worked out from. */
  private tinted = -1;

  constructor() {
    super();
    this.fin = this.addChild(new Graphics().poly([0, -0.35, -0.55, -0.15, -0.6, 0.2, 0, 0.35]).fill(0xffffff));
    this.fin.alpha = 0.75;
    const { centre, halves } = this.standing;
    this.body = this.addChild(
      bendingBand(
        centre,
        halves,
        halves.map((_, j) => bendShare(j)),
      ),
    );
    const belly = bellyOf(centre, halves);
    this.belly = this.addChild(bendingBand(belly.centre, belly.halves, [2, 3, 4, 5].map(bendShare)));
    this.marks = [0, 1, 2].map(() => this.addChild(oval(0.08, 0.08, 0xffffff)));
    // The crown, the snout reaching forward and the eye, about the top of the chain.
    this.addChild(this.head).addChild(
      new Graphics()
        .poly([-0.25, -0.15, -0.15, -0.5, 0, -0.3, 0.1, -0.55, 0.2, -0.2])
        .fill(0xffffff)
        .roundRect(0.1, 0.12, 0.85, 0.2, 0.1)
        .fill(0xffffff),
    );
    this.head.addChild(oval(0.08, 0.08, colours.eye)).position.set(0.12, 0.05);
    this.bubbles = Array.from({ length: bubbles.each }, () => {
      const bubble = this.addChild(new Graphics().circle(0, 0, 0.22).stroke({ color: 0xffffff, width: 0.06 }));
      bubble.visible = false;
      return bubble;
    });
  }

  /** Tints the body, head, belly, fin and marks from the coat colour of the moment (worked out again only when it changes). */
  colourAs(colour: number): void {
    if (colour === this.tinted) return;
    this.tinted = colour;
    this.body.tint = colour;
    this.head.tint = colour;
    const pale = mixColour(colour, 0xffffff, 0.45);
    this.belly.tint = pale;
    this.fin.tint = pale;
    const mark = mixColour(colour, colours.mark, 0.35);
    for (const piece of this.marks) piece.tint = mark;
  }
}

/** Pairs of seahorses clinging face to face on a seagrass strand, swaying, with bubbles now and then. */
export class SeahorseView extends AnimalView {
  private readonly strandLayer = new Container();
  private readonly line = this.motionMesh();
  private readonly grass = new Container();
  private readonly horses = new Container({ label: 'creatures' });
  private readonly frames = new FrameRecords<SeahorseShape>(this.horses);
  private readonly strandLine = new TraceLayer(this.line, (g, revealed) =>
    lineThrough(g, this.stroke.points.slice(0, revealed), { color: strand.colour, width: strand.width, alpha: strand.alpha }),
  );
  private readonly blades = new SideLeafPieces(
    this.grass,
    () =>
      new Graphics()
        // A ribbon of seagrass bowing to one side toward its tip.
        .moveTo(0, -0.11)
        .quadraticCurveTo(0.5, -0.2, 1, -0.12)
        .quadraticCurveTo(0.55, 0, 0, 0.11)
        .fill(strand.blade),
    blades.lean,
  );
  private model: SeahorseReef | null = null;
  /** Where each seahorse clings, found when the stroke changes. */
  private places: { x: number; y: number }[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.strandLayer.addChild(this.line, this.grass);
    this.container.addChild(this.strandLayer, this.horses);
  }

  protected rebuild(): void {
    this.model = seahorseReef(this.stroke);
    this.places = this.model?.horses.map((horse) => pointAtDistance(this.stroke, horse.anchor)) ?? [];
    this.frames.grow(this.model?.horses.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.horses, horseModel.appear))) return;
    this.strandLine.draw(this.stroke, this.age, this.environments);
    const model = this.model;
    if (!model) return;
    this.placeBlades(model.blades);
    const places = this.places;
    for (let a = 0; a < model.horses.length; a++) {
      const horse = model.horses[a];
      const partnerX = horse.partner === null ? null : places[horse.partner].x;
      this.drawHorse(horse, places[a], facingOf(places[a].x, partnerX, horse.side), this.frames.all[a]);
    }
  }

  /** Blades show once the revealed strand passes them, lengthen over the next 40 px and sway with the world. */
  private placeBlades(grass: readonly SideLeaf[]): void {
    this.blades.place(this.stroke, this.age, grass, this.bladeLook);
  }

  private readonly bladeLook = (blade: SideLeaf, past: number, at: { x: number; y: number }, shown: LeafLook): void => {
    shown.length = (1 + 0.5 * this.wetAt(at.x, at.y)) * blade.length * (0.4 + 0.6 * clamp(past / blades.grow));
    shown.sway = this.reducedMotion ? 0 : Math.sin(1.1 * this.worldSeconds + blade.phase + 0.04 * blade.d) * blades.sway;
  };

  private drawHorse(horse: Seahorse, at: { x: number; y: number }, facing: 1 | -1, frame: CreatureFrame<SeahorseShape>): void {
    const g = this.grownOf(horse.bornAt, horseModel.appear);
    frame.shape.visible = g > 0;
    if (g <= 0) return;
    const rig = keptRig(frame, 0) ?? rigFor(frame, 0, () => new SeahorseShape());
    const l = this.lifeOf(horse.bornAt);
    const swing = Math.sin(0.9 * horse.sway * l + horse.phase);
    placeCreature(frame.shape, at.x, at.y, facing, horse.size * (0.55 + 0.45 * g), facing * swing * 0.1, g);
    const { centre, halves } = rig.spine;
    const bend = Math.sin(0.9 * horse.sway * l + horse.phase - 0.7);
    bendChain(bend, centre);
    // The bands bend in the rig; the pieces on them are placed on the bent spine.
    rig.body.bend = bend;
    rig.belly.bend = bend;
    const [a, b] = coats[horse.coat];
    const colour = mixColour(a, b, 0.5 + 0.5 * Math.sin(0.25 * l + horse.phase));
    rig.colourAs(colour);
    for (let i = 0; i < rig.marks.length; i++) rig.marks[i].position.set(centre[4 + 2 * i] - 0.2 * halves[2 + i], centre[5 + 2 * i]);
    rig.head.position.set(centre[0], centre[1]);
    rig.fin.position.set(centre[6] - 0.55 * halves[3], centre[7]);
    rig.fin.scale.x = 0.75 + 0.25 * Math.sin(17 * l + horse.phase);
    this.placeBubbles(rig, horse, l, centre[0] + 0.95, centre[1] + 0.22);
  }

  /** Three bubbles every `bubbleEvery` seconds, each rising five sizes from the snout over 2.8 s. */
  private placeBubbles(rig: SeahorseShape, horse: Seahorse, l: number, x: number, y: number): void {
    const since = cycle(l, horse.bubbleEvery);
    for (let i = 0; i < rig.bubbles.length; i++) {
      const bubble = rig.bubbles[i];
      const age = since - i * bubbles.apart;
      bubble.visible = !this.reducedMotion && age >= 0 && age < bubbles.lasts;
      if (!bubble.visible) continue;
      const u = age / bubbles.lasts;
      bubble.position.set(x + 0.3 * Math.sin(5 * age + i), y - bubbles.rise * u);
      bubble.scale.set(0.7 + 0.6 * u);
      bubble.alpha = 0.8 * (1 - u);
    }
  }
}
