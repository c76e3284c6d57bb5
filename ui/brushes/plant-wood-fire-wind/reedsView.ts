import { Container, Graphics } from 'pixi.js';
import { clamp, easeOutCubic, mixColour, resampleStroke, seededRandom } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { LivingView, type ClockRule } from '../kit/livingView';
import { PieceObjects } from '../kit/pieceObjects';
import { KeyGate } from '../kit/redrawGates';
import { leanTo } from './flameShape';

/** Reeds sway with the world's time. */
const clockRule: ClockRule = { ambient: 'world', still: 0 };

const timing = { clumpAfter: 60, patch: 600, stalkDelay: 240, stalkGrow: 900, headFrom: 0.75 };
const colours = {
  blades: [0x86ac66, 0x7aa862, 0x98b86f, 0x6f9f66],
  stalk: 0x93b06c,
  straw: 0xd2c58c,
  cattail: 0xa5785a,
  cattailLight: 0xcfa683,
  plumes: [0xe3d4b0, 0xd9c3b4, 0xe8dfc6],
  path: 0x9bb877,
  patch: 0x8fae6a,
};
/** The sway at a stalk's top, in px, before it settles; wet stalks stand this much taller. */
const swayReach = 2.4;
const wetTaller = 0.45;

export interface ReedStalk {
  readonly dx: number;
  readonly height: number;
  readonly blades: readonly { readonly at: number; readonly side: number; readonly length: number; readonly colour: number }[];
  readonly head: 'cattail' | 'plume' | null;
  readonly plume: number;
  readonly straw: number;
  readonly delay: number;
  readonly phase: number;
}

export interface ReedClump {
  readonly x: number;
  readonly y: number;
  readonly stalks: readonly ReedStalk[];
  readonly bornAt: number;
}

export interface ReedsModel {
  readonly clumps: readonly ReedClump[];
  readonly phase: number;
}

/** Clumps of reed stalks along the stroke, drawn in order of y; a one-point stroke is one clump of three. */
export function reedsModelOf(stroke: StrokeRecord): ReedsModel {
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const tap = stroke.points.length === 1;
  const samples = resampleStroke(stroke, (s) => (26 + 34 * s.speed) * (1 + s.distance / 1500));
  const clumps = (tap ? samples.slice(0, 1) : samples).map((s): ReedClump => {
    const slow = 1 - s.speed;
    const p = s.pressure;
    const count = tap ? 3 : Math.max(1, Math.min(6, Math.round(1.2 + 2 * slow + 1.8 * p + 1.2 * r())));
    const first = (56 + 62 * slow + 30 * r()) * (0.65 + 0.7 * p) * (tap ? 0.72 : 1);
    const stalks = Array.from({ length: count }, (_, i): ReedStalk => {
      const height = i === 0 ? first : first * (0.55 + 0.4 * r());
      const bladeCount = r() < 0.45 + 0.3 * p ? 3 : 2;
      const blades = [0.1, 0.3, 0.52].slice(0, bladeCount).map((at, k) => ({
        at,
        side: k % 2 === 0 ? -1 : 1,
        length: height * (0.3 + 0.25 * r()),
        colour: colours.blades[Math.floor(4 * r())],
      }));
      const cattail = r() < (0.12 + 0.16 * p + 0.1 * slow) * (i === 0 ? 1.5 : 0.8);
      const plume = !cattail && r() < (0.18 + 0.1 * p) * (i === 0 ? 1.4 : 0.9);
      return {
        dx: i === 0 ? 0 : 9 * (r() - 0.5),
        height,
        blades,
        head: cattail ? 'cattail' : plume ? 'plume' : null,
        plume: Math.floor(3 * r()),
        straw: r(),
        delay: timing.stalkDelay * r(),
        phase: 2 * Math.PI * r(),
      };
    });
    return { x: s.x, y: s.y, stalks, bornAt: s.time + timing.clumpAfter };
  });
  return {
    clumps: clumps
      .map((clump, i) => ({ clump, i }))
      .sort((a, b) => a.clump.y - b.clump.y || a.i - b.i)
      .map(({ clump }) => clump),
    phase,
  };
}

/** A stalk standing from (0, 0) to its full height, with its blades; its head apart. */
function drawStalk(g: Graphics, stalk: ReedStalk, wet: number): void {
  const h = stalk.height;
  const stem = mixColour(colours.stalk, colours.straw, 0.5 * stalk.straw * (1 - wet));
  g.moveTo(0, 0)
    .quadraticCurveTo(0.6, -0.5 * h, 0, -h)
    .stroke({ color: stem, width: 1.6, cap: 'round' });
  for (const blade of stalk.blades) {
    const y = -blade.at * h;
    const tipX = blade.side * 0.35 * blade.length;
    g.moveTo(0, y)
      .quadraticCurveTo(blade.side * 0.3 * blade.length, y - 0.4 * blade.length, tipX, y - blade.length)
      .quadraticCurveTo(blade.side * 0.16 * blade.length, y - 0.45 * blade.length, 0, y - 3)
      .closePath()
      .fill({ color: blade.colour });
  }
}

function drawHead(g: Graphics, stalk: ReedStalk): void {
  const h = stalk.height;
  if (stalk.head === 'cattail') {
    g.roundRect(-2.2, -h - 1, 4.4, 12, 2.2).fill({ color: colours.cattail });
    g.roundRect(-1.2, -h + 0.5, 1.2, 8, 0.6).fill({ color: colours.cattailLight, alpha: 0.8 });
    g.moveTo(0, -h - 1)
      .lineTo(0, -h - 6)
      .stroke({ color: colours.cattail, width: 0.9 });
  } else if (stalk.head === 'plume') {
    const colour = colours.plumes[stalk.plume];
    for (let k = 0; k < 5; k++)
      g.ellipse(1.5 * (k % 2 === 0 ? 1 : -1), -h - 2 - 2.5 * k, 3 - 0.3 * k, 4).fill({ color: colour, alpha: 0.85 });
  }
}

/**
 * Clumps of reed stalks with cattails or plumes. Each stalk and its head are drawn once; growing,
 * swaying and leaning in the wind are stretches and skews of the drawing.
 */
export class ReedsView extends LivingView {
  private readonly path = new Graphics();
  private readonly plants = new Container();
  private model: ReedsModel = { clumps: [], phase: 0 };
  private wetness: number[] = [];
  private drawnWet: number[] = [];
  private readonly clumpObjects = new PieceObjects(this.plants, (i) => this.clumpPiece(this.model.clumps[i]));
  private readonly pathGate = new KeyGate();
  private readonly stillKey = new KeyGate<string>();

  constructor(stroke: StrokeRecord) {
    super(stroke, clockRule);
    this.container.addChild(this.path, this.plants);
    this.stillLayers.add(this.path);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
  }

  protected rebuild(): void {
    this.model = reedsModelOf(this.stroke);
    // Clumps are ordered by y: a new point may reorder them.
    this.clumpObjects.reset();
    this.clumpObjects.grow(this.model.clumps.length);
    this.drawnWet = this.model.clumps.map(() => -1);
    this.wetness = this.model.clumps.map((clump, i) => this.wetness[i] ?? 0);
  }

  private clumpPiece(clump: ReedClump): Container {
    const piece = new Container();
    const patch = new Graphics().ellipse(0, 1, 10 + 2 * clump.stalks.length, 3).fill({ color: colours.patch, alpha: 0.3 });
    piece.addChild(patch);
    for (const stalk of clump.stalks) {
      const holder = new Container();
      holder.addChild(new Graphics(), new Graphics());
      holder.position.set(stalk.dx, 0);
      piece.addChild(holder);
    }
    piece.position.set(clump.x, clump.y);
    return piece;
  }

  protected draw(): void {
    // Under reduced motion every piece shows grown at once: the picture stands once the last point is reached.
    if (this.standsStill(this.lastPointTime)) return;
    const { points } = this.stroke;
    if (this.pathGate.changed(points.length)) {
      this.path.clear();
      if (points.length > 1) {
        this.path.moveTo(points[0].x, points[0].y);
        for (const p of points.slice(1)) this.path.lineTo(p.x, p.y);
        this.path.stroke({ color: colours.path, width: 3, alpha: 0.22, cap: 'round', join: 'round' });
      }
    }
    const { clumps } = this.model;
    for (let i = 0; i < clumps.length; i++) this.wetness[i] = this.wetnessToward(this.wetness[i], clumps[i].x, clumps[i].y);
    if (this.reducedMotion) {
      let key = `${points.length}`;
      for (const wet of this.wetness) key += `/${Math.round(20 * wet)}`;
      if (!this.stillKey.changed(key)) return;
    }
    for (let i = 0; i < clumps.length; i++) this.drawClump(clumps[i], i);
  }

  private drawClump(clump: ReedClump, i: number): void {
    const piece = this.clumpObjects.all[i];
    const still = this.reducedMotion;
    const age = still ? Infinity : this.age - clump.bornAt;
    piece.visible = age > 0;
    if (!piece.visible) return;
    const wet = this.wetness[i];
    const step = Math.round(20 * wet);
    const redraw = this.drawnWet[i] !== step;
    this.drawnWet[i] = step;
    const patch = piece.children[0];
    patch.scale.set(Math.max(0.001, easeOutCubic(clamp(age / timing.patch))));
    const wind = this.windAt(clump.x, clump.y);
    const world = this.ambient;
    const settle = still ? 0 : 1 + 2.2 * Math.exp(-Math.max(0, age / 1000 - 0.5) / 1.6);
    // The clump's own sway, shared by its stalks; each stalk adds a quicker one of its own.
    const clumpSway = still ? 0 : Math.sin(0.85 * world + this.model.phase + 0.006 * clump.x);
    const lean = 0.4 * wind.x;
    const stand = 1 - 0.2 * wind.y;
    for (let k = 0; k < clump.stalks.length; k++) {
      const stalk = clump.stalks[k];
      const holder = piece.children[k + 1];
      const body = holder.children[0] as Graphics;
      const head = holder.children[1] as Graphics;
      if (redraw) {
        body.clear();
        drawStalk(body, stalk, step / 20);
        head.clear();
        drawHead(head, stalk);
      }
      const grown = clamp((age - stalk.delay) / timing.stalkGrow);
      holder.visible = grown > 0;
      if (grown <= 0) continue;
      head.visible = grown > timing.headFrom;
      const h = stalk.height * easeOutCubic(grown) * (1 + wetTaller * (step / 20));
      const sway = still ? 0 : swayReach * settle * (clumpSway + 0.3 * Math.sin(1.9 * world + stalk.phase));
      leanTo(holder, sway + lean * h, h * stand, stalk.height);
    }
  }
}
