import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LivingView, type ClockRule } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';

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

/** One bush: its foot, its three leaf layers and its fruit, each a Graphics about the bush's foot. */
class BushPiece extends Container {
  readonly foot = new Graphics();
  readonly leaves = layers.map(() => new Graphics());
  readonly fruit = new Graphics();
  private drawnStep = -1;

  constructor(private readonly bush: Bush) {
    super();
    this.addChild(this.foot, ...this.leaves, this.fruit);
    this.position.set(bush.x, bush.y);
  }

  /** Draws the bush at its age, while it grows or when its wetness step changes. */
  draw(age: number, step: number): void {
    if (age >= timing.settled && step === this.drawnStep) return;
    this.drawnStep = age >= timing.settled ? step : -1;
    const { bush } = this;
    const wet = step / 5;
    const grow = 1 + wetLarger * wet;
    const foot = easeOutCubic(clamp(age / timing.foot));
    const canopy = easeOutCubic(clamp(age / timing.canopy));
    this.foot.clear();
    this.foot.ellipse(0, 1, bush.rx * foot * grow, 0.25 * bush.ry * foot).fill({ color: colours.shadow, alpha: 0.25 });
    for (const lean of bush.stems) {
      this.foot
        .moveTo(0, 0)
        .lineTo(lean * bush.rx * foot, -0.6 * bush.ry * foot * grow)
        .stroke({ color: colours.stems, width: 1.4, cap: 'round' });
    }
    this.leaves.forEach((g, k) => {
      g.clear();
      const palette = palettes[step >= 3 ? 'wet' : 'dry'][k];
      for (const leaf of bush.layers[k]) {
        const grown = easeOutCubic(clamp((age - leaf.delay) / timing.leaf));
        if (grown <= 0) continue;
        const size = leaf.size * grown * grow * (0.6 + 0.4 * canopy);
        g.ellipse(leaf.x * grow * canopy, leaf.y * grow * canopy, size, 0.62 * size).fill({ color: palette[leaf.shade] });
      }
    });
    this.fruit.clear();
    for (const fruit of bush.fruits) {
      const grown = easeOutCubic(clamp((age - fruit.delay) / timing.leaf));
      if (grown <= 0) continue;
      const x = fruit.x * grow;
      const y = fruit.y * grow;
      if (bush.fruit === 'berries') {
        this.fruit.circle(x, y, 1.8 * grown).fill({ color: fruit.colour });
        this.fruit.circle(x - 0.5, y - 0.5, 0.6 * grown).fill({ color: 0xffffff, alpha: 0.6 });
      } else {
        for (let k = 0; k < 5; k++)
          this.fruit
            .circle(x + 1.6 * grown * Math.cos(1.257 * k), y + 1.6 * grown * Math.sin(1.257 * k), 1.2 * grown)
            .fill({ color: fruit.colour });
        this.fruit.circle(x, y, 0.9 * grown).fill({ color: colours.blossomCentre });
      }
    }
  }

  /** Rocks the leaf layers about the foot, the front ones most, and leans them in the wind. */
  rock(world: number, windX: number, still: boolean): void {
    this.leaves.forEach((g, k) => {
      const layer = layers[k];
      g.rotation = still ? 0 : Math.sin(0.8 * world + 0.012 * this.bush.x + 0.3 * this.bush.phase) * layer.rock + windX * layer.wind;
    });
    this.fruit.rotation = this.leaves[2].rotation;
  }
}

/**
 * Rounded bushes with leaves, berries or blossoms. A bush is drawn while it grows (1750 ms) and
 * again only when its wetness step changes; its leaf layers rock and lean by turning.
 */
export class BushesView extends LivingView {
  private bushes: Bush[] = [];
  /** When the last bush is born. */
  private lastBorn = 0;
  private wetness: number[] = [];
  private readonly pieces = new PieceObjects(this.container, (i) => new BushPiece(this.bushes[i]));

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    const before = this.bushes;
    this.bushes = bushesModelOf(this.stroke);
    this.lastBorn = Math.max(0, ...this.bushes.map((bush) => bush.bornAt));
    // A bush keeps its piece while its place and width are unchanged.
    const changed = this.bushes.findIndex((bush, i) => before[i]?.x !== bush.x || before[i]?.y !== bush.y || before[i]?.rx !== bush.rx);
    const kept = changed === -1 ? Math.min(before.length, this.bushes.length) : changed;
    this.pieces.grow(kept);
    this.pieces.grow(this.bushes.length);
    this.wetness.length = kept;
    while (this.wetness.length < this.bushes.length) this.wetness.push(0);
  }

  protected draw(): void {
    const { bushes } = this;
    for (let i = 0; i < bushes.length; i++) this.wetness[i] = this.wetnessToward(this.wetness[i], bushes[i].x, bushes[i].y);
    if (this.reducedMotion && this.standsStill(this.lastBorn + timing.settled) && !this.environmentChanged) return;
    for (let i = 0; i < bushes.length; i++) {
      const bush = bushes[i];
      const piece = this.pieces.all[i] as BushPiece;
      const age = this.reducedMotion ? timing.settled : this.age - bush.bornAt;
      piece.visible = age > 0;
      if (age <= 0) continue;
      piece.draw(age, Math.round(5 * this.wetness[i]));
      piece.rock(this.ambient, this.windAt(bush.x, bush.y).x, this.reducedMotion);
    }
  }
}
