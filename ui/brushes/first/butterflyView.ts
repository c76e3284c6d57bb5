import { Container, Graphics } from 'pixi.js';
import { pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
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

/** A wing of one side: its ellipse drawn fully open, then narrowed and moved as it flaps. */
interface Wing {
  readonly shape: Graphics;
  /** Its x radius when fully open, and what its x radius and centre are of the opened half span m. */
  readonly openRadius: number;
  readonly radiusShare: number;
  readonly radiusPlus: number;
  readonly centreShare: number;
}

/**
 * A butterfly in its own frame, scaled to its size as it grows: each side's upper and lower wing
 * and spot, the body and the antenna, drawn once and moved, narrowed, turned and faded.
 */
class ButterflyPiece extends Container {
  readonly wings: Wing[] = [];
  readonly spots: Graphics[] = [];
  readonly body = new Graphics();
  readonly antenna = new Graphics();

  constructor(readonly butterfly: Butterfly) {
    super();
    const p = butterfly.size;
    const hue = hues[butterfly.hue];
    const wing = (radiusShare: number, radiusPlus: number, centreShare: number, y: number, ry: number, alpha: number) => {
      const openRadius = radiusShare * p + radiusPlus;
      const shape = this.addChild(new Graphics().ellipse(0, y, openRadius, ry).fill({ color: hue.wing, alpha }));
      this.wings.push({ shape, openRadius, radiusShare, radiusPlus, centreShare });
    };
    for (let side = 0; side < 2; side++) {
      wing(0.6, 0.5, 0.55, -0.25 * p, 0.62 * p, wings.upperAlpha);
      wing(0.42, 0.4, 0.45, 0.4 * p, 0.42 * p, wings.lowerAlpha);
      this.spots.push(this.addChild(new Graphics().circle(0, -0.3 * p, wings.spot * p).fill({ color: hue.spot, alpha: wings.spotAlpha })));
    }
    this.body
      .moveTo(0, -0.5 * p)
      .lineTo(0, 0.55 * p)
      .stroke({ color: body.colour, width: body.width, cap: 'round' });
    this.antenna
      .moveTo(0, -0.5 * p)
      .lineTo(0.4 * p, -0.95 * p)
      .stroke({ color: body.colour, width: body.antennaWidth, cap: 'round' });
    this.addChild(this.body, this.antenna);
  }
}

/** Butterflies fluttering around points of the path. */
export class ButterflyView extends LivingView {
  private readonly flock = new Container();
  private model: Butterfly[] = [];
  private readonly pieces = new PieceObjects(this.flock, (i) => new ButterflyPiece(this.model[i]));

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.flock);
  }

  protected rebuild(): void {
    this.model = butterflies(this.stroke);
    // Sizes follow the pressure at each home, which moves as the path grows.
    this.pieces.reset();
    this.pieces.grow(this.model.length);
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    for (const piece of this.pieces.all) this.placeButterfly(piece);
  }

  private placeButterfly(piece: ButterflyPiece): void {
    const b = piece.butterfly;
    const g = growth(this.age, b.bornAt, flight.growTime);
    piece.visible = g > 0;
    if (g <= 0) return;
    const a = this.reducedMotion ? 0 : (this.age - b.bornAt) / 1000;
    const o = a * b.pace + b.phase;
    const u = this.reducedMotion ? flight.stillOpen : flight.openBase + flight.openFlap * Math.abs(Math.cos(a * b.flap + b.phase));
    const c = 0.5 + 0.5 * g;
    const p = b.size * c;
    piece.position.set(b.x + b.reachX * Math.sin(o) * g, b.y - flight.rise * g + b.reachY * Math.sin(flight.loop * o + b.phase) * g);
    piece.scale.set(c);
    for (let side = 0; side < 2; side++) {
      const e = 2 * side - 1;
      const m = p * u * e;
      for (let k = 0; k < 2; k++) {
        const wing = piece.wings[2 * side + k];
        wing.shape.x = (wing.centreShare * m) / c;
        wing.shape.scale.x = (wing.radiusShare * Math.abs(m) + wing.radiusPlus) / (c * wing.openRadius);
        wing.shape.alpha = g;
      }
      const spot = piece.spots[side];
      spot.x = (0.6 * m) / c;
      spot.alpha = g;
    }
    piece.body.alpha = g;
    piece.antenna.alpha = g;
    piece.antenna.scale.x = Math.cos(o) >= 0 ? 1 : -1;
  }
}
