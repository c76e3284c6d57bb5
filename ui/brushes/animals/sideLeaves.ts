import type { Container, Graphics } from 'pixi.js';
import { pointAtDistance, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { revealedCount } from './traces';

/** A leaf or blade growing from the path: where, to which side, how long and its sway phase. */
export interface SideLeaf {
  readonly d: number;
  readonly side: 1 | -1;
  readonly length: number;
  readonly phase: number;
}

/** A row of side leaves: one every `gap` px from `from`, each drawing side (below 0.5: -1), length and phase. */
export interface LeafRow {
  readonly stream: number;
  readonly from: number;
  readonly gap: number;
  readonly lengthBase: number;
  readonly lengthRandom: number;
}

/** The row's leaves along a stroke of length L, from `seededRandom` (seed XOR stream). */
export function sideLeavesOf(stroke: StrokeRecord, L: number, row: LeafRow): SideLeaf[] {
  const r = seededRandom((stroke.seed ^ row.stream) >>> 0);
  const leaves: SideLeaf[] = [];
  for (let d = row.from; d <= L; d += row.gap) {
    const side = r() < 0.5 ? -1 : 1;
    leaves.push({ d, side, length: row.lengthBase + row.lengthRandom * r(), phase: 2 * Math.PI * r() });
  }
  return leaves;
}

/**
 * The leaves' pieces: one drawing of unit length along +x each, shown once the revealed path
 * passes its leaf and then only turned and scaled; `look` gives a leaf's length and sway (a share
 * of its length, turning it) from how far the revealed path has gone past it.
 */
export class SideLeafPieces {
  private readonly pieces: Graphics[] = [];

  constructor(
    private readonly layer: Container,
    private readonly make: () => Graphics,
    /** Radians from the path's direction. */
    private readonly lean: number,
  ) {}

  place(
    stroke: StrokeRecord,
    age: number,
    leaves: readonly SideLeaf[],
    look: (leaf: SideLeaf, past: number, at: { x: number; y: number }) => { length: number; sway: number },
  ): void {
    while (this.pieces.length < leaves.length) this.pieces.push(this.layer.addChild(this.make()));
    const revealed = revealedCount(stroke, age);
    const end = revealed > 0 ? stroke.points[revealed - 1].distance : -1;
    this.pieces.forEach((piece, i) => {
      const leaf = leaves[i];
      piece.visible = leaf !== undefined && end >= leaf.d;
      if (!piece.visible) return;
      const at = pointAtDistance(stroke, leaf.d);
      const { length, sway } = look(leaf, end - leaf.d, at);
      piece.position.set(at.x, at.y);
      piece.rotation = at.angle - leaf.side * this.lean + Math.atan(sway);
      piece.scale.set(length);
    });
  }
}
