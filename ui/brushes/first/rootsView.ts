import { resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layCapsule } from '../kit/capsules';
import { stillLook } from '../kit/drawnPieces';
import { grownKnots, layKnots, type Knot, type KnotLook, type LaidLine } from '../kit/knots';
import { ageClock, LivingView } from '../kit/livingView';
import { SettleGate } from '../kit/redrawGates';
import { allDoneAt, growth, meanOf, reachedCount } from '../kit/timing';

const mainModel = {
  widthBase: 2.6,
  widthPressure: 2,
  step: 6,
  taper: 0.55,
  least: 0.9,
};
const rootletModel = {
  turn: 0.8,
  downward: 0.14,
  step: 6,
  least: 0.35,
  hairChance: 0.6,
  hairTurn: 2.6,
  hairBase: 3,
  hairRandom: 4,
  forkAt: 3,
  forkChance: 0.55,
  forkTurnBase: 0.7,
  forkTurnRandom: 0.5,
  forkStepsLess: 3,
  forkStepsLeast: 3,
  forkWidth: 0.55,
  forkDelay: 140,
};
const tap = {
  below: 12,
  rootlets: 4,
  fan: 0.45,
  tilt: 0.3,
  stepsBase: 8,
  stepsRandom: 6,
  width: 0.8,
  bornDelay: 60,
  bornStep: 90,
  depth: 1,
};
const rootlets = {
  spacingBase: 18,
  spacingRandom: 14,
  turn: 1.5,
  stepsBase: 6,
  stepsRandom: 8,
  widthScale: 0.6,
  least: 0.8,
  bornDelay: 100,
  depth: 1,
};
const drawing = {
  mainLag: 30,
  growTime: 900,
  hairWiggle: 0.6,
  hairRate: 0.9,
};
const rootlet: KnotLook = { colour: 0x8a6d4b };
const main: KnotLook = { colour: 0x7a5d3f };
const hairLook = { colour: 0xb59a74, width: 0.5, alpha: 0.8 };

export interface Hair {
  readonly knot: number;
  readonly dx: number;
  readonly dy: number;
}

export interface Rootlet {
  readonly knots: readonly Knot[];
  readonly hairs: readonly Hair[];
  readonly bornAt: number;
}

export interface RootsModel {
  readonly main: readonly (Knot & { readonly time: number })[];
  readonly rootlets: readonly Rootlet[];
}

/** Grows a rootlet that bends downward (and its forks, listed before it) into `out`. */
function growRootlet(
  out: Rootlet[],
  r: () => number,
  x: number,
  y: number,
  angle: number,
  steps: number,
  width: number,
  bornAt: number,
  depth: number,
): void {
  const m = rootletModel;
  const knots: Knot[] = [{ x, y, width }];
  const hairs: Hair[] = [];
  let heading = angle;
  let at = { x, y };
  for (let k = 1; k <= steps; k++) {
    heading += m.turn * (r() - 0.5) + m.downward * (Math.PI / 2 - heading);
    at = { x: at.x + m.step * Math.cos(heading), y: at.y + m.step * Math.sin(heading) };
    knots.push({ ...at, width: Math.max(m.least, width * (1 - k / (steps + 1))) });
    if (k % 2 === 0 && r() < m.hairChance) {
      const direction = heading + m.hairTurn * (r() - 0.5);
      const length = m.hairBase + m.hairRandom * r();
      hairs.push({ knot: k, dx: Math.cos(direction) * length, dy: Math.sin(direction) * length });
    }
    if (k === m.forkAt && depth > 0 && r() < m.forkChance) {
      const side = r() < 0.5 ? -1 : 1;
      const turn = side * (m.forkTurnBase + m.forkTurnRandom * r());
      const forkSteps = Math.max(m.forkStepsLeast, steps - m.forkStepsLess);
      growRootlet(out, r, at.x, at.y, heading + turn, forkSteps, m.forkWidth * width, bornAt + m.forkDelay, depth - 1);
    }
  }
  out.push({ knots, hairs, bornAt });
}

export function rootsModelOf(stroke: StrokeRecord): RootsModel {
  const { points } = stroke;
  const r = seededRandom(stroke.seed);
  const b = mainModel.widthBase + mainModel.widthPressure * meanOf(points, 'pressure');
  const out: Rootlet[] = [];
  const length = strokeLength(stroke);
  const first = points[0];
  if (!first) return { main: [], rootlets: out };
  if (length < tap.below) {
    for (let k = 0; k < tap.rootlets; k++) {
      const angle = Math.PI / 2 + tap.fan * (k - (tap.rootlets - 1) / 2) + tap.tilt * (r() - 0.5);
      const steps = tap.stepsBase + Math.floor(tap.stepsRandom * r());
      growRootlet(out, r, first.x, first.y, angle, steps, tap.width * b, first.time + tap.bornDelay + tap.bornStep * k, tap.depth);
    }
    return { main: [{ x: first.x, y: first.y, width: b, time: first.time }], rootlets: out };
  }
  const samples = resampleStroke(stroke, () => mainModel.step);
  const mainRoot = samples.map((s) => ({
    x: s.x,
    y: s.y,
    width: Math.max(mainModel.least, b * (1 - (mainModel.taper * s.distance) / length)),
    time: s.time,
  }));
  let next = rootlets.spacingBase + rootlets.spacingRandom * r();
  samples.forEach((s, i) => {
    if (i === 0 || s.distance < next) return;
    const angle = Math.PI / 2 + rootlets.turn * (r() - 0.5);
    const steps = rootlets.stepsBase + Math.floor(rootlets.stepsRandom * r());
    growRootlet(
      out,
      r,
      s.x,
      s.y,
      angle,
      steps,
      Math.max(rootlets.least, rootlets.widthScale * b),
      s.time + rootlets.bornDelay,
      rootlets.depth,
    );
    next = s.distance + rootlets.spacingBase + rootlets.spacingRandom * r();
  });
  return { main: mainRoot, rootlets: out };
}

/**
 * A main root with rootlets turning downward, and root hairs, laid into one motion mesh, bottom
 * first: rootlets, hairs, main root. It is laid while anything grows and then left; the kit's
 * program wiggles the hairs' ends, which under reduced motion stand at their phase.
 */
export class RootsView extends LivingView {
  private readonly tangle = this.motionMesh();
  private readonly tangleGate = new SettleGate();
  private model: RootsModel = { main: [], rootlets: [] };
  private grownAt = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.tangle);
  }

  protected rebuild(): void {
    this.model = rootsModelOf(this.stroke);
    this.tangleGate.unsettle();
    this.grownAt = Math.max(
      allDoneAt(this.model.main, (knot) => knot.time + drawing.mainLag),
      allDoneAt(this.model.rootlets, (piece) => piece.bornAt + drawing.growTime),
    );
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    if (this.motionChanged) this.tangleGate.unsettle();
    if (!this.tangleGate.open) return;
    const grown = this.model.rootlets.map((piece) => growth(this.age, piece.bornAt, drawing.growTime));
    const mesh = this.tangle;
    mesh.begin();
    const lines: LaidLine[] = [];
    this.model.rootlets.forEach((piece, i) => {
      if (grown[i] > 0) lines.push({ knots: grownKnots(piece.knots, grown[i]), motion: stillLook });
    });
    layKnots(mesh, lines, rootlet);
    this.layHairs(grown);
    this.layMain(reachedCount(this.model.main, this.age, drawing.mainLag));
    mesh.end();
    if (this.age >= this.grownAt) this.tangleGate.settle();
  }

  private layHairs(grown: readonly number[]): void {
    const still = this.reducedMotion;
    this.model.rootlets.forEach((piece, p) => {
      if (grown[p] <= 0) return;
      // A hair shows once the rootlet has grown past its own knot, so none floats ahead of the tip.
      const reachedKnot = Math.floor(grown[p] * (piece.knots.length - 1));
      piece.hairs.forEach((hair, i) => {
        if (hair.knot > reachedKnot) return;
        const knot = piece.knots[hair.knot];
        // Standing still, a hair keeps the wiggle of its phase; else the program wiggles its end.
        const wiggle = still ? drawing.hairWiggle * Math.sin(i) : 0;
        const segment = { ax: knot.x, ay: knot.y, bx: knot.x + hair.dx + wiggle, by: knot.y + hair.dy, width: hairLook.width };
        const motion = { motion: 'sway', rate: drawing.hairRate, phase: i, move: [drawing.hairWiggle, 0], still: 1 } as const;
        layCapsule(this.tangle, segment, hairLook.colour, hairLook.alpha, motion, 0, 1);
      });
    });
  }

  private layMain(reachedMain: number): void {
    const reached = this.model.main.slice(0, reachedMain);
    const [only] = reached;
    if (reached.length === 1)
      layCapsule(this.tangle, { ax: only.x, ay: only.y, bx: only.x, by: only.y, width: only.width }, main.colour, 1, stillLook);
    else layKnots(this.tangle, [{ knots: reached, motion: stillLook }], main);
  }
}
