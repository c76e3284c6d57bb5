import { Container, Graphics } from 'pixi.js';
import { resampleStroke, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { fillSegments, type Segment } from '../kit/capsules';
import { ageClock, LivingView } from '../kit/livingView';
import { destroyOwned } from '../kit/destroyOwned';
import { growth } from '../kit/timing';

const coil = {
  step: 1,
  turnBase: 9,
  turnSpeed: 9,
  radiusBase: 5,
  radiusPressure: 4,
  squash: 0.5,
  widthBase: 1.8,
  widthPressure: 0.9,
  bornDelay: 40,
};
const tap = {
  below: 12,
  points: 91,
  turns: 4,
  radius: 8,
  height: 28,
  depth: 1.6,
  width: 2.2,
  bornDelay: 40,
  bornStep: 12,
};
const drawing = {
  growTime: 300,
  bob: 0.5,
  bobRate: 2.2,
  bobStep: 0.02,
};
const front = {
  colour: 0xc47a45,
  highlight: 0xedb88d,
  offsetX: -0.4,
  offsetY: -0.6,
  highlightWidth: 0.35,
  highlightAlpha: 0.8,
};
const back = { colour: 0x8b5330, width: 0.8 };

export interface TurnSample {
  readonly x: number;
  readonly y: number;
  readonly front: boolean;
  readonly width: number;
  readonly bornAt: number;
}

/** The coil's samples, one per pixel; a tap winds four turns upward. No random values. */
export function spiralTurns(stroke: StrokeRecord): TurnSample[] {
  const first = stroke.points[0];
  if (!first) return [];
  if (strokeLength(stroke) < tap.below) {
    return Array.from({ length: tap.points }, (_, k) => {
      const f = k / (tap.points - 1);
      const angle = 2 * Math.PI * tap.turns * f;
      return {
        x: first.x + tap.radius * Math.sin(angle),
        y: first.y - tap.height * f + tap.depth * Math.cos(angle),
        front: Math.cos(angle) > 0,
        width: tap.width,
        bornAt: first.time + tap.bornDelay + tap.bornStep * k,
      };
    });
  }
  let winding = 0;
  return resampleStroke(stroke, () => coil.step).map((s, k) => {
    if (k > 0) winding += (2 * Math.PI) / (coil.turnBase + coil.turnSpeed * s.speed);
    const radius = coil.radiusBase + coil.radiusPressure * s.pressure;
    const tx = Math.cos(s.angle);
    const ty = Math.sin(s.angle);
    const across = Math.sin(winding) * radius;
    const along = Math.cos(winding) * radius * coil.squash;
    return {
      x: s.x - ty * across + tx * along,
      y: s.y + tx * across + ty * along,
      front: Math.cos(winding) > 0,
      width: coil.widthBase + coil.widthPressure * s.pressure,
      bornAt: s.time + coil.bornDelay,
    };
  });
}

/** Segments drawn together as one piece: the bob differs by at most 0.08 px within one. */
const chunkSegments = 16;

/** One run of the coil's segments: its back part and its front part, bobbed as wholes. */
class CoilChunk {
  readonly back = new Graphics();
  readonly front = new Graphics();
  /** Drawn with every segment grown: it stands until the coil is rebuilt. */
  grown = false;
  /** Drawn with at least one segment showing. */
  shown = false;

  constructor(
    /** Index of its first segment (segment k joins turn k - 1 to turn k). */
    readonly first: number,
    readonly last: number,
  ) {}

  /** The segment index its bob is read at. */
  get middle(): number {
    return (this.first + this.last) / 2;
  }

  lift(s: number): void {
    const y = drawing.bob * Math.sin(drawing.bobRate * s - drawing.bobStep * this.middle);
    this.back.y = y;
    this.front.y = y;
  }
}

/** A coil wound around the path, its back half behind and its front half in front. */
export class SpiralView extends LivingView {
  private readonly back = new Container();
  private readonly front = new Container();
  private turns: TurnSample[] = [];
  private chunks: CoilChunk[] = [];
  private liftedAt: number | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.back, this.front);
  }

  protected rebuild(): void {
    this.turns = spiralTurns(this.stroke);
    for (const chunk of this.chunks) {
      destroyOwned(chunk.back);
      destroyOwned(chunk.front);
    }
    this.chunks = [];
    for (let first = 1; first < this.turns.length; first += chunkSegments) {
      const chunk = new CoilChunk(first, Math.min(this.turns.length - 1, first + chunkSegments - 1));
      this.back.addChild(chunk.back);
      this.front.addChild(chunk.front);
      this.chunks.push(chunk);
    }
    this.liftedAt = null;
  }

  protected draw(): void {
    const last = this.turns[this.turns.length - 1];
    const grownAt = last === undefined ? -Infinity : last.bornAt + drawing.growTime;
    if (this.standsStill(grownAt)) return;
    // Drawing stops at the first segment that has not begun to grow.
    let end = this.turns.length;
    for (let k = 1; k < this.turns.length && this.age < grownAt; k++) {
      if (growth(this.age, this.turns[k].bornAt, drawing.growTime) <= 0) {
        end = k;
        break;
      }
    }
    for (const chunk of this.chunks) {
      const shows = chunk.first < end;
      if (chunk.grown && shows && this.age >= this.turns[chunk.last].bornAt + drawing.growTime) continue;
      if (!shows && !chunk.shown) continue;
      this.drawChunk(chunk, end);
    }
    // Grown chunks only bob, as wholes.
    if (this.liftedAt === this.ambient) return;
    this.liftedAt = this.ambient;
    for (const chunk of this.chunks) chunk.lift(this.ambient);
  }

  private drawChunk(chunk: CoilChunk, end: number): void {
    chunk.back.clear();
    chunk.front.clear();
    const stop = Math.min(chunk.last + 1, end);
    chunk.shown = chunk.first < stop;
    chunk.grown = stop === chunk.last + 1 && growth(this.age, this.turns[chunk.last].bornAt, drawing.growTime) >= 1;
    // Runs of segments that share a layer and an alpha are filled together, in order.
    let run: { front: boolean; alpha: number; body: Segment[]; highlights: Segment[] } | null = null;
    const flush = () => {
      if (!run) return;
      if (run.front) {
        fillSegments(chunk.front, run.body, front.colour, run.alpha);
        fillSegments(chunk.front, run.highlights, front.highlight, front.highlightAlpha * run.alpha);
      } else fillSegments(chunk.back, run.body, back.colour, run.alpha);
      run = null;
    };
    for (let k = chunk.first; k < stop; k++) {
      const a = this.turns[k - 1];
      const b = this.turns[k];
      const g = growth(this.age, b.bornAt, drawing.growTime);
      if (!run || run.front !== b.front || run.alpha !== g) {
        flush();
        run = { front: b.front, alpha: g, body: [], highlights: [] };
      }
      if (b.front) {
        run.body.push({ ax: a.x, ay: a.y, bx: b.x, by: b.y, width: b.width });
        run.highlights.push({
          ax: a.x + front.offsetX,
          ay: a.y + front.offsetY,
          bx: b.x + front.offsetX,
          by: b.y + front.offsetY,
          width: front.highlightWidth * b.width,
        });
      } else run.body.push({ ax: a.x, ay: a.y, bx: b.x, by: b.y, width: back.width * b.width });
    }
    flush();
  }
}
