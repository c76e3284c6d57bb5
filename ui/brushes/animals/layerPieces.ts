import { Container, type Graphics } from 'pixi.js';
import { RigMesh } from '../kit/rigMesh';

/**
 * Pieces a creature owns in one of the view's layers (its wake on the water, its spray above it):
 * drawn once, placed each frame, hidden when unused and destroyed with the creature. They are
 * posed off the stage and drawn as one rig mesh in the layer, so placing, fading or hiding them
 * writes uniforms alone.
 */
export class LayerPieces {
  readonly all: readonly Graphics[];
  private readonly mesh: RigMesh;

  constructor(layer: Container, count: number, make: () => Graphics) {
    const pieces = new Container();
    this.all = Array.from({ length: count }, () => pieces.addChild(make()));
    this.mesh = layer.addChild(new RigMesh(pieces));
    this.hide();
  }

  /** Hides the pieces from `from` on (all by default). */
  hide(from = 0): void {
    for (let i = from; i < this.all.length; i++) this.all[i].visible = false;
  }

  destroy(): void {
    this.mesh.destroy();
  }
}

/**
 * Pieces of a layer made anew with the model (flowers, lily pads), each posed off the stage and
 * drawn as one rig mesh in the layer; `lay` replaces those laid before.
 */
export class RiggedPieces<P extends Container> {
  all: readonly P[] = [];
  private meshes: RigMesh[] = [];

  constructor(private readonly layer: Container) {}

  lay(pieces: readonly P[]): void {
    for (const mesh of this.meshes) mesh.destroy();
    this.all = pieces;
    this.meshes = pieces.map((piece) => this.layer.addChild(new RigMesh(piece)));
  }
}
