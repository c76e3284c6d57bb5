import type { Container } from 'pixi.js';

/** Texels the kept layers of one display tree (one surface) may hold together: 128 MiB of RGBA. */
export const stillTexelBudget = 32 * 1024 * 1024;

/** A kept layer as its budget sees it: the texels it holds, what they spare, and how it gives them up. */
export interface TexelHolder {
  readonly texels: number;
  /** Triangles a frame spares for each texel held: what the texels are worth. */
  readonly density: number;
  /** The budget took its texels back for a denser layer: it is drawn as vectors again. */
  evict(): void;
}

/** Holders are sorted into bands of density a factor of 2 apart. */
const bands = 48;
/** Density 2 ** -lowestBand falls in the first band. */
const lowestBand = 30;
/** A holder gives way only to one at least this many bands denser: two layers of about one worth never swap. */
const giveWay = 2;

function bandOf(density: number): number {
  if (!(density > 0)) return 0;
  return Math.max(0, Math.min(bands - 1, Math.floor(Math.log2(density)) + lowestBand));
}

/**
 * Texels handed out to kept layers, up to a limit. When the room is taken, a layer that spares
 * many triangles for its texels takes the room of layers that spare few, sparsest first; past
 * that, layers stay vectors.
 */
export class TexelBudget {
  private used = 0;
  private readonly holders: Set<TexelHolder>[] = Array.from({ length: bands }, () => new Set());
  private readonly bandTexels = new Float64Array(bands);

  constructor(readonly limit = stillTexelBudget) {}

  get held(): number {
    return this.used;
  }

  get free(): number {
    return this.limit - this.used;
  }

  /** Texels a layer of `density` could take: those free and those of the holders it would displace. */
  room(density: number): number {
    let room = this.free;
    for (let band = 0; band < bandOf(density) - giveWay; band++) room += this.bandTexels[band];
    return room;
  }

  /** Takes room for `holder`, displacing sparser holders when that makes it; false, displacing none, when it cannot. */
  take(holder: TexelHolder): boolean {
    if (holder.texels > this.room(holder.density)) return false;
    for (let band = 0; band < bandOf(holder.density) - giveWay && this.free < holder.texels; band++) {
      for (const other of this.holders[band]) {
        if (this.free >= holder.texels) break;
        this.give(other);
        other.evict();
      }
    }
    const band = bandOf(holder.density);
    this.holders[band].add(holder);
    this.bandTexels[band] += holder.texels;
    this.used += holder.texels;
    return true;
  }

  /** Gives a holder's texels back; nothing when it holds none. */
  give(holder: TexelHolder): void {
    const band = bandOf(holder.density);
    if (!this.holders[band].delete(holder)) return;
    this.bandTexels[band] -= holder.texels;
    this.used -= holder.texels;
  }
}

const budgets = new WeakMap<Container, TexelBudget>();

/**
 * The budget shared by every view on one stage (the tree a surface's renderer draws, which the
 * renderer makes a render group); null for a node on none: under a tree taken off its stage, a
 * cached one included.
 */
export function texelBudgetOf(node: Container): TexelBudget | null {
  let root = node;
  while (root.parent) root = root.parent;
  if (root.renderGroup === null || root.isCachedAsTexture) return null;
  let budget = budgets.get(root);
  if (!budget) budgets.set(root, (budget = new TexelBudget()));
  return budget;
}
