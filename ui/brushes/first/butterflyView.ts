import { pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { growth } from '../kit/timing';

/** Milliseconds after the last point by which everything has grown: the last born up to 610 ms after its home, grown over 600. */
const grownAfter = 1210;
const flock = { most: 8, per: 110 };
const butterflyModel = {
  sizeBase: 7,
  sizeRandom: 5,
  pressureBase: 0.75,
  pressureScale: 0.5,
  hues: 4,
  reachXBase: 22,
  reachXRandom: 30,
  reachYBase: 14,
  reachYRandom: 20,
  paceBase: 0.5,
  paceRandom: 0.8,
  flapBase: 7,
  flapRandom: 4,
  bornDelay: 120,
  bornStep: 70,
};
const flight = {
  growTime: 600,
  rise: 10,
  loop: 1.3,
  openBase: 0.3,
  openFlap: 0.7,
  stillOpen: 0.75,
};
const hues = [
  { wing: 0xe8a15a, spot: 0xf6d49a },
  { wing: 0x9fb7e3, spot: 0xdce6f8 },
  { wing: 0xd98aa6, spot: 0xf3c9d7 },
  { wing: 0xe5cf6f, spot: 0xf7efb8 },
];
const wings = {
  upperAlpha: 0.88,
  lowerAlpha: 0.8,
  spot: 0.14,
  spotAlpha: 0.9,
};
const body = { colour: 0x4a3f38, width: 1.4, antennaWidth: 0.6 };

export interface Butterfly {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly hue: number;
  readonly reachX: number;
  readonly reachY: number;
  readonly pace: number;
  readonly phase: number;
  readonly flap: number;
  readonly bornAt: number;
}

export function butterflies(stroke: StrokeRecord): Butterfly[] {
  const length = strokeLength(stroke);
  const n = Math.min(flock.most, 1 + Math.floor(length / flock.per));
  const r = seededRandom(stroke.seed);
  const m = butterflyModel;
  return Array.from({ length: n }, (_, k) => {
    const home = pointAtDistance(stroke, n === 1 ? length / 2 : (length * k) / (n - 1));
    return {
      x: home.x,
      y: home.y,
      size: (m.sizeBase + m.sizeRandom * r()) * (m.pressureBase + m.pressureScale * home.pressure),
      hue: Math.floor(m.hues * r()),
      reachX: m.reachXBase + m.reachXRandom * r(),
      reachY: m.reachYBase + m.reachYRandom * r(),
      pace: m.paceBase + m.paceRandom * r(),
      phase: 2 * Math.PI * r(),
      flap: m.flapBase + m.flapRandom * r(),
      bornAt: home.time + m.bornDelay + m.bornStep * k,
    };
  });
}

/** Points round a wing's or a spot's ellipse. */
const rim = 32;
/** A fan's triangles from its centre (vertex 0) round `rim` points. */
const fanTriangles = Array.from({ length: rim }, (_, k) => [0, 1 + k, 1 + ((k + 1) % rim)]).flat();

/**
 * A butterfly's wing or spot of one side e, an ellipse whose centre x and x radius follow the
 * opened half span m = p u e: centre (centreShare m, y), radii (radiusShare |m| + radiusPlus, ry).
 * As vertices: a part that stays, and a part u scales.
 */
interface Ellipse {
  readonly centreShare: number;
  readonly radiusShare: number;
  readonly radiusPlus: number;
  readonly y: number;
  readonly ry: number;
  readonly colour: 'wing' | 'spot';
  readonly alpha: number;
}

const sideParts = (p: number): Ellipse[] => [
  { centreShare: 0.55, radiusShare: 0.6, radiusPlus: 0.5, y: -0.25 * p, ry: 0.62 * p, colour: 'wing', alpha: wings.upperAlpha },
  { centreShare: 0.45, radiusShare: 0.42, radiusPlus: 0.4, y: 0.4 * p, ry: 0.42 * p, colour: 'wing', alpha: wings.lowerAlpha },
  // A spot is round: its radius does not open.
  { centreShare: 0.6, radiusShare: 0, radiusPlus: wings.spot * p, y: -0.3 * p, ry: wings.spot * p, colour: 'spot', alpha: wings.spotAlpha },
];

/** Scratch of one ellipse's vertices: where they stand at u = 1, and the part u scales. */
const ellipsePoints = new Array<number>(2 * (rim + 1));
const ellipseScaled = new Array<number>(2 * (rim + 1));

/**
 * Lays an ellipse of side e about (x, y) for a butterfly of size p, opened by the look's size
 * (u, which the flutter sets): x = centreShare p e u + (radiusShare p u + radiusPlus) cos φ.
 */
function layEllipse(
  mesh: MotionMesh,
  part: Ellipse,
  x: number,
  y: number,
  p: number,
  e: number,
  colour: number,
  alpha: number,
  look: MotionLook,
  open: number,
): void {
  for (let k = 0; k <= rim; k++) {
    const [cos, sin] = k === 0 ? [0, 0] : [Math.cos((2 * Math.PI * (k - 1)) / rim), Math.sin((2 * Math.PI * (k - 1)) / rim)];
    const scaled = p * (part.centreShare * e + part.radiusShare * cos);
    ellipseScaled[2 * k] = scaled;
    ellipseScaled[2 * k + 1] = 0;
    ellipsePoints[2 * k] = x + part.radiusPlus * cos + scaled * open;
    ellipsePoints[2 * k + 1] = y + part.y + part.ry * sin;
  }
  mesh.addTriangles(ellipsePoints, fanTriangles, colour, alpha, look, undefined, ellipseScaled);
}

/** A butterfly's body and its antenna facing right (+1) or left (-1), about its place, for size p. */
const bodyShapes = (p: number) => ({
  body: shapesDrawnBy((g) =>
    g
      .moveTo(0, -0.5 * p)
      .lineTo(0, 0.55 * p)
      .stroke({ color: body.colour, width: body.width, cap: 'round' }),
  ),
  antenna: [1, -1].map((facing) =>
    shapesDrawnBy((g) =>
      g
        .moveTo(0, -0.5 * p)
        .lineTo(0.4 * p * facing, -0.95 * p)
        .stroke({ color: body.colour, width: body.antennaWidth, cap: 'round' }),
    ),
  ),
});

/** Scratch of a body shape's points, placed. */
const placedPoints: number[] = [];

function layPlaced(mesh: MotionMesh, shapes: readonly BuiltShape[], x: number, y: number, alpha: number, look: MotionLook): void {
  for (const shape of shapes) {
    placedPoints.length = shape.points.length;
    for (let k = 0; k < shape.points.length; k += 2) {
      placedPoints[k] = x + shape.points[k];
      placedPoints[k + 1] = y + shape.points[k + 1];
    }
    mesh.addTriangles(placedPoints, shape.triangles, shape.colour, shape.alpha * alpha, look);
  }
}

/**
 * Butterflies fluttering around points of the path, laid into one motion mesh while they grow:
 * the kit's program flies each about its home on two waves, beats its wings and turns its
 * antenna the way it flies.
 */
export class ButterflyView extends LivingView {
  private readonly flock = this.motionMesh();
  private model: Butterfly[] = [];
  private readonly laidGate = new SettleGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.flock);
    this.flock.relay = () => this.lay();
  }

  protected rebuild(): void {
    // Sizes follow the pressure at each home, which moves as the path grows.
    this.model = butterflies(this.stroke);
    this.laidGate.unsettle();
  }

  protected draw(): void {
    const grownAt = this.lastPointTime + grownAfter;
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(grownAt)) return;
    if (this.laidGate.due(this.motionChanged, this.age >= grownAt)) this.lay();
  }

  private lay(): void {
    this.flock.begin();
    for (const b of this.model) this.layButterfly(b);
    this.flock.end();
  }

  /**
   * A butterfly at its home, risen as it grows: the flutter flies it by reach x sin(o) and
   * reach y sin(1.3 o + phase) (o = pace a + phase), opens its wings by 0.3 + 0.7 |cos(flap a + phase)|
   * and shows the antenna facing the way cos(o) says. Under reduced motion it rests at a = 0, wings at 0.75.
   */
  private layButterfly(b: Butterfly): void {
    const g = growth(this.age, b.bornAt, flight.growTime);
    if (g <= 0) return;
    const mesh = this.flock;
    const still = this.reducedMotion;
    const p = b.size * (0.5 + 0.5 * g);
    const x = b.x + (still ? b.reachX * Math.sin(b.phase) * g : 0);
    const y = b.y - flight.rise * g + (still ? b.reachY * Math.sin((flight.loop + 1) * b.phase) * g : 0);
    const flutter = (facing: number, open: boolean): MotionLook =>
      still
        ? stillLook
        : {
            motion: 'flutter',
            rate: open ? b.flap : 0,
            phase: b.phase,
            bornAt: b.bornAt / 1000,
            power: facing,
            from: -0.5,
            bias: -1,
            sizeBase: open ? flight.openBase : 1,
            sizeGrowth: open ? flight.openFlap : 0,
            axes: [b.reachX * g, 0, 0, b.reachY * g],
            swing: [b.pace, b.phase, flight.loop * b.pace, (flight.loop + 1) * b.phase],
          };
    const hue = hues[b.hue];
    const wingLook = flutter(0, true);
    const open = still ? flight.stillOpen : flight.openBase + flight.openFlap;
    for (const e of [-1, 1])
      for (const part of sideParts(p)) layEllipse(mesh, part, x, y, p, e, hue[part.colour], part.alpha * g, wingLook, open);
    const shapes = bodyShapes(p);
    layPlaced(mesh, shapes.body, x, y, g, flutter(0, false));
    const facing = still ? (Math.cos(b.phase) >= 0 ? 0 : 1) : -1;
    shapes.antenna.forEach((antenna, k) => {
      if (facing < 0 || facing === k) layPlaced(mesh, antenna, x, y, g, flutter(k === 0 ? 1 : -1, false));
    });
  }
}
