import { MovingMesh } from '../kit/movingMesh';

/** Steps round each round join. */
const joinSteps = 6;
/** Vertices of a round line's joint: where the incoming segment ends (two), the centre, where the outgoing one starts (two), and the join's arc. */
const jointVertices = 5 + joinSteps + 1;
/** Steps round each round end. */
const endSteps = 8;
/** Vertices of a round end: its centre and its half circle. */
const endVertices = endSteps + 2;

/**
 * An open polyline of a fixed point count stroked at a width laid each time, with butt ends (or
 * round ones) and round joins, as the graphics stroke lays it: at each joint the incoming segment's end, the
 * outgoing one's start (meeting at their inner offset lines' crossing where it is near enough),
 * the triangles between them and the joint, and a fan round the outer side.
 */
export class RoundLineMesh extends MovingMesh {
  constructor(
    private readonly points: number,
    colour: number,
    private readonly roundEnds = false,
  ) {
    const joints = Math.max(0, points - 2);
    const indices: number[] = [];
    // Slots: the start pair (0, 1), then per joint [A in, B in, centre, A out, B out, arc...], then the end pair.
    const outOf = (j: number) => (j < 0 ? 0 : 2 + j * jointVertices + 3);
    for (let j = 0; j <= joints; j++) {
      const from = outOf(j - 1);
      const to = j < joints ? 2 + j * jointVertices : 2 + joints * jointVertices;
      indices.push(from, from + 1, to, from + 1, to + 1, to);
      if (j === joints) break;
      const c = to + 2;
      indices.push(to, to + 1, c, c, c + 1, c + 2);
      for (let k = 0; k < joinSteps; k++) indices.push(c, c + 3 + k, c + 4 + k);
    }
    const ends = 4 + joints * jointVertices;
    for (let end = 0; roundEnds && end < 2; end++) {
      const c = ends + end * endVertices;
      for (let k = 0; k < endSteps; k++) indices.push(c, c + 1 + k, c + 2 + k);
    }
    super(ends + (roundEnds ? 2 * endVertices : 0), Uint32Array.from(indices), colour);
  }

  /** The last segment's offset across, half the width long. */
  private px = 0;
  private py = 0;

  /** Sets the offset across segment i, from point i to i + 1, `h` long; a segment of no length keeps the last. */
  private perpOf(xy: ArrayLike<number>, i: number, h: number): void {
    const dx = xy[2 * i + 2] - xy[2 * i];
    const dy = xy[2 * i + 3] - xy[2 * i + 1];
    const length = Math.sqrt(dx * dx + dy * dy);
    if (length <= 1e-9) return;
    this.px = (-dy / length) * h;
    this.py = (dx / length) * h;
  }

  /** A half circle about (x, y) from the A side (-perp) to the B side, round ahead (s = 1) or behind (s = -1). */
  private layEnd(at: number, x: number, y: number, px: number, py: number, s: number): void {
    const v = this.vertices;
    v[at] = x;
    v[at + 1] = y;
    for (let k = 0; k <= endSteps; k++) {
      const a = (s * Math.PI * k) / endSteps;
      const cos = Math.cos(a);
      const sin = Math.sin(a);
      v[at + 2 + 2 * k] = x - px * cos + py * sin;
      v[at + 3 + 2 * k] = y - px * sin - py * cos;
    }
  }

  /** Lays the line through its points (flat x, y pairs) at `width`. */
  layLine(xy: ArrayLike<number>, width: number): void {
    const v = this.vertices;
    const n = this.points;
    const h = width / 2;
    this.px = 0;
    this.py = h;
    this.perpOf(xy, 0, h);
    let px = this.px;
    let py = this.py;
    v[0] = xy[0] - px;
    v[1] = xy[1] - py;
    v[2] = xy[0] + px;
    v[3] = xy[1] + py;
    for (let i = 1; i + 1 < n; i++) {
      const ax = px;
      const ay = py;
      this.perpOf(xy, i, h);
      px = this.px;
      py = this.py;
      const x1 = xy[2 * i];
      const y1 = xy[2 * i + 1];
      const at = 2 * (2 + (i - 1) * jointVertices);
      const dx0 = x1 - xy[2 * i - 2];
      const dy0 = y1 - xy[2 * i - 1];
      const dx1 = xy[2 * i + 2] - x1;
      const dy1 = xy[2 * i + 3] - y1;
      const cross = dx0 * dy1 - dy0 * dx1;
      const dot = dx0 * dx1 + dy0 * dy1;
      v[at] = x1 - ax;
      v[at + 1] = y1 - ay;
      v[at + 2] = x1 + ax;
      v[at + 3] = y1 + ay;
      v[at + 4] = x1;
      v[at + 5] = y1;
      v[at + 6] = x1 - px;
      v[at + 7] = y1 - py;
      v[at + 8] = x1 + px;
      v[at + 9] = y1 + py;
      const arc = at + 10;
      if (Math.abs(cross) <= 1e-3 * Math.abs(dot)) {
        for (let k = 0; k <= joinSteps; k++) {
          v[arc + 2 * k] = x1;
          v[arc + 2 * k + 1] = y1;
        }
        continue;
      }
      // Turning left the B side (+perp) is inner; turning right the A side.
      const s = cross > 0 ? -1 : 1;
      const inner = cross > 0 ? 2 : 0;
      // Where the inner offset lines cross, kept when no farther than the shorter segment allows.
      const t = (dx1 * (s * (py - ay)) - dy1 * (s * (px - ax))) / cross;
      const mx = x1 - s * ax + dx0 * t;
      const my = y1 - s * ay + dy0 * t;
      const far = (mx - x1) ** 2 + (my - y1) ** 2;
      if (far <= Math.min(dx0 * dx0 + dy0 * dy0, dx1 * dx1 + dy1 * dy1) + h * h) {
        v[at + inner] = mx;
        v[at + inner + 1] = my;
        v[at + 6 + inner] = mx;
        v[at + 6 + inner + 1] = my;
      }
      // The outer side's arc from the incoming offset to the outgoing one, the short way round.
      const sx = s * ax;
      const sy = s * ay;
      const turn = Math.atan2(sx * (s * py) - sy * (s * px), sx * (s * px) + sy * (s * py));
      for (let k = 0; k <= joinSteps; k++) {
        const a = (turn * k) / joinSteps;
        const cos = Math.cos(a);
        const sin = Math.sin(a);
        v[arc + 2 * k] = x1 + sx * cos - sy * sin;
        v[arc + 2 * k + 1] = y1 + sx * sin + sy * cos;
      }
    }
    const end = 2 * (2 + Math.max(0, n - 2) * jointVertices);
    this.perpOf(xy, n - 2, h);
    px = this.px;
    py = this.py;
    v[end] = xy[2 * n - 2] - px;
    v[end + 1] = xy[2 * n - 1] - py;
    v[end + 2] = xy[2 * n - 2] + px;
    v[end + 3] = xy[2 * n - 1] + py;
    if (this.roundEnds) {
      this.perpOf(xy, 0, h);
      this.layEnd(end + 4, xy[0], xy[1], this.px, this.py, -1);
      this.layEnd(end + 4 + 2 * endVertices, xy[2 * n - 2], xy[2 * n - 1], px, py, 1);
    }
    this.moved();
  }
}
