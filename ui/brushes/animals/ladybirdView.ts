import { Container, Graphics } from 'pixi.js';
import { clamp, pointAtDistance, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { placeInto, type BehaviourScript, type ScriptPlaceRecord } from './behaviourScript';
import { StrokeCursor } from './strokeCursor';
import { lonersOf, type LonerRule } from './loners';
import { oval } from './rig';
import { sideLeavesOf, SideLeafPieces, type LeafLook, type SideLeaf } from './sideLeaves';
import { printsAlong, TraceLayer } from './traces';

const ladyRule: LonerRule = {
  most: 3,
  base: 1,
  per: 130,
  stream: 49979687,
  gait: { base: 9, speed: 16, minimumStep: 8 },
  short: 30,
  startBase: 14,
  startStep: 130,
  startRandom: 30,
  sizeBase: 5.5,
  sizeRandom: 2,
  pressureBase: 0.85,
  pressureScale: 0.4,
  coats: 3,
  bornDelay: 120,
};
const appear = 500;
const flying = { least: 40, base: 0.7, per: 260, homeFlyOver: 90, arcBase: 10, arcShare: 0.12, grow: 0.12, spread: 0.95, open: 0.8 };
const leafRow = { stream: 7853, from: 24, gap: 38, lengthBase: 10, lengthRandom: 8, grow: 40, lean: 1.05, sway: 0.12 };
const stalk = { colour: 0x7bb26b, widthBase: 3, widthPressure: 3, alpha: 0.92, highlight: 0xb4d89a, leaf: 0x8cc07a };
const dew = { gap: 30, from: 16 - 30, offset: 0, ahead: 4, least: 0.15 };
const colours = { spot: 0x2b2826, shadow: 0x2a3a22, wing: 0xe6e8f0, dark: 0x2b2826 };
const shells = [0xe0483c, 0xee7a34, 0xc23a48];
/** Spots in sizes (across from the midline, along from the middle, radius): ceil(n / 2) on the right, floor(n / 2) on the left. */
const spotTable = [
  [0.45, 0.15, 0.2],
  [0.5, -0.45, 0.17],
  [0.15, -0.65, 0.15],
  [0.55, 0.55, 0.14],
  [0.18, 0.45, 0.13],
  [0.3, -0.1, 0.14],
  [0.1, -0.15, 0.12],
];

export interface Ladybird {
  readonly script: BehaviourScript;
  readonly size: number;
  readonly spots: number;
  readonly coat: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface LadybirdGarden {
  readonly ladies: readonly Ladybird[];
  readonly leaves: readonly SideLeaf[];
}

/** Ladybirds that walk, rest and fly along the stalk on scripts of their own, and the stalk's leaves; null without points. */
export function ladybirdGarden(stroke: StrokeRecord): LadybirdGarden | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const loners = lonersOf(
    stroke,
    ladyRule,
    (b, r, length, s0) => {
      for (let i = 0; i < 8; i++) {
        const [e, n] = [r(), r()];
        if (e < 0.45) b.move('walk', b.pos + (r() < 0.5 ? -1 : 1) * (25 + 45 * n));
        else if (e < 0.8) b.stay('rest', 1 + 2.2 * n);
        else if (Math.abs(n * length - b.pos) > flying.least)
          b.move('fly', n * length, flying.base + Math.abs(n * length - b.pos) / flying.per);
      }
      const away = Math.abs(s0 - b.pos);
      if (away > flying.homeFlyOver) b.move('fly', s0, flying.base + away / flying.per);
      else if (away > ladyRule.gait.minimumStep) b.move('walk', s0);
      b.stay('rest', 1 + 1.5 * r());
    },
    (b, r) => b.stay('rest', 3 + 2 * r()),
  );
  const ladies = loners.map(({ script, size, bornAt, draws }) => ({
    script,
    size,
    spots: 2 + Math.floor(6 * draws[1]),
    coat: Math.floor(3 * draws[2]),
    phase: 2 * Math.PI * draws[3],
    bornAt,
  }));
  return { ladies, leaves: sideLeavesOf(stroke, L, leafRow) };
}

/** How far a flight has gone: its arc, growth and how far the elytra open (0..0.8) at progress u. */
export function flightOf(u: number): Flight {
  return flightInto(u, { lift: 0, grow: 1, open: 0 });
}

interface Flight {
  lift: number;
  grow: number;
  open: number;
}

/** `flightOf` written into `out`. */
function flightInto(u: number, out: Flight): Flight {
  out.lift = Math.sin(Math.PI * u);
  out.grow = 1 + flying.grow * Math.sin(Math.PI * u);
  out.open = clamp(Math.min(6 * u, 6 * (1 - u))) * flying.open;
  return out;
}

/** A ladybird on the stalk: not lifted, at its size, elytra closed. */
const grounded: Readonly<Flight> = { lift: 0, grow: 1, open: 0 };

/** A ladybird drawn once from above, heading along +x: legs, flight wings, elytra that lift apart, head and antennae. */
class LadybirdShape extends Container {
  readonly legs: Graphics[];
  readonly wings: Graphics;
  readonly elytra: Container[];
  readonly antennae: Graphics[];

  constructor(shell: number, spots: number) {
    super();
    this.legs = [-0.45, 0, 0.45].flatMap((x) =>
      [1, -1].map((side) => {
        const leg = this.addChild(
          new Graphics()
            .moveTo(0, 0)
            .lineTo(0.1, side * 0.55)
            .stroke({ color: colours.dark, width: 0.1 }),
        );
        leg.position.set(x, side * 0.5);
        return leg;
      }),
    );
    this.wings = this.addChild(
      new Graphics().ellipse(-0.5, 0.55, 0.8, 0.35).ellipse(-0.5, -0.55, 0.8, 0.35).fill({ color: colours.wing, alpha: 0.7 }),
    );
    this.addChild(oval(0.3, 0.38, colours.dark)).position.set(0.72, 0);
    this.antennae = [1, -1].map((side) => {
      const a = this.addChild(
        new Graphics()
          .moveTo(0, 0)
          .lineTo(0.35, side * 0.2)
          .stroke({ color: colours.dark, width: 0.06 }),
      );
      a.position.set(0.95, side * 0.12);
      return a;
    });
    this.elytra = [1, -1].map((side) => {
      const half = new Container();
      half.position.set(0.55, 0);
      const g = half.addChild(new Graphics());
      // A half disc behind the hinge at the front of the shell.
      const outline: number[] = [0, 0];
      for (let i = 0; i <= 12; i++) {
        const a = (Math.PI * i) / 12;
        outline.push(-0.62 - 0.62 * Math.cos(a), side * 0.72 * Math.sin(a));
      }
      g.poly(outline).fill(shell).stroke({ color: colours.dark, width: 0.05 });
      const count = side === 1 ? Math.ceil(spots / 2) : Math.floor(spots / 2);
      for (const [across, along, radius] of spotTable.slice(0, count)) g.circle(-0.62 - along * 0.6, side * across, radius);
      if (count > 0) g.fill(colours.spot);
      this.addChild(half);
      return half;
    });
  }
}

interface LadyFrame {
  heading: number;
  /** Where it is on its script and on the stroke this frame. */
  readonly place: ScriptPlaceRecord;
  readonly on: StrokeCursor;
}

/** Ladybirds walking, resting and flying along a green stalk with leaves, and dew on wet ground. */
export class LadybirdView extends AnimalView {
  private readonly stalkLayer = new Container();
  private readonly stem = new Graphics();
  private readonly leafLayer = new Container();
  private readonly dewLayer = new Graphics();
  private readonly ladies = new Container({ label: 'creatures' });
  private readonly frames = new FrameRecords<LadybirdShape, LadyFrame>(this.ladies, () => ({
    heading: 0,
    place: { step: { kind: '', from: 0, to: 0, dur: 0, facing: 1 }, index: 0, u: 0, d: 0 },
    on: new StrokeCursor(),
  }));
  private readonly shadows: Graphics[] = [];
  private readonly flight: Flight = { lift: 0, grow: 1, open: 0 };
  private readonly stalk = new TraceLayer(this.stem, (g, revealed) => {
    const points = this.stroke.points.slice(0, revealed);
    for (let i = 1; i < points.length; i++) {
      const [a, b] = [points[i - 1], points[i]];
      g.moveTo(a.x, a.y)
        .lineTo(b.x, b.y)
        .stroke({ color: stalk.colour, width: stalk.widthBase + stalk.widthPressure * b.pressure, alpha: stalk.alpha, cap: 'round' });
    }
    if (points.length < 2) return;
    g.moveTo(points[0].x, points[0].y - 0.8);
    for (const point of points.slice(1)) g.lineTo(point.x, point.y - 0.8);
    g.stroke({ color: stalk.highlight, width: 1, alpha: 0.8, cap: 'round', join: 'round' });
  });
  private readonly dew = new TraceLayer(this.dewLayer, (g, revealed) => {
    for (const at of printsAlong(this.stroke, revealed, dew)) {
      const wet = this.wetAt(at.x, at.y);
      if (wet < dew.least) continue;
      g.circle(at.x, at.y - 2, 1 + 1.3 * wet).fill({ color: 0xffffff, alpha: 0.35 + 0.4 * wet });
      g.circle(at.x - 0.4, at.y - 2.5, 0.4).fill({ color: 0xffffff, alpha: 0.9 });
    }
  });
  private readonly leaves = new SideLeafPieces(
    this.leafLayer,
    () => new Graphics().moveTo(0, 0).quadraticCurveTo(0.5, -0.3, 1, 0).quadraticCurveTo(0.5, 0.3, 0, 0).fill(stalk.leaf),
    leafRow.lean,
  );
  private model: LadybirdGarden | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.stalkLayer.addChild(this.leafLayer, this.stem);
    this.container.addChild(this.stalkLayer, this.dewLayer, this.ladies);
    this.stillLayers.add(this.stem);
    this.stillLayers.add(this.dewLayer);
  }

  protected rebuild(): void {
    this.model = ladybirdGarden(this.stroke);
    const count = this.model?.ladies.length ?? 0;
    this.frames.grow(count);
    for (const shadow of this.shadows.slice(count)) shadow.visible = false;
  }

  protected draw(): void {
    if (this.standsPosed(lastGrownAt(this.model?.ladies, appear))) return;
    this.stalk.draw(this.stroke, this.age, this.environments);
    this.dew.draw(this.stroke, this.age, this.environments);
    const model = this.model;
    if (!model) return;
    this.leaves.place(this.stroke, this.age, model.leaves, this.leafLook);
    for (let k = 0; k < model.ladies.length; k++) this.drawLady(model.ladies[k], k, this.frames.all[k]);
  }

  private readonly leafLook = (leaf: SideLeaf, past: number, _at: unknown, shown: LeafLook): void => {
    shown.length = leaf.length * clamp(past / leafRow.grow);
    shown.sway = this.reducedMotion ? 0 : Math.sin(1.2 * this.worldSeconds + leaf.phase) * leafRow.sway;
  };

  private drawLady(lady: Ladybird, k: number, frame: CreatureFrame<LadybirdShape> & LadyFrame): void {
    const g = this.grownOf(lady.bornAt, appear);
    while (this.shadows.length <= k) {
      const shadow = this.stalkLayer.addChild(oval(1, 0.7, colours.shadow, 0.25));
      shadow.visible = false;
      this.shadows.push(shadow);
    }
    const shadow = this.shadows[k];
    frame.shape.visible = g > 0;
    if (g <= 0) {
      shadow.visible = false;
      return;
    }
    const look = lady.coat * 10 + lady.spots;
    const rig = keptRig(frame, look) ?? rigFor(frame, look, () => new LadybirdShape(shells[lady.coat], lady.spots));
    const l = this.lifeOf(lady.bornAt);
    const place = frame.place;
    placeInto(lady.script, l, 0, place);
    const { step } = place;
    const flight = step.kind === 'fly';
    const u = flight ? smoothstep(place.u) : place.u;
    const d = step.from + (step.to - step.from) * u;
    const at = frame.on.at(this.stroke, d);
    // The heading is the stroke's direction, turned round toward the start; it holds while resting.
    frame.heading = at.angle + (step.facing < 0 ? Math.PI : 0);
    const { lift, grow, open } = flight ? flightInto(place.u, this.flight) : grounded;
    const z = lady.size * (0.6 + 0.4 * g);
    const arc = lift * (flying.arcBase + flying.arcShare * Math.abs(step.to - step.from));
    frame.shape.position.set(at.x, at.y - arc);
    frame.shape.rotation = frame.heading;
    frame.shape.scale.set(z * grow);
    frame.shape.alpha = g;
    rig.elytra[0].rotation = open * flying.spread;
    rig.elytra[1].rotation = -open * flying.spread;
    rig.wings.visible = open > 0;
    const walking = step.kind === 'walk' && !this.reducedMotion;
    if (walking && open === 0) frame.phase += 12 * this.dt;
    for (let i = 0; i < rig.legs.length; i++)
      rig.legs[i].rotation = open > 0 ? 0 : 0.35 * Math.sin(frame.phase + (i % 2 === 0 ? 0 : Math.PI) + i);
    const wiggle = Math.sin(l * (step.kind === 'rest' ? 9 : 4) + lady.phase) * 0.25;
    for (let i = 0; i < rig.antennae.length; i++) rig.antennae[i].rotation = (i === 0 ? 1 : -1) * wiggle;
    shadow.visible = flight;
    if (!flight) return;
    shadow.position.set(at.x, at.y);
    shadow.rotation = frame.heading;
    shadow.scale.set(z * (1 - 0.3 * lift));
    shadow.alpha = 0.25 * g;
  }
}
