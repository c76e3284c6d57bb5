// The meadow's grass blades: line meshes the breeze bends every frame.
import { Container } from 'pixi.js';
import { LineMesh } from '../../brushes/kit/lineMesh';
import { onePart } from '../eraseTargets';
import { quadraticPoints } from './behaviourKit';

/** What the blades read of the meadow's breeze. */
export interface BladeBreeze {
  readonly wetted: boolean;
  lean(x: number, y: number): number;
  wet(x: number, y: number): number;
}

const bladeColours = [0x9cc65a, 0xe6da7c, 0x6cb558, 0x88b95a];

/** One blade of grass: its foot, its length and its colour class when dry. */
export interface Blade {
  readonly x: number;
  readonly y: number;
  readonly length: number;
  readonly colour: number;
}

/** Points along each blade's curve: enough that the curve's chords stay within a tenth of a pixel. */
const bladePoints = 7;
/** The colour class of a wetted blade. */
const wetClass = 2;

/**
 * The grass blades, bent by the breeze every frame: per band, one line mesh per colour class
 * (a band's blades of one class drawn as one stroke, the classes in order), whose vertices a
 * frame lays again and whose triangles stay. A dry blade lies in its own class; a wetted one in
 * the wet class, which holds a slot for every blade of its band.
 */
export class GrassBlades {
  readonly node: Container;
  private readonly meshes: { readonly mesh: LineMesh; readonly blades: readonly Blade[]; readonly wet: boolean; laid: boolean }[] = [];
  private readonly curve = new Float64Array(2 * bladePoints);

  constructor(bands: readonly (readonly Blade[])[]) {
    for (const [band, blades] of bands.entries()) {
      for (const [colour, hex] of bladeColours.entries()) {
        const wet = colour === wetClass;
        const own = wet ? blades : blades.filter((blade) => blade.colour === colour);
        if (own.length === 0) continue;
        const mesh = new LineMesh(own.length, bladePoints, { width: 0.9 + 0.7 * band, colour: hex, alpha: 0.8, ends: 'square' });
        for (let line = 0; line < own.length; line++) mesh.hide(line);
        this.meshes.push({ mesh, blades: own, wet, laid: false });
      }
    }
    this.node = onePart(new Container({ label: 'blades', children: this.meshes.map(({ mesh }) => mesh) }));
  }

  lay(breeze: BladeBreeze): void {
    const c = this.curve;
    for (const entry of this.meshes) {
      const { mesh, blades, wet } = entry;
      // The wet class draws nothing while no water is painted: its slots stay folded, unlaid.
      if (wet && !entry.laid && !breeze.wetted) continue;
      entry.laid = false;
      for (const [line, blade] of blades.entries()) {
        const w = breeze.wet(blade.x, blade.y);
        if (w > 0.22 !== wet) {
          mesh.hide(line);
          continue;
        }
        const e = breeze.lean(blade.x, blade.y);
        const r = blade.length * (1 + 1.1 * w);
        quadraticPoints(
          c,
          bladePoints,
          blade.x,
          blade.y,
          blade.x + 0.15 * e * r,
          blade.y - 0.62 * r,
          blade.x + 0.5 * e * r,
          blade.y - r * (1 - 0.08 * Math.abs(e)),
        );
        mesh.lay(line, c);
        entry.laid = true;
      }
    }
  }
}
