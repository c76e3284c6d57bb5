import { LineMesh, type LineLook } from './lineMesh';

/** A glint's cross: two lines of moving vertices, one across and one upright, through one point. */
export class CrossMesh extends LineMesh {
  private readonly ends = new Float64Array(4);

  constructor(look: Omit<LineLook, 'ends'> & { readonly ends?: 'butt' | 'square' }) {
    super(2, 2, look);
  }

  /** Lays the cross about (x, y), each arm `reach` long. */
  layCross(x: number, y: number, reach: number): void {
    const ends = this.ends;
    ends[0] = x - reach;
    ends[1] = y;
    ends[2] = x + reach;
    ends[3] = y;
    this.lay(0, ends);
    ends[0] = x;
    ends[1] = y - reach;
    ends[2] = x;
    ends[3] = y + reach;
    this.lay(1, ends);
  }
}
