import { Container, Graphics } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { SparklePool } from '../mineral/sparklePool';
import { additiveLayer, fixtureSamples, fixtureState, glowDiscs, lightPool } from './lightKit';

const spacing = { base: 118, speed: 70 };
const mostPosts = 12;
const bornDelay = 60;
const timing = { build: 420, onFrom: 360, on: 800 };
const grownAfter = bornDelay + timing.onFrom + timing.on;
const iron = { dark: 0x2c333c, main: 0x4b5563, light: 0x95a1b3 };
const lampGlass = { unlit: 0xcfd8da, lit: 0xfff1c4 };
const road = { least: 18, along: 130, colour: 0xffd488, rings: 4, alpha: 0.32, reach: 0.78 };
const heads = ['globe', 'lantern', 'bell'] as const;

export interface StreetLamp {
  readonly x: number;
  readonly y: number;
  readonly height: number;
  /** Signed reach of the arm toward the stroke's direction. */
  readonly arm: number;
  readonly head: (typeof heads)[number];
  readonly glow: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface Street {
  readonly posts: readonly StreetLamp[];
  /** Road points with the lamp that lights each brightest and how strongly. */
  readonly road: readonly { readonly x: number; readonly y: number; readonly lamp: number; readonly strength: number }[];
}

export function streetOf(stroke: StrokeRecord): Street {
  const r = seededRandom(stroke.seed);
  const posts = fixtureSamples(stroke, spacing, mostPosts).map((s) => {
    const slow = 1 - clamp(s.speed);
    const height = (80 + 26 * slow + 10 * r()) * (0.85 + 0.35 * s.pressure);
    const side = Math.cos(s.angle) >= 0 ? 1 : -1;
    return {
      x: s.x,
      y: s.y,
      height,
      arm: side * (0.22 + 0.06 * r()) * height,
      head: heads[Math.floor(3 * r())],
      glow: 0.65 + 0.2 * s.pressure + 0.15 * slow,
      phase: 2 * Math.PI * r(),
      bornAt: s.time + bornDelay,
    };
  });
  const points = stroke.points;
  const length = points.length > 0 ? points[points.length - 1].distance - points[0].distance : 0;
  const step = Math.max(road.least, length / road.along);
  const roadPoints = resampleStroke(stroke, () => step).map((p) => {
    let best = { lamp: -1, strength: 0 };
    posts.forEach((post, i) => {
      const d = Math.hypot(p.x - (post.x + post.arm), p.y - post.y) / (road.reach * post.height);
      const strength = post.glow * (1 - d * d);
      if (strength > best.strength) best = { lamp: i, strength };
    });
    return { x: p.x, y: p.y, ...best };
  });
  return { posts, road: roadPoints.filter((p) => p.lamp >= 0) };
}

/**
 * Street lamps on iron posts lighting the road. Posts are drawn while they rise and then kept;
 * every lamp's glow, lit glass and pool of road light is drawn once and faded in as it comes on;
 * the moths circling the lamps are discs drawn once and placed each frame.
 */
export class StreetLampView extends LivingView {
  private readonly light = additiveLayer();
  private readonly posts = new Graphics();
  private readonly lamps = new Container();
  private readonly moths = additiveLayer();
  private readonly flutter = new SparklePool(this.moths);
  private readonly pools = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly glows = new PieceObjects(this.light.addChild(new Container()), () => this.keptPiece(new Graphics()));
  private readonly litGlass = new PieceObjects(this.lamps, () => this.keptPiece(new Graphics()));
  private street: Street = { posts: [], road: [] };
  /** The age until which some post still rises. */
  private risingUntil = 0;
  private readonly bodyDrawn = new ValuesGate();
  /** Each lamp's light this frame (0 before it is born). */
  private litOf = new Float64Array(0);
  /** A lamp's state within one frame, written anew for each. */
  private readonly state = { born: false, built: 0, lit: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.posts, this.lamps, this.moths);
    this.stillLayers.add(this.posts);
  }

  protected override release(): void {
    this.flutter.destroy();
  }

  protected rebuild(): void {
    this.street = streetOf(this.stroke);
    const { posts, road: roadPoints } = this.street;
    this.pools.grow(roadPoints.length);
    this.glows.grow(posts.length);
    this.litGlass.grow(posts.length);
    this.litOf = new Float64Array(posts.length);
    this.risingUntil = (posts[posts.length - 1]?.bornAt ?? 0) + timing.build;
    roadPoints.forEach((p, i) => {
      const post = posts[p.lamp];
      lightPool(
        this.pools.all[i].clear(),
        p.x,
        p.y,
        0.2 * post.height,
        0.06 * post.height,
        road.rings,
        road.colour,
        road.alpha * clamp(p.strength),
      );
    });
    posts.forEach((post, i) => {
      const at = this.headAt(post, 1);
      glowDiscs(this.glows.all[i].clear(), at.x, at.y, 0.55 * post.height, 16, 0xffe2a0, 0.018 * post.glow);
      this.drawHead(this.litGlass.all[i].clear(), post, at.x, at.y, lampGlass.lit);
    });
  }

  private headAt(post: StreetLamp, built: number): { x: number; y: number } {
    return { x: post.x + post.arm, y: this.headY(post, built) };
  }

  private headY(post: StreetLamp, built: number): number {
    return post.y - post.height * built + 10;
  }

  private drawHead(g: Graphics, post: StreetLamp, x: number, y: number, glass: number): void {
    const size = 0.07 * post.height;
    if (post.head === 'globe') g.circle(x, y + size, size).fill({ color: glass });
    else if (post.head === 'lantern')
      g.poly([x - size, y, x + size, y, x + 0.7 * size, y + 2 * size, x - 0.7 * size, y + 2 * size]).fill({ color: glass });
    else
      g.moveTo(x - 1.2 * size, y + 1.2 * size)
        .bezierCurveTo(x - size, y - 0.4 * size, x + size, y - 0.4 * size, x + 1.2 * size, y + 1.2 * size)
        .closePath()
        .fill({ color: glass });
  }

  protected draw(): void {
    const { posts } = this.street;
    const last = posts[posts.length - 1];
    if (this.standsStill((last?.bornAt ?? 0) + grownAfter)) return;
    const rising = !this.reducedMotion && this.age < this.risingUntil;
    if (rising ? this.bodyDrawn.always() : this.bodyDrawn.changed(posts.length, this.reducedMotion)) {
      this.posts.clear();
      for (const post of posts) this.drawPost(post);
    }
    this.flutter.begin();
    for (let i = 0; i < posts.length; i++) {
      const post = posts[i];
      const { born, lit } = this.stateOf(post);
      const on = born && lit > 0;
      this.litOf[i] = lit;
      this.glows.all[i].visible = this.litGlass.all[i].visible = on;
      this.glows.all[i].alpha = this.litGlass.all[i].alpha = lit;
      if (!on || this.reducedMotion) continue;
      const x = post.x + post.arm;
      const y = this.headY(post, 1);
      const t = (this.age - post.bornAt) / 1000;
      for (let m = 0; m < 2; m++) {
        const a = (2.4 + 0.6 * m) * t + post.phase + m * Math.PI;
        const rx = (0.12 + 0.04 * m) * post.height;
        this.flutter.disc(x + rx * Math.cos(a), y + 0.5 * rx * Math.sin(1.3 * a), 1.3, 0xf4ecdc, 0.8 * lit);
      }
    }
    this.flutter.end();
    const roadPoints = this.street.road;
    for (let i = 0; i < roadPoints.length; i++) {
      const lit = this.litOf[roadPoints[i].lamp];
      this.pools.all[i].visible = lit > 0;
      this.pools.all[i].alpha = lit;
    }
  }

  private stateOf(post: StreetLamp) {
    const state = this.state;
    const age = this.age - post.bornAt;
    state.born = this.reducedMotion || age >= 0;
    fixtureState(age, timing.build, timing.onFrom, timing.on, this.reducedMotion, state);
    return state;
  }

  private drawPost(post: StreetLamp): void {
    const { born, built } = this.stateOf(post);
    if (!born) return;
    const { x, y } = post;
    const top = y - post.height * built;
    const g = this.posts;
    g.rect(x - 4, y - 6, 8, 6).fill({ color: iron.dark });
    g.moveTo(x, y).lineTo(x, top).stroke({ color: iron.dark, width: 3.4 });
    g.moveTo(x - 0.8, y)
      .lineTo(x - 0.8, top)
      .stroke({ color: iron.light, width: 0.9, alpha: 0.7 });
    if (built < 1) return;
    g.moveTo(x, top + 2)
      .quadraticCurveTo(x + 0.5 * post.arm, top - 8, x + post.arm, top + 6)
      .stroke({ color: iron.main, width: 2.2 });
    const at = this.headAt(post, 1);
    g.rect(at.x - 0.05 * post.height, at.y - 3, 0.1 * post.height, 3).fill({ color: iron.dark });
    this.drawHead(g, post, at.x, at.y, lampGlass.unlit);
  }
}
