import { LineMesh, type LineLook } from './lineMesh';

/** Unit circle points by point count, shared by every ring of that count. */
const circles = new Map<number, Float64Array>();

function unitCircle(points: number): Float64Array {
  let circle = circles.get(points);
  if (!circle) {
    circle = new Float64Array(2 * points);
    for (let j = 0; j < points; j++) {
      circle[2 * j] = Math.cos((2 * Math.PI * j) / points);
      circle[2 * j + 1] = Math.sin((2 * Math.PI * j) / points);
    }
    circles.set(points, circle);
  }
  return circle;
}

/**
 * A closed line round a circle (a bubble's outline, a spreading ring) whose width stays as it
 * grows: laying it sets each vertex pair straight from the centre, radius and half the width,
 * with no tangents worked out, and lays what `layEllipse` does for equal radii.
 */
export class RingMesh extends LineMesh {
  private readonly circle: Float64Array;
  private readonly halfWidth: number;

  constructor(points: number, look: Omit<LineLook, 'ends'>) {
    super(1, points, { ...look, ends: 'closed' });
    this.circle = unitCircle(points);
    this.halfWidth = look.width / 2;
  }

  /** Lays the ring round a circle of `radius` (above 0) about (x, y). */
  layCircle(x: number, y: number, radius: number): void {
    const v = this.vertices;
    const c = this.circle;
    const inner = radius - this.halfWidth;
    const outer = radius + this.halfWidth;
    for (let j = 0; j < c.length; j += 2) {
      v[2 * j] = x + c[j] * inner;
      v[2 * j + 1] = y + c[j + 1] * inner;
      v[2 * j + 2] = x + c[j] * outer;
      v[2 * j + 3] = y + c[j + 1] * outer;
    }
    this.moved();
  }
}
