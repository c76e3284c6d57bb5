import {
  Filter,
  GlProgram,
  Matrix,
  Texture,
  UniformGroup,
  defaultFilterVert,
  type Container,
  type FilterSystem,
  type RenderSurface,
} from 'pixi.js';
import { strokeSize } from '../document/brushHelpers';
import { effectRadius } from '../document/effectSamples';
import { effectOf, paintedEffectModes } from '../document/materialIds';
import type { StrokeRecord } from '../document/types';
import { textureToLocal } from './finishFilter';
import { stampDisc, stampPaintPath, type Stamp } from './finishStamps';

/** Coverage canvases are at most this many pixels on their longer side, and at least 16 on either. */
const coverageSizes = { max: 1024, min: 16 } as const;
/** Opaque white to this share of its radius: the stamp of a painted effect. */
const effectStampSolid = 0.65;

/** The `painted-effect` program: one effect applied to the whole stage inside its coverage. */
const paintedEffectFragment = /* glsl */ `
#version 300 es
in vec2 vTextureCoord;
out vec4 finalColor;

uniform sampler2D uTexture;
uniform sampler2D uCoverage;
uniform vec4 uInputSize;
uniform vec4 uInputClamp;
uniform mat3 uWorldMap;
uniform vec2 uWorldSize;
uniform vec2 uDirection;
uniform float uDensity;
uniform int uMode;
uniform float uTime;

vec4 sampleAt(vec2 uv) {
  return texture(uTexture, clamp(uv, uInputClamp.xy, uInputClamp.zw));
}

float luma(vec4 c) {
  return dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
}

vec4 blurAt(vec2 uv, vec2 d) {
  return 0.2 * sampleAt(uv)
    + 0.12 * (sampleAt(uv + vec2(d.x, 0.0)) + sampleAt(uv - vec2(d.x, 0.0)) + sampleAt(uv + vec2(0.0, d.y)) + sampleAt(uv - vec2(0.0, d.y)))
    + 0.08 * (sampleAt(uv + d) + sampleAt(uv - d) + sampleAt(uv + vec2(d.x, -d.y)) + sampleAt(uv + vec2(-d.x, d.y)));
}

void main() {
  vec2 uv = vTextureCoord;
  vec4 c = sampleAt(uv);
  vec2 pp = (uWorldMap * vec3(uv, 1.0)).xy;
  vec2 at = pp / uWorldSize;
  bool inside = all(greaterThanEqual(at, vec2(0.0))) && all(lessThanEqual(at, vec2(1.0)));
  float mask = inside ? texture(uCoverage, clamp(at, 0.0, 1.0)).a : 0.0;
  if (mask < 0.0001) {
    finalColor = c;
    return;
  }
  vec2 pixel = uInputSize.zw * uDensity;
  vec4 r = c;
  if (uMode == 0) {
    r.rgb = c.rgb + 0.38 * blurAt(uv, 5.0 * pixel).rgb;
  } else if (uMode == 1) {
    vec4 l = blurAt(uv, 7.0 * pixel);
    r.rgb = c.rgb + l.rgb * smoothstep(0.45, 0.95, luma(l)) * 0.48;
  } else if (uMode == 2) {
    r = blurAt(uv, 5.5 * pixel);
  } else if (uMode == 3) {
    r.rgb = c.rgb * vec3(0.72, 0.74, 0.79);
  } else if (uMode == 4) {
    vec2 dx = vec2(1.6 * pixel.x, 0.0);
    vec2 dy = vec2(0.0, 1.6 * pixel.y);
    float gx = luma(sampleAt(uv + dx)) - luma(sampleAt(uv - dx));
    float gy = luma(sampleAt(uv + dy)) - luma(sampleAt(uv - dy));
    float edge = smoothstep(0.025, 0.2, length(vec2(gx, gy)));
    r.rgb = mix(c.rgb, vec3(0.12, 0.2, 0.3) * c.a, 0.88 * edge);
  } else if (uMode == 5) {
    vec2 d = uDirection * pixel * 6.0;
    r = 0.45 * c + 0.25 * sampleAt(uv - d) + 0.18 * sampleAt(uv - 2.0 * d) + 0.12 * sampleAt(uv - 3.0 * d);
  } else if (uMode == 6) {
    vec2 d = uDirection * pixel * 14.0;
    r = 0.55 * c + 0.28 * sampleAt(uv - d) + 0.17 * sampleAt(uv - 2.0 * d);
  } else if (uMode == 7) {
    vec2 d = vec2(3.2, 1.2) * pixel;
    r.r = sampleAt(uv + d).r;
    r.b = sampleAt(uv - d).b;
    r.rgb += (0.5 + 0.5 * cos(0.055 * pp.x + 0.035 * pp.y + vec3(0.0, 2.1, 4.2))) * 0.07 * c.a;
  } else if (uMode == 8) {
    float band = floor(pp.y / 9.0);
    float shift = 7.0 * sin(13.71 * band + 2.3 * floor(0.4 * uTime));
    vec2 d = vec2(shift, 0.0) * pixel;
    r = sampleAt(uv + d);
    r.r = sampleAt(uv + d + vec2(2.0 * pixel.x, 0.0)).r;
    r.b = sampleAt(uv + d - vec2(2.0 * pixel.x, 0.0)).b;
    r.rgb *= 0.94 + 0.06 * (fract(pp.y / 3.0) >= 0.5 ? 1.0 : 0.0);
  } else if (uMode == 9) {
    vec2 snapped = (floor(pp / 9.0) + 0.5) * 9.0;
    r = sampleAt(uv + (snapped - pp) * pixel);
  }
  finalColor = mix(c, r, clamp(mask, 0.0, 1.0));
}
`;

let program: GlProgram | undefined;
const effectProgram = () =>
  (program ??= GlProgram.from({
    vertex: defaultFilterVert,
    fragment: paintedEffectFragment,
    name: 'painted-effect',
    preferredFragmentPrecision: 'highp',
  }));

/** One painted effect over the whole stage inside its coverage mask. */
export class PaintedEffectFilter extends Filter {
  private readonly values: {
    uWorldMap: Matrix;
    uWorldSize: Float32Array;
    uDirection: Float32Array;
    uDensity: number;
    uMode: number;
    uTime: number;
  };

  constructor(
    readonly mode: string,
    private readonly world: Container,
    coverage: Texture,
  ) {
    const effectUniforms = new UniformGroup({
      uWorldMap: { value: new Matrix(), type: 'mat3x3<f32>' },
      uWorldSize: { value: new Float32Array([1, 1]), type: 'vec2<f32>' },
      uDirection: { value: new Float32Array([1, 0]), type: 'vec2<f32>' },
      uDensity: { value: 1, type: 'f32' },
      uMode: { value: paintedEffectModes.indexOf(mode), type: 'i32' },
      uTime: { value: 0, type: 'f32' },
    });
    super({ glProgram: effectProgram(), resources: { effectUniforms, uCoverage: coverage.source }, resolution: 'inherit' });
    this.values = effectUniforms.uniforms as PaintedEffectFilter['values'];
  }

  setFrame(width: number, height: number, time: number, direction: readonly [number, number]): void {
    this.values.uWorldSize.set([width, height]);
    this.values.uTime = time;
    this.values.uDirection.set(direction);
  }

  override apply(filters: FilterSystem, input: Texture, output: RenderSurface, clear: boolean): void {
    const world = this.world;
    textureToLocal(filters, world, this.values.uWorldMap);
    const { a, b } = world.worldTransform;
    this.values.uDensity = Math.hypot(a, b) || 1;
    filters.applyFilter(this, input, output, clear);
  }
}

/** The size of an effect's coverage canvas for a document. */
export function coverageSize(width: number, height: number): { width: number; height: number } {
  const k = Math.min(1, coverageSizes.max / Math.max(width, height));
  return { width: Math.max(coverageSizes.min, Math.ceil(width * k)), height: Math.max(coverageSizes.min, Math.ceil(height * k)) };
}

interface StampedStroke {
  readonly id: number;
  readonly points: number;
}

/** One effect in use: its coverage, filter, the document size it was made for and the strokes stamped on it. */
interface Coverage {
  readonly canvas: HTMLCanvasElement;
  readonly context: CanvasRenderingContext2D;
  readonly texture: Texture;
  readonly filter: PaintedEffectFilter;
  readonly width: number;
  readonly height: number;
  stamped: StampedStroke[];
}

let effectStamp: HTMLCanvasElement | undefined;
const theStamp = () => (effectStamp ??= stampDisc(effectStampSolid));

/** The painted effects of the shown strokes in order of their first stroke, each with its strokes in order. */
export function paintedEffectGroups(strokes: readonly StrokeRecord[]): Map<string, StrokeRecord[]> {
  const groups = new Map<string, StrokeRecord[]>();
  for (const stroke of strokes) {
    const effect = effectOf(stroke.material);
    if (effect === null || !paintedEffectModes.includes(effect)) continue;
    const group = groups.get(effect);
    if (group) group.push(stroke);
    else groups.set(effect, [stroke]);
  }
  return groups;
}

/** Whether what is stamped is still a beginning of the strokes: same ids in place, no more points than now. */
function stillStamped(stamped: readonly StampedStroke[], strokes: readonly StrokeRecord[]): boolean {
  return (
    stamped.length <= strokes.length && stamped.every((entry, i) => entry.id === strokes[i].id && entry.points <= strokes[i].points.length)
  );
}

/** Coverage masks and full-stage filters of the ten painted effects, one of each per effect in use. */
export class PaintedEffectLayer {
  private readonly effects = new Map<string, Coverage>();

  constructor(readonly world: Container) {}

  /** The filters of the effects among `strokes` (shown and not wholly erased); `time` in world seconds. */
  sync(strokes: readonly StrokeRecord[], width: number, height: number, time: number): PaintedEffectFilter[] {
    const groups = paintedEffectGroups(strokes);
    for (const [effect, coverage] of this.effects) {
      if (groups.has(effect) && coverage.width === width && coverage.height === height) continue;
      this.drop(coverage);
      this.effects.delete(effect);
    }
    const filters: PaintedEffectFilter[] = [];
    for (const [effect, group] of groups) {
      let coverage = this.effects.get(effect);
      if (!coverage) {
        coverage = this.make(effect, width, height);
        this.effects.set(effect, coverage);
      }
      if (this.stamp(coverage, group)) coverage.texture.source.update();
      const last = group[group.length - 1].points;
      const [first, end] = [last[0], last[last.length - 1]];
      const dx = end.x - first.x;
      const dy = end.y - first.y;
      const length = Math.hypot(dx, dy);
      coverage.filter.setFrame(width, height, time, length > 0 ? [dx / length, dy / length] : [1, 0]);
      filters.push(coverage.filter);
    }
    return filters;
  }

  /** How many effects hold a coverage and filter. */
  get size(): number {
    return this.effects.size;
  }

  private make(effect: string, width: number, height: number): Coverage {
    const size = coverageSize(width, height);
    const canvas = document.createElement('canvas');
    canvas.width = size.width;
    canvas.height = size.height;
    const context = canvas.getContext('2d')!;
    const texture = Texture.from(canvas);
    return { canvas, context, texture, filter: new PaintedEffectFilter(effect, this.world, texture), width, height, stamped: [] };
  }

  /** Stamps the points not yet on the coverage; true when anything was drawn. */
  private stamp(coverage: Coverage, strokes: readonly StrokeRecord[]): boolean {
    const { canvas, context, width, height } = coverage;
    let drawn = false;
    if (!stillStamped(coverage.stamped, strokes)) {
      context.clearRect(0, 0, canvas.width, canvas.height);
      coverage.stamped = [];
      drawn = true;
    }
    const stamp = theStamp();
    strokes.forEach((stroke, i) => {
      const from = coverage.stamped[i]?.points ?? 0;
      if (from >= stroke.points.length) return;
      const size = strokeSize(stroke);
      // The segment into the first new point starts at the last stamped one.
      const start = Math.max(0, from - 1);
      const touches = stroke.points.slice(start).map((p) => ({
        x: p.x / width,
        y: p.y / height,
        rx: (effectRadius(p) * size) / width,
        ry: (effectRadius(p) * size) / height,
      }));
      const put: Stamp = (x, y, rx, ry) => context.drawImage(stamp, x - rx, y - ry, 2 * rx, 2 * ry);
      stampPaintPath(touches, canvas.width, canvas.height, from - start, put);
      coverage.stamped[i] = { id: stroke.id, points: stroke.points.length };
      drawn = true;
    });
    return drawn;
  }

  private drop(coverage: Coverage): void {
    coverage.filter.destroy();
    coverage.texture.destroy(true);
    coverage.canvas.width = coverage.canvas.height = 0;
  }

  destroy(): void {
    for (const coverage of this.effects.values()) this.drop(coverage);
    this.effects.clear();
  }
}
