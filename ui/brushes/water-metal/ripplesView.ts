import { Graphics, GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, easeOutQuad, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { ageClock, LivingView } from '../kit/livingView';
import { layDrawing, layScaledShapes, shapesDrawnBy, type BuiltShape } from '../kit/drawnPieces';
import type { MotionLook } from '../kit/motionProgram';
import { xorSeed } from '../kit/seeds';
import { cycle } from '../kit/timing';

/** Under reduced motion ripples are drawn at this age: only the resting rings remain. */
const stillAge = 1e9;
const mostTouches = 72;
const mostResting = 20;
const mostBeads = 120;
const spacing = { base: 15, speed: 32, pressure: 4, perDistance: 1100 };
const touchModel = {
  scatter: 2.4,
  sizeBase: 0.88,
  sizeRandom: 0.24,
  shimmerChance: 0.6,
  oneReach: 34,
  onePressure: 14,
  oneSpread: 6,
  reachBase: 11,
  reachSlow: 26,
  reachPressure: 12,
  oneRings: 3,
  oneExtra: 3,
  ringsBase: 2,
  ringsSlow: 1.6,
  ringsPressure: 0.8,
  ringsExtra: 0.7,
  fewestRings: 2,
  mostRings: 5,
  gapBase: 150,
  gapSlow: 120,
  gapSpread: 40,
  oneLife: 2800,
  lifeBase: 1300,
  lifeSlow: 1900,
  lifePressure: 700,
  shimmerReach: 30,
  delay: 35,
};
const restingModel = { lifeShare: 0.8, reach: 0.6, periodBase: 7000, periodRandom: 5000 };
const echoModel = {
  seedMix: 2654435769,
  fewest: 3,
  most: 12,
  perTouches: 5,
  after: 900,
  sizeBase: 0.55,
  sizeRandom: 0.3,
  lifeBase: 3200,
  lifeRandom: 1600,
  secondChance: 0.45,
  gap: 520,
  nextBase: 1500,
  nextRandom: 1800,
};
const ringLook = {
  shrink: 0.07,
  rise: 0.08,
  fade: 1.5,
  outer: { colour: 0xf4fcff, width: 1.25, thinning: 0.5, laterWidth: 0.85, alpha: 0.62, laterAlpha: 0.8 },
  inner: { colour: 0x4f9fc6, inset: 1.7, insetShare: 0.05, width: 1.5, alpha: 0.26 },
  arc: { least: 6, spans: [0.45, 0.3], points: 6, colour: 0xffffff, width: 1.5, alpha: 0.8 },
  cross: { base: 1.6, grow: 1.8, twinkleBase: 0.55, twinkle: 0.45, rate: 5, colour: 0xffffff, width: 1, alpha: 0.8 },
  echo: 0.7,
};
const plinkLook = { time: 260, radius: 1.9, least: 0.4, colour: 0xffffff, alpha: 0.85 };
const shimmerLook = {
  least: 10,
  fill: { colour: 0xa8dcee, alpha: 0.075 },
  core: { colour: 0xf4fcff, share: 0.58, alpha: 0.06 },
  glint: { rx: 1.3, ry: 0.35, rate: 2.1, glide: 0.4, at: 0.62, still: 0.5, colour: 0xffffff, alpha: 0.8 },
};
const beadLook = { least: 0.12, radius: 0.9, grow: 0.5, colour: 0xffffff, alpha: 0.6 };
const restingLook = {
  growTime: 2500,
  breath: 0.05,
  rate: 0.7,
  outer: { colour: 0xf4fcff, width: 0.9, alpha: 0.26 },
  inner: { colour: 0x4f9fc6, width: 1.3, alpha: 0.15 },
  flash: 0.1,
  cross: { arm: 2.5, colour: 0xffffff, width: 0.9, alpha: 0.7 },
};

export interface RippleTouch {
  readonly x: number;
  readonly y: number;
  readonly time: number;
  readonly reach: number;
  readonly rings: number;
  readonly gap: number;
  readonly life: number;
  readonly glint: number;
  readonly shimmer: boolean;
  readonly phase: number;
}

export interface RestingRing {
  readonly x: number;
  readonly y: number;
  readonly bornAt: number;
  readonly reach: number;
  readonly glint: number;
  readonly period: number;
  readonly phase: number;
}

export interface RippleEcho {
  readonly x: number;
  readonly y: number;
  readonly start: number;
  readonly reach: number;
  readonly life: number;
  readonly rings: number;
  readonly glint: number;
}

export interface RipplesModel {
  readonly phase: number;
  readonly squash: number;
  readonly touches: readonly RippleTouch[];
  readonly resting: readonly RestingRing[];
  readonly echoes: readonly RippleEcho[];
  /** When the stroke ended. */
  readonly end: number;
}

const emptyRipples: RipplesModel = { phase: 0, squash: 0.58, touches: [], resting: [], echoes: [], end: 0 };

/** Sets of rings where the stroke touched the water, the rings that stay and the echoes after the stroke. */
export function ripplesModelOf(stroke: StrokeRecord): RipplesModel {
  if (stroke.points.length === 0) return emptyRipples;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const squash = 0.52 + 0.12 * r();
  const samples = resampleStroke(
    stroke,
    (s) => (spacing.base + spacing.speed * clamp(s.speed) - spacing.pressure * clamp(s.pressure)) * (1 + s.distance / spacing.perDistance),
  ).slice(0, mostTouches);
  const single = samples.length === 1;
  const m = touchModel;
  const touches = samples.map((s) => {
    const aside = 2 * Math.PI * r();
    const scatter = m.scatter * r();
    const size = m.sizeBase + m.sizeRandom * r();
    const extra = r();
    const glint = 2 * Math.PI * r();
    const shimmerFlag = r() < m.shimmerChance;
    const touchPhase = 2 * Math.PI * r();
    const spread = r();
    const slow = 1 - clamp(s.speed);
    const a = clamp(s.pressure);
    const reach = single
      ? m.oneReach + m.onePressure * a + m.oneSpread * spread
      : (m.reachBase + m.reachSlow * slow + m.reachPressure * a) * size;
    return {
      x: s.x + scatter * Math.cos(aside),
      y: s.y + scatter * Math.sin(aside),
      time: s.time,
      reach,
      rings: single
        ? m.oneRings + Math.floor(m.oneExtra * extra)
        : clamp(Math.round(m.ringsBase + m.ringsSlow * slow + m.ringsPressure * a + m.ringsExtra * extra), m.fewestRings, m.mostRings),
      gap: m.gapBase + m.gapSlow * slow + m.gapSpread * spread,
      life: single ? m.oneLife : m.lifeBase + m.lifeSlow * slow + m.lifePressure * a,
      glint,
      shimmer: single || (reach > m.shimmerReach && shimmerFlag),
      phase: touchPhase,
    };
  });
  const every = Math.ceil(touches.length / mostResting);
  const resting = touches
    .filter((_, i) => i % every === 0)
    .map((t) => ({
      x: t.x,
      y: t.y,
      bornAt: t.time + restingModel.lifeShare * t.life + t.gap * (t.rings - 1),
      reach: restingModel.reach * t.reach,
      glint: t.glint,
      period: restingModel.periodBase + restingModel.periodRandom * cycle(t.phase, 1),
      phase: t.phase,
    }));
  const e = echoModel;
  const echo = seededRandom(xorSeed(stroke.seed, 1, e.seedMix));
  const end = stroke.points[stroke.points.length - 1].time;
  const echoes: RippleEcho[] = [];
  let start = end + e.after;
  const count = clamp(e.fewest + Math.floor(touches.length / e.perTouches), e.fewest, e.most);
  for (let k = 0; k < count; k++) {
    const a = touches[Math.min(touches.length - 1, Math.floor(echo() * touches.length))];
    const b = touches[Math.min(touches.length - 1, Math.floor(echo() * touches.length))];
    const touch = b.reach > a.reach ? b : a;
    const size = e.sizeBase + e.sizeRandom * echo();
    const life = e.lifeBase + e.lifeRandom * echo();
    const rings = echo() < e.secondChance ? 2 : 1;
    const next = e.nextBase + e.nextRandom * echo();
    echoes.push({ x: touch.x, y: touch.y, start, reach: touch.reach * size, life, rings, glint: 2 * Math.PI * echo() });
    start += next;
  }
  return { phase, squash, touches, resting, echoes, end };
}

/** A ring at a moment of its life: its radius and strength, or null while it has not begun or is over. */
export function ringAt(
  age: number,
  start: number,
  life: number,
  reach: number,
  k: number,
): { radius: number; strength: number; a: number } | null {
  const a = (age - start) / life;
  if (!(a > 0 && a < 1)) return null;
  return {
    radius: Math.max(1, reach * (1 - ringLook.shrink * k) * easeOutQuad(a)),
    strength: Math.min(1, a / ringLook.rise) * (1 - a) ** ringLook.fade,
    a,
  };
}

/** Where two circles cross: none when they are concentric, apart or one inside the other. */
export function circleCrossings(
  ax: number,
  ay: number,
  ar: number,
  bx: number,
  by: number,
  br: number,
): readonly (readonly [number, number])[] {
  const dx = bx - ax;
  const dy = by - ay;
  const d = Math.hypot(dx, dy);
  if (!(d > 1e-9) || d > ar + br || d < Math.abs(ar - br)) return [];
  const along = (d * d + ar * ar - br * br) / (2 * d);
  const across = Math.sqrt(Math.max(0, ar * ar - along * along));
  const mx = ax + (dx * along) / d;
  const my = ay + (dy * along) / d;
  return [
    [mx - (dy * across) / d, my + (dx * across) / d],
    [mx + (dy * across) / d, my - (dx * across) / d],
  ];
}

function drawResting(g: GraphicsContext, ring: RestingRing, squash: number): void {
  const l = restingLook;
  const inner = Math.max(0.5, ring.reach - 1.7);
  g.ellipse(0, 0, ring.reach, squash * ring.reach)
    .stroke({ color: l.outer.colour, width: l.outer.width, alpha: l.outer.alpha })
    .ellipse(0, 0, inner, squash * inner)
    .stroke({ color: l.inner.colour, width: l.inner.width, alpha: l.inner.alpha });
}

/** A resting ring breathing 1 + 0.05 sin(0.7 T + phase): a pulse sizing it, its alpha held whole. */
const restingBreath = (ring: RestingRing): MotionLook => ({
  motion: 'pulse',
  rate: restingLook.rate,
  phase: ring.phase,
  bias: -1,
  still: 0.5 + 0.5 * Math.sin(ring.phase),
  sizeBase: 1 - restingLook.breath,
  sizeGrowth: 2 * restingLook.breath,
});

/** A resting ring's flash, shown for the first tenth of each period: a wake shown while it is young, at full alpha. */
function restingFlash(ring: RestingRing): MotionLook {
  const turn = 2 * Math.PI;
  return { motion: 'wake', rate: (1000 * turn) / ring.period, phase: turn * ring.phase, from: 1 - restingLook.flash, bias: -1 };
}

/** Where a resting ring flashes: its glint angle on its rim. */
function restingFlashAt(ring: RestingRing, squash: number): { x: number; y: number } {
  return { x: ring.x + ring.reach * Math.cos(ring.glint), y: ring.y + squash * ring.reach * Math.sin(ring.glint) };
}

/** Whether a touch shows its plink at an age. */
function plinks(touch: RippleTouch, age: number): boolean {
  return age >= touch.time && age < touch.time + plinkLook.time;
}

interface LiveRing {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly strength: number;
  readonly a: number;
}

/** Sets of expanding rings where the stroke touched the water, beads where they cross, echoes and resting rings. */
export class RipplesView extends LivingView {
  private readonly sheen = new Graphics();
  private readonly rings = new Graphics();
  /** The resting rings, breathing on the kit's program. */
  private readonly restingRings = this.motionMesh();
  private readonly light = new Graphics();
  /** Per resting ring grown whole its flash, a white cross shown now and then. */
  private readonly flashes = this.motionMesh();
  private model: RipplesModel = emptyRipples;
  private restingShapes: BuiltShape[][] = [];
  private readonly drawing = new GraphicsContext();
  /** The resting rings are laid every frame while one appears, and the flashes as each ring has grown (NaN: lay them). */
  private restingKey = Number.NaN;
  private drawnBeads = 0;
  private drewLive = true;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.sheen, this.restingRings, this.rings, this.light, this.flashes);
  }

  /** Beads drawn in the last frame. */
  get beads(): number {
    return this.drawnBeads;
  }

  protected rebuild(): void {
    this.model = ripplesModelOf(this.stroke);
    this.restingShapes = this.model.resting.map((ring) => shapesDrawnBy((g) => drawResting(g, ring, this.model.squash)));
    this.restingKey = Number.NaN;
    this.drewLive = true;
  }

  protected draw(): void {
    if (this.standsStill(-Infinity)) return;
    const age = this.reducedMotion ? stillAge : this.age;
    const t = this.ambient;
    if (this.motionChanged) this.restingKey = Number.NaN;
    this.layResting(age);
    const live = this.liveRings(age);
    const plinking = this.model.touches.some((touch) => plinks(touch, age));
    const anything = live.touches.some((rings) => rings.length > 0) || live.echoes.length > 0 || plinking;
    if (!anything && !this.drewLive && !this.motionChanged) return;
    this.drewLive = anything;
    const sheen = this.sheen.clear();
    const rings = this.rings.clear();
    const light = this.light.clear();
    this.drawnBeads = 0;
    const { touches } = this.model;
    live.touches.forEach((set, j) =>
      set.forEach((ring, k) => ring && this.drawRing(rings, light, ring, k, touches[j].glint, touches[j].phase, 1, t)),
    );
    live.echoes.forEach(({ ring, k, glint }) => this.drawRing(rings, light, ring, k, glint, this.model.phase, ringLook.echo, t));
    live.touches.forEach((set, j) => {
      const first = set[0];
      if (touches[j].shimmer && first && first.radius >= shimmerLook.least) this.drawShimmer(sheen, light, first, touches[j].phase, t);
    });
    this.drawBeads(light, live.touches);
    for (const touch of this.model.touches) {
      if (!plinks(touch, age)) continue;
      const q = (age - touch.time) / plinkLook.time;
      light
        .circle(touch.x, touch.y, plinkLook.radius * (1 - q) + plinkLook.least)
        .fill({ color: plinkLook.colour, alpha: plinkLook.alpha * (1 - q) });
    }
  }

  /** Every touch's rings alive now (null for a ring not begun or over), and the echoes' rings. */
  private liveRings(age: number): { touches: (LiveRing | null)[][]; echoes: { ring: LiveRing; k: number; glint: number }[] } {
    const touches = this.model.touches.map((touch) => {
      const set: (LiveRing | null)[] = [];
      for (let k = 0; k < touch.rings; k++) {
        const ring = ringAt(age, touch.time + touchModel.delay + k * touch.gap, touch.life, touch.reach, k);
        set.push(ring && { x: touch.x, y: touch.y, ...ring });
      }
      return set.some((ring) => ring) ? set : [];
    });
    const echoes: { ring: LiveRing; k: number; glint: number }[] = [];
    for (const echo of this.model.echoes) {
      for (let k = 0; k < echo.rings; k++) {
        const ring = ringAt(age, echo.start + k * echoModel.gap, echo.life, echo.reach, k);
        if (ring) echoes.push({ ring: { x: echo.x, y: echo.y, ...ring }, k, glint: echo.glint });
      }
    }
    return { touches, echoes };
  }

  private drawRing(
    rings: Graphics,
    light: Graphics,
    ring: LiveRing,
    k: number,
    glint: number,
    phase: number,
    share: number,
    t: number,
  ): void {
    const { squash } = this.model;
    const l = ringLook;
    const strength = ring.strength * share;
    const later = k > 0;
    rings.ellipse(ring.x, ring.y, ring.radius, squash * ring.radius).stroke({
      color: l.outer.colour,
      width: (l.outer.width - l.outer.thinning * ring.a) * (later ? l.outer.laterWidth : 1),
      alpha: l.outer.alpha * strength * (later ? l.outer.laterAlpha : 1),
    });
    const inner = Math.max(0.5, ring.radius - l.inner.inset - l.inner.insetShare * ring.radius);
    rings
      .ellipse(ring.x, ring.y, inner, squash * inner)
      .stroke({ color: l.inner.colour, width: l.inner.width, alpha: l.inner.alpha * strength });
    if (k >= 2 || ring.radius < l.arc.least) return;
    const span = l.arc.spans[k];
    for (let p = 0; p < l.arc.points; p++) {
      const a = glint - span + (2 * span * p) / (l.arc.points - 1);
      const x = ring.x + ring.radius * Math.cos(a);
      const y = ring.y + squash * ring.radius * Math.sin(a);
      if (p === 0) light.moveTo(x, y);
      else light.lineTo(x, y);
    }
    light.stroke({ color: l.arc.colour, width: l.arc.width, alpha: l.arc.alpha * Math.sin(Math.PI * ring.a) * strength, cap: 'round' });
    if (k !== 0) return;
    const arm =
      (l.cross.base + l.cross.grow * Math.sin(Math.PI * ring.a)) *
      (l.cross.twinkleBase + l.cross.twinkle * Math.sin(l.cross.rate * t + phase));
    const cx = ring.x + ring.radius * Math.cos(glint);
    const cy = ring.y + squash * ring.radius * Math.sin(glint);
    light
      .moveTo(cx - arm, cy)
      .lineTo(cx + arm, cy)
      .moveTo(cx, cy - arm)
      .lineTo(cx, cy + arm);
    light.stroke({ color: l.cross.colour, width: l.cross.width, alpha: l.cross.alpha * strength });
  }

  /** A shimmering touch's first ring: a faint fill and two glints gliding round it. */
  private drawShimmer(sheen: Graphics, light: Graphics, ring: LiveRing, phase: number, t: number): void {
    const { squash } = this.model;
    const l = shimmerLook;
    sheen.ellipse(ring.x, ring.y, ring.radius, squash * ring.radius).fill({ color: l.fill.colour, alpha: l.fill.alpha * ring.strength });
    sheen.ellipse(ring.x, ring.y, l.core.share * ring.radius, l.core.share * squash * ring.radius).fill({
      color: l.core.colour,
      alpha: l.core.alpha * ring.strength,
    });
    for (let c = 0; c < 2; c++) {
      const strength = t === 0 ? l.glint.still : Math.max(0, Math.sin(l.glint.rate * t + phase * (c + 1.7))) ** 3;
      if (strength <= 0) continue;
      const a = phase + c * Math.PI + l.glint.glide * t;
      const x = ring.x + l.glint.at * ring.radius * Math.cos(a);
      const y = ring.y + l.glint.at * squash * ring.radius * Math.sin(a);
      light.ellipse(x, y, l.glint.rx, l.glint.ry).fill({ color: l.glint.colour, alpha: l.glint.alpha * strength * ring.strength });
    }
  }

  /** White beads where ring k of a touch crosses ring k of the touch before it or the one before that. */
  private drawBeads(light: Graphics, touches: readonly (readonly (LiveRing | null)[])[]): void {
    const { squash } = this.model;
    for (let j = 1; j < touches.length && this.drawnBeads < mostBeads; j++) {
      for (const back of [1, 2]) {
        const other = touches[j - back];
        if (!other) continue;
        const count = Math.min(touches[j].length, other.length);
        for (let k = 0; k < count && this.drawnBeads < mostBeads; k++) {
          const a = touches[j][k];
          const b = other[k];
          if (!a || !b || a.strength < beadLook.least || b.strength < beadLook.least) continue;
          // Every ring has the same squash, so stretching y by 1/squash makes them all circles.
          const u = Math.min(a.strength, b.strength);
          for (const [x, y] of circleCrossings(a.x, a.y / squash, a.radius, b.x, b.y / squash, b.radius)) {
            if (this.drawnBeads >= mostBeads) break;
            light.circle(x, y * squash, beadLook.radius + beadLook.grow * u).fill({ color: beadLook.colour, alpha: beadLook.alpha * u });
            this.drawnBeads += 1;
          }
        }
      }
    }
  }

  /** The resting rings as they appear, and the flashes of those grown whole (never under reduced motion). */
  private layResting(age: number): void {
    const { resting, squash } = this.model;
    let growing = false;
    let grown = 0;
    for (const ring of resting) {
      const since = age - ring.bornAt;
      if (since > 0 && since < restingLook.growTime) growing = true;
      if (since >= restingLook.growTime) grown++;
    }
    const key = growing ? -age : grown;
    if (key === this.restingKey) return;
    this.restingKey = key;
    this.restingRings.begin();
    this.flashes.begin();
    const arm = restingLook.cross.arm;
    const cross = restingLook.cross;
    for (let i = 0; i < resting.length; i++) {
      const ring = resting[i];
      const appear = easeOutCubic(clamp((age - ring.bornAt) / restingLook.growTime));
      if (appear <= 0) continue;
      layScaledShapes(this.restingRings, this.restingShapes[i], ring.x, ring.y, appear, restingBreath(ring));
      if (this.reducedMotion || age < ring.bornAt + restingLook.growTime) continue;
      const { x, y } = restingFlashAt(ring, squash);
      this.drawing
        .clear()
        .moveTo(x - arm, y)
        .lineTo(x + arm, y)
        .moveTo(x, y - arm)
        .lineTo(x, y + arm)
        .stroke({ color: cross.colour, width: cross.width, alpha: cross.alpha });
      layDrawing(this.flashes, this.drawing, restingFlash(ring));
    }
    this.restingRings.end();
    this.flashes.end();
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}
