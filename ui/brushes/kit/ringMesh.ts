import { LineMesh, type LineLook } from './lineMesh';

/** `count` points round the ellipse of radius 1 squashed by `squash` across y, and the across direction (of length 1) at each, from its neighbours. */
export function unitEllipse(count: number, squash: number): { readonly unit: Float64Array; readonly across: Float64Array } {
  const unit = new Float64Array(2 * count);
  const across = new Float64Array(2 * count);
  for (let j = 0; j < count; j++) {
    const a = (2 * Math.PI * j) / count;
    unit[2 * j] = Math.cos(a);
    unit[2 * j + 1] = squash * Math.sin(a);
  }
  for (let j = 0; j < count; j++) {
    const a = (j + count - 1) % count;
    const b = (j + 1) % count;
    const dx = unit[2 * b] - unit[2 * a];
    const dy = unit[2 * b + 1] - unit[2 * a + 1];
    const length = Math.sqrt(dx * dx + dy * dy);
    across[2 * j] = length > 0 ? -dy / length : 0;
    across[2 * j + 1] = length > 0 ? dx / length : 1;
  }
  return { unit, across };
}

/**
 * Closed lines round ellipses of one squash (ripple rings, wakes): the points and across
 * directions of the ellipse of radius 1 are found once, so laying a ring of any radius and width
 * is a scale and a shift, with no trigonometry. A ring lies where a closed `LineMesh` lays it
 * round the same ellipse.
 */
export class RingMesh extends LineMesh {
  /** Point j of the ellipse of radius 1 at 2 j, 2 j + 1. */
  private readonly unit: Float64Array;
  /** The across direction at point j, of length 1. */
  private readonly across: Float64Array;
  private readonly lineWidth: number;

  constructor(
    rings: number,
    private readonly count: number,
    squash: number,
    look: Omit<LineLook, 'ends'>,
  ) {
    super(rings, count, { ...look, ends: 'closed' });
    this.lineWidth = look.width;
    ({ unit: this.unit, across: this.across } = unitEllipse(count, squash));
  }

  /** Lays ring `ring` round the ellipse of radii `radius` and squash times it about (x, y), `width` wide; a ring of no radius draws nothing. */
  layRing(ring: number, x: number, y: number, radius: number, width = this.lineWidth): void {
    if (!(radius > 1e-9)) {
      this.hide(ring);
      return;
    }
    const v = this.vertices;
    const { unit, across } = this;
    const half = width / 2;
    const base = 4 * this.count * ring;
    for (let j = 0; j < this.count; j++) {
      const px = x + radius * unit[2 * j];
      const py = y + radius * unit[2 * j + 1];
      const ox = half * across[2 * j];
      const oy = half * across[2 * j + 1];
      v[base + 4 * j] = px + ox;
      v[base + 4 * j + 1] = py + oy;
      v[base + 4 * j + 2] = px - ox;
      v[base + 4 * j + 3] = py - oy;
    }
    this.moved();
  }
}
