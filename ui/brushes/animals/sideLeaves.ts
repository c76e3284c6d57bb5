import type { Container, Graphics } from 'pixi.js';
import { RigLayer } from '../kit/rigMesh';
import { pointAtDistance, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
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

/** How a side leaf shows this frame: its length and sway (a share of its length, turning it). */
export interface LeafLook {
  length: number;
  sway: number;
}

/**
 * The leaves' pieces: one drawing of unit length along +x each, shown once the revealed path
 * passes its leaf and then only turned and scaled; `look` fills in a leaf's length and sway from
 * how far the revealed path has gone past it. Where each leaf sits is found again only when the
 * stroke or the leaves change.
 */
export class SideLeafPieces {
  private readonly pieces: Graphics[] = [];
  /** The leaves are posed off the stage and drawn by rig meshes in the layer. */
  private readonly drawn: RigLayer;
  private places: StrokeSample[] = [];
  private placedFor: readonly SideLeaf[] | null = null;
  private placedCount = -1;
  private readonly shown: LeafLook = { length: 0, sway: 0 };

  constructor(
    layer: Container,
    private readonly make: () => Graphics,
    /** Radians from the path's direction. */
    private readonly lean: number,
  ) {
    this.drawn = new RigLayer(layer);
  }

  place(
    stroke: StrokeRecord,
    age: number,
    leaves: readonly SideLeaf[],
    look: (leaf: SideLeaf, past: number, at: StrokeSample, shown: LeafLook) => void,
  ): void {
    while (this.pieces.length < leaves.length) this.pieces.push(this.drawn.add(this.make()));
    if (leaves !== this.placedFor || stroke.points.length !== this.placedCount) {
      this.placedFor = leaves;
      this.placedCount = stroke.points.length;
      this.places = leaves.map((leaf) => pointAtDistance(stroke, leaf.d));
    }
    const revealed = revealedCount(stroke, age);
    const end = revealed > 0 ? stroke.points[revealed - 1].distance : -1;
    const shown = this.shown;
    for (let i = 0; i < this.pieces.length; i++) {
      const piece = this.pieces[i];
      const leaf = leaves[i];
      piece.visible = leaf !== undefined && end >= leaf.d;
      if (!piece.visible) continue;
      const at = this.places[i];
      look(leaf, end - leaf.d, at, shown);
      piece.position.set(at.x, at.y);
      piece.rotation = at.angle - leaf.side * this.lean + Math.atan(shown.sway);
      piece.scale.set(shown.length);
    }
  }
}
