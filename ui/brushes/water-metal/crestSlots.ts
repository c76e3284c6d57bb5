import { earcut } from 'pixi.js';
import { stillLook } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import type { MotionLook } from '../kit/motionProgram';

/** A piece's room in a motion mesh: its vertices from `first`, its triangles' indices from `at`. */
export interface Slot {
  readonly first: number;
  readonly vertices: number;
  readonly at: number;
  readonly indices: number;
}

/** A piece waiting to be laid, and the room it gets. */
interface Piece {
  readonly slot: { first: number; vertices: number; at: number; indices: number };
  readonly triangles: ArrayLike<number>;
  readonly colour: number;
  readonly alpha: number;
  readonly fades: boolean;
  /** Where a standing piece's vertices stand, its look and its vertices' own phases and axes; none for a slot. */
  readonly points?: ArrayLike<number>;
  readonly look?: MotionLook;
  readonly own?: { readonly phases?: ArrayLike<number>; readonly axes?: ArrayLike<number> };
}

/**
 * Lays the room for pieces that change shape every frame into a mesh laid once: each of a fixed
 * vertex count and triangles (a filled outline's made anew each frame), in its colour, standing
 * still in the kit's program, drawn in the order added. A piece is moved after by writing its
 * vertices' positions, and hidden by folding them onto one point. Pieces that fade each frame
 * take the first vertices, so recolouring them uploads the fewest colours.
 */
export class SlotLayout {
  private readonly pieces: Piece[] = [];

  constructor(private readonly mesh: MotionMesh) {}

  /** The next piece: `vertices` vertices, of `triangles` (or room for that many indices, laid later); placed by `end`. */
  add(vertices: number, triangles: ArrayLike<number> | number, colour: number, alpha: number, fades = false): Slot {
    const laid = typeof triangles === 'number' ? new Uint32Array(triangles) : triangles;
    const slot = { first: 0, vertices, at: 0, indices: laid.length };
    this.pieces.push({ slot, triangles: laid, colour, alpha, fades });
    return slot;
  }

  /** The next piece, standing where `points` lay it and moving by `look` in the kit's program alone. */
  lay(
    points: ArrayLike<number>,
    triangles: ArrayLike<number>,
    colour: number,
    alpha: number,
    look: MotionLook,
    own?: { readonly phases?: ArrayLike<number>; readonly axes?: ArrayLike<number> },
  ): void {
    const slot = { first: 0, vertices: points.length / 2, at: 0, indices: triangles.length };
    this.pieces.push({ slot, triangles, colour, alpha, fades: false, points, look, own });
  }

  end(): void {
    const mesh = this.mesh;
    mesh.begin();
    let first = 0;
    for (const piece of [...this.pieces.filter((p) => p.fades), ...this.pieces.filter((p) => !p.fades)]) {
      piece.slot.first = first;
      const points = piece.points ?? new Float32Array(2 * piece.slot.vertices);
      mesh.addTriangles(points, piece.triangles, piece.colour, piece.alpha, piece.look ?? stillLook, undefined, undefined, piece.own);
      first += piece.slot.vertices;
    }
    mesh.end();
    // The triangles in the order added, whatever vertices they took.
    const indices: number[] = [];
    for (const { slot, triangles } of this.pieces) {
      slot.at = indices.length;
      for (let k = 0; k < triangles.length; k++) indices.push(slot.first + triangles[k]);
    }
    if (indices.length > 0) mesh.retriangle(0, indices);
  }
}

/** Folds a slot's vertices onto (x, y): it draws nothing. */
export function foldSlot(mesh: MotionMesh, slot: Slot, x: number, y: number): void {
  const positions = mesh.positions;
  for (let v = slot.first; v < slot.first + slot.vertices; v++) {
    positions[2 * v] = x;
    positions[2 * v + 1] = y;
  }
  mesh.moved();
}

/** Lays a slot's vertices from flat x, y pairs (as many as the slot holds). */
export function placeSlot(mesh: MotionMesh, slot: Slot, xy: ArrayLike<number>): void {
  mesh.positions.set(xy.length > 2 * slot.vertices ? Array.prototype.slice.call(xy, 0, 2 * slot.vertices) : xy, 2 * slot.first);
  mesh.moved();
}

/**
 * Fills a closed outline (flat x, y pairs) in a slot made for it: its points, the rest folded
 * onto the first, and its triangles, the rest empty.
 */
export function fillSlot(mesh: MotionMesh, slot: Slot, outline: readonly number[]): void {
  const n = Math.min(outline.length / 2, slot.vertices);
  const triangles = n >= 3 ? earcut(n === outline.length / 2 ? outline : outline.slice(0, 2 * n), undefined, 2) : [];
  const positions = mesh.positions;
  for (let k = 0; k < 2 * n; k++) positions[2 * slot.first + k] = outline[k];
  foldRest(positions, slot, n);
  const laid = new Uint32Array(slot.indices).fill(slot.first);
  for (let k = 0; k < Math.min(triangles.length, slot.indices); k++) laid[k] = slot.first + triangles[k];
  mesh.retriangle(slot.at, laid);
}

function foldRest(positions: Float32Array, slot: Slot, from: number): void {
  const x = positions[2 * slot.first];
  const y = positions[2 * slot.first + 1];
  for (let v = slot.first + from; v < slot.first + slot.vertices; v++) {
    positions[2 * v] = x;
    positions[2 * v + 1] = y;
  }
}
