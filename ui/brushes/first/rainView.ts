import { clamp, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { stillLook } from '../kit/drawnPieces';
import { LaidWinds } from '../kit/laidWinds';
import { ageClock, LivingView } from '../kit/livingView';
import { ringShape } from '../kit/motionMesh';
import { leaning, type MotionLook } from '../kit/motionProgram';
import { LaidTrace } from '../kit/reachedTrace';
import { SettleGate } from '../kit/redrawGates';

/** Milliseconds after the last point by which everything has grown: born 60 ms after their sample, grown over 350. */
const grownAfter = 410;
const dropModel = {
  fallBase: 70,
  fallPressure: 50,
  fallRandom: 45,
  widthBase: 0.8,
  widthPressure: 0.7,
  cycleBase: 650,
  cycleRandom: 500,
  bornDelay: 60,
};
const tap = {
  below: 12,
  drops: 7,
  spreadX: 30,
  spreadY: 8,
};
const spacing = { base: 8, speed: 14 };
const streak = {
  lag: 40,
  colour: 0x8fbad4,
  width: 5,
  alpha: 0.16,
};
const drop = {
  growTime: 350,
  still: 0.55,
  splashFrom: 0.88,
  lengthBase: 10,
  lengthWidth: 7,
  windLean: 0.35,
  slant: 1.5,
  colour: 0x6fa6c4,
  alpha: 0.6,
};
const splash = {
  radiusBase: 2,
  radiusGrowth: 9,
  squash: 0.38,
  colour: 0x7fb1cc,
  width: 0.9,
  alpha: 0.65,
};
/** Points round a splash ring. */
const splashPoints = 32;

export interface RainDrop {
  readonly x: number;
  readonly y: number;
  readonly fall: number;
  readonly width: number;
  readonly cycle: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function rainDrops(stroke: StrokeRecord): RainDrop[] {
  const r = seededRandom(stroke.seed);
  const m = dropModel;
  const dropAt = (x: number, y: number, p: { pressure: number; time: number }): RainDrop => ({
    x,
    y,
    fall: m.fallBase + m.fallPressure * p.pressure + m.fallRandom * r(),
    width: m.widthBase + m.widthPressure * p.pressure,
    cycle: m.cycleBase + m.cycleRandom * r(),
    phase: r(),
    bornAt: p.time + m.bornDelay,
  });
  if (strokeLength(stroke) < tap.below) {
    const first = stroke.points[0];
    if (!first) return [];
    return Array.from({ length: tap.drops }, () => {
      const x = first.x + tap.spreadX * (r() - 0.5);
      const y = first.y + tap.spreadY * (r() - 0.5);
      return dropAt(x, y, first);
    });
  }
  return resampleStroke(stroke, (s) => spacing.base + spacing.speed * s.speed).map((s) => dropAt(s.x, s.y, s));
}

/** A splash's ring: the motion's size gives its x radius, its placement's scale half its line's width. */
const ring = ringShape(splashPoints, splash.squash);
const streakTriangles = [0, 1, 2, 0, 2, 3];
/** A gain steep enough that a ramp's strength shows a piece at full alpha until its cut, then none. */
const sheer = 1e6;

/**
 * A wet streak with falling drops that splash, laid into motion meshes while they grow and when
 * the wind strokes change: the kit's program runs each drop down its fall once a cycle as a
 * ramp, slanted by the gusting wind, and spreads and fades its splash after.
 */
export class RainView extends LivingView {
  private readonly streak = new LaidTrace(this.motionMesh(), streak.lag, [streak], 'polyline');
  private readonly drops = this.motionMesh();
  private model: RainDrop[] = [];
  private readonly laidWind = new LaidWinds();
  private readonly laidGate = new SettleGate();
  /** Scratch of a streak's corners, the offsets its ramp's size scales and their pushes a unit of wind. */
  private readonly corners = { points: new Array<number>(8), scaled: new Array<number>(8), pushes: new Array<number>(16).fill(0) };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.streak.mesh, this.drops);
    this.drops.relay = () => this.lay();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = rainDrops(this.stroke);
    this.laidWind.reset(this.model.length);
    this.laidGate.unsettle();
  }

  protected draw(): void {
    const grownAt = this.lastPointTime + grownAfter;
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(grownAt)) return;
    this.streak.draw(this.stroke.points, this.age);
    const blown = this.laidWind.take(this.model, (x, y) => this.laidFieldAt(x, y));
    if (this.laidGate.due(this.motionChanged || this.environmentChanged || blown, this.age >= grownAt)) this.lay();
  }

  private lay(): void {
    this.drops.begin();
    this.model.forEach((piece, i) => this.layDrop(piece, this.laidWind.x(i)));
    this.drops.end();
  }

  /**
   * A drop at cycle position o: its streak's head at (x - windLean w fall (1 - o), y - fall (1 - o)),
   * its top c above and slanted by slant (1 - o) + windLean w c, shown while o < splashFrom; then
   * its splash ring at its point, spreading and fading over the rest of the cycle. Moving, both are
   * laid calm at o = 0 and pushed by o along the fall, the streak leaning in the wind w (the
   * field, which the program gusts): its corners pushed back windLean w fall, its top windLean w c
   * further, and the fall carried windLean w fall along. Under reduced motion laid at the still o,
   * where no wind blows.
   */
  private layDrop(piece: RainDrop, w: number): void {
    const a = clamp((this.age - piece.bornAt) / drop.growTime);
    if (a <= 0) return;
    const still = this.reducedMotion;
    const o = still ? drop.still : 0;
    const c = drop.lengthBase + drop.lengthWidth * piece.width;
    const ramp = (look: Partial<MotionLook>): MotionLook =>
      still
        ? stillLook
        : {
            motion: 'ramp',
            rate: (2 * Math.PI * 1000) / piece.cycle,
            phase: 2 * Math.PI * piece.phase,
            bornAt: piece.bornAt / 1000,
            move: [0, piece.fall],
            ...look,
          };
    const headX = piece.x;
    const headY = piece.y - piece.fall * (1 - o);
    const topX = headX - drop.slant * (1 - o);
    const topY = headY - c;
    if (!still || o < drop.splashFrom) {
      // The slant's share that shrinks as the drop falls is the top's offset the ramp's size (1 - o) scales.
      const fall = ramp({ gain: -sheer, bias: drop.splashFrom, sizeBase: 1, sizeGrowth: -1 });
      const carry = [drop.windLean * piece.fall, 0] as const;
      const look = still ? fall : leaning(fall, piece.x, piece.y, { x: w, y: 0 }, { steady: true, carry });
      const slantShrinks = still ? 0 : drop.slant;
      // Across the streak as it stands in the wind's field.
      const leanX = topX - headX - drop.windLean * w * c;
      const length = Math.hypot(leanX, topY - headY);
      const nx = (-(topY - headY) / length) * (piece.width / 2);
      const ny = (leanX / length) * (piece.width / 2);
      const { points, scaled, pushes } = this.corners;
      // Top left, top right, head right, head left; at the ramp's largest size (0) the top stands slantShrinks right.
      const corners = [topX + slantShrinks, topY, topX + slantShrinks, topY, headX, headY, headX, headY];
      const sides = [1, -1, -1, 1];
      for (let k = 0; k < 4; k++) {
        points[2 * k] = corners[2 * k] + sides[k] * nx;
        points[2 * k + 1] = corners[2 * k + 1] + sides[k] * ny;
        scaled[2 * k] = k < 2 ? -slantShrinks : 0;
        scaled[2 * k + 1] = 0;
        pushes[4 * k] = -drop.windLean * (k < 2 ? piece.fall + c : piece.fall);
      }
      this.drops.addTriangles(points, streakTriangles, drop.colour, drop.alpha * a, look, undefined, scaled, { pushes });
    }
    if (still && o < drop.splashFrom) return;
    // The splash shows from splashFrom: its radius base + growth t and alpha (1 - t) for t = (o - splashFrom) / (1 - splashFrom).
    const span = 1 - drop.splashFrom;
    const look = ramp({
      move: [0, 0],
      from: drop.splashFrom,
      gain: -1 / span,
      bias: 1,
      sizeBase: splash.radiusBase - (splash.radiusGrowth * drop.splashFrom) / span,
      sizeGrowth: splash.radiusGrowth / span,
    });
    this.drops.addShaped(ring, piece.x, piece.y, splash.colour, splash.alpha * a, look, splash.width / 2);
  }
}
