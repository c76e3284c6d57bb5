import { Container, Graphics } from 'pixi.js';
import { clamp, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ReachedTrace } from '../kit/reachedTrace';
import { cycle } from '../kit/timing';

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

/**
 * One drop: its streak, a unit bar drawn once and then placed, turned and stretched from the
 * streak's top to its head and to its width (the bar a butt-ended line covers); and its splash,
 * a ring of moving vertices shown while it splashes.
 */
class DropPiece extends Container {
  readonly line = this.addChild(new Graphics().rect(0, -0.5, 1, 1).fill({ color: drop.colour }));
  readonly splash = this.addChild(new LineMesh(1, splashPoints, { width: splash.width, colour: splash.colour, ends: 'closed' }));

  /** Shows the streak from (ax, ay) to (bx, by) at a width and alpha. */
  streak(ax: number, ay: number, bx: number, by: number, width: number, alpha: number): void {
    this.line.visible = true;
    this.line.position.set(ax, ay);
    this.line.rotation = Math.atan2(by - ay, bx - ax);
    this.line.scale.set(Math.hypot(bx - ax, by - ay), width);
    this.line.alpha = alpha;
    this.splash.visible = false;
  }

  /** Shows the splash ring about (x, y) with an x radius and alpha. */
  ring(x: number, y: number, radius: number, alpha: number): void {
    this.line.visible = false;
    this.splash.visible = true;
    this.splash.layEllipse(0, x, y, radius, splash.squash * radius);
    this.splash.alpha = alpha;
  }
}

/** A wet streak with falling drops that splash; a falling drop's streak is moved, not drawn again. */
export class RainView extends LivingView {
  private readonly wet = new Graphics();
  private readonly drops = new Container();
  private readonly streak = new ReachedTrace(this.wet, streak.lag, [streak], 'polyline');
  private readonly pieces = new PieceObjects(this.drops, () => new DropPiece());
  private model: RainDrop[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.wet, this.drops);
    this.stillLayers.add(this.wet);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = rainDrops(this.stroke);
    this.pieces.grow(this.model.length);
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    this.streak.draw(this.stroke.points, this.age);
    this.model.forEach((piece, i) => this.drawDrop(piece, this.pieces.all[i]));
  }

  private drawDrop(piece: RainDrop, shown: DropPiece): void {
    const a = clamp((this.age - piece.bornAt) / drop.growTime);
    shown.visible = a > 0;
    if (a <= 0) return;
    const o = this.reducedMotion ? drop.still : cycle((this.age - piece.bornAt) / piece.cycle + piece.phase, 1);
    const w = this.windAt(piece.x, piece.y).x;
    if (o < drop.splashFrom) {
      const headY = piece.y - piece.fall * (1 - o);
      const headX = piece.x - drop.windLean * w * piece.fall * (1 - o);
      const c = drop.lengthBase + drop.lengthWidth * piece.width;
      shown.streak(headX - drop.slant * (1 - o) - drop.windLean * w * c, headY - c, headX, headY, piece.width, drop.alpha * a);
    } else {
      const t = (o - drop.splashFrom) / (1 - drop.splashFrom);
      const radius = splash.radiusBase + splash.radiusGrowth * t;
      shown.ring(piece.x, piece.y, radius, splash.alpha * (1 - t) * a);
    }
  }
}
