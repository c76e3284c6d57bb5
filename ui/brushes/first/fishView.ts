import { Container, Graphics } from 'pixi.js';
import { pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { MovingMesh } from '../kit/movingMesh';
import { PieceObjects } from '../kit/pieceObjects';
import { ReachedTrace } from '../kit/reachedTrace';
import { cycle, growth, meanOf } from '../kit/timing';

/** Milliseconds after the last point by which everything has grown: born 120 ms after their point, grown over 500. */
const grownAfter = 620;
const school = { most: 6, per: 150 };
const fishModel = {
  startRandom: 0.6,
  paceBase: 24,
  paceRandom: 26,
  sizeBase: 7,
  sizeRandom: 5,
  pressureBase: 0.8,
  pressureScale: 0.5,
  coats: 3,
  wagBase: 5,
  wagRandom: 3,
  bornDelay: 120,
};
const lane = {
  lag: 40,
  colour: 0x8fbad4,
  width: 8,
  alpha: 0.1,
};
const shape = {
  growTime: 500,
  ovalPoints: 16,
  tailAlpha: 0.8,
  bodyAlpha: 0.95,
  finAlpha: 0.75,
  eyeColour: 0x2d2a28,
};
const coats = [
  { body: 0xe8964f, fin: 0xf7e8d0 },
  { body: 0x6aa6c8, fin: 0xd5e7f2 },
  { body: 0xe6bf5a, fin: 0xfaf0c8 },
];

export interface Fish {
  readonly start: number;
  readonly direction: number;
  readonly pace: number;
  readonly size: number;
  readonly coat: number;
  readonly wagRate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function fishOf(stroke: StrokeRecord): Fish[] {
  const { points } = stroke;
  const length = strokeLength(stroke);
  const n = Math.min(school.most, 1 + Math.floor(length / school.per));
  const mean = meanOf(points, 'pressure');
  const r = seededRandom(stroke.seed);
  const m = fishModel;
  return Array.from({ length: n }, (_, k) => {
    const born = points[Math.min(points.length - 1, Math.floor((points.length * k) / n))];
    return {
      start: (length * (k + m.startRandom * r())) / n,
      direction: r() < 0.5 ? -1 : 1,
      pace: m.paceBase + m.paceRandom * r(),
      size: (m.sizeBase + m.sizeRandom * r()) * (m.pressureBase + m.pressureScale * mean),
      coat: Math.floor(m.coats * r()),
      wagRate: m.wagBase + m.wagRandom * r(),
      phase: 2 * Math.PI * r(),
      bornAt: (born?.time ?? 0) + m.bornDelay,
    };
  });
}

/** Where a fish is along a path of `length` after T seconds, and whether it swims forward. */
export function fishPlace(fish: Fish, length: number, seconds: number): { distance: number; forward: boolean } {
  if (!(length > 0)) return { distance: 0, forward: fish.direction > 0 };
  const q = cycle(fish.start + fish.direction * fish.pace * seconds, 2 * length);
  const outward = q < length;
  return { distance: outward ? q : 2 * length - q, forward: outward === fish.direction > 0 };
}

/** The tail's four corners, notch third, as two triangles from the first. */
const tailIndices = new Uint32Array([0, 1, 2, 0, 2, 3]);
/** The body's oval as a fan about its centre (vertex 0). */
const bodyIndices = new Uint32Array(
  Array.from({ length: shape.ovalPoints }, (_, k) => [0, 1 + k, 1 + ((k + 1) % shape.ovalPoints)]).flat(),
);

/** A fish's tail and bent body in its own frame (x ahead, y across): meshes whose vertices move as it wags. */
class FishShape extends MovingMesh {
  constructor(
    colour: number,
    private readonly tail: boolean,
  ) {
    super(tail ? 4 : 1 + shape.ovalPoints, tail ? tailIndices : bodyIndices, colour);
  }

  /** Lays the shape for a fish of size f wagging by w. */
  lay(f: number, w: number): void {
    const v = this.vertices;
    if (this.tail) {
      v[0] = -1.5 * f;
      v[1] = 0.2 * w * f;
      v[2] = -2.5 * f;
      v[3] = 0.55 * w * f - 0.75 * f;
      v[4] = -2.1 * f;
      v[5] = 0.45 * w * f;
      v[6] = -2.5 * f;
      v[7] = 0.55 * w * f + 0.75 * f;
    } else {
      v[0] = -0.1 * f;
      v[1] = 0.08 * w * f;
      for (let k = 0; k < shape.ovalPoints; k++) {
        const a = (2 * Math.PI * k) / shape.ovalPoints;
        v[2 + 2 * k] = -0.1 * f + 1.7 * f * Math.cos(a);
        v[3 + 2 * k] = 0.75 * f * Math.sin(a) + 0.08 * w * f * (1 - Math.cos(a));
      }
    }
    this.moved();
  }
}

/** A fish, placed and turned along its lane: tail, body, an unturned fin and the eye, bottom first. */
class FishPiece extends Container {
  readonly tail: FishShape;
  readonly body: FishShape;
  readonly fin = new Graphics();
  readonly eye = new Graphics();
  /** The size and wag the shapes were last laid for. */
  laid = { f: Number.NaN, w: Number.NaN };

  constructor(readonly fish: Fish) {
    super();
    const coat = coats[fish.coat];
    const f = fish.size;
    this.tail = new FishShape(coat.body, true);
    this.body = new FishShape(coat.body, false);
    // The fin and eye are drawn for the grown fish and scaled while it grows.
    this.fin.ellipse(0, 0, 0.55 * f, 0.28 * f).fill({ color: coat.fin });
    this.eye.circle(0, 0, Math.max(0.7, 0.13 * f)).fill({ color: shape.eyeColour });
    this.addChild(this.tail, this.body, this.fin, this.eye);
  }
}

/** Fish swimming back and forth along a faint lane. */
export class FishView extends LivingView {
  private readonly lane = new Graphics();
  private readonly school = new Container();
  private readonly trace = new ReachedTrace(this.lane, lane.lag, [lane], 'polyline');
  private fish: Fish[] = [];
  private readonly pieces = new PieceObjects(this.school, (i) => new FishPiece(this.fish[i]));

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.lane, this.school);
    this.stillLayers.add(this.lane);
  }

  protected rebuild(): void {
    this.fish = fishOf(this.stroke);
    this.pieces.reset();
    this.pieces.grow(this.fish.length);
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    this.trace.draw(this.stroke.points, this.age);
    const length = strokeLength(this.stroke);
    for (const piece of this.pieces.all) this.placeFish(piece, length);
  }

  private placeFish(piece: FishPiece, length: number): void {
    const { fish } = piece;
    const g = growth(this.age, fish.bornAt, shape.growTime);
    piece.visible = g > 0;
    if (g <= 0) return;
    const T = this.reducedMotion ? 0 : (this.age - fish.bornAt) / 1000;
    const place = fishPlace(fish, length, T);
    const at = pointAtDistance(this.stroke, place.distance);
    const f = fish.size * (0.5 + 0.5 * g);
    const w = this.reducedMotion ? 0 : Math.sin(T * fish.wagRate + fish.phase);
    piece.position.set(at.x, at.y);
    piece.rotation = at.angle + (place.forward ? 0 : Math.PI);
    if (piece.laid.f !== f || piece.laid.w !== w) {
      piece.tail.lay(f, w);
      piece.body.lay(f, w);
      piece.laid.f = f;
      piece.laid.w = w;
    }
    piece.tail.alpha = shape.tailAlpha * g;
    piece.body.alpha = shape.bodyAlpha * g;
    const k = f / fish.size;
    // The fin stays level on screen; it and the eye sit at their places in the fish's frame.
    piece.fin.position.set(-0.2 * f, -0.1 * f);
    piece.fin.rotation = -piece.rotation;
    piece.fin.scale.set(k);
    piece.fin.alpha = shape.finAlpha * g;
    piece.eye.position.set(f, -0.22 * f);
    piece.eye.scale.set(Math.max(0.7, 0.13 * f) / Math.max(0.7, 0.13 * fish.size));
    piece.eye.alpha = g;
  }
}
