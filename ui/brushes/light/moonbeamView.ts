import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { cycle, reachedCount } from '../kit/timing';
import { additiveLayer, brightEdge, fixtureSamples, lightPool } from './lightKit';

const spacing = { base: 34, speed: 40 };
const mostColumns = 26;
const bornDelay = 40;
const fallMs = 1100;
const edge = [
  { colour: 0x9fb2ff, width: 9, alpha: 0.35 },
  { colour: 0xb9c8ff, width: 4.5, alpha: 0.6 },
  { colour: 0xffffff, width: 1.8, alpha: 0.9 },
];
const wash = { colour: 0xa5b8ff, bands: 6, alpha: 0.09 };
const thread = { colour: 0x93a8ff, alpha: 0.22 };
const pool = { colour: 0xb9c8ff, rings: 6, alpha: 0.28, from: 0.75 };
const ripple = { every: 6, rings: 2, apart: 1.2, seconds: 2.4, grows: 2.6 };
const climbers = 4;

export interface MoonColumn {
  readonly x: number;
  readonly y: number;
  readonly length: number;
  readonly width: number;
  /** Threads of light down the column: place across -0.5..0.5, reach 0..1 of the length, flicker phase. */
  readonly threads: readonly { readonly across: number; readonly reach: number; readonly phase: number }[];
  readonly phase: number;
  readonly bornAt: number;
}

export function moonColumnsOf(stroke: StrokeRecord): MoonColumn[] {
  const r = seededRandom(stroke.seed);
  return fixtureSamples(stroke, spacing, mostColumns).map((s) => {
    const slow = 1 - clamp(s.speed);
    const length = (105 + 110 * slow + 30 * r()) * (0.8 + 0.4 * s.pressure);
    const width = 8 + 7 * r() + 6 * s.pressure + 3 * slow;
    const count = 6 + Math.floor(4 * r());
    const threads = Array.from({ length: count }, () => ({ across: r() - 0.5, reach: 0.55 + 0.45 * r(), phase: 2 * Math.PI * r() }));
    return { x: s.x, y: s.y, length, width, threads, phase: 2 * Math.PI * r(), bornAt: s.time + bornDelay };
  });
}

/**
 * Columns of moonlight under a moonlit edge. Each column's wash, threads, pool and ripple rings
 * are drawn once and fall, flicker and spread through scale and alpha; motes climb as moved
 * pieces; the edge is redrawn only as the pen reaches more of it. Everything adds light.
 */
export class MoonbeamView extends LivingView {
  private readonly columnsLayer = additiveLayer();
  private readonly edgeLayer = additiveLayer();
  private readonly motes = additiveLayer();
  private readonly edge = this.edgeLayer.addChild(new Graphics());
  private readonly washes = new PieceObjects(this.columnsLayer.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly threads = new PieceObjects(this.columnsLayer.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly pools = new PieceObjects(this.columnsLayer.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly ripples = new PieceObjects(this.columnsLayer.addChild(new Container()), () =>
    this.keptPiece(new Graphics(), ripple.grows),
  );
  private readonly specks = new PieceObjects(this.motes, () => this.keptPiece(new Graphics()));
  private readonly reached = new ValuesGate();
  private columns: MoonColumn[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.columnsLayer, this.edgeLayer, this.motes);
    this.stillLayers.add(this.edge);
  }

  protected rebuild(): void {
    this.columns = moonColumnsOf(this.stroke);
    const n = this.columns.length;
    for (const pieces of [this.washes, this.threads, this.pools]) pieces.grow(n);
    this.ripples.grow(n * ripple.rings);
    this.specks.grow(n * climbers);
    this.columns.forEach((c, i) => {
      const w = this.washes.all[i].clear();
      for (let k = 0; k < wash.bands; k++) {
        w.rect(-c.width / 2, (k / wash.bands) * c.length, c.width, c.length / wash.bands).fill({
          color: wash.colour,
          alpha: wash.alpha * (1 - k / wash.bands),
        });
      }
      const t = this.threads.all[i].clear();
      for (const th of c.threads)
        t.moveTo(th.across * c.width, 0)
          .lineTo(th.across * c.width, th.reach * c.length)
          .stroke({ color: thread.colour, width: 1, alpha: thread.alpha });
      lightPool(this.pools.all[i].clear(), 0, 0, c.width * 1.4, c.width * 0.35, pool.rings, pool.colour, pool.alpha);
      for (const piece of [w, t]) piece.position.set(c.x, c.y);
      this.pools.all[i].position.set(c.x, c.y + c.length);
      for (let k = 0; k < ripple.rings; k++) {
        const ring = this.ripples.all[i * ripple.rings + k].clear();
        ring.ellipse(0, 0, c.width * 0.7, c.width * 0.18).stroke({ color: 0xdfe6ff, width: 1, alpha: 0.5 });
        ring.position.set(c.x, c.y + c.length);
      }
    });
    for (const speck of this.specks.all) speck.clear().circle(0, 0, 1).fill({ color: 0xeef2ff, alpha: 0.85 });
  }

  protected draw(): void {
    const last = this.columns[this.columns.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + fallMs)) return;
    const points = this.stroke.points;
    const shown = this.reducedMotion ? points.length : reachedCount(points, this.age, 0);
    if (this.reached.changed(points.length, shown)) brightEdge(this.edge, points, shown, edge);
    for (let i = 0; i < this.columns.length; i++) this.place(this.columns[i], i);
  }

  private place(c: MoonColumn, i: number): void {
    const age = this.age - c.bornAt;
    const born = this.reducedMotion || age >= 0;
    const fall = this.reducedMotion ? 1 : easeOutCubic(clamp(age / fallMs));
    const t = this.reducedMotion ? 0 : age / 1000;
    const washPiece = this.washes.all[i];
    const threadPiece = this.threads.all[i];
    const poolPiece = this.pools.all[i];
    washPiece.visible = threadPiece.visible = born && fall > 0;
    washPiece.scale.set(1, fall);
    threadPiece.scale.set(1, fall);
    threadPiece.alpha = 0.75 + 0.25 * Math.sin(2.3 * t + c.phase);
    const pooled = clamp((fall - pool.from) / (1 - pool.from));
    poolPiece.visible = born && pooled > 0;
    poolPiece.alpha = pooled;
    for (let k = 0; k < ripple.rings; k++) {
      const ring = this.ripples.all[i * ripple.rings + k];
      const u = (cycle(t - 1 - c.phase / Math.PI, ripple.every) - k * ripple.apart) / ripple.seconds;
      ring.visible = born && !this.reducedMotion && pooled >= 1 && u >= 0 && u < 1;
      ring.scale.set(1 + (ripple.grows - 1) * u);
      ring.alpha = 1 - u;
    }
    for (let k = 0; k < climbers; k++) {
      const speck = this.specks.all[i * climbers + k];
      speck.visible = born && !this.reducedMotion && fall >= 1;
      if (!speck.visible) continue;
      const u = cycle(t * 0.1 + k / climbers + c.phase / (2 * Math.PI), 1);
      speck.position.set(c.x + 0.4 * c.width * Math.sin(5 * u + k + c.phase), c.y + c.length * (1 - u));
      speck.alpha = Math.sin(Math.PI * u);
    }
  }
}
