import {
  Filter,
  GlProgram,
  Matrix,
  Rectangle,
  Texture,
  UniformGroup,
  defaultFilterVert,
  type Container,
  type FilterSystem,
  type RenderSurface,
} from 'pixi.js';
import type { StrokePoint } from '../document/types';
import { finishPathSlots, resampleFinishPath } from './finishStamps';
import { finishPatterns, lookDefaults, type FinishLook } from './finishTables';
import { finishFragment } from './finishProgram';

/** The node's scale on screen never counts as less than this. */
export const minDensity = 0.05;

/** How the finish mask weighs the finished pixels. */
export const maskModes = { unmasked: 0, painted: 1, whole: 2 } as const;

const rgb = (colour: number) => new Float32Array([((colour >> 16) & 0xff) / 255, ((colour >> 8) & 0xff) / 255, (colour & 0xff) / 255]);

let program: GlProgram | undefined;
const finishProgram = () =>
  (program ??= GlProgram.from({
    vertex: defaultFilterVert,
    fragment: finishFragment,
    name: 'finish',
    preferredFragmentPrecision: 'highp',
  }));

/** Pixels a look draws beyond its node at scale 1. */
export function lookPadding(look: FinishLook): number {
  const { soft, warp, fringe, rim, glass } = lookDefaults(look);
  return Math.ceil(2 * soft + 2 * warp + (fringe ? 6 : 0) + (rim || glass ? 4 : 0)) + 2;
}

function lookUniforms(look: FinishLook) {
  const l = lookDefaults(look);
  const [deep, mid, bright, shine] = l.ramp;
  const f32 = (value: number) => ({ value, type: 'f32' as const });
  return {
    uDeep: { value: rgb(deep), type: 'vec3<f32>' as const },
    uMid: { value: rgb(mid), type: 'vec3<f32>' as const },
    uBright: { value: rgb(bright), type: 'vec3<f32>' as const },
    uShine: { value: rgb(shine), type: 'vec3<f32>' as const },
    uInk: { value: rgb(l.ink), type: 'vec3<f32>' as const },
    uRecolour: f32(look.ramp ? 1 : 0),
    uPattern: { value: finishPatterns.indexOf(l.pattern), type: 'i32' as const },
    uScale: f32(l.scale),
    uStretch: { value: new Float32Array(l.stretch), type: 'vec2<f32>' as const },
    uAngle: f32((l.angle * Math.PI) / 180),
    uDirectional: f32(l.directional ? 1 : 0),
    uRelief: f32(l.relief),
    uTone: f32(l.tone),
    uInkAmount: f32(l.inkAmount),
    uFlow: { value: new Float32Array(l.flow), type: 'vec2<f32>' as const },
    uBend: f32(l.bend),
    uCut: f32(l.cut),
    uSparkle: f32(l.sparkle),
    uSoft: f32(l.soft),
    uWarp: f32(l.warp),
    uFringe: f32(l.fringe),
    uRim: f32(l.rim),
    uGlow: f32(l.glow),
    uFlicker: f32(l.flicker),
    uVeil: f32(l.veil),
    uSaturation: f32(l.saturation),
    uGain: f32(l.gain),
    uShade: f32(l.shade),
    uGlass: f32(l.glass),
    uBevel: f32(l.bevel),
    uGlint: f32(l.glint),
    uIridescence: f32(l.iridescence),
    uRainbow: f32(l.rainbow),
    uOpacity: f32(l.opacity),
    uTime: f32(0),
    uDensity: f32(1),
    uMasked: { value: maskModes.unmasked as number, type: 'i32' as const },
    uMapped: f32(0),
    uSurfaceMatrix: { value: new Matrix(), type: 'mat3x3<f32>' as const },
    uBounds: { value: new Float32Array([0, 0, 1, 1]), type: 'vec4<f32>' as const },
    uColourSurface: f32(0),
    uPath: { value: new Float32Array(finishPathSlots * 4), type: 'vec4<f32>' as const, size: finishPathSlots },
    uPathCount: { value: 0, type: 'i32' as const },
  };
}

type FinishUniforms = ReturnType<typeof lookUniforms>;
type UniformValues = { -readonly [K in keyof FinishUniforms]: FinishUniforms[K]['value'] };

/** Where a node's local coordinates lie in the filter's texture: its local bounds and the texture → local map. */
export interface NodeMapping {
  readonly matrix: Matrix;
  readonly bounds: Rectangle;
}

/** Writes into `out` the map from the texture coordinates of the filter being drawn to a node's local coordinates. */
export function textureToLocal(filters: FilterSystem, node: Container, out: Matrix): Matrix {
  // A sprite of size 1 at the node's transform: the system's sprite matrix is then uv → node-local.
  const unit = {
    worldTransform: node.worldTransform,
    renderGroup: node.renderGroup,
    parentRenderGroup: node.parentRenderGroup,
    texture: { orig: { width: 1, height: 1 } },
    anchor: { x: 0, y: 0 },
  };
  return filters.calculateSpriteMatrix(out, unit as never);
}

/** The node's mapping for the filter being drawn. */
export function nodeMapping(
  filters: FilterSystem,
  node: Container,
  out: NodeMapping = { matrix: new Matrix(), bounds: new Rectangle() },
): NodeMapping {
  textureToLocal(filters, node, out.matrix);
  out.bounds.copyFrom(node.getLocalBounds().rectangle);
  if (out.bounds.width <= 0) out.bounds.width = 1;
  if (out.bounds.height <= 0) out.bounds.height = 1;
  return out;
}

/** One look on one node: the `finish` program redrawing the node's pixels, weighted by the look's mask. */
export class FinishFilter extends Filter {
  readonly look: FinishLook;
  private readonly values: UniformValues;
  private readonly basePadding: number;
  private pathPoints = -1;
  private source: Texture | null = null;
  private readonly mapping: NodeMapping = { matrix: new Matrix(), bounds: new Rectangle() };
  /** Set by the painted-surface filter that owns it: the mapping it measured for this draw. */
  private sharedMapping: NodeMapping | null = null;

  constructor(
    look: FinishLook,
    private readonly node?: Container,
    private readonly points?: readonly StrokePoint[],
  ) {
    const finishUniforms = new UniformGroup(lookUniforms(look));
    super({
      glProgram: finishProgram(),
      resources: {
        finishUniforms,
        uFinishSource: Texture.WHITE.source,
        uPaintMask: Texture.WHITE.source,
        uColourStyle: Texture.WHITE.source,
      },
      resolution: 'inherit',
    });
    this.look = look;
    this.values = finishUniforms.uniforms as UniformValues;
    this.basePadding = lookPadding(look);
    this.values.uMapped = node ? 1 : 0;
    this.setDensity(1);
  }

  setTime(t: number): void {
    this.values.uTime = t;
  }

  setDensity(d: number): void {
    const density = Math.max(minDensity, d);
    this.values.uDensity = density;
    this.padding = Math.ceil(this.basePadding * density);
  }

  setColourSurface(on: boolean): void {
    this.values.uColourSurface = on ? 1 : 0;
  }

  setColourStyle(texture: Texture): void {
    this.resources.uColourStyle = texture.source;
  }

  /** The mask the look is weighted by and the source it finishes; `whole` ignores the mask's shape. */
  setPaintMask(mask: Texture, source: Texture | null, whole: boolean): void {
    this.resources.uPaintMask = mask.source;
    this.source = source;
    this.values.uMasked = whole ? maskModes.whole : maskModes.painted;
  }

  /** The mapping measured once for every look of a node this draw. */
  useMapping(mapping: NodeMapping | null): void {
    this.sharedMapping = mapping;
  }

  override apply(filters: FilterSystem, input: Texture, output: RenderSurface, clear: boolean): void {
    const { values, node } = this;
    if (node) {
      const { matrix, bounds } = this.sharedMapping ?? nodeMapping(filters, node, this.mapping);
      values.uSurfaceMatrix.copyFrom(matrix);
      values.uBounds.set([bounds.x, bounds.y, bounds.width, bounds.height]);
    }
    const points = this.points;
    if (points && lookDefaults(this.look).directional && points.length !== this.pathPoints) {
      this.pathPoints = points.length;
      values.uPathCount = resampleFinishPath(points, values.uPath);
    }
    this.resources.uFinishSource = (this.source ?? input).source;
    filters.applyFilter(this, input, output, clear);
  }
}
