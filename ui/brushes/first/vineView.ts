import { Graphics } from 'pixi.js';
import { clamp, easeOutCubic, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { smoothSegments } from '../kit/geometry';
import { LivingView, type ClockRule } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { SettleGate } from '../kit/redrawGates';
import { allDoneAt, reachedCount } from '../kit/timing';

/** Sways follow the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const spacing = {
  first: 7,
  base: 13,
  speed: 21,
  random: 9,
};
const leafModel = {
  angleBase: 0.65,
  angleRandom: 0.65,
  lengthBase: 18,
  lengthSlow: 22,
  lengthRandom: 12,
  pressureBase: 0.75,
  pressureScale: 0.5,
  widthBase: 0.19,
  widthRandom: 0.07,
  stalkBase: 7,
  stalkRandom: 10,
  bornBase: 140,
  bornRandom: 180,
};
const tapLeaves = {
  spread: 0.55,
  length: 23,
  width: 6,
  stalk: 8,
  bornAt: 150,
};
const stem = {
  lag: 35,
  dotRadius: 2,
  dotColour: 0x66824c,
  dotAlpha: 0.85,
  colour: 0x6b8051,
  widthBase: 1.4,
  widthSlow: 1.5,
};
const leafLook = {
  stalkColour: 0x789466,
  stalkWidth: 1.1,
  stalkAlpha: 0.9,
  shades: [0x5b7950, 0x779357, 0x91a966, 0x456b49],
  bladeAlpha: 0.94,
  lightColour: 0xc2cf86,
  lightAlpha: 0.24,
  ribColour: 0xd7dfac,
  ribWidth: 0.65,
  ribAlpha: 0.65,
  veins: [0.3, 0.5, 0.7],
  veinWidth: 0.45,
  veinAlpha: 0.25,
};
const leafGrowth = {
  time: 650,
  wetGrowth: 0.45,
  unfold: 0.48,
  sway: 0.035,
  swayRate: 1.1,
  windPush: 0.5,
};

export interface VineLeaf {
  readonly x: number;
  readonly y: number;
  readonly angle: number;
  readonly length: number;
  readonly width: number;
  readonly stalk: number;
  readonly bornAt: number;
  readonly phase: number;
  readonly shade: number;
}

/** The leaves of a vine stroke, on alternating sides along its points; a tap gets two. */
export function vineLeaves(stroke: StrokeRecord): VineLeaf[] {
  const { points } = stroke;
  const r = seededRandom(stroke.seed);
  let side = r() > 0.5 ? 1 : -1;
  if (points.length === 1) {
    const { x, y } = points[0];
    return [-1, 1].map((turn) => ({
      x,
      y,
      angle: -Math.PI / 2 + turn * tapLeaves.spread,
      length: tapLeaves.length,
      width: tapLeaves.width,
      stalk: tapLeaves.stalk,
      bornAt: tapLeaves.bornAt,
      phase: 2 * Math.PI * r(),
      shade: r(),
    }));
  }
  const leaves: VineLeaf[] = [];
  let next = spacing.first;
  for (let i = 1; i < points.length; i++) {
    const p = points[i];
    if (p.distance < next) continue;
    const previous = points[i - 1];
    const m = leafModel;
    const length = (m.lengthBase + m.lengthSlow * (1 - p.speed) + m.lengthRandom * r()) * (m.pressureBase + m.pressureScale * p.pressure);
    const angle = Math.atan2(p.y - previous.y, p.x - previous.x) + side * (m.angleBase + m.angleRandom * r());
    const width = length * (m.widthBase + m.widthRandom * r());
    const stalk = m.stalkBase + m.stalkRandom * r();
    const bornAt = p.time + m.bornBase + m.bornRandom * r();
    const phase = 2 * Math.PI * r();
    const shade = r();
    leaves.push({ x: p.x, y: p.y, angle, length, width, stalk, bornAt, phase, shade });
    side = -side;
    next = p.distance + spacing.base + spacing.speed * p.speed + spacing.random * r();
  }
  return leaves;
}

/** A leaf in its own frame: x along the leaf from its stalk's foot. */
function drawLeaf(g: Graphics, leaf: VineLeaf): void {
  const { length, width: w, stalk: n } = leaf;
  const a = n + length;
  const look = leafLook;
  g.moveTo(0, 0)
    .quadraticCurveTo(0.65 * n, 2, n, 0)
    .stroke({ color: look.stalkColour, width: look.stalkWidth, alpha: look.stalkAlpha });
  const upper = () => g.moveTo(n, 0).bezierCurveTo(n + 0.28 * length, -1.55 * w, a - 0.25 * length, -0.7 * w, a, 0);
  upper()
    .bezierCurveTo(a - 0.3 * length, w, n + 0.22 * length, 1.25 * w, n, 0)
    .closePath();
  g.fill({ color: look.shades[Math.min(3, Math.floor(4 * leaf.shade))], alpha: look.bladeAlpha });
  upper().lineTo(n, 0).closePath().fill({ color: look.lightColour, alpha: look.lightAlpha });
  g.moveTo(n, 0)
    .quadraticCurveTo(n + 0.6 * length, -0.5, a - 2, 0)
    .stroke({ color: look.ribColour, width: look.ribWidth, alpha: look.ribAlpha });
  for (const f of look.veins) {
    const x = n + f * length;
    g.moveTo(x - 3, 0).lineTo(x + 0.11 * length, -0.72 * w * Math.sin(Math.PI * f));
    g.stroke({ color: look.ribColour, width: look.veinWidth, alpha: look.veinAlpha });
  }
}

/** A vine with leaves on alternating sides. */
export class VineView extends LivingView {
  private readonly stem = new Graphics();
  private readonly stemGate = new SettleGate();
  private leaves: VineLeaf[] = [];
  private wetness: number[] = [];
  /** The age by which the stem and every leaf have grown. */
  private grownAt = 0;
  private readonly leafObjects = new PieceObjects(this.container, (i) => {
    // Wet leaves grow up to 45 % larger.
    const g = this.keptPiece(new Graphics(), 1 + leafGrowth.wetGrowth);
    drawLeaf(g, this.leaves[i]);
    g.position.set(this.leaves[i].x, this.leaves[i].y);
    return g;
  });

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.stem);
    this.stillLayers.add(this.stem);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(previous: number): void {
    // The two leaves of a tap give way to the line's leaves.
    if (previous === 1) this.leafObjects.reset();
    this.leaves = vineLeaves(this.stroke);
    this.wetness.length = Math.min(this.wetness.length, this.leafObjects.count);
    this.leafObjects.grow(this.leaves.length);
    while (this.wetness.length < this.leaves.length) this.wetness.push(0);
    this.stemGate.unsettle();
    this.grownAt = Math.max(
      this.lastPointTime + stem.lag,
      allDoneAt(this.leaves, (leaf) => leaf.bornAt + leafGrowth.time),
    );
  }

  protected draw(): void {
    // Under reduced motion the grown vine stands still: no sway, no wind, wetness shown at once.
    if (this.standsStill(this.grownAt)) return;
    if (this.stemGate.open) this.drawStem();
    const leaves = this.leafObjects.all;
    for (let i = 0; i < leaves.length; i++) {
      const g = leaves[i];
      const leaf = this.leaves[i];
      const grown = clamp((this.age - leaf.bornAt) / leafGrowth.time);
      const c = easeOutCubic(grown);
      this.wetness[i] = this.wetnessToward(this.wetness[i], leaf.x, leaf.y);
      const u = 1 + leafGrowth.wetGrowth * this.wetness[i];
      g.visible = grown > 0;
      g.scale.set(Math.max(0.001, c) * u, Math.max(0.001, c * (0.3 + 0.7 * grown)) * u);
      g.alpha = Math.min(1, 3 * grown);
      const sway = this.reducedMotion ? 0 : leafGrowth.sway * Math.sin(leafGrowth.swayRate * this.ambient + leaf.phase);
      const wind = this.windAt(leaf.x, leaf.y);
      const push = leafGrowth.windPush * (wind.y * Math.cos(leaf.angle) - wind.x * Math.sin(leaf.angle));
      g.rotation = leaf.angle + leafGrowth.unfold * (1 - c) + sway + push;
    }
  }

  private drawStem(): void {
    const { points } = this.stroke;
    const e = reachedCount(points, this.age, stem.lag);
    this.stem.clear();
    if (e > 0) {
      this.stem.circle(points[0].x, points[0].y, stem.dotRadius).fill({ color: stem.dotColour, alpha: stem.dotAlpha });
      smoothSegments(points, e).forEach(({ from, c1, c2, to }, k) => {
        const p = points[k + 1];
        this.stem.moveTo(from.x, from.y).bezierCurveTo(c1.x, c1.y, c2.x, c2.y, to.x, to.y);
        this.stem.stroke({ color: stem.colour, width: stem.widthBase + stem.widthSlow * (1 - p.speed) + p.pressure, cap: 'round' });
      });
    }
    if (e === points.length) this.stemGate.settle();
  }
}
