import type { Container } from 'pixi.js';
import { LineMesh } from '../kit/lineMesh';
import { MovingMesh } from '../kit/movingMesh';

/** Steps round each end of a dash. */
const dashCapSteps = 4;
/** Steps round a spray dot. */
const dotSteps = 12;

/** Cosines and sines of `steps` equal steps over `sweep`, end included. */
function turnTable(steps: number, sweep: number): { readonly cos: Float64Array; readonly sin: Float64Array } {
  const cos = new Float64Array(steps + 1);
  const sin = new Float64Array(steps + 1);
  for (let k = 0; k <= steps; k++) {
    cos[k] = Math.cos((sweep * k) / steps);
    sin[k] = Math.sin((sweep * k) / steps);
  }
  return { cos, sin };
}

const capTurns = turnTable(dashCapSteps, Math.PI);
const dotTurns = turnTable(dotSteps, 2 * Math.PI);

/** Triangles of `count` convex polygons of `per` vertices each, each a fan from its first vertex. */
function fanIndices(count: number, per: number): Uint32Array {
  const indices = new Uint32Array(count * (per - 2) * 3);
  let at = 0;
  for (let p = 0; p < count; p++) {
    const first = p * per;
    for (let i = 1; i + 1 < per; i++) {
      indices[at++] = first;
      indices[at++] = first + i;
      indices[at++] = first + i + 1;
    }
  }
  return indices;
}

/** Round-capped segments of one colour, each a convex polygon of moving vertices; a hidden one collapses to a point. */
export class DashMesh extends MovingMesh {
  private static readonly per = 2 * (dashCapSteps + 1);

  constructor(count: number, colour: number) {
    super(count * DashMesh.per, fanIndices(count, DashMesh.per), colour);
  }

  /** Lays dash `d` from (ax, ay) to (bx, by), `width` wide, its ends round: the shape a round-capped stroke covers. */
  layDash(d: number, ax: number, ay: number, bx: number, by: number, width: number): void {
    const v = this.vertices;
    const dx = bx - ax;
    const dy = by - ay;
    const length = Math.sqrt(dx * dx + dy * dy);
    const ux = length > 1e-9 ? dx / length : 1;
    const uy = length > 1e-9 ? dy / length : 0;
    const r = Math.max(0, width / 2);
    const { cos, sin } = capTurns;
    let at = 2 * d * DashMesh.per;
    for (let j = 0; j <= dashCapSteps; j++) {
      v[at++] = bx + r * (-cos[j] * uy + sin[j] * ux);
      v[at++] = by + r * (cos[j] * ux + sin[j] * uy);
    }
    for (let j = 0; j <= dashCapSteps; j++) {
      v[at++] = ax - r * (-cos[j] * uy + sin[j] * ux);
      v[at++] = ay - r * (cos[j] * ux + sin[j] * uy);
    }
    this.moved();
  }

  hide(d: number): void {
    this.vertices.fill(0, 2 * d * DashMesh.per, 2 * (d + 1) * DashMesh.per);
    this.moved();
  }
}

/** Filled dots of one colour, each a polygon of moving vertices round its centre; a hidden one collapses to a point. */
export class DotMesh extends MovingMesh {
  private static readonly per = dotSteps + 1;

  constructor(count: number, colour: number) {
    super(count * DotMesh.per, fanIndices(count, DotMesh.per), colour);
  }

  /** Lays dot `d` about (x, y) with `radius`. */
  layDot(d: number, x: number, y: number, radius: number): void {
    const v = this.vertices;
    const { cos, sin } = dotTurns;
    let at = 2 * d * DotMesh.per;
    for (let k = 0; k <= dotSteps; k++) {
      v[at++] = x + radius * cos[k];
      v[at++] = y + radius * sin[k];
    }
    this.moved();
  }

  hide(d: number): void {
    this.vertices.fill(0, 2 * d * DotMesh.per, 2 * (d + 1) * DotMesh.per);
    this.moved();
  }
}

/** Steps round each round join of a swell. */
const joinSteps = 6;
/** Vertices of a round line's joint: where the incoming segment ends (two), the centre, where the outgoing one starts (two), and the join's arc. */
const jointVertices = 5 + joinSteps + 1;

/**
 * An open polyline of a fixed point count stroked at a width laid each time, with butt ends and
 * round joins, as the graphics stroke lays it: at each joint the incoming segment's end, the
 * outgoing one's start (meeting at their inner offset lines' crossing where it is near enough),
 * the triangles between them and the joint, and a fan round the outer side.
 */
export class RoundLineMesh extends MovingMesh {
  constructor(
    private readonly points: number,
    colour: number,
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
    super(4 + joints * jointVertices, Uint32Array.from(indices), colour);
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
      if (Math.abs(cross) < 1e-3 * Math.abs(dot)) {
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
    this.moved();
  }
}

/** Shows or hides a piece, touching it only when it changes. */
export function showPiece(piece: Container, shown: boolean): void {
  if (piece.visible !== shown) piece.visible = shown;
}

/** The look of one crest's pieces. */
export interface CrestLook {
  readonly swells: readonly { readonly colour: number }[];
  readonly points: number;
  readonly foam: { readonly colour: number };
  readonly bead: { readonly colour: number; readonly width: number };
  readonly spray: { readonly colour: number };
  readonly mostSprays: number;
}

/** Points along a bead's half circle. */
export const beadPoints = 9;
/** Points round a spray dot's ring. */
const ringPoints = 12;

/**
 * The pieces of one swell crest, each of its own alpha: a line per swell (in the swell layer),
 * and its foam dashes, beads, spray dots and their rings (in the foam layer).
 */
export class CrestPieces {
  readonly swells: RoundLineMesh[];
  readonly dashes: DashMesh;
  readonly beads: LineMesh;
  readonly dots: DotMesh;
  /** Rings about every second spray dot. */
  readonly rings: LineMesh;

  constructor(swellLayer: Container, foamLayer: Container, look: CrestLook) {
    this.swells = look.swells.map((swell) => swellLayer.addChild(new RoundLineMesh(look.points, swell.colour)));
    this.dashes = foamLayer.addChild(new DashMesh(look.points - 1, look.foam.colour));
    this.beads = foamLayer.addChild(new LineMesh(look.points, beadPoints, { width: look.bead.width, colour: look.bead.colour }));
    this.dots = foamLayer.addChild(new DotMesh(look.mostSprays, look.spray.colour));
    this.rings = foamLayer.addChild(
      new LineMesh(Math.floor(look.mostSprays / 2), ringPoints, { width: 0.6, colour: look.spray.colour, ends: 'closed' }),
    );
    this.hideAll();
  }

  hideAll(): void {
    for (const swell of this.swells) showPiece(swell, false);
    showPiece(this.dashes, false);
    showPiece(this.beads, false);
    showPiece(this.dots, false);
    showPiece(this.rings, false);
  }
}
