import type { GraphicsContext } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { stillLook } from '../kit/drawnPieces';
import { LivingView, type ClockRule } from '../kit/livingView';
import { leaning } from '../kit/motionProgram';
import { place, PlantLayer, PlantWeather, swayAbout } from './plantLayer';

/** Bushes rock with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const caps = { bushes: 90 };
const timing = { after: 30, leaf: 380, canopy: 420, foot: 260, settled: 1750 };
/** Leaves per layer (back, middle, front) for a bush 22 px wide, and how each layer rocks and leans in the wind. */
const layers = [
  { leaves: 16, rock: 0.01, wind: 0.035 },
  { leaves: 14, rock: 0.019, wind: 0.065 },
  { leaves: 13, rock: 0.03, wind: 0.1 },
];
const palettes = {
  dry: [
    [0x658f58, 0x6f9a5f, 0x5f8a58],
    [0x7ca86a, 0x86b270, 0x76a368],
    [0x9ec47c, 0xa9cd86, 0x96bd78],
  ],
  wet: [
    [0x4f9a5c, 0x58a465, 0x4a9560],
    [0x62b068, 0x6bb972, 0x5ca966],
    [0x80cc80, 0x8ad48a, 0x7ac47c],
  ],
};
const colours = {
  berries: [0xc9525c, 0xd9646b, 0xbf4a56],
  blossoms: [0xf7e8ec, 0xf6dc8e, 0xcdbfe8, 0xf3c4cf],
  blossomCentre: 0xe2a94a,
  stems: 0x8a7c58,
  shadow: 0x4f6a40,
};
const wetLarger = 0.3;

export interface BushLeaf {
  readonly x: number;
  readonly y: number;
  readonly size: number;
  readonly angle: number;
  readonly shade: number;
  readonly delay: number;
}

export interface Bush {
  readonly x: number;
  readonly y: number;
  readonly rx: number;
  readonly ry: number;
  readonly stems: readonly number[];
  readonly layers: readonly (readonly BushLeaf[])[];
  readonly fruit: 'none' | 'berries' | 'blossoms';
  readonly fruits: readonly { readonly x: number; readonly y: number; readonly colour: number; readonly delay: number }[];
  readonly phase: number;
  readonly bornAt: number;
}

/** Rounded bushes along the stroke; a one-point stroke is one bush. */
export function bushesModelOf(stroke: StrokeRecord): Bush[] {
  const r = seededRandom(stroke.seed);
  const one = stroke.points.length === 1;
  const sizeOf = (s: { speed: number; pressure: number }, speed: number) => 9 + 9 * s.pressure + 9 * (1 - speed);
  const secondSpeed = stroke.points[1]?.speed;
  const samples = resampleStroke(stroke, (s) => Math.max(14, sizeOf(s, s.speed) * (1.1 + 2.2 * s.speed))).slice(0, caps.bushes);
  return samples.map((s, i): Bush => {
    const g = sizeOf(s, i === 0 && secondSpeed !== undefined ? secondSpeed : s.speed);
    const rx = (0.85 + 0.3 * r()) * g * (one ? 0.8 : 1);
    const ry = (0.74 + 0.1 * r()) * rx;
    const stems = Array.from({ length: r() < 0.5 ? 3 : 4 }, () => 0.6 * (r() - 0.5));
    const scale = clamp((rx / 22) ** 1.3, 0.55, 1.8);
    const leafLayers = layers.map((layer, k) =>
      Array.from({ length: Math.round(layer.leaves * scale) }, (): BushLeaf => {
        const a = 2 * Math.PI * r();
        const d = Math.sqrt(r());
        return {
          x: d * rx * Math.cos(a) * (0.9 - 0.1 * k),
          y: -ry + d * ry * Math.sin(a) * 0.9 - 0.12 * k * ry,
          size: (0.22 + 0.12 * r()) * rx * (1 - 0.1 * k),
          angle: 2 * Math.PI * r(),
          shade: Math.floor(3 * r()),
          delay: 60 + 170 * k + 260 * r() + 120 * d,
        };
      }),
    );
    const u = r();
    const fruit = u < 0.28 ? 'none' : u < 0.64 ? 'berries' : 'blossoms';
    const fruitCount = fruit === 'none' ? 0 : Math.round((2 + 0.22 * rx) * (0.7 + 0.6 * r()) * (0.6 + 0.8 * s.pressure));
    const fruits = Array.from({ length: fruitCount }, () => {
      const a = 2 * Math.PI * r();
      const d = 0.85 * Math.sqrt(r());
      const palette = fruit === 'berries' ? colours.berries : colours.blossoms;
      return {
        x: d * rx * Math.cos(a),
        y: -ry + d * ry * Math.sin(a) - 0.2 * ry,
        colour: palette[Math.floor(palette.length * r())],
        delay: 800 + 500 * r(),
      };
    });
    return { x: s.x, y: s.y, rx, ry, stems, layers: leafLayers, fruit, fruits, phase: 2 * Math.PI * r(), bornAt: s.time + timing.after };
  });
}

/** Wetness steps a bush is drawn at. */
const wetSteps = 5;

/** A bush's foot: its shadow and stems, about its foot at (0, 0). */
function drawFoot(g: GraphicsContext, bush: Bush, age: number, wet: number): void {
  const grow = 1 + wetLarger * wet;
  const foot = easeOutCubic(clamp(age / timing.foot));
  g.ellipse(0, 1, bush.rx * foot * grow, 0.25 * bush.ry * foot).fill({ color: colours.shadow, alpha: 0.25 });
  for (const lean of bush.stems) {
    g.moveTo(0, 0)
      .lineTo(lean * bush.rx * foot, -0.6 * bush.ry * foot * grow)
      .stroke({ color: colours.stems, width: 1.4, cap: 'round' });
  }
}

/** Leaf layer `k` of a bush, about its foot. */
function drawLeaves(g: GraphicsContext, bush: Bush, k: number, age: number, wet: number): void {
  const grow = 1 + wetLarger * wet;
  const canopy = easeOutCubic(clamp(age / timing.canopy));
  const palette = palettes[Math.round(wetSteps * wet) >= 3 ? 'wet' : 'dry'][k];
  for (const leaf of bush.layers[k]) {
    const grown = easeOutCubic(clamp((age - leaf.delay) / timing.leaf));
    if (grown <= 0) continue;
    const size = leaf.size * grown * grow * (0.6 + 0.4 * canopy);
    g.ellipse(leaf.x * grow * canopy, leaf.y * grow * canopy, size, 0.62 * size).fill({ color: palette[leaf.shade] });
  }
}

/** A bush's berries or blossoms, about its foot. */
function drawFruit(g: GraphicsContext, bush: Bush, age: number, wet: number): void {
  const grow = 1 + wetLarger * wet;
  for (const fruit of bush.fruits) {
    const grown = easeOutCubic(clamp((age - fruit.delay) / timing.leaf));
    if (grown <= 0) continue;
    const x = fruit.x * grow;
    const y = fruit.y * grow;
    if (bush.fruit === 'berries') {
      g.circle(x, y, 1.8 * grown).fill({ color: fruit.colour });
      g.circle(x - 0.5, y - 0.5, 0.6 * grown).fill({ color: 0xffffff, alpha: 0.6 });
    } else {
      for (let k = 0; k < 5; k++)
        g.circle(x + 1.6 * grown * Math.cos(1.257 * k), y + 1.6 * grown * Math.sin(1.257 * k), 1.2 * grown).fill({ color: fruit.colour });
      g.circle(x, y, 0.9 * grown).fill({ color: colours.blossomCentre });
    }
  }
}

/**
 * Rounded bushes with leaves, berries or blossoms, laid into one motion mesh while they grow
 * (1750 ms) and again only when their wetness step or the wind changes; the kit's program rocks
 * each leaf layer about the bush's foot, the front ones most.
 */
export class BushesView extends LivingView {
  private bushes: Bush[] = [];
  /** When the last bush is born. */
  private lastBorn = 0;
  private readonly weather = new PlantWeather(wetSteps);
  private readonly plants = new PlantLayer(this.motionMesh(), () => this.lay());

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.plants.mesh);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const before = this.bushes;
    this.bushes = bushesModelOf(this.stroke);
    this.lastBorn = Math.max(0, ...this.bushes.map((bush) => bush.bornAt));
    // A bush keeps its wetness while its place and width are unchanged.
    const changed = this.bushes.findIndex((bush, i) => before[i]?.x !== bush.x || before[i]?.y !== bush.y || before[i]?.rx !== bush.rx);
    this.weather.rebuild(this.bushes.length, changed === -1 ? Math.min(before.length, this.bushes.length) : changed);
  }

  protected draw(): void {
    const { bushes, weather } = this;
    const changed = this.weather.takeAll(
      bushes,
      (wet, x, y) => this.wetnessToward(wet, x, y),
      (x, y) => this.laidFieldAt(x, y),
    );
    const still = this.reducedMotion;
    if (still && this.standsStill(this.lastBorn + timing.settled) && !this.environmentChanged) return;
    const growing = !still && this.age < this.lastBorn + timing.settled;
    if (this.plants.due(growing, changed, this.stroke.points.length, still)) this.lay();
  }

  /** Lays every bush as it now stands: its foot, its leaf layers leaning in the wind, its fruit with the front layer. */
  private lay(): void {
    const { bushes, weather, plants } = this;
    plants.begin();
    for (let i = 0; i < bushes.length; i++) {
      const bush = bushes[i];
      const age = this.reducedMotion ? timing.settled : this.age - bush.bornAt;
      if (age <= 0) continue;
      const wet = weather.wet(i);
      const wind = weather.wind(i);
      const { x, y } = bush;
      plants.part(stillLook, (g) => drawFoot(place(g, x, y), bush, age, wet));
      const phase = 0.012 * x + 0.3 * bush.phase;
      layers.forEach((layer, k) => {
        const look = leaning(swayAbout(x, y, layer.rock, 0.8, phase), x, y, wind, { turn: layer.wind });
        const draw = (g: GraphicsContext) => drawLeaves(place(g, x, y), bush, k, age, wet);
        plants.part(look, draw);
        if (k === layers.length - 1) plants.part(look, (g) => drawFruit(place(g, x, y), bush, age, wet));
      });
    }
    plants.end();
  }
}
