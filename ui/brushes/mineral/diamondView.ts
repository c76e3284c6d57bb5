import { Graphics } from 'pixi.js';
import { clamp, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { PieceObjects } from '../kit/pieceObjects';
import { reachedCount } from '../kit/timing';
import { glint, hueColour, isOnePoint, MineralView, pieceSamples, sparkleLayer, springGrowth } from './mineralKit';
import { SparklePool } from './sparklePool';

const mostStones = 40;
const bornDelay = 50;
const setting = { time: 520, overshoot: 1.2, most: 1.12, turn: 1.1 };
const chain = { step: 5, colours: [0x8c97a8, 0xd8e0ea, 0xffffff], widths: [1.6, 1, 0.4] };
const stone = { face: 0xe9f3ff, edge: 0x8da3c4, dark: 0xb9cde6, outline: 16, table: 0.52, lift: 0.06 };
const cuts = ['round', 'oval', 'marquise', 'pear'] as const;

export interface Diamond {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly cut: (typeof cuts)[number];
  readonly turn: number;
  readonly fire: number;
  readonly rate: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface DiamondString {
  readonly stones: readonly Diamond[];
  readonly chain: readonly { readonly x: number; readonly y: number; readonly time: number }[];
}

export function diamondsOf(stroke: StrokeRecord): DiamondString {
  const r = seededRandom(stroke.seed);
  const tap = isOnePoint(stroke);
  const samples = resampleStroke(stroke, (s) => 22 + 30 * clamp(s.speed) + 8 * (1 - s.pressure)).slice(0, tap ? 1 : mostStones);
  const stones = samples.map((s) => ({
    x: s.x,
    y: s.y,
    size: 6 + 4.5 * (1 - clamp(s.speed)) + 4 * s.pressure + 2 * r() + (tap ? 4 : 0),
    cut: cuts[Math.floor(4 * r())],
    turn: 0.9 * (r() - 0.5),
    fire: r(),
    rate: 1 + 0.6 * r(),
    phase: 2 * Math.PI * r(),
    bornAt: s.time + bornDelay,
  }));
  const links = tap ? [] : pieceSamples(stroke, { base: chain.step, speed: 0 }, Infinity).map(({ x, y, time }) => ({ x, y, time }));
  return { stones, chain: links };
}

/** A point of a cut's outline at angle `a`, in sizes. */
function cutPoint(cut: Diamond['cut'], a: number): [number, number] {
  const c = Math.cos(a);
  const s = Math.sin(a);
  switch (cut) {
    case 'oval':
      return [1.2 * c, 0.85 * s];
    case 'marquise':
      // Pinched at the ends of its long axis.
      return [1.45 * c, 0.62 * s * (0.35 + 0.65 * Math.abs(s))];
    case 'pear':
      return [c * (1 + 0.35 * c), s * (0.78 + 0.22 * c)];
    default:
      return [c, s];
  }
}

/** The outline of a stone: `count` points at `scale` of its size, turned, about (x, y). */
function stoneRing(d: Diamond, x: number, y: number, scale: number, turn: number, count: number): number[] {
  const cos = Math.cos(turn);
  const sin = Math.sin(turn);
  const points: number[] = [];
  for (let k = 0; k < count; k++) {
    const [u, v] = cutPoint(d.cut, (2 * Math.PI * k) / count);
    points.push(x + scale * (u * cos - v * sin), y + scale * (u * sin + v * cos));
  }
  return points;
}

/** Facets of a stone that show fire. */
const fireFacets = 8;

/**
 * Cut diamonds strung on a fine chain. Chain and stones are drawn while they are set and then
 * left; the rainbow fire in the facets is redrawn while a stone is set, then each facet's fire is
 * drawn once in white and tinted and faded each frame; the star glints come from the pool.
 */
export class DiamondView extends MineralView<DiamondString> {
  private readonly string = new Graphics();
  private readonly cut = new Graphics();
  private readonly fire = sparkleLayer();
  private readonly glints = sparkleLayer();
  /** The fire of stones still being set. */
  private readonly colours = this.fire.addChild(new Graphics());
  private coloursDrawn = false;
  /** The fire of set stones, `fireFacets` a stone. */
  private readonly facets = new PieceObjects(this.fire, () => new Graphics());
  /** The tint each facet was last given (NaN before any): a tint is set only when it changes. */
  private facetTints = new Float64Array(0);
  private readonly stars = new SparklePool(this.glints);

  constructor(stroke: StrokeRecord) {
    super(stroke, { stones: [], chain: [] });
    this.holdBodies(this.string, this.cut);
    this.container.addChild(this.string, this.cut, this.fire, this.glints);
  }

  protected override release(): void {
    this.stars.destroy();
  }

  protected build(): DiamondString {
    const made = diamondsOf(this.stroke);
    this.facets.grow(fireFacets * made.stones.length);
    this.facetTints = new Float64Array(fireFacets * made.stones.length).fill(Number.NaN);
    made.stones.forEach((d, k) => {
      const outer = stoneRing(d, d.x, d.y, 0.92 * d.size, d.turn, fireFacets);
      for (let i = 0; i < fireFacets; i++) {
        const facet = this.facets.all[fireFacets * k + i].clear();
        facet.poly([d.x, d.y - stone.lift * d.size, outer[2 * i], outer[2 * i + 1], outer[(2 * i + 2) % 16], outer[(2 * i + 3) % 16]]);
        facet.fill({ color: 0xffffff });
      }
    });
    return made;
  }

  protected grownAt(): number {
    const last = this.model.stones[this.model.stones.length - 1];
    return Math.max(this.lastPointTime, (last?.bornAt ?? 0) + setting.time);
  }

  private setOf(d: Diamond): number {
    return this.reducedMotion ? 1 : springGrowth(this.age, d.bornAt, setting.time, setting.overshoot, setting.most);
  }

  protected drawBody(): void {
    const links = this.model.chain;
    const shown = this.reducedMotion ? links.length : reachedCount(links, this.age, 0);
    if (shown > 1) {
      for (let k = 0; k < chain.colours.length; k++) {
        this.string.moveTo(links[0].x, links[0].y - 0.3 * k);
        for (let i = 1; i < shown; i++) this.string.lineTo(links[i].x, links[i].y - 0.3 * k);
        this.string.stroke({ color: chain.colours[k], width: chain.widths[k], join: 'round' });
      }
    }
    for (const d of this.model.stones) {
      const set = this.setOf(d);
      if (set <= 0) continue;
      const g = clamp(set);
      const turn = d.turn + (1 - g) * setting.turn;
      const size = d.size * set;
      const outer = stoneRing(d, d.x, d.y, size, turn, stone.outline);
      const table = stoneRing(d, d.x, d.y - stone.lift * size, stone.table * size, turn, 8);
      this.cut.poly(outer).fill({ color: stone.face }).stroke({ color: stone.edge, width: 0.8 });
      for (let i = 0; i < 8; i++) {
        const a = (2 * Math.PI * (i + 0.5)) / 8 + turn;
        this.cut
          .poly([
            table[2 * i],
            table[2 * i + 1],
            outer[4 * i],
            outer[4 * i + 1],
            outer[(4 * i + 2) % 32],
            outer[(4 * i + 3) % 32],
            outer[(4 * i + 4) % 32],
            outer[(4 * i + 5) % 32],
            table[(2 * i + 2) % 16],
            table[(2 * i + 3) % 16],
          ])
          .fill({ color: mixColour(stone.dark, 0xffffff, 0.5 + 0.5 * Math.cos(a - 1.2 * Math.PI)) })
          .stroke({ color: stone.edge, width: 0.4, alpha: 0.6 });
      }
      this.cut.poly(table).fill({ color: 0xf6faff }).stroke({ color: stone.edge, width: 0.5 });
    }
  }

  protected drawSparkle(): void {
    if (this.coloursDrawn) this.colours.clear();
    this.coloursDrawn = false;
    this.stars.begin();
    const stones = this.model.stones;
    for (let k = 0; k < stones.length; k++) {
      const d = stones[k];
      const set = this.setOf(d);
      const placed = set === 1;
      if (set < 0.6) {
        for (let i = 0; i < fireFacets; i++) this.facets.all[fireFacets * k + i].visible = false;
        continue;
      }
      const t = this.secondsOf(d.bornAt);
      const turn = d.turn + (1 - clamp(set)) * setting.turn;
      const size = d.size * set;
      const outer = placed ? null : stoneRing(d, d.x, d.y, 0.92 * size, turn, fireFacets);
      for (let i = 0; i < fireFacets; i++) {
        const strength = this.reducedMotion ? (i % 3 === 0 ? 0.3 : 0) : glint(1.25 * t * d.rate + 0.8 * i + d.phase, 5, 0.08);
        const facet = this.facets.all[fireFacets * k + i];
        // Each facet's visibility is set once a frame, to what it ends as.
        facet.visible = strength > 0 && !outer;
        if (strength <= 0) continue;
        const hue = mixColour(0xffffff, hueColour(d.fire + 0.06 * t + i / fireFacets), 0.6);
        if (outer) {
          this.colours
            .poly([d.x, d.y - stone.lift * size, outer[2 * i], outer[2 * i + 1], outer[(2 * i + 2) % 16], outer[(2 * i + 3) % 16]])
            .fill({ color: hue, alpha: 0.6 * strength });
          this.coloursDrawn = true;
          continue;
        }
        if (this.facetTints[fireFacets * k + i] !== hue) facet.tint = this.facetTints[fireFacets * k + i] = hue;
        facet.alpha = 0.6 * strength;
      }
      const star = this.reducedMotion ? 0.6 : glint(t * d.rate + 2 * d.phase, 14, 0.05);
      if (star > 0) this.stars.cross(d.x - 0.3 * size, d.y - 0.35 * size, 1.4 * size * star, 0xffffff, 0.9 * star, true);
    }
    this.stars.end();
  }
}
