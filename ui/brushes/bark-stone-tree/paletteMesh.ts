import { BufferImageSource, Texture } from 'pixi.js';
import { MovingMesh } from '../kit/movingMesh';

/**
 * Colours with their alphas as one row of texels: a mesh whose vertices point at them draws
 * shapes of many colours in one mesh, in the order of its triangles.
 */
export class Palette {
  private made: Texture | null = null;
  private readonly index = new Map<string, number>();
  private readonly entries: [number, number][] = [];

  /** The texel of a colour at an alpha, added on first need (before the texture is made). */
  texel(colour: number, alpha = 1): number {
    const key = `${colour} ${alpha}`;
    let at = this.index.get(key);
    if (at === undefined) {
      if (this.made) throw new Error('palette already made');
      at = this.entries.push([colour, alpha]) - 1;
      this.index.set(key, at);
    }
    return at;
  }

  /** The texture of the palette, made once: premultiplied texels, sampled at their centres. */
  get texture(): Texture {
    if (this.made) return this.made;
    const data = new Uint8Array(4 * this.entries.length);
    this.entries.forEach(([colour, alpha], i) => {
      data[4 * i] = Math.round(((colour >> 16) & 255) * alpha);
      data[4 * i + 1] = Math.round(((colour >> 8) & 255) * alpha);
      data[4 * i + 2] = Math.round((colour & 255) * alpha);
      data[4 * i + 3] = Math.round(255 * alpha);
    });
    const source = new BufferImageSource({
      resource: data,
      width: this.entries.length,
      height: 1,
      format: 'rgba8unorm',
      alphaMode: 'premultiplied-alpha',
      scaleMode: 'nearest',
    });
    this.made = new Texture({ source });
    return this.made;
  }

  /** The u of a texel's centre. */
  u(texel: number): number {
    return (texel + 0.5) / this.entries.length;
  }
}

/** The layout of a palette mesh: strips and fans, each of one texel, in paint order. */
export class MeshPlan {
  readonly indices: number[] = [];
  readonly texels: number[] = [];

  get vertexCount(): number {
    return this.texels.length;
  }

  /** A strip over `pairs` vertex pairs (a line of that many points); returns its first vertex. */
  strip(pairs: number, texel: number): number {
    const first = this.vertexCount;
    for (let i = 0; i + 1 < pairs; i++) {
      const a = first + 2 * i;
      this.indices.push(a, a + 1, a + 2, a + 1, a + 3, a + 2);
    }
    for (let i = 0; i < 2 * pairs; i++) this.texels.push(texel);
    return first;
  }

  /** A fan of a centre and `rim` points round it; returns its first vertex, the centre. */
  fan(rim: number, texel: number): number {
    const first = this.vertexCount;
    for (let i = 0; i < rim; i++) this.indices.push(first, first + 1 + i, first + 1 + ((i + 1) % rim));
    for (let i = 0; i <= rim; i++) this.texels.push(texel);
    return first;
  }
}

/** The unit normal of the segment from point a to point b of `xy`, (0, 0) when they meet. */
const normal = new Float64Array(2);

function segmentNormal(xy: ArrayLike<number>, a: number, b: number): void {
  const dx = xy[2 * b] - xy[2 * a];
  const dy = xy[2 * b + 1] - xy[2 * a + 1];
  const l = Math.sqrt(dx * dx + dy * dy);
  normal[0] = l > 1e-9 ? -dy / l : 0;
  normal[1] = l > 1e-9 ? dx / l : 0;
}

/** Lays the vertex pair at float `o` of `v` either side of (x, y) by (dx, dy). */
function layPair(v: Float32Array, o: number, x: number, y: number, dx: number, dy: number): void {
  v[o] = x + dx;
  v[o + 1] = y + dy;
  v[o + 2] = x - dx;
  v[o + 3] = y - dy;
}

/**
 * Lays into `v` (flat pairs) a strip from vertex `first` along `count` points of `xy`, `half` each
 * side: mitred joins and butt ends, as a stroked open line is drawn; and a twin strip of half width
 * `twinHalf` from vertex `twin` along the same points, when given.
 */
export function layStripPairs(
  v: Float32Array,
  first: number,
  xy: ArrayLike<number>,
  count: number,
  half: number,
  twin = -1,
  twinHalf = 0,
): void {
  // Unit normals of the segments before and after the point (an end uses its one segment): each
  // segment's is worked out once and carried to the next point.
  let px = 0;
  let py = 0;
  for (let i = 0; i < count; i++) {
    let n1x = px;
    let n1y = py;
    let nx = 0;
    let ny = 0;
    if (i + 1 < count) {
      segmentNormal(xy, i, i + 1);
      nx = normal[0];
      ny = normal[1];
    }
    px = nx;
    py = ny;
    if (n1x === 0 && n1y === 0) {
      n1x = nx;
      n1y = ny;
    }
    if (nx === 0 && ny === 0) {
      nx = n1x;
      ny = n1y;
    }
    let mx = n1x + nx;
    let my = n1y + ny;
    const ml = Math.sqrt(mx * mx + my * my);
    // The mitre: the mean normal, lengthened by 1 / cos of half the turn (up to a limit of 10).
    const cos = ml / 2;
    const mitre = ml > 1e-9 ? 1 / Math.max(cos, 0.1) : 1;
    mx = ml > 1e-9 ? mx / ml : 0;
    my = ml > 1e-9 ? my / ml : 1;
    const x = xy[2 * i];
    const y = xy[2 * i + 1];
    layPair(v, 2 * (first + 2 * i), x, y, mx * mitre * half, my * mitre * half);
    if (twin >= 0) layPair(v, 2 * (twin + 2 * i), x, y, mx * mitre * twinHalf, my * mitre * twinHalf);
  }
}

/** A mesh of many colours whose vertices move: strips laid along lines and fans moved about. */
export class PaletteMesh extends MovingMesh {
  /** The vertex positions (flat pairs), looked up once. */
  protected readonly positions: Float32Array;

  constructor(palette: Palette, plan: MeshPlan) {
    super(plan.vertexCount, new Uint32Array(plan.indices), 0xffffff);
    this.texture = palette.texture;
    this.positions = this.vertices as Float32Array;
    const uvs = this.geometry.uvs;
    plan.texels.forEach((texel, i) => {
      uvs[2 * i] = palette.u(texel);
      uvs[2 * i + 1] = 0.5;
    });
    this.geometry.getBuffer('aUV').update();
  }

  /**
   * Lays a strip from vertex `first` along `count` points of `xy` (flat pairs), `half` each side:
   * mitred joins and butt ends, as a stroked open line is drawn; and a twin strip of half width
   * `twinHalf` from vertex `twin` along the same points, when given.
   */
  layStrip(first: number, xy: ArrayLike<number>, count: number, half: number, twin = -1, twinHalf = 0): void {
    layStripPairs(this.positions, first, xy, count, half, twin, twinHalf);
    this.moved();
  }

  /** Moves a fan to centre (x, y), its rim at the offsets `rim` (flat pairs) from it, scaled by `scale`. */
  layFan(first: number, x: number, y: number, rim: ArrayLike<number>, scale = 1): void {
    const v = this.positions;
    v[2 * first] = x;
    v[2 * first + 1] = y;
    const o = 2 * first + 2;
    if (scale === 1)
      for (let i = 0; i < rim.length; i += 2) {
        v[o + i] = rim[i] + x;
        v[o + i + 1] = rim[i + 1] + y;
      }
    else
      for (let i = 0; i < rim.length; i += 2) {
        v[o + i] = scale * rim[i] + x;
        v[o + i + 1] = scale * rim[i + 1] + y;
      }
    this.moved();
  }

  /** Moves a fan laid by `layFan` across to centre x, its y kept: the rim's offsets `rim` as it was laid with, unscaled. */
  shiftFan(first: number, x: number, rim: ArrayLike<number>): void {
    const v = this.positions;
    v[2 * first] = x;
    const o = 2 * first + 2;
    for (let i = 0; i < rim.length; i += 2) v[o + i] = rim[i] + x;
    this.moved();
  }

  /** Moves one vertex. */
  place(vertex: number, x: number, y: number): void {
    this.positions[2 * vertex] = x;
    this.positions[2 * vertex + 1] = y;
    this.moved();
  }

  /** Collapses `count` vertices from `first` to a point so that they draw nothing. */
  collapse(first: number, count: number): void {
    this.positions.fill(0, 2 * first, 2 * (first + count));
    this.moved();
  }
}

/** The rim of an ellipse of radii rx, ry about the origin, as many points as a filled ellipse is drawn with (or `count`). */
export function ellipseRim(rx: number, ry: number, count = 4 * Math.ceil(2.3 * Math.sqrt(rx + ry))): Float64Array {
  const n = count;
  const rim = new Float64Array(2 * n);
  for (let i = 0; i < n; i++) {
    const a = (2 * Math.PI * i) / n;
    rim[2 * i] = rx * Math.cos(a);
    rim[2 * i + 1] = ry * Math.sin(a);
  }
  return rim;
}
