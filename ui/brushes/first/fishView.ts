import { pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { stillLook } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import { LaidTrace } from '../kit/reachedTrace';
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
  /** Points round the fin's and the eye's ellipses. */
  rimPoints: 16,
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

/** A fan's triangles about its centre (vertex 0) round `n` points. */
const fan = (n: number) => Array.from({ length: n }, (_, k) => [0, 1 + k, 1 + ((k + 1) % n)]).flat();
/** A fish's pieces, bottom first: the tail's four corners (notch third) as two triangles, the body's oval, the fin and the eye. */
const pieces = [
  { vertices: 4, triangles: [0, 1, 2, 0, 2, 3] },
  { vertices: 1 + shape.ovalPoints, triangles: fan(shape.ovalPoints) },
  { vertices: 1 + shape.rimPoints, triangles: fan(shape.rimPoints) },
  { vertices: 1 + shape.rimPoints, triangles: fan(shape.rimPoints) },
];
const verticesAFish = pieces.reduce((sum, piece) => sum + piece.vertices, 0);

/**
 * Writes a fish's vertices at `from` in `out`: placed at (x, y) heading `angle`, of size f wagging
 * by w, in its own frame x ahead and y across; its fin stays level on screen.
 */
function layFishVertices(out: Float32Array | number[], from: number, x: number, y: number, angle: number, f: number, w: number): void {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  let v = from;
  const put = (px: number, py: number) => {
    out[2 * v] = px;
    out[2 * v + 1] = py;
    v++;
  };
  const local = (lx: number, ly: number) => put(x + cos * lx - sin * ly, y + sin * lx + cos * ly);
  local(-1.5 * f, 0.2 * w * f);
  local(-2.5 * f, 0.55 * w * f - 0.75 * f);
  local(-2.1 * f, 0.45 * w * f);
  local(-2.5 * f, 0.55 * w * f + 0.75 * f);
  local(-0.1 * f, 0.08 * w * f);
  for (let k = 0; k < shape.ovalPoints; k++) {
    const a = (2 * Math.PI * k) / shape.ovalPoints;
    local(-0.1 * f + 1.7 * f * Math.cos(a), 0.75 * f * Math.sin(a) + 0.08 * w * f * (1 - Math.cos(a)));
  }
  const rim = (cx: number, cy: number, rx: number, ry: number) => {
    put(cx, cy);
    for (let k = 0; k < shape.rimPoints; k++) {
      const a = (2 * Math.PI * k) / shape.rimPoints;
      put(cx + rx * Math.cos(a), cy + ry * Math.sin(a));
    }
  };
  rim(x + cos * (-0.2 * f) - sin * (-0.1 * f), y + sin * (-0.2 * f) + cos * (-0.1 * f), 0.55 * f, 0.28 * f);
  const eye = Math.max(0.7, 0.13 * f);
  rim(x + cos * f - sin * (-0.22 * f), y + sin * f + cos * (-0.22 * f), eye, eye);
}

/**
 * Fish swimming back and forth along a faint lane. The lane is laid as a still body; the school is
 * one mesh laid while the fish grow, whose vertices a frame then places along the path and wags,
 * uploading their positions alone.
 */
export class FishView extends LivingView {
  private readonly trace = new LaidTrace(this.motionMesh(), lane.lag, [lane], 'polyline');
  private readonly school = this.motionMesh();
  private fish: Fish[] = [];
  /** Whether every fish was laid grown, so a frame only places them. */
  private laidGrown = false;
  private readonly scratch = new Array<number>(2 * verticesAFish);

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.trace.mesh, this.school);
    this.school.relay = () => this.lay(strokeLength(this.stroke));
  }

  protected rebuild(): void {
    this.fish = fishOf(this.stroke);
    this.laidGrown = false;
  }

  protected draw(): void {
    // Under reduced motion the grown picture stands still.
    if (this.standsStill(this.lastPointTime + grownAfter)) return;
    this.trace.draw(this.stroke.points, this.age);
    const length = strokeLength(this.stroke);
    if (this.laidGrown && !this.motionChanged) {
      const positions = this.school.positions;
      this.fish.forEach((fish, i) => this.placeFish(fish, length, positions, i * verticesAFish));
      this.school.moved();
    } else this.lay(length);
  }

  /** Lays every fish as it swims now, in its growth's colours. */
  private lay(length: number): void {
    const mesh = this.school;
    mesh.begin();
    let grown = true;
    for (const fish of this.fish) {
      const g = growth(this.age, fish.bornAt, shape.growTime);
      grown &&= g >= 1;
      if (g <= 0) continue;
      this.placeFish(fish, length, this.scratch, 0);
      const coat = coats[fish.coat];
      const looks = [
        { colour: coat.body, alpha: shape.tailAlpha },
        { colour: coat.body, alpha: shape.bodyAlpha },
        { colour: coat.fin, alpha: shape.finAlpha },
        { colour: shape.eyeColour, alpha: 1 },
      ];
      let from = 0;
      pieces.forEach((piece, k) => {
        const points = this.scratch.slice(2 * from, 2 * (from + piece.vertices));
        mesh.addTriangles(points, piece.triangles, looks[k].colour, looks[k].alpha * g, stillLook);
        from += piece.vertices;
      });
    }
    mesh.end();
    // Grown, each fish keeps its vertices' place in the mesh, so later frames move them there.
    this.laidGrown = grown && !this.reducedMotion;
  }

  /** Writes a fish's vertices where it swims now at `from` in `out`. */
  private placeFish(fish: Fish, length: number, out: Float32Array | number[], from: number): void {
    const g = growth(this.age, fish.bornAt, shape.growTime);
    const T = this.reducedMotion ? 0 : (this.age - fish.bornAt) / 1000;
    const place = fishPlace(fish, length, T);
    const at = pointAtDistance(this.stroke, place.distance);
    const f = fish.size * (0.5 + 0.5 * g);
    const w = this.reducedMotion ? 0 : Math.sin(T * fish.wagRate + fish.phase);
    layFishVertices(out, from, at.x, at.y, at.angle + (place.forward ? 0 : Math.PI), f, w);
  }
}
