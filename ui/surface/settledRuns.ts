import { Bounds, Container, nextPow2 } from 'pixi.js';

/** The longer side of one run's texture, in texels; a stroke larger than that alone stays vector. */
export const largestRunSide = 4096;
/** Strokes one run holds at most, so that a stroke joining it re-renders a bounded part of the picture. */
export const runLength = 128;
/**
 * Texels the run textures of one surface may hold together: 256 MiB of RGBA. A run that would
 * pass it is not made (its strokes are drawn live); lowering the budget opens the least recently
 * baked runs.
 */
export const runTexelBudget = 64 * 1024 * 1024;
/** Bytes of one texel of a run texture (RGBA, 8 bits a channel). */
export const bytesPerTexel = 4;
/** Strokes rendered into run textures in one frame at most; the rest wait for later frames. */
const bakesPerFrame = 128;
/** Pieces of a view kept as textures hear this when their stroke goes into a run, and let their texture go. */
export const runJoinedEvent = 'run-joined';

interface Run {
  readonly node: Container;
  /** Texels of its texture as the texture pool hands it out (each side rounded up to a power of two). */
  texels: number;
  resolution: number;
  bounds: Bounds;
  /** When it was last rendered, in bake frames: the least recently baked run goes first when the budget is short. */
  bakedAt: number;
}

/** What the runs of a surface hold, for the benchmark and tests. */
export interface RunFigures {
  runs: number;
  strokes: number;
  texels: number;
  bytes: number;
  budgetBytes: number;
}

/** Frames the on-screen resolution must hold (a zoom, a window being resized) before runs are made at it. */
const restFrames = 2;

function sameResolution(a: number, b: number): boolean {
  return Math.abs(a / b - 1) <= 0.01;
}

/** Texels a texture of `bounds` at `resolution` holds as the texture pool hands it out (each side a power of two). */
export function texelsOf(bounds: Bounds, resolution: number): number {
  // The renderer rounds a cached node's bounds out to whole units before it sizes the texture.
  const width = Math.ceil(bounds.maxX) - Math.floor(bounds.minX);
  const height = Math.ceil(bounds.maxY) - Math.floor(bounds.minY);
  return nextPow2(Math.ceil(width * resolution - 1e-6)) * nextPow2(Math.ceil(height * resolution - 1e-6));
}

function fits(bounds: Bounds, resolution: number): boolean {
  const side = Math.max(bounds.width, bounds.height) * resolution;
  return side > 0 && side <= largestRunSide;
}

function boundsOf(node: Container): Bounds {
  node.updateLocalTransform();
  const bounds = new Bounds();
  bounds.addBounds(node.getLocalBounds(), node.localTransform);
  return bounds;
}

function joinedBounds(parts: readonly Bounds[]): Bounds {
  const bounds = new Bounds();
  for (const part of parts) bounds.addBounds(part);
  return bounds;
}

/** Lets the kept textures of a stroke's pieces go: its run's texture now draws them. */
function releasePieces(node: Container): void {
  if (node.isCachedAsTexture) node.emit(runJoinedEvent as never);
  for (const child of node.children) releasePieces(child);
}

/**
 * Consecutive settled strokes of one layer drawn from one shared texture: each run is a plain
 * container holding the strokes' containers in paint order, cached as a texture at the layer's
 * on-screen resolution. A run opens again (its strokes go back into the layer, drawn live) when
 * one of them is no longer still or the resolution changed; new still strokes join the run just
 * below them. The textures of one surface share a texel budget; past it strokes are drawn live.
 */
export class SettledRuns {
  private readonly runs = new Map<Container, Run>();
  private readonly bounds = new WeakMap<Container, Bounds>();
  private held = 0;
  private frame = 0;
  private bakesLeft = bakesPerFrame;
  /** The resolution of the last frame, and for how many frames it has held. */
  private resolution = 0;
  private steady = 0;

  constructor(private budget = runTexelBudget) {}

  /** The texel budget; lowering it opens the least recently baked runs until the rest fit. */
  setBudget(texels: number): void {
    this.budget = texels;
    this.evict();
  }

  figures(): RunFigures {
    let strokes = 0;
    for (const run of this.runs.values()) strokes += run.node.children.length;
    return { runs: this.runs.size, strokes, texels: this.held, bytes: this.held * bytesPerTexel, budgetBytes: this.budget * bytesPerTexel };
  }

  /** The run `node` is, if any. */
  isRun(node: Container): boolean {
    return this.runs.has(node);
  }

  /** The stroke containers of a layer in paint order, runs looked into. */
  members(layer: Container): Container[] {
    return layer.children.flatMap((child) => (this.runs.has(child) ? child.children : [child]));
  }

  /** Puts a stroke's container into its layer below `below` (on top without one), opening the run `below` is in. */
  insert(layer: Container, node: Container, below: Container | null): void {
    const run = below?.parent ? this.runs.get(below.parent) : undefined;
    if (run && run.node.parent === layer) this.open(run);
    if (below?.parent === layer) layer.addChildAt(node, layer.getChildIndex(below));
    else layer.addChild(node);
  }

  /** Takes the containers in `gone` out of the runs of a layer; a run left with strokes is rendered again. */
  remove(layer: Container, gone: ReadonlySet<Container>): void {
    for (const child of [...layer.children]) {
      const run = this.runs.get(child);
      if (!run) continue;
      const kept = run.node.children.filter((member) => !gone.has(member));
      if (kept.length === run.node.children.length) continue;
      for (const member of run.node.children.filter((member) => gone.has(member))) run.node.removeChild(member);
      if (kept.length === 0) this.drop(run);
      else this.rebake(run, kept);
    }
  }

  /**
   * Once a frame, after the views are drawn: opens the runs of a layer that no longer hold (a
   * stroke not `still`, another resolution) and gathers the still strokes outside runs into runs.
   */
  bake(layer: Container, still: (node: Container) => boolean, resolution: number): void {
    for (const child of [...layer.children]) {
      const run = this.runs.get(child);
      if (run && (!sameResolution(run.resolution, resolution) || !run.node.children.every(still))) this.open(run);
    }
    if (this.steady < restFrames) return;
    const children = [...layer.children];
    let previous: Run | undefined;
    let group: Container[] = [];
    let bounds = new Bounds();
    const close = () => {
      if (group.length > 0) this.form(layer, previous, group, bounds, resolution);
      previous = undefined;
      group = [];
      bounds = new Bounds();
    };
    for (const child of children) {
      const run = this.runs.get(child);
      if (run) {
        close();
        previous = run;
        continue;
      }
      if (!still(child)) this.bounds.delete(child);
      if (!still(child) || this.bakesLeft <= 0) {
        close();
        continue;
      }
      const own = this.boundsOf(child);
      if (!fits(own, resolution)) {
        close();
        continue;
      }
      const joined = new Bounds();
      joined.addBounds(previous && group.length === 0 ? previous.bounds : bounds);
      joined.addBounds(own);
      const count = (previous?.node.children.length ?? 0) + group.length + 1;
      if (!fits(joined, resolution) || count > runLength) {
        close();
        bounds.addBounds(own);
      } else if (previous && group.length === 0) bounds = joined;
      else bounds.addBounds(own);
      group.push(child);
      this.bakesLeft -= 1;
    }
    close();
  }

  /** Starts a frame at the layers' on-screen resolution: the bakes of each frame are bounded, and none are made while it changes. */
  beginFrame(resolution: number): void {
    this.frame += 1;
    this.bakesLeft = bakesPerFrame;
    this.steady = sameResolution(resolution, this.resolution) ? this.steady + 1 : 0;
    this.resolution = resolution;
  }

  private form(layer: Container, previous: Run | undefined, group: Container[], bounds: Bounds, resolution: number): void {
    const texels = texelsOf(bounds, resolution);
    if (this.held - (previous?.texels ?? 0) + texels > this.budget) {
      // Grown, the run below would not fit: the strokes may still fit as a run of their own.
      if (previous) this.form(layer, undefined, group, joinedBounds(group.map((node) => this.boundsOf(node))), resolution);
      return;
    }
    for (const node of group) releasePieces(node);
    if (previous) {
      previous.node.addChild(...group);
      previous.bounds = bounds;
      this.held += texels - previous.texels;
      previous.texels = texels;
      previous.bakedAt = this.frame;
      previous.node.updateCacheTexture();
      return;
    }
    const node = new Container({ label: 'settled run' });
    layer.addChildAt(node, layer.getChildIndex(group[0]));
    node.addChild(...group);
    node.cacheAsTexture({ resolution, antialias: true });
    this.runs.set(node, { node, texels, resolution, bounds, bakedAt: this.frame });
    this.held += texels;
  }

  /** Opens the least recently baked runs until the rest fit the budget. */
  private evict(): void {
    const byAge = [...this.runs.values()].sort((a, b) => a.bakedAt - b.bakedAt);
    while (this.held > this.budget) this.open(byAge.shift()!);
  }

  /** A still stroke's bounds in its layer, measured once while it stays still. */
  private boundsOf(node: Container): Bounds {
    let bounds = this.bounds.get(node);
    if (!bounds) this.bounds.set(node, (bounds = boundsOf(node)));
    return bounds;
  }

  private rebake(run: Run, members: readonly Container[]): void {
    const bounds = joinedBounds(members.map((member) => this.boundsOf(member)));
    const texels = texelsOf(bounds, run.resolution);
    this.held += texels - run.texels;
    run.texels = texels;
    run.bounds = bounds;
    run.node.updateCacheTexture();
  }

  private open(run: Run): void {
    const { node } = run;
    const layer = node.parent;
    const members = [...node.children];
    node.cacheAsTexture(false);
    node.removeChildren();
    if (layer) {
      let at = layer.getChildIndex(node);
      for (const member of members) layer.addChildAt(member, at++);
    }
    this.drop(run);
  }

  private drop(run: Run): void {
    run.node.cacheAsTexture(false);
    run.node.destroy();
    this.runs.delete(run.node);
    this.held -= run.texels;
  }
}
