import type { Container } from 'pixi.js';
import { LineMesh } from '../kit/lineMesh';
import { MovingMesh } from '../kit/movingMesh';
import { RoundLineMesh } from './roundLineMesh';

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

  constructor(
    readonly count: number,
    colour: number,
  ) {
    super(count * DotMesh.per, fanIndices(count, DotMesh.per), colour);
    // Drawn apart from the batch like the meshes about it, so no batch begins between them.
    this.geometry.batchMode = 'no-batch';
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
    // Drawn apart from the batch like the crest's other pieces, so no batch begins between them.
    this.rings.geometry.batchMode = 'no-batch';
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
