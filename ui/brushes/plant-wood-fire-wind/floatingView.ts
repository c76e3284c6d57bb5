import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { flameShape, leanTo } from './flameShape';

const caps = { flames: 60 };
const timing = { after: 60, show: 650, lift: 1100, drift: 5000 };
const colours = { orange: 0xea8c3c, amber: 0xeea04a, halo: 0xf8cf80, shimmer: 0xfff1d0, middle: 0xf8cc62, core: 0xfff3cf };
/** The three nested teardrops, outer to inner: height and width fractions, colour (null: the flame's own), alpha. */
const drops = [
  { height: 1, width: 1, colour: null, alpha: 0.68 },
  { height: 0.7, width: 0.62, colour: colours.middle, alpha: 0.82 },
  { height: 0.4, width: 0.32, colour: colours.core, alpha: 0.94 },
];

export interface FloatingFlame {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly height: number;
  readonly lean: number;
  readonly lift: number;
  readonly rise: number;
  readonly bobRate: number;
  readonly swayRate: number;
  readonly flickerRate: number;
  readonly swayReach: number;
  readonly bobReach: number;
  readonly colour: number;
  readonly phase: number;
  readonly bornAt: number;
}

/** Hovering flames along the stroke. */
export function floatingModelOf(stroke: StrokeRecord): { points: FloatingFlame[]; phase: number } {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, (s) => 34 + 66 * s.speed).slice(0, caps.flames);
  const single = samples.length === 1;
  const points = samples.map((s): FloatingFlame => {
    const slow = 1 - s.speed;
    const radius = (5.4 + 4.4 * slow + 1.8 * r()) * (0.75 + 0.55 * s.pressure);
    return {
      x: s.x,
      y: s.y,
      radius,
      height: radius * (2.1 + 0.9 * r()),
      lean: 0.8 * radius * (r() - 0.5),
      lift: 14 + 1.4 * radius + 14 * r(),
      rise: 6 + 10 * r() + (single ? 14 : 0),
      bobRate: 0.5 + 0.5 * r(),
      swayRate: 0.4 + 0.45 * r(),
      flickerRate: 3 + 2.5 * r(),
      swayReach: 2.5 + 3.5 * r() + 0.25 * radius,
      bobReach: 2 + 2.5 * r(),
      colour: r() > 0.5 ? colours.orange : colours.amber,
      phase: 2 * Math.PI * r(),
      bornAt: s.time + timing.after,
    };
  });
  return { points, phase };
}

/**
 * Flames that lift off the ground and hover, bobbing and swaying. The halo, the heat shimmer and
 * the teardrops are drawn once per flame and then moved, leaned, stretched and faded.
 */
export class FloatingView extends LivingView {
  private readonly halo = new Container();
  private readonly shimmer = new Container();
  private readonly flames = new Container();
  private model: { points: FloatingFlame[]; phase: number } = { points: [], phase: 0 };
  private readonly halos = new PieceObjects(this.halo, (i) => {
    const flame = this.model.points[i];
    const g = this.keptPiece(new Graphics(), 1.2);
    for (let k = 6; k >= 1; k--) g.circle(0, 0, (flame.height * k) / 6 + 0.8 * flame.radius).fill({ color: colours.halo, alpha: 0.024 });
    return g;
  });
  private readonly shimmers = new PieceObjects(this.shimmer, (i) => {
    const flame = this.model.points[i];
    const g = new Graphics();
    for (let k = -1; k <= 1; k++) {
      const x = 0.45 * k * flame.radius;
      g.moveTo(x, 0)
        .bezierCurveTo(x + 2, -4, x - 2, -8, x, -12)
        .stroke({ color: colours.shimmer, width: 0.9, alpha: 0.5, cap: 'round' });
    }
    return g;
  });
  private readonly flamePieces = new PieceObjects(this.flames, (i) => {
    const flame = this.model.points[i];
    const piece = new Container();
    for (const drop of drops) {
      const shape = flameShape(new Graphics(), 0, 0, 0, flame.height * drop.height, flame.radius * drop.width);
      piece.addChild(shape.fill({ color: drop.colour ?? flame.colour, alpha: drop.alpha }));
    }
    return piece;
  });

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.halo, this.shimmer, this.flames);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = floatingModelOf(this.stroke);
    for (const pieces of [this.halos, this.shimmers, this.flamePieces]) {
      pieces.reset();
      pieces.grow(this.model.points.length);
    }
  }

  protected draw(): void {
    if (this.standsStill(this.lastPointTime + timing.after + timing.drift)) return;
    const { points } = this.model;
    for (let i = 0; i < points.length; i++) this.drawFlame(points[i], this.halos.all[i], this.shimmers.all[i], this.flamePieces.all[i]);
  }

  private drawFlame(flame: FloatingFlame, halo: Graphics, shimmer: Graphics, piece: Container): void {
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age - flame.bornAt;
    const shown = age > 0;
    halo.visible = shown;
    shimmer.visible = shown;
    piece.visible = shown;
    if (!shown) return;
    const appear = easeOutCubic(clamp(age / timing.show));
    const lift = easeOutCubic(clamp(age / timing.lift));
    const drift = easeOutCubic(clamp(age / timing.drift));
    const s = still ? 0 : age / 1000;
    const calm = 0.6 + 0.4 * Math.exp(-s / 14);
    const sway = still ? 0 : flame.swayReach * calm * Math.sin(flame.swayRate * s + flame.phase);
    const bob = still ? 0 : flame.bobReach * calm * Math.sin(flame.bobRate * s + 2 * flame.phase);
    const wind = this.windAt(flame.x, flame.y);
    const x = flame.x + sway + 40 * wind.x;
    const y = flame.y - flame.lift * lift - flame.rise * drift + bob + 30 * wind.y;
    const flicker = still ? 1 : 1 + 0.07 * Math.sin(flame.flickerRate * s + flame.phase);
    const h = flame.height * appear * flicker;
    const tip = (flame.lean + 0.6 * flame.height * wind.x) * appear;
    piece.position.set(x, y);
    piece.scale.x = Math.max(0.001, appear);
    for (let k = 0; k < piece.children.length; k++)
      leanTo(piece.children[k], tip * drops[k].height, h * drops[k].height, flame.height * drops[k].height);
    halo.position.set(x, y - 0.4 * flame.height);
    halo.scale.set(Math.max(0.001, appear * flicker));
    halo.alpha = appear;
    shimmer.position.set(x + 0.8 * tip, y - h - 2);
    shimmer.alpha = appear * (still ? 0.6 : 0.45 + 0.35 * Math.sin(2.2 * s + flame.phase));
  }
}
