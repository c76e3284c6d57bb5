import { Matrix } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layScaledShapes, layShapes, shapesDrawnBy, stillLook, type BuiltShape } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
import { reachedCount } from '../kit/timing';
import { additiveLayer, BrightEdge, wavering, fixtureSamples, lightPool } from './lightKit';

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

/** A column's pieces drawn about its top (wash, threads) and its foot (pool, ring), once a rebuild. */
function columnShapes(c: MoonColumn) {
  return {
    wash: shapesDrawnBy((w) => {
      for (let k = 0; k < wash.bands; k++)
        w.rect(-c.width / 2, (k / wash.bands) * c.length, c.width, c.length / wash.bands).fill({
          color: wash.colour,
          alpha: wash.alpha * (1 - k / wash.bands),
        });
    }),
    threads: shapesDrawnBy((t) => {
      for (const th of c.threads)
        t.moveTo(th.across * c.width, 0)
          .lineTo(th.across * c.width, th.reach * c.length)
          .stroke({ color: thread.colour, width: 1, alpha: thread.alpha });
    }),
    pool: shapesDrawnBy((g) => lightPool(g, 0, 0, c.width * 1.4, c.width * 0.35, pool.rings, pool.colour, pool.alpha)),
    ring: shapesDrawnBy((g) => g.ellipse(0, 0, c.width * 0.7, c.width * 0.18).stroke({ color: 0xdfe6ff, width: 1, alpha: 0.5 })),
  };
}

const speck = shapesDrawnBy((g) => g.circle(0, 0, 1).fill({ color: 0xeef2ff, alpha: 0.85 }));

/** Threads flicker by 0.75 + 0.25 sin(2.3 t + phase), standing at the time 0 under reduced motion. */
const threadLook = (c: MoonColumn) => wavering(2.3, c.phase, c.bornAt, 0.75, 0.25);

/**
 * Ripple ring `k` spreads from the pool once every `ripple.every` seconds, `ripple.apart` after the
 * one before: shown over the first `ripple.seconds` of the turn, fading as it grows.
 */
const ringLook = (c: MoonColumn, k: number): MotionLook => {
  const share = ripple.seconds / ripple.every;
  return {
    motion: 'wake',
    rate: (2 * Math.PI) / ripple.every,
    phase: (2 * Math.PI * (-1 - c.phase / Math.PI - k * ripple.apart)) / ripple.every,
    bornAt: c.bornAt / 1000,
    from: 1 - share,
    gain: 1 / share,
    bias: 1 - share,
    sizeBase: 1,
    sizeGrowth: (ripple.grows - 1) / share,
  };
};

/** Mote `k` climbs its column from the foot once every ten seconds, weaving across it. */
const climbLook = (c: MoonColumn, k: number): MotionLook => ({
  motion: 'weave',
  rate: 0.1 * 2 * Math.PI,
  phase: (2 * Math.PI * k) / climbers + c.phase,
  bornAt: c.bornAt / 1000,
  power: 5,
  axes: [0, -c.length, 0.4 * c.width, 0],
});

/** Where a column's wash and threads stand, stretched down by how far it has fallen. */
const fallen = new Matrix();

/**
 * Columns of moonlight under a moonlit edge. Each column's wash, threads, pool, ripple rings and
 * climbing motes are laid into one motion mesh while the columns fall, and the kit's program
 * flickers the threads, spreads the rings and climbs the motes; the edge is laid as the pen
 * reaches more of it. Everything adds light.
 */
export class MoonbeamView extends LivingView {
  private readonly light = additiveLayer();
  private readonly columnMesh = this.light.addChild(this.motionMesh());
  private readonly edge = new BrightEdge(this.light.addChild(this.motionMesh()), edge);
  private readonly columnsLaid = new SettleGate();
  private columns: MoonColumn[] = [];
  private shapes: ReturnType<typeof columnShapes>[] = [];

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light);
    // Zoomed in past what their curves were built for, the columns are drawn and laid again.
    this.columnMesh.relay = () => {
      this.shapes = this.columns.map(columnShapes);
      this.layColumns();
    };
  }

  protected rebuild(): void {
    this.columns = moonColumnsOf(this.stroke);
    this.shapes = this.columns.map(columnShapes);
    this.columnsLaid.unsettle();
  }

  protected override release(): void {
    this.edge.destroy();
  }

  protected draw(): void {
    const last = this.columns[this.columns.length - 1];
    const fallenAt = (last?.bornAt ?? 0) + fallMs;
    if (this.standsStill(fallenAt)) return;
    const points = this.stroke.points;
    const shown = this.reducedMotion ? points.length : reachedCount(points, this.age, 0);
    this.edge.follow(points, shown);
    if (this.motionChanged) this.columnsLaid.unsettle();
    if (!this.columnsLaid.open) return;
    this.layColumns();
    if (this.reducedMotion || this.age >= fallenAt) this.columnsLaid.settle();
  }

  private layColumns(): void {
    const mesh = this.columnMesh;
    mesh.begin();
    for (let i = 0; i < this.columns.length; i++) this.layColumn(this.columns[i], this.shapes[i]);
    mesh.end();
  }

  private layColumn(c: MoonColumn, shapes: ReturnType<typeof columnShapes>): void {
    const age = this.age - c.bornAt;
    if (!this.reducedMotion && age < 0) return;
    const fall = this.reducedMotion ? 1 : easeOutCubic(clamp(age / fallMs));
    const mesh = this.columnMesh;
    const foot = c.y + c.length;
    if (fall > 0) {
      fallen.set(1, 0, 0, fall, c.x, c.y);
      layShapes(mesh, shapes.wash, stillLook, fallen);
      layShapes(mesh, shapes.threads, threadLook(c), fallen);
    }
    const pooled = clamp((fall - pool.from) / (1 - pool.from));
    if (pooled > 0) layShapes(mesh, shapes.pool, stillLook, fallen.set(1, 0, 0, 1, c.x, foot), pooled);
    if (this.reducedMotion || fall < 1) return;
    for (let k = 0; k < ripple.rings; k++) layScaledShapes(mesh, shapes.ring, c.x, foot, 1, ringLook(c, k));
    for (let k = 0; k < climbers; k++) layScaledShapes(mesh, speck, c.x, foot, 1, climbLook(c, k));
  }
}
