import { Container, Graphics } from 'pixi.js';
import { LinePool } from '../kit/linePool';
import { angleDifference, resampleStroke, seededRandom, smoothstep, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { meanOf } from '../kit/timing';
import { AnimalView, FrameRecords, keptRig, rigFor, type CreatureFrame, lastGrownAt } from './animalView';
import { pingPongRoute, PingPongWalk, type RouteStepRecord } from './pingPongRoute';
import { revealedCount, TraceLayer } from './traces';

/** Points round a ripple ring, laid as a line of moving vertices. */
const ringPoints = 32;
const patrol = { spacing: 8, most: 12, firstTolerance: 14, tolerance: 20, growth: 1.4 };
const postModel = { hoverBase: 0.5, hoverSlow: 1.4, hoverRandom: 0.4, bornDelay: 80, legLeast: 0.14, legBase: 240, legSpeed: 200 };
const flyModel = {
  most: 3,
  per: 200,
  sizeBase: 6,
  sizeRandom: 2,
  pressureBase: 0.85,
  pressureScale: 0.4,
  coats: 3,
  beatBase: 34,
  beatRandom: 10,
};
const timing = { bornDelay: 100, appear: 500, threadEarly: 60, turnFor: 0.2 };
const hovering = { lift: 8, stepX: 7, stepY: -6, wetOver: 0.3, rippleBehind: 5 };
const thread = { colour: 0xa8c8d8, width: 1, alpha: 0.45, ring: 2 };
const colours = { wing: 0xe8f2f8, vein: 0x7e96a4, spot: 0x4a4038 };
const coats = [
  { body: 0x3f96d0, dark: 0x2c6c9e, pale: 0xa8dcf2, eye: 0x58b6e6 },
  { body: 0x3dbb8e, dark: 0x2a8a68, pale: 0xaee8cc, eye: 0x5ed4a8 },
  { body: 0xd8503f, dark: 0xa23a2c, pale: 0xf4b6a6, eye: 0xe87a62 },
];

export interface Post {
  readonly x: number;
  readonly y: number;
  /** Seconds a dragonfly hovers here. */
  readonly hover: number;
  readonly bornAt: number;
}

export interface Dragonfly {
  readonly start: number;
  readonly size: number;
  readonly coat: number;
  readonly phase: number;
  readonly beat: number;
  readonly bornAt: number;
}

export interface DragonflyPatrol {
  readonly posts: readonly Post[];
  /** Seconds of darting from post i to post i + 1. */
  readonly legs: readonly number[];
  readonly flies: readonly Dragonfly[];
}

type Sample = { readonly x: number; readonly y: number; readonly speed: number; readonly time: number };

/**
 * Keeps the ends and, span by span from a stack, the point farthest from the span's chord while
 * it lies more than `tolerance` from it.
 */
export function simplifyPath<T extends { readonly x: number; readonly y: number }>(points: readonly T[], tolerance: number): T[] {
  if (points.length < 3) return [...points];
  const keep = new Set([0, points.length - 1]);
  const spans: [number, number][] = [[0, points.length - 1]];
  while (spans.length > 0) {
    const [a, b] = spans.pop()!;
    const [p, q] = [points[a], points[b]];
    const length = Math.hypot(q.x - p.x, q.y - p.y);
    let [far, farthest] = [-1, -1];
    for (let i = a + 1; i < b; i++) {
      const r = points[i];
      const distance =
        length > 1e-9 ? Math.abs((q.x - p.x) * (p.y - r.y) - (p.x - r.x) * (q.y - p.y)) / length : Math.hypot(r.x - p.x, r.y - p.y);
      if (distance > farthest) [far, farthest] = [i, distance];
    }
    if (far < 0 || farthest <= tolerance) continue;
    keep.add(far);
    spans.push([a, far], [far, b]);
  }
  return [...keep].sort((x, y) => x - y).map((i) => points[i]);
}

/** Perches where the path turns (at most 12), the darts between them and the dragonflies; null without points. */
export function dragonflyPatrol(stroke: StrokeRecord): DragonflyPatrol | null {
  if (stroke.points.length === 0) return null;
  const L = strokeLength(stroke);
  const resampled = resampleStroke(stroke, () => patrol.spacing);
  const samples: Sample[] = resampled.map((s, i) => (i === 0 && resampled.length > 1 ? { ...s, speed: resampled[1].speed } : s));
  let kept = simplifyPath(samples, patrol.firstTolerance);
  for (let tolerance = patrol.tolerance; kept.length > patrol.most; tolerance *= patrol.growth) kept = simplifyPath(samples, tolerance);
  const r = seededRandom(stroke.seed);
  const m = postModel;
  const posts = kept.map((s): Post => ({
    x: s.x,
    y: s.y,
    hover: m.hoverBase + m.hoverSlow * (1 - s.speed) + m.hoverRandom * r(),
    bornAt: s.time + m.bornDelay,
  }));
  const legs = kept
    .slice(1)
    .map((s, i) =>
      Math.max(m.legLeast, Math.hypot(s.x - kept[i].x, s.y - kept[i].y) / (m.legBase + m.legSpeed * ((s.speed + kept[i].speed) / 2))),
    );
  const p = meanOf(stroke.points, 'pressure');
  const f = flyModel;
  const route = pingPongRoute(posts.length).length;
  const flies = Array.from({ length: Math.min(f.most, 1 + Math.floor(L / f.per)) }, (_, k): Dragonfly => {
    const [q, i, a, s, c] = [r(), r(), r(), r(), r()];
    return {
      start: Math.floor(q * Math.max(1, 2 * posts.length - 2)) % route,
      size: (f.sizeBase + f.sizeRandom * i) * (f.pressureBase + f.pressureScale * p),
      coat: Math.floor(f.coats * a),
      phase: 2 * Math.PI * s,
      beat: f.beatBase + f.beatRandom * c,
      bornAt: posts[Math.min(k, posts.length - 1)].bornAt + timing.bornDelay,
    };
  });
  return { posts, legs, flies };
}

/** A dragonfly drawn once from above, heading along +x: four wings that open across, a long abdomen, thorax and big eyes. */
class DragonflyShape extends Container {
  readonly wings = new Container();
  readonly wingFill: Graphics;
  readonly abdomen: Container;

  constructor(coat: (typeof coats)[number]) {
    super();
    this.wingFill = new Graphics();
    for (const [x, length] of [
      [0.35, 2.7],
      [-0.15, 2.5],
    ])
      for (const side of [1, -1]) {
        this.wingFill.ellipse(x - 0.1, side * (length / 2 + 0.1), 0.42, length / 2);
      }
    this.wingFill.fill({ color: colours.wing }).stroke({ color: colours.vein, width: 0.06 });
    for (const [x, length] of [
      [0.35, 2.7],
      [-0.15, 2.5],
    ])
      for (const side of [1, -1]) {
        this.wingFill.moveTo(x - 0.1, side * 0.1).lineTo(x - 0.1, side * (length + 0.05));
        this.wingFill.stroke({ color: colours.vein, width: 0.05 });
        this.wingFill.circle(x - 0.05, side * (length - 0.2), 0.1).fill(colours.spot);
      }
    this.wings.addChild(this.wingFill);
    this.abdomen = this.addChild(new Container());
    const body = new Graphics().roundRect(-5.1, -0.14, 5.1, 0.28, 0.14).fill(coat.body);
    for (let j = 1; j <= 8; j++) body.moveTo(-0.2 - 0.6 * j, -0.15).lineTo(-0.2 - 0.6 * j, 0.15);
    this.abdomen.addChild(body.stroke({ color: coat.dark, width: 0.08 }));
    this.addChild(this.wings);
    this.addChild(
      new Graphics()
        .ellipse(0.25, 0, 0.55, 0.34)
        .fill(coat.body)
        .moveTo(0, -0.15)
        .lineTo(0.5, -0.15)
        .moveTo(0, 0.15)
        .lineTo(0.5, 0.15)
        .stroke({ color: coat.pale, width: 0.08 })
        .circle(0.95, -0.25, 0.3)
        .circle(0.95, 0.25, 0.3)
        .fill(coat.eye),
    );
  }
}

interface FlyFrame {
  heading: number;
  /** Where it is on the route this frame. */
  readonly step: RouteStepRecord;
}

/** The way from perch a to perch b (0 for the same perch). */
function headingOf(posts: readonly { readonly x: number; readonly y: number }[], a: number, b: number): number {
  return a === b ? 0 : Math.atan2(posts[b].y - posts[a].y, posts[b].x - posts[a].x);
}

/** Dragonflies darting along a thread of perches where the path turns, hovering at each and turning before they leave. */
export class DragonflyView extends AnimalView {
  private readonly threadLayer = new Graphics();
  private readonly rings = new Container();
  private readonly flies = new Container({ label: 'creatures' });
  private readonly frames = new FrameRecords<DragonflyShape, FlyFrame>(this.flies, () => ({
    heading: 0,
    step: { from: 0, to: 0, before: 0, waited: 0, u: null },
  }));
  private readonly thread = new TraceLayer(this.threadLayer, (g) => {
    const posts = (this.model?.posts ?? []).filter((post) => this.reducedMotion || this.age >= post.bornAt - timing.threadEarly);
    if (posts.length >= 2) {
      g.moveTo(posts[0].x, posts[0].y);
      for (const post of posts.slice(1)) g.lineTo(post.x, post.y);
      g.stroke({ color: thread.colour, width: thread.width, alpha: thread.alpha });
    }
    for (const post of posts) g.circle(post.x, post.y, thread.ring);
    if (posts.length > 0) g.stroke({ color: 0xffffff, width: 1 });
  });
  private readonly ringLines = new LinePool(this.rings, ringPoints, { width: 0.8, colour: 0xffffff, ends: 'closed' });
  private model: DragonflyPatrol | null = null;
  /** The perches' route, laid out when the stroke changes. */
  private route: PingPongWalk | null = null;

  constructor(stroke: StrokeRecord) {
    super(stroke);
    this.container.addChild(this.threadLayer, this.rings, this.flies);
    this.stillLayers.add(this.threadLayer);
  }

  protected rebuild(): void {
    const model = dragonflyPatrol(this.stroke);
    this.model = model;
    this.route = model
      ? new PingPongWalk(
          model.posts.length,
          (i) => model.posts[i].hover,
          (a, b) => model.legs[Math.min(a, b)],
        )
      : null;
    this.frames.grow(model?.flies.length ?? 0);
  }

  protected draw(): void {
    if (this.standsPosed(Math.max(lastGrownAt(this.model?.flies, timing.appear), lastGrownAt(this.model?.posts, 0)))) return;
    const posts = this.model?.posts ?? [];
    let shown = 0;
    for (const post of posts) if (this.reducedMotion || this.age >= post.bornAt - timing.threadEarly) shown++;
    // The posts shown and the points revealed, as one number.
    this.thread.draw(
      this.stroke,
      this.age,
      this.environments,
      shown * (this.stroke.points.length + 1) + revealedCount(this.stroke, this.age),
    );
    this.ringLines.begin();
    const model = this.model;
    if (model) for (let k = 0; k < model.flies.length; k++) this.drawFly(model, model.flies[k], k, this.frames.all[k]);
    this.ringLines.end();
  }

  private drawFly(model: DragonflyPatrol, fly: Dragonfly, k: number, frame: CreatureFrame<DragonflyShape> & FlyFrame): void {
    const c = this.grownOf(fly.bornAt, timing.appear);
    frame.shape.visible = c > 0;
    if (c <= 0) return;
    const rig = keptRig(frame, fly.coat) ?? rigFor(frame, fly.coat, () => new DragonflyShape(coats[fly.coat]));
    const { posts } = model;
    const l = this.lifeOf(fly.bornAt);
    const step = this.route!.stepInto(fly.start, l, frame.step);
    const leaving = headingOf(posts, step.from, step.to);
    const ox = hovering.stepX * k;
    const oy = hovering.stepY * k;
    const here = posts[step.from];
    let x: number;
    let y: number;
    const hoveringNow = step.u === null;
    if (step.u === null) {
      const arriving = step.before === step.from ? leaving : headingOf(posts, step.before, step.from);
      const turn = smoothstep(1 - (posts[step.from].hover - step.waited) / timing.turnFor);
      frame.heading = posts.length < 2 ? 0 : arriving + angleDifference(arriving, leaving) * turn;
      const jx = this.reducedMotion ? 0 : 0.6 * Math.sin(23 * l + fly.phase);
      const jy = this.reducedMotion ? 0 : 0.8 * Math.sin(17 * l + fly.phase) + 1.5 * Math.sin(2.1 * l + fly.phase);
      x = here.x + ox + jx;
      y = here.y - hovering.lift + oy + jy;
    } else {
      const u = step.u < 0.5 ? 2 * step.u * step.u : 1 - (-2 * step.u + 2) ** 2 / 2;
      const there = posts[step.to];
      x = here.x + (there.x - here.x) * u + ox;
      y = here.y + (there.y - here.y) * u - hovering.lift + oy;
      frame.heading = leaving;
    }
    if (!this.reducedMotion) frame.phase += this.dt * fly.beat;
    const open = this.reducedMotion ? 0.9 : 0.6 + 0.4 * Math.abs(Math.cos(frame.phase));
    const wet = this.wetAt(x, y);
    const z = fly.size * (0.6 + 0.4 * c) * 0.5;
    frame.shape.position.set(x, y);
    frame.shape.rotation = frame.heading;
    frame.shape.scale.set(z);
    frame.shape.alpha = c;
    rig.wings.scale.y = open;
    rig.wingFill.alpha = 0.5 + 0.2 * wet;
    const dipping = hoveringNow && wet > hovering.wetOver && !this.reducedMotion;
    // Seen from above, a tail dipping toward the water looks shorter.
    rig.abdomen.scale.x = dipping ? 1 - 0.15 * (0.5 + 0.5 * Math.sin(3 * l + fly.phase)) : 1;
    if (!dipping) return;
    const ripple = (l * 0.8 + fly.phase) % 1;
    const bx = x - hovering.rippleBehind * fly.size * Math.cos(frame.heading);
    const by = y + hovering.lift - hovering.rippleBehind * fly.size * Math.sin(frame.heading);
    this.ringLines.ellipse(bx, by, 2 + 7 * ripple, 1 + 3 * ripple, 0xffffff, 0.5 * (1 - ripple) * c);
  }
}
