import { Container } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokePoint, StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { ageClock, LivingView } from '../kit/livingView';
import { DrawnBody, layDrawn, stillLook } from '../kit/drawnPieces';
import type { MotionMesh } from '../kit/motionMesh';
import { ValuesGate } from '../kit/redrawGates';
import { cycle } from '../kit/timing';

const most = 240;
const spacing = 6;
const tones = [0x8c6a4a, 0x8d7f6e, 0x9a6448, 0x9d9a91];
const colours = {
  dark: 0x2c2018,
  wet: 0x4a3a2c,
  light: 0xf3e3c6,
  lichen: [0xb9cf93, 0xd3d696, 0xa9c6a4],
  flakeInner: 0xdcbf94,
  flakeWet: 0x6a5238,
  beetle: 0x3b3a52,
  sheen: 0x8f93c8,
  legs: 0x2c2018,
};
const timing = { after: 10, widen: 420, curl: 700, young: 1120, tapApart: 14 };
const furrowRule = { open: 0.09, close: 0.045, closeLong: 0.105, long: 24 };
const beetleRule = { fewest: 18, from: 2, toEnd: 4, legTwitch: 90 };

export interface Slice {
  readonly x: number;
  readonly y: number;
  /** The unit normal across the strip. */
  readonly nx: number;
  readonly ny: number;
  readonly half: number;
  /** How far each edge wanders out (+) or in (-), as a share of the half-width. */
  readonly left: number;
  readonly right: number;
  readonly bornAt: number;
}

export interface Furrow {
  readonly lane: number;
  readonly from: number;
  readonly to: number;
  readonly wave: number;
  readonly phase: number;
  readonly deep: number;
}

export interface BarkModel {
  readonly slices: readonly Slice[];
  readonly furrows: readonly Furrow[];
  readonly checks: readonly { readonly slice: number; readonly lane: number; readonly slant: number }[];
  readonly peels: readonly {
    readonly slice: number;
    readonly side: number;
    readonly size: number;
    readonly curl: number;
    readonly phase: number;
  }[];
  readonly lichens: readonly { readonly slice: number; readonly lane: number; readonly radius: number; readonly tone: number }[];
  readonly beetle: { readonly lane: number; readonly pace: number; readonly phase: number };
  readonly lanes: readonly number[];
  readonly tone: number;
  readonly phase: number;
}

/** A strip of bark along the stroke, slice by slice, with its furrows, cracks, flakes, lichen and beetle. */
export function barkModelOf(stroke: { readonly seed: number; readonly points: readonly StrokePoint[] }): BarkModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tone = Math.floor(4 * r());
  const beetle = { lane: 1.2 * r() - 0.6, pace: 1.1 + 0.9 * r(), phase: 40 * r() };
  const lanes = Array.from({ length: 5 }, (_, k) => -0.78 + 0.39 * k + (r() - 0.5) * 0.12);
  const resampled = resampleStroke(stroke, () => spacing);
  const samples =
    resampled.length === 1
      ? Array.from({ length: 9 }, (_, k) => ({
          ...resampled[0],
          y: resampled[0].y + (k - 4) * spacing,
          time: resampled[0].time + timing.tapApart * k,
          angle: Math.PI / 2,
        }))
      : resampled.slice(0, most);
  const slices: Slice[] = [];
  const furrows: Furrow[] = [];
  const checks: BarkModel['checks'][number][] = [];
  const peels: BarkModel['peels'][number][] = [];
  const lichens: BarkModel['lichens'][number][] = [];
  const open: (number | null)[] = lanes.map(() => null);
  const close = (lane: number, to: number) => {
    const from = open[lane]!;
    open[lane] = null;
    if (to - from < 1) return;
    const own = seededRandom((stroke.seed * 131 + from * 7 + lane) >>> 0);
    furrows.push({ lane, from, to, wave: 0.4 + 1.1 * own(), phase: 2 * Math.PI * own(), deep: 0.6 + 0.4 * own() });
  };
  let left = 0;
  let right = 0;
  samples.forEach((s, j) => {
    const i = Array.from({ length: 16 }, () => r());
    const speed = clamp(s.speed);
    const half = (8 + 9 * s.pressure + 4 * (1 - speed)) * (0.92 + 0.16 * Math.sin(0.21 * j + phase));
    left = clamp(0.7 * left + (i[0] - 0.5) * 0.55, -0.3, 0.3);
    right = clamp(0.7 * right + (i[1] - 0.5) * 0.55, -0.3, 0.3);
    slices.push({ x: s.x, y: s.y, nx: -Math.sin(s.angle), ny: Math.cos(s.angle), half, left, right, bornAt: s.time + timing.after });
    lanes.forEach((_, k) => {
      const draw = i[2 + k];
      const start = open[k];
      if (start === null) {
        if (draw < furrowRule.open) open[k] = j;
      } else if (draw < (j - start > furrowRule.long ? furrowRule.closeLong : furrowRule.close)) close(k, j);
    });
    if (i[7] < 0.1) checks.push({ slice: j, lane: Math.floor(4 * i[8]), slant: (i[9] - 0.5) * 3 });
    if (i[10] < 0.055)
      peels.push({ slice: j, side: i[11] < 0.5 ? -1 : 1, size: 12 + 14 * i[12], curl: 0.5 + 0.5 * i[13], phase: 2 * Math.PI * i[14] });
    if (i[15] < 0.06) lichens.push({ slice: j, lane: (i[11] - 0.5) * 1.6, radius: 2.5 + 4 * i[12], tone: Math.floor(3 * i[13]) });
  });
  lanes.forEach((_, k) => {
    if (open[k] !== null) close(k, slices.length - 1);
  });
  return { slices, furrows, checks, peels, lichens, beetle, lanes, tone, phase };
}

/** A point across a slice: `lane` -1 at its left edge, +1 at its right, widened by `grown`. */
function across(slice: Slice, lane: number, grown: number, width = 1): [number, number] {
  const reach = slice.half * grown * width * lane * (1 + (lane < 0 ? slice.left : slice.right));
  return [slice.x + slice.nx * reach, slice.y + slice.ny * reach];
}

/** A band of the strip between two lanes, through the slices shown. */
function band(slices: readonly Slice[], grown: readonly number[], from: number, to: number, width = 1): number[] {
  const outward = slices.flatMap((s, j) => across(s, from, grown[j], width));
  const back = slices.flatMap((s, j) => across(s, to, grown[j], width)).reverse();
  const pairs: number[] = [];
  for (let k = 0; k < back.length; k += 2) pairs.push(back[k + 1], back[k]);
  return [...outward, ...pairs];
}

/** The beetle about its middle, heading along +x: its body, and under it its legs, which twitch in the kit's program. */
function layBeetle(mesh: MotionMesh): void {
  mesh.begin();
  const twitch = { motion: 'sway', rate: 1000 / beetleRule.legTwitch, still: 1 } as const;
  for (let k = 0; k < 6; k++) {
    const side = k % 2 === 0 ? -1 : 1;
    const along = (Math.floor(k / 2) - 1) * 1.3;
    // The foot swings 0.7 x 0.4 px to and fro along the body, the root half as far.
    const swing = side * (k % 4 === 0 ? 1 : -1) * 0.7 * 0.4;
    const [x0, y0, x1, y1] = [along * 0.5, 0, along, side * 2.6];
    const length = Math.hypot(x1 - x0, y1 - y0);
    const nx = (-(y1 - y0) / length) * 0.3;
    const ny = ((x1 - x0) / length) * 0.3;
    const points = [x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny];
    mesh.addTriangles(points, [0, 1, 2, 0, 2, 3], colours.legs, 1, { ...twitch, move: [swing, 0] }, [0.5, 1, 1, 0.5]);
  }
  layDrawn(mesh, stillLook, (body) => {
    body.moveTo(2.2, -0.5).lineTo(3.8, -1.6);
    body.moveTo(2.2, 0.5).lineTo(3.8, 1.6);
    body.stroke({ color: colours.legs, width: 0.6 });
    const outline: number[] = [];
    for (let k = 0; k < 12; k++) {
      const a = (2 * Math.PI * k) / 12;
      outline.push(2.3 * Math.cos(a), 1.5 * Math.sin(a));
    }
    body.poly(outline).fill({ color: colours.beetle });
    body.circle(2.3, 0, 0.9).fill({ color: colours.beetle });
    body.circle(-0.4, -0.5, 0.6).fill({ color: colours.sheen, alpha: 0.7 });
  });
  mesh.end();
}

/** A strip of tree bark laid along the stroke, with furrows, cracks, lichen, peeling flakes and a crawling beetle. */
export class BarkView extends LivingView {
  private model: BarkModel | null = null;
  private wet: number[] = [];
  private readonly stripBody = new DrawnBody(this.motionMesh());
  private readonly strip = this.stripBody.drawing;
  /** The beetle, laid once on first need and moved along the strip by its transform. */
  private readonly beetle = new Container();
  private readonly beetleMesh = this.beetle.addChild(this.motionMesh());
  private readonly drawn = new ValuesGate();
  private rebuilds = 0;
  private environments = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(this.stripBody.mesh, this.beetle);
  }

  override destroy(): void {
    this.stripBody.destroy();
    super.destroy();
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.environments++;
    this.measure();
  }

  protected rebuild(): void {
    this.model = this.stroke.points.length > 0 ? barkModelOf(this.stroke) : null;
    this.rebuilds++;
    this.measure();
  }

  private measure(): void {
    this.wet = (this.model?.slices ?? []).map((s) => clamp(this.moistureAt(s.x, s.y)));
  }

  protected draw(): void {
    // Under reduced motion every piece lies at rest, calm and at its wetness: the picture stands.
    this.settled = this.reducedMotion;
    const model = this.model;
    if (!model || model.slices.length === 0) return;
    const last = model.slices[model.slices.length - 1];
    const young = !this.reducedMotion && this.age < last.bornAt + timing.young;
    // While young the strip is drawn each frame, its age its key.
    if (this.drawn.changed(young ? -1 - this.age : model.slices.length, this.reducedMotion, this.rebuilds, this.environments))
      this.paintStrip(model);
    this.beetle.visible = !this.reducedMotion && model.slices.length >= beetleRule.fewest && this.placeBeetle(model);
  }

  private grownOf(slice: Slice): number {
    return this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - slice.bornAt) / timing.widen));
  }

  private paintStrip(model: BarkModel): void {
    this.strip.clear();
    this.drawStrip(model);
    this.stripBody.lay();
  }

  private drawStrip(model: BarkModel): void {
    const g = this.strip;
    const count = this.reducedMotion ? model.slices.length : model.slices.filter((s) => this.age >= s.bornAt).length;
    const slices = model.slices.slice(0, count);
    if (slices.length === 0) return;
    const grown = slices.map((s) => this.grownOf(s));
    const meanWet = this.wet.reduce((sum, w) => sum + w, 0) / Math.max(1, this.wet.length);
    const tone = mixColour(tones[model.tone], colours.wet, 0.3 * meanWet);
    const dark = mixColour(tone, colours.dark, 0.55);
    const light = mixColour(tone, colours.light, 0.38);
    const single = slices.length === 1;
    const shown = single ? [slices[0], { ...slices[0], x: slices[0].x - slices[0].ny, y: slices[0].y + slices[0].nx }] : slices;
    const widths = single ? [grown[0], grown[0]] : grown;
    g.poly(band(shown, widths, -1, 1, 1.14)).fill({ color: 0xffffff, alpha: 0.16 });
    g.poly(band(shown, widths, -1, 1)).fill({ color: dark });
    g.poly(band(shown, widths, -0.78 - 0.1, 0.78 - 0.1)).fill({ color: tone });
    g.poly(band(shown, widths, -0.4 - 0.22, 0.4 - 0.22)).fill({ color: light, alpha: 0.35 });
    for (const furrow of model.furrows) {
      if (furrow.from >= count) continue;
      const lane = model.lanes[furrow.lane];
      const line: number[] = [];
      const beside: number[] = [];
      for (let j = furrow.from; j <= Math.min(furrow.to, count - 1); j++) {
        const wobble = lane + 0.09 * Math.sin(0.22 * j * furrow.wave + furrow.phase);
        line.push(...across(slices[j], wobble, grown[j]));
        beside.push(...across(slices[j], wobble + 0.08, grown[j]));
      }
      if (line.length < 4) continue;
      g.poly(beside, false).stroke({ color: light, width: 0.8, alpha: 0.45, cap: 'round', join: 'round' });
      g.poly(line, false).stroke({ color: dark, width: 1.3 + 1.4 * furrow.deep, alpha: 0.85, cap: 'round', join: 'round' });
    }
    for (const check of model.checks) {
      if (check.slice >= count) continue;
      const s = slices[check.slice];
      const from = model.lanes[Math.min(4, check.lane)];
      const to = model.lanes[Math.min(4, check.lane + 1)];
      const [x0, y0] = across(s, from, grown[check.slice]);
      const [x1, y1] = across(s, to, grown[check.slice]);
      const tx = s.ny * check.slant;
      const ty = -s.nx * check.slant;
      g.moveTo(x0 - tx, y0 - ty).lineTo(x1 + tx, y1 + ty);
    }
    g.stroke({ color: dark, width: 1, alpha: 0.7, cap: 'round' });
    for (const lichen of model.lichens) {
      if (lichen.slice >= count) continue;
      const s = slices[lichen.slice];
      const w = this.wet[lichen.slice] ?? 0;
      const alpha = (0.5 + 0.4 * w) * grown[lichen.slice];
      const [cx, cy] = across(s, lichen.lane, grown[lichen.slice]);
      for (let k = 0; k < 4; k++) {
        const a = 1.57 * k + lichen.tone;
        g.circle(cx + 0.6 * lichen.radius * Math.cos(a), cy + 0.6 * lichen.radius * Math.sin(a), 0.55 * lichen.radius).fill({
          color: colours.lichen[(lichen.tone + k) % 3],
          alpha,
        });
      }
      g.circle(cx, cy, 0.3 * lichen.radius).fill({ color: 0xf4f6e0, alpha });
    }
    for (const peel of model.peels) {
      if (peel.slice >= count) continue;
      const s = slices[peel.slice];
      const opened = this.reducedMotion ? 1 : easeOutCubic(clamp((this.age - s.bornAt - timing.widen) / timing.curl));
      if (opened <= 0) continue;
      const w = this.wet[peel.slice] ?? 0;
      const [ex, ey] = across(s, peel.side, grown[peel.slice]);
      const tx = s.ny;
      const ty = -s.nx;
      const out = peel.side * peel.size * 0.3 * opened * peel.curl;
      const halfLength = 0.5 * peel.size;
      const flake = [
        ex - tx * halfLength,
        ey - ty * halfLength,
        ex + s.nx * out - tx * 0.3 * halfLength,
        ey + s.ny * out - ty * 0.3 * halfLength,
        ex + s.nx * out + tx * 0.3 * halfLength,
        ey + s.ny * out + ty * 0.3 * halfLength,
        ex + tx * halfLength,
        ey + ty * halfLength,
      ];
      g.poly(flake).fill({ color: mixColour(colours.flakeInner, colours.flakeWet, 0.4 * w) });
      g.moveTo(flake[2], flake[3]).lineTo(flake[4], flake[5]).stroke({ color: light, width: 1.2, alpha: 0.7 });
      g.moveTo(flake[0], flake[1]).lineTo(flake[6], flake[7]).stroke({ color: dark, width: 1, alpha: 0.8 });
    }
  }

  /** The beetle crawls back and forth along the strip, only where the bark has grown; false where it is not shown. */
  private placeBeetle(model: BarkModel): boolean {
    const { slices, beetle } = model;
    const span = slices.length - beetleRule.toEnd - beetleRule.from;
    if (span <= 0) return false;
    const u = cycle((this.age / 1000) * beetle.pace + beetle.phase, 2 * span);
    const back = u >= span;
    const at = beetleRule.from + (back ? 2 * span - u : u);
    const j = Math.floor(at);
    const a = slices[j];
    const b = slices[Math.min(slices.length - 1, j + 1)];
    if (this.age < b.bornAt + timing.widen) return false;
    const f = at - j;
    const ra = a.half * beetle.lane * (1 + (beetle.lane < 0 ? a.left : a.right));
    const rb = b.half * beetle.lane * (1 + (beetle.lane < 0 ? b.left : b.right));
    const ax = a.x + a.nx * ra;
    const ay = a.y + a.ny * ra;
    const bx = b.x + b.nx * rb;
    const by = b.y + b.ny * rb;
    if (this.beetleMesh.count === 0) layBeetle(this.beetleMesh);
    this.beetle.position.set(ax + (bx - ax) * f, ay + (by - ay) * f);
    this.beetle.rotation = Math.atan2(by - ay, bx - ax) + (back ? Math.PI : 0);
    return true;
  }
}
