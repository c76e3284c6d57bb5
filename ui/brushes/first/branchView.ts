import { resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { stillLook } from '../kit/drawnPieces';
import { grownKnots, grownWeights, layKnots, type Knot, type KnotLook, type LaidLine } from '../kit/knots';
import { ageClock, LivingView } from '../kit/livingView';
import { SettleGate } from '../kit/redrawGates';
import { allDoneAt, growth, meanOf, reachedCount } from '../kit/timing';

const limbModel = {
  widthBase: 3,
  widthPressure: 2.4,
  step: 6,
  taper: 0.72,
  least: 0.9,
};
const twigModel = {
  segmentsDeep: 4,
  segmentsShallow: 3,
  turn: 0.55,
  forkAt: 2,
  forkChance: 0.55,
  forkTurnBase: 0.6,
  forkTurnRandom: 0.4,
  forkLength: 0.45,
  forkWidth: 0.5,
  forkDelay: 160,
  swayBase: 1,
  swayRandom: 2.5,
};
const tap = {
  below: 12,
  lean: 0.6,
  height: 30,
  topDelay: 220,
  turnBase: 0.6,
  turnRandom: 0.4,
  lengthBase: 18,
  lengthRandom: 10,
  width: 0.45,
  bornDelay: 320,
  depth: 1,
};
const twigs = {
  spacingBase: 30,
  spacingRandom: 20,
  turnBase: 0.45,
  turnRandom: 0.6,
  lengthBase: 22,
  lengthRandom: 34,
  lengthTaper: 0.4,
  widthScale: 0.55,
  least: 0.8,
  bornDelay: 120,
  depth: 2,
};
const drawing = {
  limbLag: 30,
  twigGrowTime: 700,
  swayRate: 0.8,
};
const wood: KnotLook = { colour: 0x6a4f36, highlight: { colour: 0xa3825b, from: 1.6, offset: -0.2, width: 0.3, alpha: 0.6 } };

export interface Twig {
  readonly knots: readonly Knot[];
  readonly bornAt: number;
  readonly sway: number;
  readonly phase: number;
}

export interface BranchModel {
  readonly limb: readonly (Knot & { readonly time: number })[];
  readonly twigs: readonly Twig[];
}

/** Grows a twig (and its forks, listed before it) into `out`. */
function growTwig(
  out: Twig[],
  r: () => number,
  x: number,
  y: number,
  angle: number,
  length: number,
  width: number,
  bornAt: number,
  depth: number,
): void {
  const m = twigModel;
  const segments = depth > 0 ? m.segmentsDeep : m.segmentsShallow;
  const knots: Knot[] = [{ x, y, width }];
  let heading = angle;
  let at = { x, y };
  for (let k = 1; k <= segments; k++) {
    heading += m.turn * (r() - 0.5);
    at = { x: at.x + (Math.cos(heading) * length) / segments, y: at.y + (Math.sin(heading) * length) / segments };
    knots.push({ ...at, width: width * (1 - k / (segments + 1)) });
    if (k === m.forkAt && depth > 0 && r() < m.forkChance) {
      const side = r() < 0.5 ? -1 : 1;
      const turn = side * (m.forkTurnBase + m.forkTurnRandom * r());
      growTwig(out, r, at.x, at.y, heading + turn, m.forkLength * length, m.forkWidth * width, bornAt + m.forkDelay, depth - 1);
    }
  }
  out.push({ knots, bornAt, sway: m.swayBase + m.swayRandom * r(), phase: 2 * Math.PI * r() });
}

export function branchModelOf(stroke: StrokeRecord): BranchModel {
  const { points } = stroke;
  const r = seededRandom(stroke.seed);
  const b = limbModel.widthBase + limbModel.widthPressure * meanOf(points, 'pressure');
  const out: Twig[] = [];
  const length = strokeLength(stroke);
  const first = points[0];
  if (!first) return { limb: [], twigs: out };
  if (length < tap.below) {
    const lean = tap.lean * (r() - 0.5);
    const up = -Math.PI / 2 + lean;
    const top = { x: first.x + tap.height * Math.cos(up), y: first.y + tap.height * Math.sin(up) };
    for (const side of [-1, 1]) {
      const angle = up + side * (tap.turnBase + tap.turnRandom * r());
      growTwig(out, r, top.x, top.y, angle, tap.lengthBase + tap.lengthRandom * r(), tap.width * b, first.time + tap.bornDelay, tap.depth);
    }
    return {
      limb: [
        { x: first.x, y: first.y, width: b, time: first.time },
        { ...top, width: b / 2, time: first.time + tap.topDelay },
      ],
      twigs: out,
    };
  }
  const samples = resampleStroke(stroke, () => limbModel.step);
  const taper = (d: number) => 1 - (limbModel.taper * d) / length;
  const limb = samples.map((s) => ({ x: s.x, y: s.y, width: Math.max(limbModel.least, b * taper(s.distance)), time: s.time }));
  let side = r() < 0.5 ? -1 : 1;
  let next = twigs.spacingBase + twigs.spacingRandom * r();
  samples.forEach((s, i) => {
    if (i === 0 || s.distance < next) return;
    const angle = s.angle + side * (twigs.turnBase + twigs.turnRandom * r());
    const twigLength = (twigs.lengthBase + twigs.lengthRandom * r()) * (1 - (twigs.lengthTaper * s.distance) / length);
    const width = Math.max(twigs.least, twigs.widthScale * b * taper(s.distance));
    growTwig(out, r, s.x, s.y, angle, twigLength, width, s.time + twigs.bornDelay, twigs.depth);
    side = -side;
    next = s.distance + twigs.spacingBase + twigs.spacingRandom * r();
  });
  return { limb, twigs: out };
}

/**
 * A tapering branch with forking twigs, laid into one motion mesh, bottom first: the twigs, each
 * swaying by the kit's program (more toward its tip), and the limb over them. The wood is laid
 * while it grows and then left; under reduced motion each twig stands at its sway's phase.
 */
export class BranchView extends LivingView {
  private readonly wood = this.motionMesh();
  private readonly woodGate = new SettleGate();
  private model: BranchModel = { limb: [], twigs: [] };
  /** When everything has grown. */
  private grownAt = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.wood);
  }

  protected rebuild(): void {
    this.model = branchModelOf(this.stroke);
    this.woodGate.unsettle();
    const { limb, twigs } = this.model;
    this.grownAt = Math.max(
      allDoneAt(limb, (knot) => knot.time + drawing.limbLag),
      allDoneAt(twigs, (twig) => twig.bornAt + drawing.twigGrowTime),
    );
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    if (this.motionChanged) this.woodGate.unsettle();
    if (!this.woodGate.open) return;
    const still = this.reducedMotion;
    const twigs = this.model.twigs.flatMap((twig): LaidLine[] => {
      const g = growth(this.age, twig.bornAt, drawing.twigGrowTime);
      if (g <= 0) return [];
      // Standing still, a twig keeps the sway of its phase; else the program sways it.
      const swing = still ? twig.sway * Math.sin(twig.phase) : 0;
      const n = twig.knots.length;
      return [
        {
          knots: grownKnots(twig.knots, g, (k) => ({ x: swing * tipward(k, n), y: 0 })),
          weights: grownWeights(n, g, tipward),
          motion: { motion: 'sway', rate: drawing.swayRate, phase: twig.phase, move: [twig.sway, 0], still: 1 },
        },
      ];
    });
    const { limb } = this.model;
    const reached = reachedCount(limb, this.age, drawing.limbLag);
    this.wood.begin();
    layKnots(this.wood, twigs, wood);
    layKnots(this.wood, [{ knots: limb.slice(0, reached), motion: stillLook }], wood);
    this.wood.end();
    if (this.age >= this.grownAt) this.woodGate.settle();
  }
}

/** How much of the sway knot k of n takes: none at the twig's foot, all at its tip. */
const tipward = (k: number, n: number) => (k / (n - 1)) ** 2;
