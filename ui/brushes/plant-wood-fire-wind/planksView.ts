import type { GraphicsContext } from 'pixi.js';
import { angleDifference, clamp, easeOutBack, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { stillLook } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { place, PlantLayer } from './plantLayer';

const caps = { planks: 120, tapLength: 16, leaveAtLeast: 12.8, shortest: 10, bend: 0.45, shorten: 0.72, shortenTimes: 4, shortenAbove: 22 };
const timing = { lag: 30, lay: 520, settle: 40 };
const tones = [0xd8a45c, 0xc9a574, 0xe2c88f, 0xcf9a56, 0xb98a5c, 0xdcbc86];
const colours = { edge: 0x7a5532, grain: 0x8e6a44, knot: 0x6e4c2e, nail: 0x5a5a60, sheen: 0xfff6dc, panel: 0xfff2d6 };

export interface Plank {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly tone: number;
  readonly grain: readonly { readonly v: number; readonly from: number; readonly to: number }[];
  readonly knots: readonly { readonly u: number; readonly v: number; readonly size: number }[];
  /** Which end carries two nails: -1, +1, or 0 for none. */
  readonly nails: number;
  readonly tilt: number;
  readonly slide: number;
  readonly bornAt: number;
}

type Random = () => number;

function plankDetails(r: Random) {
  const lines = 3 + Math.floor(3 * r());
  const grain = Array.from({ length: lines }, (_, i) => {
    const inside = r() < 0.3;
    return { v: -0.7 + (1.4 * (i + 0.5)) / lines, from: inside ? -0.6 + 0.5 * r() : -1, to: inside ? 0.2 + 0.6 * r() : 1 };
  });
  const knotDraw = r();
  const knots = Array.from({ length: knotDraw < 0.08 ? 2 : knotDraw < 0.4 ? 1 : 0 }, () => ({
    u: 1.4 * (r() - 0.5),
    v: 0.8 * (r() - 0.5),
    size: 0.12 + 0.1 * r(),
  }));
  const nails = r() < 0.55 ? (r() < 0.5 ? -1 : 1) : 0;
  return { grain, knots, nails, tone: Math.floor(6 * r()), tilt: 0.5 * (r() - 0.5), slide: 0.45 + 0.3 * r() };
}

/** A boardwalk: two staggered rows of planks along the stroke, laid in order of birth; a tap is one plank. */
export function planksModelOf(stroke: StrokeRecord): { planks: Plank[]; phase: number } {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const { points } = stroke;
  if (points.length === 0) return { planks: [], phase };
  const start = points[0].distance;
  const total = strokeLength(stroke) - start;
  const sizeAt = (d: number) => {
    const at = pointAtDistance(stroke, start + d);
    const v = 0.55 * at.pressure + 0.45 * (1 - at.speed);
    return { length: 46 + 90 * v, width: 7 + 14 * v };
  };
  const planks: Plank[] = [];
  if (total < caps.tapLength) {
    const { length, width } = sizeAt(0);
    const { x, y, time } = points[0];
    planks.push({ x, y, angle: 0.04 * (r() - 0.5), length, width: width * (0.92 + 0.1 * r()), ...plankDetails(r), bornAt: time });
    return { planks, phase };
  }
  for (const side of [-1, 1]) {
    for (let d = 0, first = true; planks.length < caps.planks; first = false) {
      const size = sizeAt(d);
      let length = size.length * (0.8 + 0.45 * r()) * (first && side === 1 ? 0.3 + 0.45 * r() : 1);
      if (total - (d + length) < caps.leaveAtLeast) length = total - d;
      for (let k = 0; k < caps.shortenTimes && length > caps.shortenAbove; k++) {
        const bend = Math.abs(angleDifference(pointAtDistance(stroke, start + d).angle, pointAtDistance(stroke, start + d + length).angle));
        if (bend <= caps.bend) break;
        length *= caps.shorten;
      }
      if (length < caps.shortest) break;
      const a = pointAtDistance(stroke, start + d);
      const b = pointAtDistance(stroke, start + d + length);
      const chord = Math.hypot(b.x - a.x, b.y - a.y);
      const angle = chord > 0.5 ? Math.atan2(b.y - a.y, b.x - a.x) : a.angle;
      const width = size.width * (0.92 + 0.1 * r());
      const off = side * (width / 2 + 1.3);
      planks.push({
        x: (a.x + b.x) / 2 - off * Math.sin(angle),
        y: (a.y + b.y) / 2 + off * Math.cos(angle),
        angle: angle + 0.04 * (r() - 0.5),
        length: Math.max(8, chord - 2.2),
        width,
        ...plankDetails(r),
        bornAt: pointAtDistance(stroke, start + d + length / 2).time,
      });
      d += length;
      if (d >= total) break;
    }
  }
  return {
    planks: planks
      .map((plank, i) => ({ plank, i }))
      .sort((p, q) => p.plank.bornAt - q.plank.bornAt || p.i - q.i)
      .map(({ plank }) => plank),
    phase,
  };
}

/** A board drawn once, centred, along x: rounded, with a light inner panel, grain, knots and nails. */
function drawPlank(g: GraphicsContext, plank: Plank): void {
  const { length: l, width: w } = plank;
  const body = tones[plank.tone];
  const corner = Math.min(2.4, 0.3 * (w / 2));
  g.roundRect(-l / 2, -w / 2, l, w, corner)
    .fill({ color: body })
    .stroke({ color: mixColour(body, colours.edge, 0.5), width: 0.9 });
  g.roundRect(-l / 2 + 2, -w / 2 + 1.5, l - 4, 0.35 * w, corner).fill({ color: colours.panel, alpha: 0.22 });
  for (const line of plank.grain) {
    g.moveTo((line.from * l) / 2, (line.v * w) / 2)
      .lineTo((line.to * l) / 2, (line.v * w) / 2 + 0.4)
      .stroke({ color: colours.grain, width: 0.6, alpha: 0.55 });
  }
  for (const knot of plank.knots)
    g.ellipse((knot.u * l) / 2, (knot.v * w) / 2, 1.8 * knot.size * w, knot.size * w).fill({ color: colours.knot, alpha: 0.7 });
  if (plank.nails !== 0) {
    const x = plank.nails * (l / 2 - 3);
    for (const v of [-0.28, 0.28]) g.circle(x, v * w, 0.9).fill({ color: colours.nail });
  }
}

/** A sheen glints along the boards: a sixth power of a sine, at 0.22 of its strength, shown past 0.02. */
const sheen = { rate: 0.55, power: 6, from: 0.02, gain: 0.22 };

/**
 * A boardwalk of planks in two staggered rows, laid into one motion mesh while each is slid,
 * dropped and straightened into place; once all are laid the kit's program glints their sheens.
 */
export class PlanksView extends LivingView {
  private model: { planks: Plank[]; phase: number } = { planks: [], phase: 0 };
  /** When the last plank is born. */
  private lastBorn = 0;
  private readonly boards = new PlantLayer(this.motionMesh(), () => this.lay());

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.boards.mesh);
  }

  protected rebuild(): void {
    this.model = planksModelOf(this.stroke);
    this.lastBorn = Math.max(0, ...this.model.planks.map((plank) => plank.bornAt));
  }

  protected draw(): void {
    const still = this.reducedMotion;
    if (still && this.standsStill(this.lastBorn + timing.lag + timing.lay)) return;
    // Under reduced motion too each plank shows from its birth on.
    const laying = this.age < this.lastBorn + timing.lag + timing.lay + timing.settle;
    if (this.boards.due(laying, false, this.stroke.points.length, still)) this.lay();
  }

  /** Lays every plank as it now lies, and once all are laid, their sheens. */
  private lay(): void {
    const { planks, phase } = this.model;
    const still = this.reducedMotion;
    const laid = !still && this.age >= this.lastBorn + timing.lag + timing.lay + timing.settle;
    const boards = this.boards;
    boards.begin();
    for (const plank of planks) {
      const n = still ? 1 : clamp((this.age - plank.bornAt - timing.lag) / timing.lay);
      if (!(still ? this.age >= plank.bornAt : n > 0)) continue;
      const e = easeOutBack(n, 1.2);
      const back = (1 - e) * plank.slide * plank.length;
      const x = plank.x - back * Math.cos(plank.angle);
      const y = plank.y - back * Math.sin(plank.angle) - 9 * (1 - e);
      boards.part(stillLook, (g) => drawPlank(place(g, x, y, plank.angle + plank.tilt * (1 - e)), plank), { alpha: clamp(3 * n) });
    }
    if (laid)
      for (const plank of planks) {
        const look: MotionLook = {
          motion: 'glint',
          rate: sheen.rate,
          phase: -0.011 * plank.x - 0.007 * plank.y + phase,
          power: sheen.power,
          from: sheen.from,
          gain: sheen.gain,
        };
        boards.part(look, (g) =>
          place(g, plank.x, plank.y, plank.angle)
            .roundRect(-plank.length / 2 + 2, -plank.width / 2 + 1, plank.length - 4, plank.width - 2, 1.5)
            .fill({ color: colours.sheen }),
        );
      }
    boards.end();
  }
}
