import {
  Filter,
  GlProgram,
  Matrix,
  Rectangle,
  TexturePool,
  defaultFilterVert,
  type Container,
  type FilterSystem,
  type RenderSurface,
  Texture,
} from 'pixi.js';
import type { StrokeRecord, SurfaceRecord } from '../document/types';
import { FinishFilter, minDensity, nodeMapping, type NodeMapping } from './finishFilter';
import { ColourCanvas, FinishMasks, type MaskEntry } from './finishMasks';
import { finishEntryOf } from './finishTables';

const passThrough = /* glsl */ `
#version 300 es
in vec2 vTextureCoord;
out vec4 finalColor;
uniform sampler2D uTexture;
void main() {
  finalColor = texture(uTexture, vTextureCoord);
}
`;

let program: GlProgram | undefined;
const paintedSurfaceProgram = () =>
  (program ??= GlProgram.from({ vertex: defaultFilterVert, fragment: passThrough, name: 'painted-surface' }));

/** The channels that hold masks, beside the colour channel. */
const maskChannels = ['material', 'texture', 'erasure'] as const;

/** The finish ids a surface's material, texture and erasure channels use: bases and paint entries. */
function finishesOf(surface: SurfaceRecord): Set<string> {
  const ids = new Set<string>();
  for (const name of maskChannels) {
    const channel = surface[name];
    if (channel?.base) ids.add(channel.base);
    for (const entry of channel?.paint ?? []) ids.add(entry.finish);
  }
  return ids;
}

/** One draw of the chain: a look with its mask. */
interface Step {
  readonly filter: FinishFilter;
  readonly mask: Texture;
  readonly whole: boolean;
  readonly style?: Texture;
}

/**
 * The finishes of one creation or scene part: its surface's channels (material, colour, texture,
 * erasure) as masks, each finish drawn by its own look from the channel's input onto the result.
 */
export class PaintedSurfaceFilter extends Filter {
  private surface: SurfaceRecord | null = null;
  private readonly masks = { material: new FinishMasks(), texture: new FinishMasks(), erasure: new FinishMasks() };
  private readonly colourCanvas = new ColourCanvas();
  private readonly colourLook: FinishFilter;
  private readonly looks = new Map<string, FinishFilter>();
  private time = 0;
  private density = 1;
  private readonly mapping: NodeMapping = { matrix: new Matrix(), bounds: new Rectangle() };

  constructor(
    readonly node: Container,
    private readonly stroke?: StrokeRecord,
  ) {
    super({ glProgram: paintedSurfaceProgram(), resources: {}, resolution: 'inherit' });
    this.colourLook = this.makeLook({ shade: 0 });
    this.colourLook.setColourSurface(true);
  }

  /** The surface shown: looks no longer used go, missing ones are made. The same object is ignored. */
  setSurface(surface: SurfaceRecord): void {
    if (surface === this.surface) return;
    this.surface = surface;
    const wanted = finishesOf(surface);
    for (const [id, look] of this.looks) {
      if (wanted.has(id)) continue;
      look.destroy();
      this.looks.delete(id);
    }
    for (const id of wanted) {
      const entry = finishEntryOf(id);
      if (entry && !this.looks.has(id)) this.looks.set(id, this.makeLook(entry.look));
    }
    this.updatePadding();
  }

  setTime(t: number): void {
    this.time = t;
    this.colourLook.setTime(t);
    for (const look of this.looks.values()) look.setTime(t);
  }

  setDensity(d: number): void {
    if (d === this.density) return;
    this.density = d;
    this.colourLook.setDensity(d);
    for (const look of this.looks.values()) look.setDensity(d);
    this.updatePadding();
  }

  /** How many mask canvases its channels hold. */
  get maskCanvases(): number {
    return this.masks.material.canvases + this.masks.texture.canvases + this.masks.erasure.canvases;
  }

  private makeLook(look: FinishFilter['look']): FinishFilter {
    const filter = new FinishFilter(look, this.node, this.stroke?.points);
    filter.setTime(this.time);
    filter.setDensity(this.density);
    return filter;
  }

  private updatePadding(): void {
    this.padding = Math.max(this.colourLook.padding, ...[...this.looks.values()].map((look) => look.padding));
  }

  /** The channels' draws in order: material, colour, texture, erasure; empty channels give none. */
  private steps(width: number, height: number): Step[][] {
    const surface = this.surface ?? {};
    // No look stays bound to a mask the sync below may drop.
    for (const look of [this.colourLook, ...this.looks.values()]) look.setPaintMask(Texture.WHITE, null, true);
    this.colourLook.setColourStyle(Texture.WHITE);
    const masked = (entries: readonly MaskEntry[]) =>
      entries.flatMap(({ finish, texture, whole }) => {
        const filter = this.looks.get(finish);
        return filter ? [{ filter, mask: texture, whole }] : [];
      });
    const colour = this.colourCanvas.sync(surface.colour, width, height);
    return [
      masked(this.masks.material.sync(surface.material, width, height)),
      colour ? [{ filter: this.colourLook, mask: colour.colour, whole: colour.whole, style: colour.style }] : [],
      masked(this.masks.texture.sync(surface.texture, width, height)),
      masked(this.masks.erasure.sync(surface.erasure, width, height)),
    ].filter((steps) => steps.length > 0);
  }

  override apply(filters: FilterSystem, input: Texture, output: RenderSurface, clear: boolean): void {
    const mapping = nodeMapping(filters, this.node, this.mapping);
    const scale = Math.max(minDensity, this.density) * input.source.resolution;
    const channels = this.steps(mapping.bounds.width * scale, mapping.bounds.height * scale);
    const count = channels.reduce((sum, steps) => sum + steps.length, 0);
    if (count === 0) {
      filters.applyFilter(this, input, output, clear);
      return;
    }
    // Each channel finishes from its own input, so repainting replaces its own region only.
    const temporary = new Set<Texture>();
    let current = input;
    let drawn = 0;
    for (const steps of channels) {
      const channelInput = current;
      for (const { filter, mask, whole, style } of steps) {
        drawn += 1;
        const last = drawn === count;
        const target = last ? output : TexturePool.getSameSizeTexture(input);
        if (!last) temporary.add(target as Texture);
        if (style) filter.setColourStyle(style);
        filter.setPaintMask(mask, channelInput, whole);
        filter.useMapping(mapping);
        filter.apply(filters, current, target, last ? clear : true);
        filter.useMapping(null);
        // A draw no longer needed as a channel input or as the result goes back to the pool.
        if (current !== channelInput && current !== input && temporary.delete(current)) TexturePool.returnTexture(current);
        if (!last) current = target as Texture;
      }
    }
    for (const texture of temporary) TexturePool.returnTexture(texture);
  }

  override destroy(): void {
    this.colourLook.destroy();
    for (const look of this.looks.values()) look.destroy();
    this.looks.clear();
    for (const masks of Object.values(this.masks)) masks.destroy();
    this.colourCanvas.destroy();
    super.destroy();
  }
}
