import { Graphics } from 'pixi.js';
import { resampleStroke, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { fillSegments, type Segment } from '../kit/capsules';
import { ageClock, LivingView } from '../kit/livingView';
import { KeyGate } from '../kit/redrawGates';
import { growth, steppedTime } from '../kit/timing';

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
  /** Seconds the bob is held between redraws: it moves at most 0.14 px in that time. */
  bobHeld: 0.125,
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

/** A coil wound around the path, its back half behind and its front half in front. */
export class SpiralView extends LivingView {
  private readonly back = new Graphics();
  private readonly front = new Graphics();
  private readonly drawnKey = new KeyGate<string>();
  private turns: TurnSample[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.back, this.front);
    this.stillLayers.addStepped(this.back);
    this.stillLayers.addStepped(this.front);
  }

  protected rebuild(): void {
    this.turns = spiralTurns(this.stroke);
  }

  protected draw(): void {
    // Once every turn has grown the coil changes only with its bob, held in steps.
    const last = this.turns[this.turns.length - 1];
    const grown = last === undefined || this.age >= last.bornAt + drawing.growTime;
    const s = grown ? steppedTime(this.ambient, drawing.bobHeld) : this.ambient;
    if (!this.drawnKey.changed(grown ? `grown ${s} ${this.turns.length}` : `growing ${this.age}`)) return;
    this.back.clear();
    this.front.clear();
    const lift = (k: number) => drawing.bob * Math.sin(drawing.bobRate * s - drawing.bobStep * k);
    // Runs of segments that share a layer and an alpha are filled together, in order.
    let run: { front: boolean; alpha: number; body: Segment[]; highlights: Segment[] } | null = null;
    const flush = () => {
      if (!run) return;
      if (run.front) {
        fillSegments(this.front, run.body, front.colour, run.alpha);
        fillSegments(this.front, run.highlights, front.highlight, front.highlightAlpha * run.alpha);
      } else fillSegments(this.back, run.body, back.colour, run.alpha);
      run = null;
    };
    for (let k = 1; k < this.turns.length; k++) {
      const a = this.turns[k - 1];
      const b = this.turns[k];
      const g = growth(this.age, b.bornAt, drawing.growTime);
      if (g <= 0) break;
      if (!run || run.front !== b.front || run.alpha !== g) {
        flush();
        run = { front: b.front, alpha: g, body: [], highlights: [] };
      }
      const y = lift(k);
      if (b.front) {
        run.body.push({ ax: a.x, ay: a.y + y, bx: b.x, by: b.y + y, width: b.width });
        run.highlights.push({
          ax: a.x + front.offsetX,
          ay: a.y + y + front.offsetY,
          bx: b.x + front.offsetX,
          by: b.y + y + front.offsetY,
          width: front.highlightWidth * b.width,
        });
      } else run.body.push({ ax: a.x, ay: a.y + y, bx: b.x, by: b.y + y, width: back.width * b.width });
    }
    flush();
  }
}
