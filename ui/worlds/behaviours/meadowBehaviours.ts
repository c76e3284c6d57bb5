import { Container, Graphics } from 'pixi.js';
import { LineMesh } from '../../brushes/kit/lineMesh';
import { onePart } from '../eraseTargets';
import { clamp, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BehaviourOptions, BehaviourSize, SceneBehaviour } from '../sceneTypes';
import {
  type BehaviourTable,
  easeFactor,
  line,
  movedWhole,
  placed,
  positiveMod,
  quadraticPoints,
  readOptions,
  tau,
  TimeStep,
} from './behaviourKit';
import { circleSides, DiscInstances } from '../../brushes/kit/discInstances';
import { groundCurve } from './sceneCurves';
import { GrassBlades } from './grassBlades';
import {
  flowerCount,
  isFireStroke,
  lastStrokes,
  patchFlowers,
  recentStrokeGroups,
  strokeTrace,
  traceAt,
  tracePatches,
  tracePulls,
  type Pull,
  type StrokeGroups,
} from './strokeInputs';

// The meadow: a windmill, grass and flowers that lean in the painted breeze, pollen and a bee.

/** The meadow's travelling breeze, stirred by painted wind and wetted by painted water. */
export class MeadowBreeze {
  private readonly kx: number;
  private readonly ky = 0.0032;
  private phase = 0;
  private gusts: Pull[] = [];
  private wets: Pull[] = [];
  private readonly time = new TimeStep(0.1);
  groups: StrokeGroups = { breeze: [], water: [], flowers: [] };

  constructor(private readonly width: number) {
    this.kx = tau / Math.max(0.75 * width, 520);
  }

  update(t: number, frozen: boolean, strokes: readonly StrokeRecord[]): number {
    const dt = this.time.step(t, frozen);
    this.groups = recentStrokeGroups(strokes);
    this.gusts = tracePulls(this.groups.breeze);
    this.wets = tracePulls(this.groups.water);
    this.phase += dt * (0.9 + 0.12 * this.groups.breeze.length);
    return dt;
  }

  /** The pull points of the painted water, from the last update. */
  get wetPulls(): readonly Pull[] {
    return this.wets;
  }

  /** Whether any painted water wets the grass. */
  get wetted(): boolean {
    return this.wets.length > 0;
  }

  /** The wave's angle at (x, y); crests lie where its sine is 1. */
  wave(x: number, y: number): number {
    return this.kx * x + this.ky * y - this.phase;
  }

  lean(x: number, y: number): number {
    const n = this.wave(x, y);
    const { phase, width } = this;
    const r = 0.6 + 0.4 * Math.sin(0.17 * phase + 0.0023 * x);
    let lean = 0.16 + (Math.sin(n) + 0.35 * Math.sin(2.1 * n + 1.3)) * 0.3 * r + 0.04 * Math.sin(3.1 * phase + 0.05 * x);
    for (const gust of this.gusts) {
      const g = clamp(1 - Math.hypot(gust.x - x, (gust.y - y) / 2) / (0.2 * width)) ** 2;
      lean += g * (0.95 * gust.dir + 0.35 * Math.sin(1.6 * n + 2 * phase));
    }
    return lean;
  }

  wet(x: number, y: number): number {
    let sum = 0;
    for (const wet of this.wets) sum += clamp(1 - Math.hypot(wet.x - x, (wet.y - y) / 2) / (0.17 * this.width)) ** 2;
    return Math.min(1, 0.6 * sum);
  }

  /** Where the crests of the wave cross a row at height y, between -.25 W and 1.25 W. */
  crests(y: number): { k: number; x: number }[] {
    const { kx, ky, phase, width } = this;
    const first = Math.ceil((kx * -0.25 * width + ky * y - phase - Math.PI / 2) / tau);
    const last = Math.floor((kx * 1.25 * width + ky * y - phase - Math.PI / 2) / tau);
    const crests: { k: number; x: number }[] = [];
    for (let k = first; k <= last; k++) crests.push({ k, x: (Math.PI / 2 + tau * k + phase - ky * y) / kx });
    return crests;
  }

  get turn(): number {
    return this.phase;
  }
}

/** The meadow hills the flowers and the bee stand on. */
const meadowGround = { groundBase: 0.7, groundAmp: 0.022, groundSeed: 21 } as const;

const ground = (o: { groundBase: number; groundAmp: number; groundSeed: number }, { width, height }: BehaviourSize) =>
  groundCurve(o.groundBase, o.groundAmp, o.groundSeed, width, height);

function windmill(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { size: 100, x: 0.73, y: 0.56 });
  const i = o.size * unit;
  const [oh, s, c] = [0.062 * i, 0.02 * i, 0.0125 * i];
  const body = new Graphics();
  body.ellipse(0.004 * i, 0.002 * i, 0.034 * i, 0.006 * i).fill({ color: 0x7ea45c, alpha: 0.3 });
  body.poly([-s, 0, s, 0, c, -oh, -c, -oh]).fill(0xf4e8cb);
  body.poly([0.1 * s, 0, s, 0, c, -oh, 0.1 * c, -oh]).fill({ color: 0xd9c59a, alpha: 0.6 });
  body.roundRect(-0.22 * s, -0.015 * i, 0.44 * s, 0.015 * i, 0.2 * s).fill(0x9b6a4a);
  body.circle(0, -0.55 * oh, 0.0034 * i).fill(0x9b6a4a);
  body
    .moveTo(-1.35 * c, -oh)
    .quadraticCurveTo(0, -oh - 2 * 0.034 * i, 1.35 * c, -oh)
    .closePath()
    .fill(0xd9573f);
  body
    .moveTo(0, -oh - 0.034 * i)
    .quadraticCurveTo(0.7 * c, -oh - 0.034 * i, 1.35 * c, -oh)
    .lineTo(0, -oh)
    .closePath()
    .fill({ color: 0xb4402e, alpha: 0.5 });
  const sailShape = new Graphics();
  const p = 0.052 * i;
  for (let k = 0; k < 4; k++) {
    const a = (k * Math.PI) / 2 + 0.3;
    const [ux, uy] = [Math.cos(a), Math.sin(a)];
    const [nx, ny] = [-uy, ux];
    const at = (along: number, across: number) => [ux * along * p + nx * across * p, uy * along * p + ny * across * p];
    sailShape.poly([...at(0.22, 0), ...at(0.97, 0), ...at(0.97, 0.2), ...at(0.22, 0.2)]).fill({ color: 0xfff8e6, alpha: 0.96 });
    for (const slat of [0.4, 0.58, 0.76]) {
      const [ax, ay] = at(slat, 0);
      const [bx, by] = at(slat, 0.2);
      sailShape.moveTo(ax, ay).lineTo(bx, by).stroke({ width: 0.8, color: 0xcdb88f });
    }
    const [ex, ey] = at(0.97, 0);
    sailShape
      .moveTo(0, 0)
      .lineTo(ex, ey)
      .stroke(line(Math.max(1.2, 0.0045 * i), 0x8a6b4e));
  }
  sailShape.circle(0, 0, 0.0065 * i).fill(0x8a6b4e);
  const sails = new Container({ label: 'sails', children: [sailShape] });
  sails.position.set(0, -oh - 0.002 * i);
  const node = new Container({ label: 'windmill', children: [body, sails] });
  node.position.set(o.x * width, o.y * height);
  const time = new TimeStep(0.1);
  let speed = 0.3;
  let angle = 0;
  return {
    node,
    update(t, frozen, strokes) {
      const dt = time.step(t, frozen);
      const target = (0.3 + 0.62 * recentStrokeGroups(strokes).breeze.length) * (1 + 0.2 * Math.sin(0.4 * t));
      speed += (target - speed) * easeFactor(1.2, dt);
      angle += speed * dt;
      sails.rotation = frozen ? 0.4 : angle;
    },
  };
}

const bladeBands = [
  [0, 0.34, 78],
  [0.34, 0.7, 62],
  [0.7, 1, 44],
] as const;

function windGrass(options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    middleBase: 0.7,
    middleAmp: 0.022,
    middleSeed: 21,
    frontBase: 0.79,
    frontAmp: 0.016,
    frontSeed: 27,
    seed: 1066,
  });
  const { width, height, unit } = size;
  const middle = groundCurve(o.middleBase, o.middleAmp, o.middleSeed, width, height);
  const front = groundCurve(o.frontBase, o.frontAmp, o.frontSeed, width, height);
  const unit100 = unit * 100;
  const random = seededRandom(o.seed);
  const bands = bladeBands.map(([low, high, count]) =>
    Array.from({ length: count }, () => {
      const x = width * (-0.1 + 1.2 * random());
      const l = low + (high - low) * random();
      const c = middle(x) + 0.012 * height;
      const y = c + (1.005 * height - c) * l ** 1.15;
      const d = random();
      const length = unit100 * (0.011 + 0.05 * l) * (0.8 + 0.5 * random());
      return { x, y, length, colour: d < 0.16 ? 3 : d < 0.5 ? 1 : 0 };
    }),
  );
  const sheenRows = [
    { curve: middle, drop: 0.05 * height, rx: 0.15, ry: 0.012 * height, alpha: 0.07 },
    { curve: front, drop: 0.06 * height, rx: 0.17, ry: 0.02 * height, alpha: 0.09 },
    { curve: front, drop: 0.19 * height, rx: 0.2, ry: 0.03 * height, alpha: 0.1 },
  ];
  const wavelength = Math.max(0.75 * width, 520);
  // Each row's sheens stand on the wave's crests: a few drawn once, each a group of its own that a
  // frame moves along the row and fades; crest k stands in slot k mod the most crests a row holds.
  const slots = Math.ceil((1.5 * width) / wavelength) + 1;
  const sheens = sheenRows.map((row) =>
    Array.from({ length: slots }, () => {
      const shape = new Graphics();
      for (const f of [1, 0.68, 0.38]) shape.ellipse(0, 0, f * row.rx * wavelength, f * row.ry).fill(0xfff5bd);
      return movedWhole(new Container({ alpha: 0, children: [shape] }));
    }),
  );
  const wet = new Graphics();
  const sheen = onePart(new Container({ children: sheens.flat() }));
  const blades = new GrassBlades(bands);
  const node = new Container({ label: 'wind-grass', children: [wet, sheen, blades.node] });
  const breeze = new MeadowBreeze(width);
  let wetKey = '';
  return {
    node,
    update(t, frozen, strokes) {
      breeze.update(t, frozen, strokes);
      const count = breeze.groups.breeze.length;
      const pulls = breeze.wetPulls;
      const key = pulls.map((pull) => `${pull.x},${pull.y}`).join(' ');
      if (key !== wetKey) {
        wetKey = key;
        wet.clear();
        for (const pull of pulls) wet.ellipse(pull.x, Math.max(pull.y, middle(pull.x) + 0.04 * height), 0.11 * width, 0.045 * height);
        wet.fill({ color: 0x7cc45e, alpha: 0.11 });
      }
      for (const [r, row] of sheenRows.entries()) {
        const n = row.curve(width / 2) + row.drop;
        const shown = new Set<number>();
        for (const { k, x } of breeze.crests(n)) {
          const slot = positiveMod(k, slots);
          shown.add(slot);
          const alpha = row.alpha * (0.55 + 0.45 * Math.sin(1.7 * k + 0.12 * breeze.turn)) * (1 + 0.12 * count);
          placed(sheens[r][slot], x, row.curve(x) + row.drop, 1, alpha);
        }
        for (let slot = 0; slot < slots; slot++) if (!shown.has(slot)) sheens[r][slot].alpha = 0;
      }
      blades.lay(breeze);
    },
  };
}

interface Flower {
  readonly x: number;
  readonly y: number;
  readonly kind: number;
  readonly variation: number;
  readonly born: number;
  /** Head and stem scale: painted flowers are larger. */
  readonly scale: readonly [number, number];
}

const flowerFills = [0xe2503f, 0xf8d23c, 0x6f94e6, 0xfffaf0];
const flowerCentres = [0x8a2e2a, 0xfff2a2, 0xc0d2f6, 0xf0b92e];

function wildflowers(options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { ...meadowGround, seed: 1066, count: [34, 0, 1000] });
  const { width, height, unit } = size;
  const groundAt = ground(o, size);
  const unit100 = unit * 100;
  const random = seededRandom(o.seed);
  const wild: Flower[] = Array.from({ length: Math.round(o.count) }, () => {
    let x = width * (-0.08 + 1.16 * random());
    if (Math.abs(x - width / 2) < 0.18 * width && random() < 0.6) x += x < width / 2 ? -0.22 * width : 0.22 * width;
    const g = groundAt(x) + 0.02 * height;
    const y = g + (0.99 * height - g) * random() ** 0.85;
    return { x, y, kind: Math.floor(4 * random()), variation: random(), born: -9, scale: [1, 1] };
  });
  let painted = new Map<string, Flower>();
  let paintedKey = '';
  let answering = 0;
  const breeze = new MeadowBreeze(width);
  const holder = onePart(new Container());
  const node = new Container({ label: 'wildflowers', children: [holder] });
  let bed: FlowerBed | null = null;

  const plant = (stroke: StrokeRecord, t: number) => {
    const trace = strokeTrace(stroke);
    const n = flowerCount(trace.length);
    const flowers: [string, Flower][] = [];
    for (let j = 0; j < n; j++) {
      const key = `${stroke.id}:${stroke.seed}:${j}`;
      const kept = painted.get(key);
      if (kept) {
        flowers.push([key, kept]);
        continue;
      }
      const draw = seededRandom((stroke.seed * 31 + j * 977 + 5) >>> 0);
      const angle = tau * draw();
      const offset = 0.03 * unit100 * (0.3 + draw());
      const point = traceAt(trace, 12 * j);
      const x = point.x + Math.cos(angle) * offset * 1.4;
      const g = groundAt(x) + 0.015 * unit100;
      const y = point.y > g ? Math.min(point.y + Math.sin(angle) * offset * 0.6, 0.985 * height) : g + (height - g) * 0.6 * draw();
      flowers.push([key, { x, y, kind: Math.floor(4 * draw()), variation: draw(), born: t + 0.06 * j, scale: [1.4, 1.5] }]);
    }
    return { flowers, answers: n >= patchFlowers };
  };

  return {
    node,
    answers: () => answering,
    update(t, frozen, strokes) {
      breeze.update(t, frozen, strokes);
      const planting = breeze.groups.flowers;
      const key = planting.map((stroke) => `${stroke.id}:${stroke.seed}:${stroke.points.length}`).join(',');
      if (key !== paintedKey || !bed) {
        paintedKey = key;
        const next = new Map<string, Flower>();
        answering = 0;
        for (const stroke of planting) {
          const made = plant(stroke, t);
          for (const [id, flower] of made.flowers) next.set(id, flower);
          if (made.answers) answering += 1;
        }
        painted = next;
        bed?.destroy();
        bed = new FlowerBed(
          [...wild, ...painted.values()].map((flower) => {
            const c = clamp((flower.y - groundAt(flower.x)) / Math.max(1, height - groundAt(flower.x)));
            const head = unit100 * (0.0028 + 0.0055 * c) * (0.85 + 0.3 * flower.variation) * flower.scale[0];
            const stem = unit100 * (0.012 + 0.03 * c) * (0.8 + 0.6 * flower.variation) * flower.scale[1];
            return { ...flower, head, stem };
          }),
        );
        holder.addChild(bed.node);
      }
      bed.lay(t, frozen, breeze);
    },
  };
}

/** A flower with the sizes of its head and stem. */
interface SizedFlower extends Flower {
  readonly head: number;
  readonly stem: number;
}

/** Points along a flower's stem. */
const stemPoints = 7;

/**
 * The flowers of one planting: their stems one line mesh the breeze bends every frame, their
 * heads, petals and centres discs a frame places at the stems' tops, sized by their growth (by
 * kind: heads and petals, then centres).
 */
class FlowerBed {
  readonly node: Container;
  private readonly stems: LineMesh;
  private readonly heads: DiscInstances;
  /** The flowers' indices in the order their heads are drawn, with the first of their discs. */
  private readonly order: { index: number; head: number; centre: number }[] = [];
  private readonly curve = new Float64Array(2 * stemPoints);
  /** Per flower after a lay: the top of its stem and its head's radius. */
  private readonly tops: Float64Array;

  constructor(private readonly flowers: readonly SizedFlower[]) {
    this.stems = new LineMesh(Math.max(1, flowers.length), stemPoints, { width: 1.1, colour: 0x7fae56, alpha: 0.9, ends: 'square' });
    this.stems.hide(0);
    let discs = 0;
    for (let kind = 0; kind < 4; kind++) {
      const own = flowers.flatMap((flower, index) => (flower.kind === kind ? [index] : []));
      const petalled = kind === 1 || kind === 3;
      const heads = own.map((index, j) => ({ index, head: discs + j * (petalled ? 6 : 1), centre: 0 }));
      discs += own.length * (petalled ? 6 : 1);
      for (const head of heads) head.centre = discs++;
      this.order.push(...heads);
    }
    this.tops = new Float64Array(3 * flowers.length);
    this.heads = new DiscInstances(discs, circleSides(Math.max(0, ...flowers.map((flower) => flower.head))));
    this.node = new Container({ children: [this.stems, this.heads] });
  }

  lay(t: number, frozen: boolean, breeze: MeadowBreeze): void {
    const tops = this.tops;
    for (const [index, flower] of this.flowers.entries()) {
      const growth = frozen ? 1 : clamp((t - flower.born) / 2.4);
      tops[3 * index + 2] = 0;
      if (growth <= 0) {
        this.stems.hide(index);
        continue;
      }
      const g = growth * growth * (3 - 2 * growth);
      const h = flower.stem * g;
      const lean = breeze.lean(flower.x, flower.y) * (frozen ? 0.8 : 1);
      const hx = flower.x + lean * h * 0.5;
      const hy = flower.y - h;
      quadraticPoints(this.curve, stemPoints, flower.x, flower.y, flower.x + 0.12 * lean * h, flower.y - 0.55 * h, hx, hy);
      this.stems.lay(index, this.curve);
      tops.set([hx, hy, flower.head * (0.35 + 0.65 * g)], 3 * index);
    }
    for (const { index, head, centre } of this.order) {
      const [hx, hy, r] = [tops[3 * index], tops[3 * index + 1], tops[3 * index + 2]];
      const { kind } = this.flowers[index];
      this.heads.place(head, hx, hy, r, flowerFills[kind], 1);
      if (kind === 1 || kind === 3) {
        for (let p = 0; p < 5; p++) {
          const a = p * 1.2566 + 0.1 * hx;
          this.heads.place(head + 1 + p, hx + Math.cos(a) * 0.85 * r, hy + Math.sin(a) * 0.85 * r, 0.55 * r, flowerFills[kind], 1);
        }
      }
      this.heads.place(centre, hx, hy, 0.38 * r, flowerCentres[kind], 0.95);
    }
  }

  destroy(): void {
    this.node.destroy({ children: true });
  }
}

function pollenDrift(options: BehaviourOptions, { width, height, unit }: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, { seed: 1066, count: [40, 0, 1000], seeds: [11, 0, 1000] });
  const random = seededRandom(o.seed);
  const unit100 = unit * 100;
  const particles = Array.from({ length: Math.round(o.count) }, (_, index) => {
    const down = index < o.seeds;
    return {
      down,
      p: random(),
      rate: 0.006 + 0.012 * random(),
      base: height * (0.5 + 0.45 * random()),
      rise: height * (0.04 + 0.12 * random()),
      bob: height * (0.008 + 0.02 * random()),
      size: down ? 1.1 + 0.8 * random() : 0.8 + 1.1 * random(),
      phase: tau * random(),
    };
  });
  // Seeds first (a disc and six filaments each), then the pollen (a halo and a core each): discs
  // and lines a frame places.
  const seeds = particles.filter((particle) => particle.down).length;
  const seedDiscs = new DiscInstances(seeds, circleSides(0.45 * 1.9 * 0.0055 * unit100));
  const filaments = new LineMesh(Math.max(1, 6 * seeds), 2, { width: 0.8, colour: 0xffffff, alpha: 0.75 });
  const pollen = new DiscInstances(2 * (particles.length - seeds), circleSides(4.2 * 1.9));
  const node = new Container({ label: 'pollen-drift', children: [onePart(new Container({ children: [seedDiscs, filaments, pollen] }))] });
  const time = new TimeStep(0.1);
  const reach = 0.22 * width;
  const filament = new Float64Array(4);
  return {
    node,
    update(t, frozen, strokes) {
      const dt = time.step(t, frozen);
      const groups = recentStrokeGroups(strokes);
      const patches = tracePatches(groups.flowers);
      const warmth = clamp(0.22 * lastStrokes(strokes, 20).filter(isFireStroke).length);
      const pollenColour = warmth > 0.3 ? 0xffd890 : 0xfff0a0;
      let [seed, mote] = [0, 0];
      for (const particle of particles) {
        particle.p = positiveMod(particle.p + dt * particle.rate * (1 + 0.6 * groups.breeze.length), 1);
        const { p } = particle;
        let x = -0.1 * width + 1.2 * width * p;
        let y = particle.base - p * particle.rise + Math.sin(22 * p + particle.phase) * particle.bob;
        const s = Math.sin(Math.PI * p) ** 0.6;
        if (particle.down) {
          const r = 0.45 * particle.size * 0.0055 * unit100;
          seedDiscs.place(seed, x, y, r, 0xfffdf4, 0.95 * s);
          for (let j = 0; j < 6; j++) {
            const a = -Math.PI / 2 + (j - 2.5) * 0.5;
            filament.set([x, y, x + Math.cos(a) * 2.3 * r, y + Math.sin(a) * 2.3 * r]);
            filaments.lay(6 * seed + j, filament);
          }
          seed += 1;
          continue;
        }
        let most = 0;
        for (const patch of patches) {
          const n = clamp(1 - Math.hypot(patch.x - x, patch.y - y) / reach) ** 2;
          x += (patch.x - x) * 0.45 * n;
          y += (patch.y - y) * 0.45 * n;
          most = Math.max(most, n);
        }
        pollen.place(2 * mote, x, y, 4.2 * particle.size, pollenColour, 0.1 * s * (1 + most));
        pollen.place(2 * mote + 1, x, y, particle.size * (1 + 0.5 * most), pollenColour, 0.8 * s);
        mote += 1;
      }
    },
  };
}

function bee(options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const o = readOptions(options, {
    ...meadowGround,
    x: 0.3,
    y: 0.85,
    reach: 7.5,
    phase: 0,
    side: 1,
    index: 0,
  });
  const { width, height, unit } = size;
  const groundAt = ground(o, size);
  const unit100 = unit * 100;
  const reach = o.reach * unit;
  const T = 0.0035 * unit100;
  // Drawn once facing right: a frame moves the bee whole, turns its body to face its way and
  // flutters its wing, a group of its own, by its height.
  const wing = movedWhole(
    new Container({ children: [new Graphics().ellipse(0, 0, 2.6 * T, 1.5 * T).fill({ color: 0xffffff, alpha: 0.7 })] }),
  );
  const body = new Graphics()
    .ellipse(0, 0, 4 * T, 2.8 * T)
    .fill(0xf5c634)
    .ellipse(-0.2 * T, 0, 1.1 * T, 2.7 * T)
    .fill({ color: 0x4a3a2a, alpha: 0.85 })
    .circle(4 * T, 0.3 * T, 1.7 * T)
    .fill(0x4a3a2a);
  const node = new Container({ label: 'bee', children: [onePart(new Container({ children: [wing, body] }))] });
  const time = new TimeStep(0.1);
  const centre = { x: o.x * width, y: o.y * height };
  return {
    node,
    update(t, frozen, strokes) {
      const dt = time.step(t, frozen);
      const patches = tracePatches(recentStrokeGroups(strokes).flowers);
      const patch = patches[patches.length - 1];
      const goal = patch
        ? (() => {
            const x = patch.x + o.side * 0.04 * unit100;
            return { x, y: Math.max(patch.y, groundAt(x) + 0.06 * height) };
          })()
        : { x: o.x * width, y: o.y * height };
      const f = frozen ? 1 : easeFactor(0.7, dt);
      centre.x += (goal.x - centre.x) * f;
      centre.y += (goal.y - centre.y) * f;
      const at = frozen ? 0 : t;
      const a = 0.7 * at + o.phase;
      node.position.set(
        centre.x + reach * Math.cos(a) + 0.25 * reach * Math.cos(1.9 * at + 2 * o.phase),
        centre.y + 0.4 * reach * Math.sin(1.1 * at + o.phase) + 0.06 * reach * Math.sin(3.1 * at),
      );
      const w = Math.sin(a) > 0 ? -1 : 1;
      const flutter = frozen ? 0.6 : 0.45 + 0.55 * Math.abs(Math.sin(60 * t + o.index));
      wing.position.set(-0.5 * w * T, -2.6 * T);
      wing.scale.y = flutter;
      body.scale.x = w;
    },
  };
}

export const meadowBehaviours: BehaviourTable = {
  windmill,
  'wind-grass': windGrass,
  wildflowers,
  'pollen-drift': pollenDrift,
  bee,
};
