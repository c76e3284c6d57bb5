import { Matrix, type GraphicsContext } from 'pixi.js';
import { clamp, easeOutBack, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord, StrokeSample } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { stillLook } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import { reachedCount } from '../kit/timing';
import { PlantLayer, PlantWeather, swayAbout } from './plantLayer';

/** Ivy leaves flutter with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { leaves: 320 };
const seeds = { rootlets: 1374496523, leaves: 795749149 };
const timing = { stemLag: 20, leafGrow: 650, moistureEvery: 250, sprayApart: 60 };
const colours = {
  leaves: [
    [0x58946a, 0x93cb92],
    [0x63a367, 0xa8d993],
    [0x49876f, 0x86c1a2],
    [0x70a862, 0xb5de92],
  ],
  veins: 0xe3f2c8,
  stem: 0x80845a,
  twine: 0x9a9c70,
  rootlets: 0xb4a77c,
  dry: 0xf2f0d6,
};
/** Leaves are drawn this long and scaled to their size. */
const drawnSize = 20;
const wetLarger = 0.35;
const runLength = 20;

export interface IvyStemPoint {
  readonly x: number;
  readonly y: number;
  readonly nx: number;
  readonly ny: number;
  readonly width: number;
  readonly offset: number;
  readonly time: number;
}

export interface IvyLeaf {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly angle: number;
  readonly lobes: 3 | 4 | 5;
  readonly shade: number;
  readonly along: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface IvyModel {
  readonly stem: readonly IvyStemPoint[];
  readonly hairs: readonly { readonly at: number; readonly length: number; readonly turn: number }[];
  readonly leaves: readonly IvyLeaf[];
  readonly spray: boolean;
  readonly phase: number;
}

const leafSize = (slow: number, p: number, distance: number, r: number) =>
  (10 + 7 * slow + 4 * r) * (0.6 + 0.8 * p) * (1 + 0.38 * Math.exp(-distance / 240));

function lobesOf(r: number): 3 | 4 | 5 {
  return r < 0.3 ? 3 : r < 0.5 ? 4 : 5;
}

/** A 5-node shoot with 5 to 7 leaves fanned 0.62 rad apart: what a tap grows. */
function sprayOf(s: StrokeSample, rl: () => number, phase: number): IvyModel {
  const height = 11 + 6 * s.pressure;
  const stem = Array.from({ length: 5 }, (_, k): IvyStemPoint => ({
    x: s.x + 1.5 * Math.sin(k / 1.6 + phase),
    y: s.y - (height * k) / 4,
    nx: 1,
    ny: 0,
    width: 1.2 + 0.8 * s.pressure * (1 - k / 5),
    offset: 0,
    time: s.time,
  }));
  const count = 5 + Math.floor(3 * rl());
  const leaves = Array.from({ length: count }, (_, i): IvyLeaf => {
    const node = stem[Math.min(4, 1 + Math.floor((i * 4) / count))];
    return {
      x: node.x,
      y: node.y,
      size: leafSize(1, s.pressure, 0, rl()),
      angle: (i - (count - 1) / 2) * 0.62,
      lobes: lobesOf(rl()),
      shade: Math.floor(4 * rl()),
      along: 0,
      phase: 2 * Math.PI * rl(),
      bornAt: s.time + 90 + i * timing.sprayApart,
    };
  });
  return { stem, hairs: [], leaves, spray: true, phase };
}

/** A twining stem along the stroke with rootlets and lobed leaves on alternate sides. */
export function ivyModelOf(stroke: StrokeRecord): IvyModel {
  const r = seededRandom(stroke.seed);
  const rh = seededRandom((stroke.seed ^ seeds.rootlets) >>> 0);
  const rl = seededRandom((stroke.seed ^ seeds.leaves) >>> 0);
  const phase = 2 * Math.PI * r();
  const samples = resampleStroke(stroke, () => 5);
  if (samples.length === 0) return { stem: [], hairs: [], leaves: [], spray: false, phase };
  if (samples.length < 2) return sprayOf(samples[0], rl, phase);
  const stem = samples.map((s): IvyStemPoint => {
    const width = (1.1 + 1.5 * s.pressure + 0.9 * (1 - s.speed)) * (1 + 0.35 * Math.exp(-s.distance / 300));
    return {
      x: s.x,
      y: s.y,
      nx: -Math.sin(s.angle),
      ny: Math.cos(s.angle),
      width,
      offset: (1 + 0.55 * width) * Math.sin(s.distance / 21 + phase),
      time: s.time,
    };
  });
  const hairs = samples.flatMap((s, at) =>
    rh() < 0.45 + 0.3 * (1 - s.speed) ? [{ at, length: 2.4 + 3 * rh() + s.pressure, turn: rh() - 0.5 }] : [],
  );
  const leaves: IvyLeaf[] = [];
  let side = 1;
  for (const s of resampleStroke(stroke, (q) => (10 + 28 * q.speed) * (1.15 - 0.35 * q.pressure) * (1 + q.distance / 1800))) {
    const slow = 1 - s.speed;
    const vigour = 0.65 * slow + 0.5 * s.pressure;
    const count = vigour > 0.92 ? 3 : vigour > 0.45 ? 2 : 1;
    for (let k = 0; k < count && leaves.length < caps.leaves; k++) {
      const leafSide = k === 1 ? -side : side;
      const big = rl() < 1 / 14 ? 1.25 : 1;
      leaves.push({
        x: s.x,
        y: s.y,
        size: leafSize(slow, s.pressure, s.distance, rl()) * big,
        // Out to its side, leaning forward along the stem; a third leaf stands straight out.
        angle: s.angle + leafSide * (k === 2 ? Math.PI / 2 : Math.PI / 2 - 0.45) + Math.PI / 2,
        lobes: lobesOf(rl()),
        shade: Math.floor(4 * rl()),
        along: s.distance,
        phase: 2 * Math.PI * rl(),
        bornAt: s.time + 90 + 140 * rl(),
      });
    }
    side = -side;
    if (leaves.length >= caps.leaves) break;
  }
  return { stem, hairs, leaves, spray: false, phase };
}

/** An ivy leaf pointing up from its stalk at (0, 0): `lobes` pointed lobes, the middle one longest, with veins. */
function drawLeaf(g: GraphicsContext, lobes: number, shade: number): void {
  const [dark, light] = colours.leaves[shade];
  const size = drawnSize;
  const cy = -0.45 * size;
  const spread = lobes === 3 ? 1.9 : lobes === 4 ? 2.2 : 2.5;
  const tips = Array.from({ length: lobes }, (_, k) => {
    const a = -Math.PI / 2 + (lobes === 1 ? 0 : (k / (lobes - 1) - 0.5) * spread);
    const reach = size * (0.42 + 0.2 * Math.cos(a + Math.PI / 2));
    return { x: reach * Math.cos(a), y: cy + reach * Math.sin(a), a };
  });
  // Broad lobes between shallow notches: each lobe swells out on curves either side of its tip.
  const notch = (a: number) => ({ x: 0.3 * size * Math.cos(a), y: cy + 0.3 * size * Math.sin(a) });
  const half = spread / (2 * Math.max(1, lobes - 1));
  const path = (scale: number, shift: number) => {
    const at = (p: { x: number; y: number }) => [scale * p.x + shift, cy + scale * (p.y - cy) + shift] as const;
    g.moveTo(shift, shift);
    tips.forEach((tip, k) => {
      const before = k === 0 ? { x: 0, y: 0.05 * size } : notch(tip.a - half);
      const after = k === lobes - 1 ? { x: 0, y: 0.05 * size } : notch(tip.a + half);
      const side = (a: number) => ({ x: 0.62 * size * Math.cos(a), y: cy + 0.62 * size * Math.sin(a) });
      g.lineTo(...at(before));
      g.quadraticCurveTo(...at(side(tip.a - 0.7 * half)), ...at(tip));
      g.quadraticCurveTo(...at(side(tip.a + 0.7 * half)), ...at(after));
    });
    g.closePath();
  };
  path(1, 0);
  g.fill({ color: dark });
  path(0.72, -0.8);
  g.fill({ color: light, alpha: 0.75 });
  for (const tip of tips)
    g.moveTo(0, cy + 0.2 * size)
      .lineTo(0.8 * tip.x, cy + 0.8 * (tip.y - cy))
      .stroke({ color: colours.veins, width: 0.7, alpha: 0.7 });
  g.moveTo(0, 0)
    .lineTo(0, cy + 0.2 * size)
    .stroke({ color: colours.stem, width: 1.1 });
}

/** Wetness is laid in these steps. */
const wetSteps = 40;
/** Leaves take no wind. */
const calm = { x: 0, y: 0 };
/** A young leaf's settling wobble, laid anew each frame for this long after its birth. */
const wobbleTime = 4500;

/**
 * A twining ivy stem with rootlets and lobed leaves, laid into one motion mesh as the pen reaches
 * the stem, while leaves grow and settle, and again only when their wetness steps; the kit's
 * program flutters each leaf about its base.
 */
export class IvyView extends LivingView {
  private model: IvyModel = { stem: [], hairs: [], leaves: [], spray: false, phase: 0 };
  private readonly weather = new PlantWeather(wetSteps);
  private moisture: number[] = [];
  private sampledAt = -1;
  /** The view's age by which the stem is reached and every leaf has grown and settled. */
  private grownBy = 0;
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.sampledAt = -1;
  }

  protected rebuild(): void {
    this.model = ivyModelOf(this.stroke);
    const { leaves, stem } = this.model;
    this.weather.rebuild(leaves.length, leaves.length);
    this.sampledAt = -1;
    this.grownBy = Math.max(
      (stem.at(-1)?.time ?? 0) + timing.stemLag,
      ...leaves.map((leaf) => leaf.bornAt + Math.max(timing.leafGrow, wobbleTime)),
    );
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime + timing.stemLag)) return;
    const { leaves } = this.model;
    const still = this.reducedMotion;
    // Moisture is read every 250 ms (and at once after a new environment), then eased toward.
    const slot = Math.floor(this.age / timing.moistureEvery);
    if (slot !== this.sampledAt || this.moisture.length !== leaves.length) {
      this.sampledAt = slot;
      this.moisture.length = leaves.length;
      for (let i = 0; i < leaves.length; i++) this.moisture[i] = this.moistureAt(leaves[i].x, leaves[i].y);
    }
    let changed = false;
    for (let i = 0; i < leaves.length; i++) {
      const shown = this.weather.wetness[i];
      const wet = still ? this.moisture[i] : shown + (this.moisture[i] - shown) * Math.min(1, this.dt * 1.5);
      changed = this.weather.take(i, wet, calm) || changed;
    }
    if (this.plants.due(!still && this.age < this.grownBy, changed, this.stroke.points.length, still)) this.lay();
  }

  /** Lays the stem the pen has reached and every leaf as it now stands. */
  private lay(): void {
    const { leaves, stem } = this.model;
    const still = this.reducedMotion;
    const stemCount = still ? stem.length : reachedCount(stem, this.age, timing.stemLag);
    this.plants.begin();
    this.plants.part(stillLook, (g) => this.drawStem(g, stemCount));
    for (let i = 0; i < leaves.length; i++) this.layLeaf(leaves[i], this.weather.wet(i));
    this.plants.end();
  }

  private layLeaf(leaf: IvyLeaf, wet: number): void {
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age - leaf.bornAt;
    if (!(age > 0)) return;
    const grown = still ? 1 : easeOutBack(clamp(age / timing.leafGrow), 1.1);
    const wobble = still ? 0 : 0.09 * Math.exp(-age / 800) * Math.sin(age / 110);
    const scale = Math.max(0.001, (leaf.size / drawnSize) * grown * (1 + wetLarger * wet));
    // Placed as a whole, so its lines grow with it; its flutter is two sines about its base.
    const placement = new Matrix()
      .scale(scale, scale)
      .rotate(leaf.angle + wobble)
      .translate(leaf.x, leaf.y);
    const look = swayAbout(leaf.x, leaf.y, 0.045, 0.8, leaf.phase, [0.5, -0.012 * leaf.along, 0.03 / 0.045]);
    this.plants.part(look, (g) => drawLeaf(g, leaf.lobes, leaf.shade), { tint: mixColour(colours.dry, 0xffffff, wet), placement });
  }

  /** The stem and its twine, in runs that trade front and back, with rootlets, up to the reached sample. */
  private drawStem(g: GraphicsContext, count: number): void {
    const { stem, hairs, phase } = this.model;
    if (count < 1) return;
    for (const hair of hairs) {
      if (hair.at >= count) break;
      const s = stem[hair.at];
      const side = s.offset >= 0 ? 1 : -1;
      const x = s.x + s.nx * s.offset;
      const y = s.y + s.ny * s.offset;
      g.moveTo(x, y)
        .lineTo(x + side * s.nx * hair.length + hair.turn * 2, y + side * s.ny * hair.length + 0.4 * hair.length)
        .stroke({ color: colours.rootlets, width: 0.6, alpha: 0.8, cap: 'round' });
    }
    if (count === 1) {
      g.circle(stem[0].x, stem[0].y, stem[0].width / 2).fill({ color: colours.stem });
      return;
    }
    const front = (i: number) => Math.sin(i / 4.2 + phase) >= 0;
    let start = 0;
    while (start < count - 1) {
      let end = start + 1;
      while (end < count - 1 && end - start < runLength && front(end) === front(start)) end++;
      const strands = [
        { sign: 1, colour: colours.stem, widthFactor: 1 },
        { sign: -1, colour: colours.twine, widthFactor: 0.72 },
      ];
      const ordered = front(start) ? [strands[1], strands[0]] : strands;
      for (const strand of ordered) {
        let width = 0;
        for (let i = start; i <= end; i++) {
          const s = stem[i];
          const x = s.x + strand.sign * s.nx * s.offset;
          const y = s.y + strand.sign * s.ny * s.offset;
          if (i === start) g.moveTo(x, y);
          else g.lineTo(x, y);
          width += s.width;
        }
        g.stroke({ color: strand.colour, width: (strand.widthFactor * width) / (end - start + 1), cap: 'round', join: 'round' });
      }
      start = end;
    }
  }
}
