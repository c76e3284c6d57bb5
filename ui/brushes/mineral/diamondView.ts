import { clamp, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { DrawnBody } from '../kit/drawnPieces';
import { crossShape } from '../kit/motionMesh';
import { reachedCount } from '../kit/timing';
import { glintWave, isOnePoint, MineralView, pieceSamples, roundCrossShape, sparkleLayer, springGrowth } from './mineralKit';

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
 * Fire: once a stone is 60 % set, facet i glows with max(0, sin(1.25 t x rate + 0.8 i + phase))^5
 * above 0.08 in a hue at fire + 0.06 t + i/8 round the wheel, 0.6 from white; under reduced motion
 * every third facet at 0.3.
 */
const fireLook = {
  from: 0.6,
  rate: 1.25,
  step: 0.8,
  power: 5,
  threshold: 0.08,
  alpha: 0.6,
  turns: 0.06,
  pure: 0.6,
  still: 0.3,
  stillEvery: 3,
};
/** The star glint: max(0, sin(t x rate + 2 phase))^14 above 0.05, a cross and a shorter diagonal one; 0.6 under reduced motion. */
const starLook = { power: 14, threshold: 0.05, alpha: 0.9, reach: 1.4, diagonal: Math.SQRT2 * 0.35, still: 0.6 };
/** The diagonal arms of a star, of 1-px round-capped lines. */
const diagonalShape = crossShape([Math.PI / 4, -Math.PI / 4], 1, 0.5);

/**
 * Cut diamonds strung on a fine chain. Chain and stones are drawn by the kit's program while they
 * are set and then left; the rainbow fire in the facets and the star glints are laid once and
 * run on the GPU, the fire's hue turning round the wheel.
 */
export class DiamondView extends MineralView<DiamondString> {
  private readonly drawnBody = new DrawnBody(this.motionMesh());
  private readonly body = this.drawnBody.drawing;
  private readonly fire = sparkleLayer();
  private readonly glints = sparkleLayer();
  private readonly facets = this.glintMeshIn(this.fire);
  private readonly stars = this.glintMeshIn(this.glints, roundCrossShape);
  private readonly diagonals = this.glintMeshIn(this.glints, diagonalShape);

  constructor(stroke: StrokeRecord) {
    super(stroke, { stones: [], chain: [] });
    this.holdDrawnBody(this.drawnBody);
    this.container.addChild(this.drawnBody.mesh, this.fire, this.glints);
  }

  protected override release(): void {
    this.drawnBody.destroy();
  }

  protected build(): DiamondString {
    return diamondsOf(this.stroke);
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
        this.body.moveTo(links[0].x, links[0].y - 0.3 * k);
        for (let i = 1; i < shown; i++) this.body.lineTo(links[i].x, links[i].y - 0.3 * k);
        this.body.stroke({ color: chain.colours[k], width: chain.widths[k], join: 'round' });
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
      this.body.poly(outer).fill({ color: stone.face }).stroke({ color: stone.edge, width: 0.8 });
      for (let i = 0; i < 8; i++) {
        const a = (2 * Math.PI * (i + 0.5)) / 8 + turn;
        this.body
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
      this.body.poly(table).fill({ color: 0xf6faff }).stroke({ color: stone.edge, width: 0.5 });
    }
  }

  /** Lays each stone's fire and star once it is 60 % set, as it stands while it is being set. */
  protected drawSparkle(): void {
    this.layPieces(
      this.model.stones,
      (d) => this.setOf(d) >= 1,
      (d) => {
        const set = this.setOf(d);
        const turn = d.turn + (1 - clamp(set)) * setting.turn;
        const size = d.size * set;
        const outer = stoneRing(d, d.x, d.y, 0.92 * size, turn, fireFacets);
        const top = d.y - stone.lift * size;
        for (let i = 0; i < fireFacets; i++) {
          const still = i % fireLook.stillEvery === 0 ? fireLook.still : 0;
          const wave = glintWave(fireLook.rate * d.rate, fireLook.step * i + d.phase, d.bornAt, fireLook.power, still);
          const hue = { turn: d.fire + i / fireFacets, turns: fireLook.turns, pure: fireLook.pure };
          const facet = [d.x, top, outer[2 * i], outer[2 * i + 1], outer[(2 * i + 2) % 16], outer[(2 * i + 3) % 16]];
          this.facets.addPolygon(facet, 0xffffff, 1, { ...wave, from: fireLook.threshold, gain: fireLook.alpha, hue });
        }
        const star = { ...glintWave(d.rate, 2 * d.phase, d.bornAt, starLook.power, starLook.still), from: starLook.threshold };
        const [x, y] = [d.x - 0.3 * size, d.y - 0.35 * size];
        const reach = starLook.reach * size;
        this.stars.add(x, y, 0xffffff, 1, { ...star, gain: starLook.alpha, sizeBase: 0, sizeGrowth: reach });
        this.diagonals.add(x, y, 0xffffff, 1, { ...star, gain: starLook.alpha, sizeBase: 0, sizeGrowth: starLook.diagonal * reach });
      },
      (d) => this.setOf(d) >= fireLook.from,
    );
  }
}
