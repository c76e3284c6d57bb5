import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { glintWave, isOnePoint, litFace, PieceMineralView, pieceSamples, polygonPoints, roundCrossShape, springGrowth } from './mineralKit';

const spacing = { base: 34, speed: 28 };
const mostCubes = 70;
const growth = { time: 400, step: 90, overshoot: 1.2, most: 1.1 };
const places = [
  { x: 0, y: 0, scale: 1 },
  { x: -1.02, y: 0.22, scale: 0.7 },
  { x: 1, y: 0.12, scale: 0.76 },
];
/** Palettes: dark, light, top. */
const palettes = [
  { dark: 0x7a5c14, light: 0xd2a830, top: 0xf0d46a },
  { dark: 0x8a6a1c, light: 0xe3bd3e, top: 0xf8e57c },
  { dark: 0x9a7e32, light: 0xeacd6a, top: 0xfbf0a8 },
];
const edgeHighlight = 0xfff6c0;
const flat = 0.5;

/** A cube's top and front face flash with powers of one sine, the face a little behind; a bright top sparkles. */
const flash = {
  rate: 1.6,
  topPower: 5,
  facePower: 7,
  faceLag: 1.3,
  threshold: 0.02,
  topAlpha: 0.55,
  faceAlpha: 0.5,
  crossFrom: 0.8,
  still: 0.35,
  stillEvery: 3,
};

export interface PyriteCube {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly yaw: number;
  readonly tone: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export function pyriteCubesOf(stroke: StrokeRecord): PyriteCube[] {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const cubes: PyriteCube[] = [];
  for (const s of pieceSamples(stroke, spacing, mostCubes)) {
    const slow = 1 - clamp(s.speed);
    const count = tap ? 2 : 1 + Math.min(2, Math.floor(1.5 * slow + 1.5 * s.pressure + 0.8 * r()));
    const size = (9 + 5 * s.pressure + 4 * slow + 3 * r()) * (tap ? 1.25 : 1);
    const yaw = (Math.PI / 2) * r();
    const tone = Math.floor(3 * r());
    for (let k = 0; k < count; k++) {
      cubes.push({
        x: s.x + places[k].x * size,
        y: s.y + places[k].y * size,
        size: size * places[k].scale,
        yaw: yaw + 0.5 * k,
        tone,
        rate: 0.5 + 0.5 * r(),
        phase: 2 * Math.PI * r(),
        bornAt: s.time + 50 + growth.step * k,
      });
    }
  }
  return cubes.slice(0, mostCubes);
}

/** A cube's top corners (about its top centre) and which of its four sides face the viewer. */
function cubeFrame(cube: PyriteCube, g: number) {
  const half = 0.5 * cube.size * g;
  const top = polygonPoints(cube.x, cube.y - 2 * half * 0.9, Math.SQRT2 * half, 4, cube.yaw, flat);
  const sides = [0, 1, 2, 3].map((j) => ({ j, middle: cube.yaw + ((j + 0.5) * Math.PI) / 2 })).filter(({ middle }) => Math.sin(middle) > 0);
  return { half, top, sides, height: 2 * half * 0.9 };
}

/** The front face of a cube's frame (the first side facing the viewer), as a polygon; null when none faces it. */
function frontFace(top: readonly number[], sides: readonly { readonly j: number }[], height: number): number[] | null {
  const front = sides[0];
  if (!front) return null;
  const { j } = front;
  const ax = top[2 * j];
  const ay = top[2 * j + 1];
  const bx = top[(2 * j + 2) % 8];
  const by = top[(2 * j + 3) % 8];
  return [ax, ay, bx, by, bx, by + height, ax, ay + height];
}

/**
 * Clusters of brassy cubes with striated faces, drawn by the kit's program while they grow and then
 * left; their tops and front faces flash in the additive sheen layer with sparkles, laid once and
 * moved on the GPU.
 */
export class PyriteView extends PieceMineralView<PyriteCube> {
  private readonly tops = this.glintMesh();
  private readonly faces = this.glintMesh();
  private readonly crosses = this.glintMesh(roundCrossShape);

  constructor(stroke: StrokeRecord) {
    super(stroke, growth.time, (age, bornAt) => springGrowth(age, bornAt, growth.time, growth.overshoot, growth.most));
  }

  protected build(): PyriteCube[] {
    return pyriteCubesOf(this.stroke);
  }

  protected drawBody(): void {
    for (const cube of this.model) {
      const g = this.grownOf(cube);
      if (g <= 0) continue;
      const { dark, light, top: topColour } = palettes[cube.tone];
      const { top, sides, height } = cubeFrame(cube, g);
      for (const { j, middle } of sides) {
        const ax = top[2 * j];
        const ay = top[2 * j + 1];
        const bx = top[(2 * j + 2) % 8];
        const by = top[(2 * j + 3) % 8];
        this.body
          .poly([ax, ay, bx, by, bx, by + height, ax, ay + height])
          .fill({ color: litFace(dark, light, middle) })
          .stroke({ color: dark, width: 0.6 });
        // Striations across the face.
        for (let s = 1; s < 4; s++) {
          const v = (s / 4) * height;
          this.body.moveTo(ax, ay + v).lineTo(bx, by + v);
        }
        this.body.stroke({ color: dark, width: 0.5, alpha: 0.45 });
      }
      this.body.poly(top).fill({ color: topColour }).stroke({ color: edgeHighlight, width: 0.9 });
    }
  }

  protected drawSparkle(): void {
    this.layGlints((cube, i) => {
      const { top, sides, height } = cubeFrame(cube, 1);
      const rate = flash.rate * cube.rate;
      const still = i % flash.stillEvery === 0 ? flash.still : 0;
      const topFlash = { ...glintWave(rate, cube.phase, cube.bornAt, flash.topPower, still), from: flash.threshold };
      this.tops.addPolygon(top, 0xffffff, 1, { ...topFlash, gain: flash.topAlpha });
      const corners = frontFace(top, sides, height);
      const faceFlash = glintWave(rate, cube.phase - flash.faceLag, cube.bornAt, flash.facePower);
      if (corners) this.faces.addPolygon(corners, 0xfff2b0, 1, { ...faceFlash, from: flash.threshold, gain: flash.faceAlpha });
      const x = top[0] + 0.3 * (top[4] - top[0]);
      this.crosses.add(x, cube.y - height, 0xffffff, 1, { ...topFlash, from: flash.crossFrom, sizeBase: 0, sizeGrowth: 0.9 * cube.size });
    });
  }
}
