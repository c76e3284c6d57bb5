import { Container, Graphics, Matrix } from 'pixi.js';
import { clamp, easeOutBack, easeOutCubic, mixColour, pointAtDistance, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import { starShape } from '../kit/drawing';
import { layShapes } from '../kit/drawnPieces';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { PieceObjects } from '../kit/pieceObjects';
import { ValuesGate } from '../kit/redrawGates';
import { steppedSeed } from '../kit/seeds';
import { metalLight } from './metalLight';
import { glintStarLook, shapesOf } from './restingMetal';

const panelSeedStep = 2654435761;
const most = 40;
const heavinessModel = { back: [48, 24, 0], least: 24, pressure: 0.5, slow: 0.62, from: 0.2, span: 0.7 };
const shapeModel = {
  levels: [0.3, 0.62],
  fewBays: 0.6,
  gaps: [
    [8.5, 1.2],
    [11.5, 1.5],
    [14.5, 2],
  ],
  heightBase: 26,
  heightHeavy: 66,
  heightJitterBase: 0.93,
  heightJitter: 0.14,
  barBase: 1.5,
  barHeavy: 1.5,
};
const tapShape = { level: 1, bays: 3, gap: 11.5, heightBase: 40, heightPressure: 12, bar: 2.25 };
const placement = { step: 3, clear: 2, along: 2.4, leftward: -0.2 };
const structure = {
  post: 1.55,
  postPx: 0.3,
  inner: 0.93,
  innerHigh: [0.9, 0.95],
  rails: [0.17, 0.78],
  bands: [[], [0.5], [0.3, 0.7]] as readonly (readonly number[])[],
  scrollPoints: 14,
  scrollTurnBase: 0.9,
  scrollTurn: 0.15,
  scrollShrink: 0.38,
  scrollRadius: 0.46,
  hinges: [0.3, 0.66],
  strap: 0.8,
  ball: 0.95,
  ballPx: 0.9,
  postBall: 1.35,
  postBallPx: 1.5,
  rivet: 0.6,
  glintChance: 0.45,
};
const forging = {
  rise: 420,
  step: 42,
  overshoot: 1.4,
  ballAt: 0.65,
  ballTime: 240,
  railRamp: 5,
  scrollAt: 0.8,
  scrollBay: 0.8,
  scrollBand: 90,
  scrollTime: 520,
  rivetsAt: 620,
  rivetStep: 30,
  hingesAt: 600,
  hingeTime: 240,
  done: 2000,
};
const sway = { from: 700, clang: 0.05, clangDecay: 3.2, clangRate: 11, gentle: 0.013, gentleRise: 2, rate: 0.9 };
const tones = [
  { body: 0x93a4ba, dark: 0x697c97 },
  { body: 0x9fadbf, dark: 0x73839a },
  { body: 0x8ea1bd, dark: 0x677c9a },
];
const paint = {
  halo: 0xeef4fa,
  haloAlpha: 0.55,
  barHalo: 1.7,
  strapHalo: 1.6,
  scrollHalo: 0.9,
  light: 0xf8fbff,
  strapLight: 0.18,
  shade: 0.5,
  shadeOffset: 0.25,
  highlight: 0.28,
  highlightOffset: 0.24,
};
const ground = { colour: 0x56677d, alpha: 0.17, depth: 0.22 };
const glint = { periodBase: 6, periodRandom: 4, share: 0.1, size: 5 };

export interface GatePanel {
  readonly x: number;
  readonly y: number;
  readonly time: number;
  readonly level: number;
  readonly bays: number;
  readonly gap: number;
  readonly height: number;
  readonly bar: number;
  /** +1 when built from the left, -1 from the right. */
  readonly direction: number;
  readonly scrollTurns: readonly number[];
  readonly tone: number;
  readonly glintBall: number;
  readonly glintPeriod: number;
  readonly glintPhase: number;
  readonly phase: number;
}

const tenth = (v: number) => Math.round(v * 10) / 10;
const halfWidth = (panel: Pick<GatePanel, 'bays' | 'gap'>) => (panel.bays * panel.gap) / 2;

/** How heavily the stroke was drawn near a distance: 0 fast and light, 1 slow and firm. */
function heavinessAt(stroke: StrokeRecord, d: number, length: number): number {
  const m = heavinessModel;
  const values = m.back.map((back) => {
    const p = pointAtDistance(stroke, clamp(d - back, Math.min(m.least, length), length));
    return m.pressure * p.pressure + m.slow * (1 - clamp(p.speed));
  });
  return clamp((values.reduce((a, b) => a + b, 0) / values.length - m.from) / m.span);
}

/** The panel with index `index` at a point, from its own generator. */
function panelAt(
  stroke: StrokeRecord,
  index: number,
  at: { x: number; y: number; time: number; pressure: number },
  heaviness: number | null,
  direction: number,
): GatePanel {
  const r = seededRandom(steppedSeed(stroke.seed, index + 1, panelSeedStep));
  const i = r();
  const a = r();
  const o = r();
  const s = shapeModel;
  const t = heaviness ?? 0;
  const level = heaviness === null ? tapShape.level : t < s.levels[0] ? 0 : t < s.levels[1] ? 1 : 2;
  const bays = heaviness === null ? tapShape.bays : level === 2 ? (i < s.fewBays ? 4 : 5) : i < s.fewBays ? 3 : 4;
  const gap = heaviness === null ? tapShape.gap : tenth(s.gaps[level][0] + s.gaps[level][1] * o);
  const height = tenth(
    heaviness === null
      ? tapShape.heightBase + tapShape.heightPressure * at.pressure
      : (s.heightBase + s.heightHeavy * t) * (s.heightJitterBase + s.heightJitter * a),
  );
  const bar = tenth(heaviness === null ? tapShape.bar : s.barBase + s.barHeavy * t);
  const scrollTurns = Array.from(
    { length: 2 * bays * structure.bands[level].length + (level === 2 ? 2 : 0) },
    () => structure.scrollTurnBase + structure.scrollTurn * r(),
  );
  const tone = Math.floor(tones.length * r());
  const glints = r() < structure.glintChance;
  const glintBall = glints ? Math.floor(r() * (bays + 1)) : -1;
  return {
    x: at.x,
    y: at.y,
    time: at.time,
    level,
    bays,
    gap,
    height,
    bar,
    direction,
    scrollTurns,
    tone,
    glintBall,
    glintPeriod: glint.periodBase + glint.periodRandom * r(),
    glintPhase: r(),
    phase: 2 * Math.PI * r(),
  };
}

/** Forged iron fence panels standing side by side along the path. */
export function ironGateOf(stroke: StrokeRecord): GatePanel[] {
  const first = stroke.points[0];
  if (!first) return [];
  const length = strokeLength(stroke);
  const start = first.distance;
  const last = stroke.points[stroke.points.length - 1];
  const heading = Math.atan2(last.y - first.y, last.x - first.x);
  const direction = Math.cos(heading) < placement.leftward && Math.hypot(last.x - first.x, last.y - first.y) > 0 ? -1 : 1;
  if (length - start < 12) return [panelAt(stroke, 0, first, null, direction)];
  const panels: GatePanel[] = [];
  let previous: { panel: GatePanel; distance: number } | null = null;
  for (let d = start; d <= length && panels.length < most; d += placement.step) {
    const p = pointAtDistance(stroke, d);
    const candidate = panelAt(stroke, panels.length, p, heavinessAt(stroke, d, length), direction);
    if (previous) {
      const reach = halfWidth(previous.panel) + halfWidth(candidate);
      if (reach + placement.clear >= Math.abs(p.x - previous.panel.x) && d - previous.distance < placement.along * reach) continue;
    }
    panels.push(candidate);
    previous = { panel: candidate, distance: d };
  }
  return panels.sort((a, b) => a.y - b.y || a.x - b.x);
}

interface Bar {
  readonly x: number;
  readonly height: number;
  readonly thickness: number;
  readonly post: boolean;
}

/** A panel's bars from the side the stroke started: posts at the ends, inner bars between. */
export function barsOf(panel: GatePanel): Bar[] {
  const s = structure;
  const half = halfWidth(panel);
  return Array.from({ length: panel.bays + 1 }, (_, k) => {
    // Counted from the side the stroke started.
    const x = panel.direction * (-half + k * panel.gap);
    const post = k === 0 || k === panel.bays;
    const inner = panel.level === 2 ? s.innerHigh[k % 2] : s.inner;
    return { x, height: panel.height * (post ? 1 : inner), thickness: post ? s.post * panel.bar + s.postPx : panel.bar, post };
  });
}

/** Paths of one panel at a forging age, in four passes: halo, body, shade, highlight. */
class PanelPainter {
  private readonly lines: { points: number[]; width: number; halo: number; strap: boolean }[] = [];
  private readonly discs: { x: number; y: number; radius: number }[] = [];

  line(points: number[], width: number, halo: number, strap = false): void {
    if (points.length >= 4) this.lines.push({ points, width, halo, strap });
  }

  disc(x: number, y: number, radius: number): void {
    if (radius > 0) this.discs.push({ x, y, radius });
  }

  paint(g: Graphics, tone: (typeof tones)[number]): void {
    const stroke = (points: number[], dx: number, dy: number, width: number, color: number, alpha = 1) => {
      g.moveTo(points[0] + dx, points[1] + dy);
      for (let k = 2; k + 1 < points.length; k += 2) g.lineTo(points[k] + dx, points[k + 1] + dy);
      g.stroke({ color, width, alpha, cap: 'round', join: 'round' });
    };
    for (const l of this.lines) stroke(l.points, 0, 0, l.width + l.halo, paint.halo, paint.haloAlpha);
    for (const d of this.discs) g.circle(d.x, d.y, d.radius + 0.8).fill({ color: paint.halo, alpha: paint.haloAlpha });
    for (const l of this.lines) stroke(l.points, 0, 0, l.width, l.strap ? mixColour(tone.body, paint.light, paint.strapLight) : tone.body);
    for (const d of this.discs) g.circle(d.x, d.y, d.radius).fill(tone.body);
    for (const l of this.lines) {
      const o = paint.shadeOffset * l.width;
      stroke(l.points, -metalLight.x * o, -metalLight.y * o, paint.shade * l.width, tone.dark);
    }
    for (const d of this.discs)
      g.circle(d.x - metalLight.x * 0.25 * d.radius, d.y - metalLight.y * 0.25 * d.radius, 0.6 * d.radius).fill(tone.dark);
    for (const l of this.lines) {
      const o = paint.highlightOffset * l.width;
      stroke(l.points, metalLight.x * o, metalLight.y * o, paint.highlight * l.width, paint.light);
    }
    for (const d of this.discs)
      g.circle(d.x + metalLight.x * 0.35 * d.radius, d.y + metalLight.y * 0.35 * d.radius, 0.3 * d.radius).fill(paint.light);
  }
}

/** A scroll: a spiral of 14 points and `turns` turns shrinking to 38 %, about a centre. */
function scrollPoints(cx: number, cy: number, radius: number, from: number, side: number, turns: number, shown: number): number[] {
  const s = structure;
  const points: number[] = [];
  const count = Math.max(2, Math.round(s.scrollPoints * shown));
  for (let k = 0; k < count; k++) {
    const f = k / (s.scrollPoints - 1);
    const a = from + side * 2 * Math.PI * turns * f;
    const rr = radius * (1 - (1 - s.scrollShrink) * f);
    points.push(cx + rr * Math.cos(a), cy + rr * Math.sin(a));
  }
  return points;
}

/** Draws one panel about its foot (y up the screen is negative) at an age since its point. */
function drawPanel(g: Graphics, panel: GatePanel, age: number, still: boolean): void {
  const s = structure;
  const f = forging;
  const bars = barsOf(panel);
  const painter = new PanelPainter();
  const rise = (k: number) => (still ? 1 : easeOutBack(clamp((age - f.step * k) / f.rise), f.overshoot));
  const risen = bars.map((bar, k) => bar.height * Math.max(0, rise(k)));
  const stood = (k: number) => still || age >= f.step * k + f.rise;
  bars.forEach((bar, k) => {
    if (risen[k] <= 0) return;
    painter.line([bar.x, 0, bar.x, -risen[k]], bar.thickness, paint.barHalo);
    const ball = still ? 1 : easeOutBack(clamp((age - f.step * k - f.ballAt * f.rise) / f.ballTime), f.overshoot);
    const radius = bar.post ? s.postBall * panel.bar + s.postBallPx : s.ball * panel.bar + s.ballPx;
    if (ball > 0) painter.disc(bar.x, -risen[k] - radius * 0.6, radius * ball);
  });
  for (const rail of s.rails) {
    const y = rail * panel.height;
    for (let k = 0; k < bars.length - 1; k++) {
      const extent = clamp((Math.min(risen[k], risen[k + 1]) - y) / f.railRamp);
      if (extent <= 0) continue;
      painter.line([bars[k].x, -y, bars[k].x + (bars[k + 1].x - bars[k].x) * extent, -y], panel.bar, paint.barHalo);
    }
  }
  const [low, high] = s.rails.map((rail) => rail * panel.height);
  const radius = Math.max(1, (panel.gap - panel.bar) * s.scrollRadius);
  let scroll = 0;
  s.bands[panel.level].forEach((band, b) => {
    const cy = -(low + (high - low) * band);
    for (let k = 0; k < panel.bays; k++) {
      const turns = [panel.scrollTurns[scroll++], panel.scrollTurns[scroll++]];
      if (!stood(k) || !stood(k + 1)) continue;
      const shown = still
        ? 1
        : easeOutCubic(clamp((age - f.scrollAt * f.rise - f.scrollAt * f.step * k - f.scrollBand * b) / f.scrollTime));
      if (shown <= 0) continue;
      const cx = (bars[k].x + bars[k + 1].x) / 2;
      const curl = b % 2 === 0 ? 1 : -1;
      // A facing pair, one above the other, mirrored.
      painter.line(scrollPoints(cx, cy - radius / 2, radius / 2, Math.PI / 2, curl, turns[0], shown), 0.6 * panel.bar, paint.scrollHalo);
      painter.line(scrollPoints(cx, cy + radius / 2, radius / 2, -Math.PI / 2, curl, turns[1], shown), 0.6 * panel.bar, paint.scrollHalo);
    }
  });
  if (panel.level === 2) {
    const k = Math.floor(panel.bays / 2);
    const cx = (bars[k].x + bars[k + 1].x) / 2;
    const shown = still ? 1 : easeOutCubic(clamp((age - f.scrollAt * f.rise - f.step * panel.bays) / f.scrollTime));
    if (shown > 0 && stood(k) && stood(k + 1)) {
      for (const side of [-1, 1]) {
        painter.line(
          scrollPoints(
            cx + (side * radius) / 2,
            -high - radius / 2,
            radius / 2,
            Math.PI / 2,
            side,
            panel.scrollTurns[scroll + (side + 1) / 2],
            shown,
          ),
          0.6 * panel.bar,
          paint.scrollHalo,
        );
      }
    }
  }
  const post = bars[0];
  const rivets = still ? 1 : clamp((age - f.rivetsAt) / f.rivetStep);
  if (rivets > 0)
    for (const bar of [bars[0], bars[bars.length - 1]])
      for (const y of [low, high]) painter.disc(bar.x, -y, s.rivet * panel.bar * Math.min(1, rivets));
  const hinge = still ? 1 : clamp((age - f.hingesAt) / f.hingeTime);
  if (hinge > 0) {
    for (const at of s.hinges) {
      const y = -at * panel.height;
      const reach = post.x + panel.direction * s.strap * panel.gap * hinge;
      painter.line([post.x, y, reach, y], 1.2 * panel.bar, paint.strapHalo, true);
      painter.disc(reach, y, 0.7 * panel.bar);
    }
  }
  const t = tones[panel.tone];
  const half = halfWidth(panel);
  g.ellipse(0, 0, half + 4, ground.depth * (half + 4)).fill({
    color: ground.colour,
    alpha: ground.alpha * (still ? 1 : clamp(age / f.rise)),
  });
  painter.paint(g, t);
}

/** A forged panel rests once its clang has died away, ms after it begins. */
const restAt = Math.max(forging.done, sway.from + 3000);
const star = starShape();

/** The gentle sway of a resting panel: a shear along x by its height above its foot, which the kit's program runs. */
export function panelSway(panel: GatePanel): MotionLook {
  return { motion: 'sway', rate: sway.rate, phase: panel.phase, move: [sway.gentle * panel.height, 0], still: 1 };
}

/**
 * Forged iron fence panels with bars, rails, scrolls, finials, rivets and hinges; once forged
 * they only sway. A panel at rest is laid into a motion mesh, where the kit's program shears it
 * in its sway and flashes its ball's glint; a panel forging or clanging is drawn and sheared.
 */
export class IronGateView extends LivingView {
  private panels: GatePanel[] = [];
  private readonly resting = this.motionMesh();
  private readonly live = new Container();
  private readonly glints = this.motionMesh(star);
  /** Per panel the ball its glint shows on: its x from the panel's and its top's height; NaN without a glint. */
  private glintBalls: Float64Array = new Float64Array(0);
  private readonly pieces = new PieceObjects(this.live, () => this.keptPiece(new Graphics()));
  private drawnAt: number[] = [];
  private readonly rested = new ValuesGate();

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.resting, this.live, this.glints);
  }

  protected rebuild(): void {
    this.panels = ironGateOf(this.stroke);
    this.pieces.reset();
    this.pieces.grow(this.panels.length);
    this.drawnAt = this.panels.map(() => Number.NaN);
    this.rested.always();
    this.glintBalls = new Float64Array(2 * this.panels.length).fill(Number.NaN);
    this.panels.forEach((panel, i) => {
      if (panel.glintBall < 0) return;
      const bar = barsOf(panel)[panel.glintBall];
      this.glintBalls[2 * i] = bar.x;
      this.glintBalls[2 * i + 1] =
        bar.height +
        (bar.post ? structure.postBall * panel.bar + structure.postBallPx : structure.ball * panel.bar + structure.ballPx) * 0.6;
    });
  }

  private get forgedAt(): number {
    return Math.max(0, ...this.panels.map((p) => p.time)) + forging.done;
  }

  private restsNow(panel: GatePanel): boolean {
    return this.reducedMotion || this.age - panel.time >= restAt;
  }

  protected draw(): void {
    if (this.standsStill(this.forgedAt)) return;
    const t = this.age / 1000;
    const panels = this.panels;
    let resting = 0;
    for (let i = 0; i < panels.length; i++) {
      const panel = panels[i];
      const piece = this.pieces.all[i];
      const age = this.age - panel.time;
      if (this.restsNow(panel)) {
        resting++;
        if (this.drawnAt[i] !== -1) {
          piece.clear();
          piece.visible = false;
          this.drawnAt[i] = -1;
        }
        continue;
      }
      piece.visible = age > 0;
      if (!piece.visible) continue;
      const still = age >= forging.done;
      // Forging redraws every frame; a forged panel is drawn once and only sheared as it sways.
      const key = still ? Infinity : age;
      if (key !== this.drawnAt[i]) {
        piece.clear();
        drawPanel(piece, panel, age, still);
        this.drawnAt[i] = key;
      }
      piece.position.set(panel.x, panel.y);
      const since = (age - sway.from) / 1000;
      const shear =
        since <= 0
          ? 0
          : panel.height *
            (panel.direction * sway.clang * Math.exp(-sway.clangDecay * since) * Math.sin(sway.clangRate * since) +
              sway.gentle * clamp(sway.gentleRise * since) * Math.sin(sway.rate * t + panel.phase));
      piece.skew.x = -Math.asin(clamp(shear / Math.max(1, panel.height), -0.5, 0.5));
    }
    if (this.rested.changed(resting, this.reducedMotion)) this.layResting();
  }

  /** Lays the resting panels, each swaying by its height above its foot, and their balls' glints. */
  private layResting(): void {
    this.resting.begin();
    this.glints.begin();
    const placement = new Matrix();
    for (let i = 0; i < this.panels.length; i++) {
      const panel = this.panels[i];
      if (!this.restsNow(panel)) continue;
      const drawn = new Graphics();
      drawPanel(drawn, panel, Infinity, true);
      placement.identity().translate(panel.x, panel.y);
      const height = Math.max(1, panel.height);
      layShapes(this.resting, shapesOf(drawn), panelSway(panel), placement, 1, (_, y) => (panel.y - y) / height);
      if (this.reducedMotion || panel.glintBall < 0) continue;
      const top = this.glintBalls[2 * i + 1];
      this.glints.add(
        panel.x + this.glintBalls[2 * i] - 1,
        panel.y - top - 1,
        0xffffff,
        1,
        glintStarLook(panel.glintPeriod, panel.glintPhase, 0, glint.share, glint.size),
      );
    }
    this.resting.end();
    this.glints.end();
  }
}
