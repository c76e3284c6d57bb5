import { Container } from 'pixi.js';
import { clamp, seededRandom, smoothstep } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { MovingMesh, stripIndices } from '../../brushes/kit/movingMesh';
import { onePart } from '../eraseTargets';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import { type BehaviourTable, cleared, easeFactor, graphicsNode, positiveMod, readOptions, tau, TimeStep } from './behaviourKit';
import { duneCurve } from './sceneCurves';
import { hasPoints, isFireStroke, isWaterStroke, kindsOf, lastStrokes, strokeTrace, traceAt } from './strokeInputs';

// The desert: veils of sand the painted wind lifts, and green clumps where water is painted.

/** The desert's wind and warmth, stirred by the wind and fire strokes among the newest 16. */
export class DesertWind {
  wind = 1;
  warm = 0;
  drift = 0;
  private readonly time = new TimeStep(0.25);

  update(t: number, frozen: boolean, strokes: readonly StrokeRecord[]): void {
    const dt = this.time.step(t, frozen);
    const recent = lastStrokes(strokes, 16);
    const wind = 1 + Math.min(2, 0.6 * recent.filter((stroke) => kindsOf(stroke).includes('wind')).length);
    const warm = Math.min(1, 0.35 * recent.filter(isFireStroke).length);
    const f = frozen ? 1 : easeFactor(1.4, dt);
    this.wind += (wind - this.wind) * f;
    this.warm += (warm - this.warm) * f;
    this.drift += dt * this.wind;
  }
}

function sandVeils(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    base: 0.65,
    amp: 0.03,
    tilt: 0,
    seed: 1,
    skew: 0.75,
    flow: 1,
    count: [4, 0, 1000],
    extra: [0, 0, 1000],
    speed: 28,
    lift: 0.013,
    alpha: 0.5,
  });
  const dune = duneCurve(o.base, o.amp, o.tilt, o.seed, o.skew, width, height);
  const s = Math.min(height, 0.75 * width);
  const span = Math.max(1, 2.2 * width);
  const random = seededRandom(o.flow);
  const total = Math.round(o.count) + Math.round(o.extra);
  const veils = Array.from({ length: total }, (_, j) => ({
    windy: j >= Math.round(o.count),
    start: span * random(),
    speed: o.speed * (0.7 + 0.6 * random()),
    length: width * (0.15 + 0.17 * random()),
    lift: s * o.lift * (0.7 + 0.6 * random()),
    thickness: s * (0.008 + 0.007 * random()),
    alpha: o.alpha * (0.8 + 0.4 * random()),
  }));
  // Each veil a strip of nine pairs of points along the dune, laid again a frame as it streams by.
  const strips = veils.map(() => new VeilStrip());
  const node = new Container({ label: 'sand-veils', children: [onePart(new Container({ children: strips }))] });
  const wind = new DesertWind();
  return {
    node,
    update(t, frozen, strokes) {
      wind.update(t, frozen, strokes);
      const gust = wind.wind - 1;
      const colour = wind.warm > 0.3 ? 0xffeacb : 0xfffaf0;
      for (const [j, veil] of veils.entries()) {
        const strip = strips[j];
        const n = veil.windy ? clamp(gust / 1.4) : 1;
        const head = 1.6 * width - positiveMod(veil.start + wind.drift * veil.speed, span);
        if (n <= 0.01 || head > 1.1 * width || head + veil.length < -0.1 * width) {
          strip.hide();
          continue;
        }
        const lift = veil.lift * (0.8 + 0.3 * gust);
        const thick = veil.thickness * (1 + 0.45 * gust);
        const v = strip.vertices;
        for (let k = 0; k < veilPairs; k++) {
          const f = k / (veilPairs - 1);
          const x = head + f * veil.length;
          const y = dune(x) - lift * (0.2 + 0.8 * Math.sin(Math.PI * f ** 0.7));
          const half = (thick * (0.15 + Math.sin(Math.PI * f))) / 2;
          v.set([x, y - half, x, y + half], 4 * k);
        }
        strip.show(colour, Math.min(0.8, veil.alpha * n * (1 + 0.18 * gust)));
      }
    },
  };
}

/** Points along each edge of a sand veil. */
const veilPairs = 9;

/** One sand veil: a strip between its upper and lower edge, its vertices laid by the veils. */
class VeilStrip extends MovingMesh {
  private hidden = false;

  constructor() {
    super(2 * veilPairs, stripIndices(veilPairs), 0xffffff);
    this.hide();
  }

  /** Shows the vertices laid, in a colour at an alpha. */
  show(colour: number, alpha: number): void {
    this.tint = colour;
    this.alpha = alpha;
    this.hidden = false;
    this.moved();
  }

  /** Folds the strip to nothing, once. */
  hide(): void {
    if (this.hidden) return;
    this.hidden = true;
    this.vertices.fill(0);
    this.moved();
  }
}

interface Tuft {
  readonly x: number;
  readonly y: number;
  /** Fully grown, in pixels. */
  readonly height: number;
  readonly lean: number;
  readonly phase: number;
  readonly flower: { readonly colour: number; readonly radius: number } | null;
}

interface Clump {
  readonly tufts: readonly Tuft[];
  readonly key: string;
  readonly x: number;
  readonly y: number;
  readonly seed: number;
  readonly delay: number;
  readonly scale: number;
  readonly cell: string;
}

const bloomLimits = { samples: 40, clumps: 64, answerClumps: 3 };
const tuftColours = [0x86a883, 0xa3c09a, 0x6f9879];
const bloomFlowers = [0xfff3dc, 0xf4b8b0, 0xf7c97e];

function sandBloom(options: BehaviourOptions, { width, height }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { ground: 0.56 });
  const s = Math.min(height, 0.75 * width);
  const spacing = Math.max(1, 0.035 * s);
  const reach = 0.03 * s;
  const cellSize = Math.max(1, 0.14 * s);
  const cache = new WeakMap<StrokeRecord['points'], { count: number; clumps: Clump[] }>();
  const clumpsOf = (stroke: StrokeRecord): Clump[] => {
    const kept = cache.get(stroke.points);
    if (kept && kept.count === stroke.points.length) return kept.clumps;
    const trace = strokeTrace(stroke);
    const count = Math.min(bloomLimits.samples, Math.floor(trace.length / spacing) + 1);
    const clumps = Array.from({ length: count }, (_, k) => {
      const at = traceAt(trace, k * spacing);
      const y = Math.max(at.y, o.ground * height);
      const scale = 0.45 + 0.95 * clamp((y - 0.55 * height) / (0.45 * height));
      const seed = (stroke.seed + 7919 * k) >>> 0;
      return {
        tufts: tuftsOf(seed, at.x, y, scale, reach),
        key: `${stroke.id}:${stroke.seed}:${k}`,
        x: at.x,
        y,
        seed,
        delay: 0.25 * Math.min(k, 8),
        scale,
        cell: `${Math.floor(at.x / cellSize)},${Math.floor(y / cellSize)}`,
      };
    });
    cache.set(stroke.points, { count: stroke.points.length, clumps });
    return clumps;
  };
  const born = new Map<string, number>();
  let first = true;
  let cells = 0;
  const { node, graphics } = graphicsNode('sand-bloom');
  const wind = new DesertWind();
  return {
    node,
    answers: () => cells,
    update(t, frozen, strokes) {
      wind.update(t, frozen, strokes);
      const clumps: Clump[] = [];
      for (let i = strokes.length - 1; i >= 0 && clumps.length < bloomLimits.clumps; i--) {
        const stroke = strokes[i];
        if (!isWaterStroke(stroke) || !hasPoints(stroke)) continue;
        for (const clump of clumpsOf(stroke)) if (clumps.length < bloomLimits.clumps) clumps.push(clump);
      }
      const seen = new Set<string>();
      const perCell = new Map<string, number>();
      for (const clump of clumps) {
        seen.add(clump.key);
        if (!born.has(clump.key)) born.set(clump.key, first ? t - 99 : t);
        perCell.set(clump.cell, (perCell.get(clump.cell) ?? 0) + 1);
      }
      for (const key of born.keys()) if (!seen.has(key)) born.delete(key);
      first = false;
      cells = [...perCell.values()].filter((n) => n >= bloomLimits.answerClumps).length;
      const growing = clumps
        .map((clump) => {
          const age = frozen ? 99 : t - (born.get(clump.key) ?? t);
          return { clump, g: smoothstep(clamp((age - clump.delay) / 4.5)) };
        })
        .sort((a, b) => a.clump.y - b.clump.y);
      cleared(graphics);
      for (const { clump, g } of growing) {
        const r = reach * clump.scale;
        graphics.ellipse(clump.x, clump.y, 4 * r, 1.5 * r).fill({ color: 0xcfa688, alpha: 0.2 * g });
        graphics.ellipse(clump.x, clump.y, 2.6 * r, 0.95 * r).fill({ color: 0xb9c99a, alpha: 0.24 * g });
      }
      const gust = wind.wind - 1;
      for (const { clump, g } of growing) {
        if (g <= 0) continue;
        const { scale } = clump;
        // One stroke per colour of the clump: blades by tuft number, then the left and right leaves.
        const tips = clump.tufts.map((tuft) => {
          const sway = frozen ? 0 : 1.6 * scale * (1 + 0.5 * gust) * g * Math.sin(1.5 * t + tuft.phase);
          return { x: tuft.x + tuft.lean * g + sway, y: tuft.y - tuft.height * g, flower: tuft.flower };
        });
        for (const [n, colour] of tuftColours.entries()) {
          for (let k = n; k < clump.tufts.length; k += 3) {
            const tuft = clump.tufts[k];
            graphics
              .moveTo(tuft.x, tuft.y)
              .quadraticCurveTo(tuft.x + 0.3 * tuft.lean, tuft.y - 0.6 * tuft.height * g, tips[k].x, tips[k].y);
          }
          graphics.stroke({ width: 1.36 * Math.max(0.7, scale), color: colour, cap: 'round' });
        }
        for (const [side, colour] of [
          [-1, 0xa3c09a],
          [1, 0x86a883],
        ]) {
          for (const tuft of clump.tufts) {
            const leaf = 0.55 * tuft.height * g;
            graphics
              .moveTo(tuft.x, tuft.y)
              .quadraticCurveTo(tuft.x + 0.2 * side * leaf, tuft.y - 0.6 * leaf, tuft.x + 0.55 * side * leaf, tuft.y - 0.8 * leaf);
          }
          graphics.stroke({ width: 1.12 * Math.max(0.7, scale), color: colour, cap: 'round' });
        }
        if (g <= 0.5) continue;
        const open = clamp((g - 0.5) / 0.5);
        const flowers = tips
          .filter((tip) => tip.flower !== null)
          .map(({ x, y, flower }) => ({ x, y, colour: flower!.colour, r: flower!.radius * scale * open }));
        for (const colour of bloomFlowers) {
          const same = flowers.filter((flower) => flower.colour === colour);
          if (same.length === 0) continue;
          for (const { x, y, r } of same) graphics.circle(x, y, r);
          graphics.fill(colour);
        }
        for (const { x, y, r } of flowers) graphics.circle(x - 0.25 * r, y - 0.3 * r, 0.5 * r);
        graphics.fill({ color: 0xffffff, alpha: 0.55 });
        for (const { x, y, r } of flowers) graphics.circle(x, y, 0.38 * r);
        graphics.fill(0xf0b45a);
      }
    },
  };
}

/** The tufts of a clump, drawn from its seed: where each stands, how tall it grows, how it leans, and its flower. */
function tuftsOf(seed: number, x0: number, y0: number, scale: number, reach: number): Tuft[] {
  const random = seededRandom(seed);
  const r = reach * scale;
  return Array.from({ length: 4 + Math.floor(4 * random()) }, () => {
    const x = x0 + 6.4 * r * (random() - 0.5);
    const y = y0 + 2.8 * r * (random() - 0.5);
    const height = (12 + 16 * random()) * scale;
    const lean = 7 * (random() - 0.5) * scale;
    const phase = tau * random();
    const flower = random() < 0.66 ? { colour: bloomFlowers[Math.min(2, Math.floor(3 * random()))], radius: 2.2 + 1.4 * random() } : null;
    return { x, y, height, lean, phase, flower };
  });
}

export const desertBehaviours: BehaviourTable = {
  'sand-veils': sandVeils,
  'sand-bloom': sandBloom,
};
