import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutBack, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';

const caps = { stumps: 70 };
const timing = { lag: 30, rise: 480, settle: 40 };
/** The top of a stump is an ellipse this deep, as a share of its width. */
const topDepth = 0.36;
const colours = {
  tones: [0xa07650, 0x966c44, 0xa98458, 0x9c7752, 0x906c47],
  wet: 0x6b5a50,
  rim: 0xb08a5c,
  top: 0xf5e6bc,
  ringDark: 0xe5c488,
  ringLine: 0xb98550,
  dust: 0xf3e6c8,
  shine: 0xfff6dc,
  furrow: 0x5e4530,
};
const wetDarkening = 0.3;

export interface Stump {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly height: number;
  readonly rings: readonly number[];
  readonly furrows: readonly number[];
  readonly crack: number | null;
  readonly roots: readonly number[];
  readonly lean: number;
  readonly tone: number;
  readonly pith: number;
  readonly bornAt: number;
}

/** Hundredths: the stump model keeps its numbers rounded. */
const hundredths = (value: number) => Math.round(value * 100) / 100;

/** A row of sawn stumps walked along the stroke, drawn in order of y. */
export function stumpModelOf(stroke: StrokeRecord): { trunks: Stump[]; phase: number } {
  const r = seededRandom(stroke.seed);
  const phase = hundredths(2 * Math.PI * r());
  const { points } = stroke;
  if (points.length === 0) return { trunks: [], phase };
  const start = points[0].distance;
  const total = strokeLength(stroke) - start;
  const radiusAt = (d: number) => {
    const at = pointAtDistance(stroke, start + d);
    return 7 + 10 * at.pressure + 7 * (1 - at.speed);
  };
  const trunks: Stump[] = [];
  for (let d = 0, R = radiusAt(Math.min(total, 14)); trunks.length < caps.stumps && d <= total;) {
    const at = pointAtDistance(stroke, start + d);
    const v = 0.6 * at.pressure + 0.4 * (1 - at.speed);
    const height = R * (0.55 + 0.5 * r()) + 0.9 * v * R + 3;
    const ringCount = 3 + Math.min(3, Math.floor(R / 7)) + Math.floor(2 * r());
    const rings = Array.from({ length: ringCount }, (_, i) =>
      hundredths(clamp(1 - (i + 0.4) / (ringCount + 0.4) + 0.07 * (r() - 0.5), 0.08, 0.94)),
    );
    const furrows = Array.from({ length: 4 + Math.floor(3 * r()) }, () => hundredths(2 * r() - 1));
    const crack = r() < 0.55 ? hundredths(2 * Math.PI * r()) : null;
    const roots = Array.from({ length: r() < 0.5 ? 2 : 3 }, () => hundredths(2 * r() - 1));
    const across = (R / 4) * (2 * r() - 1);
    const lean = hundredths(0.16 * (r() - 0.5));
    const tone = Math.floor(5 * r());
    const pith = hundredths(0.3 * (r() - 0.5));
    trunks.push({
      x: hundredths(at.x - across * Math.sin(at.angle)),
      y: hundredths(at.y + across * Math.cos(at.angle) + 0.3 * height),
      radius: hundredths(R),
      height: hundredths(height),
      rings,
      furrows,
      crack,
      roots,
      lean,
      tone,
      pith,
      bornAt: hundredths(at.time),
    });
    const next = radiusAt(Math.min(total, d + 2 * R + 6));
    d += R + next + 2.5 + 1.3 * R * clamp(at.speed) ** 2;
    R = next;
  }
  const ordered = trunks.map((stump, i) => ({ stump, i })).sort((a, b) => a.stump.y - b.stump.y || a.i - b.i);
  return { trunks: ordered.map(({ stump }) => stump), phase };
}

/** A stump drawn once, its foot's centre at (0, 0): a cylinder with a flared foot and a ringed elliptical top. */
function drawStump(g: Graphics, stump: Stump, wet: number): void {
  const R = stump.radius;
  const h = stump.height;
  const depth = topDepth * R;
  const bark = mixColour(colours.tones[stump.tone], colours.wet, wetDarkening * wet);
  // The side, from the flared foot up to the top's rim.
  const side: number[] = [];
  for (let k = 0; k <= 6; k++) {
    const f = k / 6;
    side.push(-R * (1 + 0.15 * (1 - f) ** 3), -f * h);
  }
  for (let k = 6; k >= 0; k--) {
    const f = k / 6;
    side.push(R * (1 + 0.15 * (1 - f) ** 3), -f * h);
  }
  g.ellipse(0, 0, 1.15 * R, depth).fill({ color: mixColour(bark, colours.furrow, 0.4), alpha: 0.5 });
  for (const root of stump.roots) g.ellipse(root * R, 0.2 * depth, 0.35 * R, 0.5 * depth).fill({ color: bark });
  g.poly(side).fill({ color: bark });
  g.ellipse(0, 0, 1.15 * R, depth).fill({ color: bark });
  for (const furrow of stump.furrows) {
    g.moveTo(furrow * R, -0.05 * h)
      .lineTo(furrow * 0.95 * R, -h + 0.2 * depth)
      .stroke({ color: mixColour(bark, colours.furrow, 0.5), width: 1, alpha: 0.6 });
  }
  g.rect(-0.7 * R, -h, 0.3 * R, h).fill({ color: 0xffffff, alpha: 0.08 });
  g.ellipse(0, -h, R, depth).fill({ color: mixColour(colours.rim, colours.wet, wetDarkening * wet) });
  g.ellipse(0, -h, 0.9 * R, 0.9 * depth).fill({ color: colours.top });
  stump.rings.forEach((f, i) => {
    g.ellipse(stump.pith * R * (1 - f), -h, 0.9 * f * R, 0.9 * f * depth)
      .fill({ color: i % 2 === 0 ? colours.top : colours.ringDark })
      .stroke({ color: colours.ringLine, width: 0.6, alpha: 0.7 });
  });
  const pithX = stump.pith * R;
  g.circle(pithX, -h, Math.max(0.8, 0.07 * R)).fill({ color: colours.ringLine });
  if (stump.crack !== null) {
    g.moveTo(pithX, -h)
      .lineTo(pithX + 0.8 * R * Math.cos(stump.crack), -h + 0.8 * depth * Math.sin(stump.crack))
      .stroke({ color: colours.ringLine, width: 0.8 });
  }
}

/**
 * Sawn stumps rising out of the ground with an overshoot and a puff of dust. Each is drawn once
 * and raised by its scale; once all have risen only the glints on their tops change, by alpha and place.
 */
export class StumpView extends LivingView {
  private readonly wood = new Container();
  private readonly shine = new Container();
  private model: { trunks: Stump[]; phase: number } = { trunks: [], phase: 0 };
  /** When the last stump is born. */
  private lastBorn = 0;
  private wetness: number[] = [];
  private bodiesDirty = true;
  private readonly stumpPieces = new PieceObjects(this.wood, () => {
    const piece = new Container();
    piece.addChild(new Graphics(), new Graphics());
    return piece;
  });
  private readonly glints = new PieceObjects(this.shine, () => new Graphics());

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.wood, this.shine);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.readWetness();
  }

  protected rebuild(): void {
    this.model = stumpModelOf(this.stroke);
    this.lastBorn = Math.max(0, ...this.model.trunks.map((stump) => stump.bornAt));
    this.stumpPieces.reset();
    this.glints.reset();
    this.stumpPieces.grow(this.model.trunks.length);
    this.glints.grow(this.model.trunks.length);
    this.readWetness();
  }

  private readWetness(): void {
    this.wetness = this.model.trunks.map((stump) => clamp(this.moistureAt(stump.x, stump.y)));
    this.bodiesDirty = true;
  }

  protected draw(): void {
    const { trunks } = this.model;
    if (this.bodiesDirty) this.drawBodies();
    this.bodiesDirty = false;
    const lastBorn = this.lastBorn;
    if (this.reducedMotion && this.standsStill(lastBorn + timing.lag + timing.rise)) return;
    const risen = !this.reducedMotion && this.age >= lastBorn + timing.lag + timing.rise + timing.settle;
    const t = this.age / 1000;
    for (let i = 0; i < trunks.length; i++) {
      const stump = trunks[i];
      const piece = this.stumpPieces.all[i];
      const body = piece.children[0] as Graphics;
      const dust = piece.children[1] as Graphics;
      const g = this.reducedMotion ? 1 : clamp((this.age - stump.bornAt - timing.lag) / timing.rise);
      piece.visible = this.reducedMotion ? this.age >= stump.bornAt : g > 0;
      const rise = easeOutBack(g, 1.2);
      body.scale.set(clamp(1 - 0.35 * (rise - 1), 0.85, 1.2), Math.max(0.001, rise));
      body.alpha = clamp(5 * g);
      dust.visible = g < 1;
      dust.scale.set(0.6 + 0.6 * g);
      dust.y = -4 * g;
      dust.alpha = 0.7 * (1 - g);
      const glint = this.glints.all[i];
      const strength = risen ? Math.max(0, Math.sin(0.42 * t - 0.011 * stump.x - 0.006 * stump.y + this.model.phase)) ** 7 : 0;
      glint.visible = strength > 0.02;
      glint.alpha = 0.42 * strength;
      glint.position.set(stump.x + 0.12 * stump.radius * Math.sin(0.9 * t + this.model.phase), stump.y - stump.height);
    }
  }

  private drawBodies(): void {
    this.model.trunks.forEach((stump, i) => {
      const [body, dust] = this.stumpPieces.all[i].children as Graphics[];
      body.clear();
      drawStump(body, stump, this.wetness[i] ?? 0);
      body.rotation = stump.lean;
      dust.clear();
      for (let k = 0; k < 6; k++) {
        const a = (k * Math.PI) / 3 + 0.4;
        dust
          .circle(1.1 * stump.radius * Math.cos(a), 0.4 * stump.radius * Math.sin(a), 2.2 + 0.1 * stump.radius)
          .fill({ color: colours.dust });
      }
      this.stumpPieces.all[i].position.set(stump.x, stump.y);
      this.glints.all[i]
        .clear()
        .ellipse(-0.25 * stump.radius, 0, 0.35 * stump.radius, 0.12 * stump.radius)
        .fill({ color: colours.shine });
    });
  }
}
