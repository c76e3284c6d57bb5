import { resampleStroke, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layCapsule, type Segment } from '../kit/capsules';
import { ageClock, LivingView } from '../kit/livingView';
import { SettleGate } from '../kit/redrawGates';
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

/**
 * A coil wound around the path, its back half behind and its front half in front: one motion
 * mesh, laid while it grows and then left, each segment bobbing in the kit's program.
 */
export class SpiralView extends LivingView {
  private readonly coil = this.motionMesh();
  private readonly coilGate = new SettleGate();
  private turns: TurnSample[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.coil);
  }

  protected rebuild(): void {
    this.turns = spiralTurns(this.stroke);
    this.coilGate.unsettle();
  }

  protected draw(): void {
    const last = this.turns[this.turns.length - 1];
    const grownAt = last === undefined ? -Infinity : last.bornAt + drawing.growTime;
    if (this.standsStill(grownAt)) return;
    if (this.motionChanged) this.coilGate.unsettle();
    if (!this.coilGate.open) return;
    // Drawing stops at the first segment that has not begun to grow.
    let end = this.turns.length;
    for (let k = 1; k < this.turns.length && this.age < grownAt; k++) {
      if (growth(this.age, this.turns[k].bornAt, drawing.growTime) <= 0) {
        end = k;
        break;
      }
    }
    this.coil.begin();
    this.layCoil(end);
    this.coil.end();
    if (this.age >= grownAt) this.coilGate.settle();
  }

  /** Lays segments 1 .. end - 1: the back ones first, then the front ones in runs of one alpha, bodies before highlights. */
  private layCoil(end: number): void {
    const segments: { k: number; segment: Segment; alpha: number; front: boolean }[] = [];
    for (let k = 1; k < end; k++) {
      const a = this.turns[k - 1];
      const b = this.turns[k];
      // Standing still, a segment keeps the bob of its phase; else the program bobs it.
      const lift = this.reducedMotion ? drawing.bob * Math.sin(-drawing.bobStep * k) : 0;
      const width = b.front ? b.width : back.width * b.width;
      segments.push({
        k,
        segment: { ax: a.x, ay: a.y + lift, bx: b.x, by: b.y + lift, width },
        alpha: growth(this.age, b.bornAt, drawing.growTime),
        front: b.front,
      });
    }
    const bobbing = (k: number) =>
      ({ motion: 'sway', rate: drawing.bobRate, phase: -drawing.bobStep * k, move: [0, drawing.bob], still: 1 }) as const;
    for (const { k, segment, alpha, front: inFront } of segments)
      if (!inFront) layCapsule(this.coil, segment, back.colour, alpha, bobbing(k));
    const fronts = segments.filter((piece) => piece.front);
    for (let i = 0; i < fronts.length;) {
      let j = i;
      while (j < fronts.length && fronts[j].alpha === fronts[i].alpha && fronts[j].k === fronts[i].k + (j - i)) j++;
      const run = fronts.slice(i, j);
      for (const { k, segment, alpha } of run) layCapsule(this.coil, segment, front.colour, alpha, bobbing(k));
      for (const { k, segment, alpha } of run) {
        const { ax, ay, bx, by, width } = segment;
        const highlight = {
          ax: ax + front.offsetX,
          ay: ay + front.offsetY,
          bx: bx + front.offsetX,
          by: by + front.offsetY,
          width: front.highlightWidth * width,
        };
        layCapsule(this.coil, highlight, front.highlight, front.highlightAlpha * alpha, bobbing(k));
      }
      i = j;
    }
  }
}
