import { GraphicsContext } from 'pixi.js';
import { clamp, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { layDrawing, layScaledShapes, layShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import type { Drawing } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { SettleGate } from '../kit/redrawGates';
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

const headY = (post: StreetLamp, built: number) => post.y - post.height * built + 10;
const headAt = (post: StreetLamp, built: number) => ({ x: post.x + post.arm, y: headY(post, built) });

function drawHead(g: Drawing, post: StreetLamp, x: number, y: number, glass: number): void {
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

/** Each road point's pool, and each lamp's glow and lit glass, drawn once a rebuild. */
function streetLights({ posts, road: roadPoints }: Street) {
  return {
    pools: roadPoints.map((p) =>
      shapesDrawnBy((g) => {
        const post = posts[p.lamp];
        lightPool(g, p.x, p.y, 0.2 * post.height, 0.06 * post.height, road.rings, road.colour, road.alpha * clamp(p.strength));
      }),
    ),
    glows: posts.map((post) =>
      shapesDrawnBy((g) => {
        const at = headAt(post, 1);
        glowDiscs(g, at.x, at.y, 0.55 * post.height, 16, 0xffe2a0, 0.018 * post.glow);
      }),
    ),
    glass: posts.map((post) =>
      shapesDrawnBy((g) => {
        const at = headAt(post, 1);
        drawHead(g, post, at.x, at.y, lampGlass.lit);
      }),
    ),
  };
}

const moth = shapesDrawnBy((g) => g.circle(0, 0, 1.3).fill({ color: 0xf4ecdc }));

/**
 * Moth `m` circles its lamp at a = (2.4 + 0.6 m) t + phase + m π: up and down by 0.5 r sin 1.3a,
 * to and fro by r at 0.7 of that beat.
 */
const mothOf = (post: StreetLamp, m: number): MotionLook => {
  const rx = (0.12 + 0.04 * m) * post.height;
  return {
    motion: 'drift',
    rate: 1.3 * (2.4 + 0.6 * m),
    phase: 1.3 * (post.phase + m * Math.PI),
    bornAt: post.bornAt / 1000,
    axes: [0, 0.5 * rx, rx, 0],
  };
};

/**
 * Street lamps on iron posts lighting the road. Posts and lit glass are laid into one motion
 * mesh, the road's pools and the lamps' glows into another, while the posts rise and the lamps
 * come on; the moths circling the lamps are laid once lit and flown by the kit's program.
 */
export class StreetLampView extends LivingView {
  private readonly light = additiveLayer();
  private readonly lightMesh = this.light.addChild(this.motionMesh());
  private readonly postMesh = this.motionMesh();
  private readonly moths = additiveLayer();
  private readonly mothMesh = this.moths.addChild(this.motionMesh());
  private readonly posts = new GraphicsContext();
  private street: Street = { posts: [], road: [] };
  private lights: ReturnType<typeof streetLights> = { pools: [], glows: [], glass: [] };
  private readonly laid = new SettleGate();
  /** Each lamp's light this frame (0 before it is born). */
  private litOf = new Float64Array(0);
  /** A lamp's state within one frame, written anew for each. */
  private readonly state = { born: false, built: 0, lit: 0 };

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.light, this.postMesh, this.moths);
    // Zoomed in past what their curves were built for, the lamps are drawn and laid again.
    this.lightMesh.relay = this.postMesh.relay = () => {
      this.lights = streetLights(this.street);
      this.layStreet();
    };
  }

  protected override release(): void {
    this.posts.destroy();
  }

  protected rebuild(): void {
    this.street = streetOf(this.stroke);
    this.lights = streetLights(this.street);
    this.litOf = new Float64Array(this.street.posts.length);
    this.laid.unsettle();
  }

  protected draw(): void {
    const { posts } = this.street;
    const last = posts[posts.length - 1];
    const grownAt = (last?.bornAt ?? 0) + grownAfter;
    if (this.standsStill(grownAt)) return;
    if (this.motionChanged) this.laid.unsettle();
    if (!this.laid.open) return;
    this.layStreet();
    if (this.reducedMotion || this.age >= grownAt) this.laid.settle();
  }

  /** Pools and glows in the light, posts under lit glass, moths over them all. */
  private layStreet(): void {
    const { posts, road: roadPoints } = this.street;
    this.posts.clear();
    for (const post of posts) this.drawPost(post);
    for (const mesh of [this.lightMesh, this.postMesh, this.mothMesh]) mesh.begin();
    layDrawing(this.postMesh, this.posts);
    for (let i = 0; i < posts.length; i++) {
      const post = posts[i];
      const { born, lit } = this.stateOf(post);
      this.litOf[i] = born ? lit : 0;
      if (!born || lit <= 0) continue;
      layShapes(this.lightMesh, this.lights.glows[i], undefined, undefined, lit);
      layShapes(this.postMesh, this.lights.glass[i], undefined, undefined, lit);
      if (this.reducedMotion) continue;
      const at = headAt(post, 1);
      for (let m = 0; m < 2; m++) layScaledShapes(this.mothMesh, moth, at.x, at.y, 0.8 * lit, mothOf(post, m));
    }
    for (let i = 0; i < roadPoints.length; i++) {
      const lit = this.litOf[roadPoints[i].lamp];
      if (lit > 0) layShapes(this.lightMesh, this.lights.pools[i], undefined, undefined, lit);
    }
    for (const mesh of [this.lightMesh, this.postMesh, this.mothMesh]) mesh.end();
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
    const at = headAt(post, 1);
    g.rect(at.x - 0.05 * post.height, at.y - 3, 0.1 * post.height, 3).fill({ color: iron.dark });
    drawHead(g, post, at.x, at.y, lampGlass.unlit);
  }
}
