import { Container, GraphicsContext, Sprite, type Texture } from 'pixi.js';
import { clamp, easeOutCubic, easeOutQuad, resampleStroke, seededRandom, strokeLength } from '../../document/brushHelpers';
import type { StrokeRecord } from '../../document/types';
import type { BrushEnvironment } from '../../surface/brushView';
import { sharedTexture, whiteGlowCanvas } from '../../worlds/sceneTextures';
import { layDrawing, stillLook } from '../kit/drawnPieces';
import { LineMesh } from '../kit/lineMesh';
import { ageClock, LivingView } from '../kit/livingView';
import type { MotionLook } from '../kit/motionProgram';
import { cycle } from '../kit/timing';

const tapBelow = 12;
const mostSamples = 150;
const spacing = { base: 8, speed: 12, distance: 0.004 };
const driftModel = { shared: 30, share: 0.5, shareRandom: 0.6, own: 8 };
const veilModel = {
  decks: 3,
  sizeBase: 20,
  sizeDensity: 30,
  sizeRandom: 14,
  highDeckSize: 0.7,
  lift: 3,
  ratioBase: 0.36,
  ratioRandom: 0.2,
  alphaBase: 0.3,
  alphaDensity: 0.3,
  deckAlphas: [0.9, 1, 0.5],
  riseBase: 12,
  riseDensity: 12,
  riseRandom: 14,
  swayBase: 3,
  swayRandom: 6,
  cycleBase: 6500,
  cycleRandom: 4500,
  delay: 40,
};
const dropletModel = {
  spreadBase: 24,
  spreadDensity: 24,
  liftBase: 6,
  liftDensity: 14,
  radiusBase: 0.6,
  radiusRandom: 0.8,
  riseBase: 8,
  riseRandom: 12,
  cycleBase: 3500,
  cycleRandom: 3000,
  delay: 120,
};
const swirlModel = {
  liftBase: 6,
  liftRandom: 10,
  radiusBase: 7,
  radiusDensity: 7,
  radiusRandom: 5,
  turnsBase: 1.1,
  turnsRandom: 0.7,
  cycleBase: 9000,
  cycleRandom: 5000,
  delay: 200,
  every: 17,
  at: 3,
};
const tapModel = { density: 0.4, pressure: 0.35, veils: 6, risingEvery: 3, spreadX: 34, spreadY: 6, droplets: 6 };
const lineModel = {
  densityBase: 0.12,
  densitySlow: 0.55,
  densityPressure: 0.4,
  lowSpread: 6,
  risingSpread: 10,
  risingLift: 2,
  risingDensity: 0.9,
  dropletDensity: 0.3,
};
const veilLook = {
  texture: 128,
  stops: [
    [0, 0.9],
    [0.35, 0.5],
    [0.7, 0.14],
    [1, 0],
  ] as const,
  tints: [0xa3c4db, 0xc9dfee, 0xeaf5fa],
  growTime: 900,
  swayRate: 0.4,
  breath: 0.05,
  breathRate: 0.3,
  riseFade: 1.3,
  riseSizeBase: 0.75,
  riseSize: 0.6,
  windX: 45,
  windY: 30,
  damp: 0.35,
  most: 0.9,
};
const dampnessModel = { every: 6, gain: 1.2, ease: 0.04 };
const curlLook = {
  growTime: 900,
  still: 0.5,
  lift: 12,
  points: 23,
  turnRate: 0.25,
  inner: 0.2,
  sizeBase: 0.7,
  sizeCycle: 0.5,
  squash: 0.55,
  lines: [
    { color: 0xe9f4fa, width: 3.2, alpha: 0.1 },
    { color: 0xffffff, width: 1, alpha: 0.4 },
  ],
};
const beadLook = {
  growTime: 500,
  stillBase: 0.4,
  stillPhase: 0.3,
  sway: 1.5,
  halo: 2.2,
  haloColour: 0xeef7fb,
  haloAlpha: 0.12,
  dotColour: 0xffffff,
  dotAlpha: 0.6,
};

export interface MistVeil {
  readonly x: number;
  readonly y: number;
  readonly deck: number;
  readonly size: number;
  readonly ratio: number;
  readonly alpha: number;
  /** How far a rising veil rises over its cycle; 0 for a low veil. */
  readonly rise: number;
  readonly drift: number;
  readonly sway: number;
  readonly cycle: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface MistDroplet {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly rise: number;
  readonly cycle: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface MistSwirl {
  readonly x: number;
  readonly y: number;
  readonly radius: number;
  readonly turns: number;
  readonly direction: number;
  readonly cycle: number;
  readonly phase: number;
  readonly bornAt: number;
}

export interface MistModel {
  readonly phase: number;
  readonly veils: readonly MistVeil[];
  readonly droplets: readonly MistDroplet[];
  readonly swirls: readonly MistSwirl[];
}

const emptyMist: MistModel = { phase: 0, veils: [], droplets: [], swirls: [] };

/** Layered veils of mist along the stroke, with droplets and swirls; the random values in the order they are listed. */
export function mistModelOf(stroke: StrokeRecord): MistModel {
  const first = stroke.points[0];
  if (!first) return emptyMist;
  const r = seededRandom(stroke.seed);
  const phase = 2 * Math.PI * r();
  const sharedDrift = driftModel.shared * (r() - 0.5);
  const veils: MistVeil[] = [];
  const droplets: MistDroplet[] = [];
  const swirls: MistSwirl[] = [];
  const veil = (x: number, y: number, a: number, time: number, rising: boolean) => {
    const v = veilModel;
    const deck = Math.min(v.decks - 1, Math.floor(v.decks * r()));
    const size = (v.sizeBase + v.sizeDensity * a + v.sizeRandom * r()) * (deck === 2 ? v.highDeckSize : 1);
    const lifted = y - v.lift * r();
    const ratio = v.ratioBase + v.ratioRandom * r();
    const alpha = (v.alphaBase + v.alphaDensity * a) * v.deckAlphas[deck];
    const rise = rising ? v.riseBase + v.riseDensity * a + v.riseRandom * r() : 0;
    const drift = sharedDrift * (driftModel.share + driftModel.shareRandom * r()) + driftModel.own * (r() - 0.5);
    veils.push({
      x,
      y: lifted,
      deck,
      size,
      ratio,
      alpha,
      rise,
      drift,
      sway: v.swayBase + v.swayRandom * r(),
      cycle: v.cycleBase + v.cycleRandom * r(),
      phase: r(),
      bornAt: time + v.delay,
    });
  };
  const droplet = (x: number, y: number, a: number, time: number) => {
    const d = dropletModel;
    droplets.push({
      x: x + (r() - 0.5) * (d.spreadBase + d.spreadDensity * a),
      y: y - r() * (d.liftBase + d.liftDensity * a),
      radius: d.radiusBase + d.radiusRandom * r(),
      rise: d.riseBase + d.riseRandom * r(),
      cycle: d.cycleBase + d.cycleRandom * r(),
      phase: r(),
      bornAt: time + d.delay,
    });
  };
  const swirl = (x: number, y: number, a: number, time: number) => {
    const s = swirlModel;
    swirls.push({
      x,
      y: y - s.liftBase - s.liftRandom * r(),
      radius: s.radiusBase + s.radiusDensity * a + s.radiusRandom * r(),
      turns: s.turnsBase + s.turnsRandom * r(),
      direction: r() < 0.5 ? -1 : 1,
      cycle: s.cycleBase + s.cycleRandom * r(),
      phase: r(),
      bornAt: time + s.delay,
    });
  };
  if (strokeLength(stroke) - first.distance < tapBelow) {
    const t = tapModel;
    const a = clamp(t.density + t.pressure * first.pressure);
    for (let k = 0; k < t.veils; k++) {
      const x = first.x + t.spreadX * (r() - 0.5);
      const y = first.y + t.spreadY * (r() - 0.5);
      veil(x, y, a, first.time, k % t.risingEvery === t.risingEvery - 1);
    }
    for (let k = 0; k < t.droplets; k++) droplet(first.x, first.y, a, first.time);
    swirl(first.x, first.y, a, first.time);
    return { phase, veils, droplets, swirls };
  }
  const samples = resampleStroke(stroke, (s) => spacing.base + spacing.speed * s.speed + spacing.distance * s.distance).slice(
    0,
    mostSamples,
  );
  const l = lineModel;
  samples.forEach((s, i) => {
    const a = clamp(l.densityBase + l.densitySlow * (1 - s.speed) + l.densityPressure * s.pressure);
    veil(s.x + l.lowSpread * (r() - 0.5), s.y, a, s.time, false);
    if (i % 2 === 0) veil(s.x + l.risingSpread * (r() - 0.5), s.y - l.risingLift, l.risingDensity * a, s.time, true);
    else if (a > l.dropletDensity) droplet(s.x, s.y, a, s.time);
    if (i % swirlModel.every === swirlModel.at) swirl(s.x, s.y, a, s.time);
  });
  return { phase, veils, droplets, swirls };
}

/** The one soft white veil texture all mist strokes tint; destroying a stroke's sprites leaves it alone. */
const veilTexture = (): Texture => sharedTexture('mist-veil', () => whiteGlowCanvas(veilLook.texture, veilLook.stops));

function drawBead(g: GraphicsContext, x: number, y: number, droplet: MistDroplet): void {
  const l = beadLook;
  g.circle(x, y, l.halo * droplet.radius)
    .fill({ color: l.haloColour, alpha: l.haloAlpha })
    .circle(x, y, droplet.radius)
    .fill({ color: l.dotColour, alpha: l.dotAlpha });
}

/** A bead rising `rise` over its cycle, fading in and out as a flow, swaying by sin(2π (a + phase)). */
function beadRise(droplet: MistDroplet): MotionLook {
  const turn = 2 * Math.PI;
  const rate = (1000 * turn) / droplet.cycle;
  return {
    motion: 'flow',
    rate,
    phase: turn * droplet.phase,
    bornAt: droplet.bornAt / 1000,
    move: [0, -droplet.rise],
    bob: [rate, 2 * turn * droplet.phase, beadLook.sway, 0],
  };
}

/** Layered veils of mist drifting, rising and swirling, with droplets; fuller over wet ground. */
export class MistView extends LivingView {
  private readonly decks = Array.from({ length: veilModel.decks }, () => new Container());
  /** Each swirl's lines, in order, as lines of moving vertices. */
  private readonly curlLines = new Container();
  private readonly curlPath = new Float64Array(2 * curlLook.points);
  /** Age by which every veil and swirl has grown. */
  private grownAt = 0;
  /** Droplets rising and swaying on the kit's program, laid while they are born and grow. */
  private readonly beads = this.motionMesh();
  private readonly drawing = new GraphicsContext();
  /** Age by which every droplet has grown. */
  private beadsGrownAt = 0;
  /** Whether the beads stand laid whole, for this motion setting. */
  private beadsLaid = false;
  private model: MistModel = emptyMist;
  private veilSprites: Sprite[] = [];
  /** The dampness measured under the veils, and the dampness shown, which eases toward it. */
  private dampness = 0;
  private shownDampness = 0;

  constructor(stroke: StrokeRecord) {
    super(stroke, ageClock);
    this.container.addChild(...this.decks, this.curlLines, this.beads);
  }

  environment(environment: BrushEnvironment): void {
    this.receive(environment);
    this.measureDampness();
  }

  protected rebuild(): void {
    this.model = mistModelOf(this.stroke);
    for (const sprite of this.veilSprites) sprite.destroy();
    const texture = veilTexture();
    this.veilSprites = this.model.veils.map((veil) => {
      const sprite = new Sprite({ texture, anchor: 0.5, tint: veilLook.tints[veil.deck] });
      this.decks[veil.deck].addChild(sprite);
      return sprite;
    });
    this.beadsGrownAt = Math.max(0, ...this.model.droplets.map((d) => d.bornAt + beadLook.growTime));
    this.beadsLaid = false;
    for (const line of this.curlLines.removeChildren()) line.destroy();
    for (let i = 0; i < this.model.swirls.length; i++) {
      for (const line of curlLook.lines) {
        this.curlLines.addChild(new LineMesh(1, curlLook.points, { width: line.width, colour: line.color, ends: 'square' }));
      }
    }
    this.grownAt = Math.max(
      0,
      ...this.model.veils.map((v) => v.bornAt + veilLook.growTime),
      ...this.model.swirls.map((s) => s.bornAt + curlLook.growTime),
    );
    this.measureDampness();
  }

  private measureDampness(): void {
    const veils = this.model.veils.filter((_, i) => i % dampnessModel.every === 0);
    const mean = veils.length === 0 ? 0 : veils.reduce((sum, v) => sum + this.moistureAt(v.x, v.y), 0) / veils.length;
    this.dampness = clamp(dampnessModel.gain * mean);
  }

  protected draw(): void {
    if (this.standsStill(this.grownAt)) return;
    this.shownDampness = this.reducedMotion
      ? this.dampness
      : this.shownDampness + (this.dampness - this.shownDampness) * dampnessModel.ease;
    this.placeVeils();
    this.drawCurls();
    this.placeBeads();
  }

  private placeVeils(): void {
    const { age, ambient: t, reducedMotion } = this;
    const l = veilLook;
    const veils = this.model.veils;
    for (let i = 0; i < veils.length; i++) {
      const veil = veils[i];
      const sprite = this.veilSprites[i];
      const g = easeOutCubic(clamp((age - veil.bornAt) / l.growTime));
      sprite.visible = g > 0;
      if (g <= 0) continue;
      let x = veil.x + Math.sin(l.swayRate * t + 2 * Math.PI * veil.phase) * veil.sway;
      let y = veil.y;
      let factor = reducedMotion ? 1 : 1 + l.breath * Math.sin(l.breathRate * t + 9 * veil.phase);
      let cycleAlpha = 1;
      if (veil.rise > 0) {
        const e = reducedMotion ? 0.3 + 0.4 * veil.phase : cycle((age - veil.bornAt) / veil.cycle + veil.phase, 1);
        cycleAlpha = Math.sin(Math.PI * e) ** l.riseFade;
        x += veil.drift * easeOutQuad(e);
        y -= veil.rise * easeOutQuad(e);
        factor = l.riseSizeBase + l.riseSize * e;
      }
      const wind = this.windAt(veil.x, veil.y);
      const width = 2 * veil.size * factor * (0.6 + 0.4 * g);
      sprite.position.set(x + l.windX * wind.x, y + l.windY * wind.y);
      sprite.scale.set(width / l.texture, (width * veil.ratio) / l.texture);
      sprite.alpha = clamp(veil.alpha * g * cycleAlpha * (1 + l.damp * this.shownDampness), 0, l.most);
    }
  }

  /** Swirls: squashed spirals that rise a little and turn over their cycle; their lines' vertices move. */
  private drawCurls(): void {
    const { age, ambient: t } = this;
    const l = curlLook;
    const path = this.curlPath;
    const swirls = this.model.swirls;
    for (let i = 0; i < swirls.length; i++) {
      const swirl = swirls[i];
      const o = this.reducedMotion ? l.still : cycle((age - swirl.bornAt) / swirl.cycle + swirl.phase, 1);
      const strength = Math.sin(Math.PI * o) * clamp((age - swirl.bornAt) / l.growTime);
      const shown = strength > 0;
      for (let j = 0; j < l.lines.length; j++) this.curlLines.children[i * l.lines.length + j].visible = shown;
      if (!shown) continue;
      const cy = swirl.y - l.lift * o;
      const size = swirl.radius * (l.sizeBase + l.sizeCycle * o);
      const start = 2 * Math.PI * swirl.phase + swirl.direction * l.turnRate * t;
      for (let k = 0; k < l.points; k++) {
        const f = k / (l.points - 1);
        const a = start + swirl.direction * swirl.turns * 2 * Math.PI * f;
        const radius = size * (l.inner + (1 - l.inner) * f);
        path[2 * k] = swirl.x + radius * Math.cos(a);
        path[2 * k + 1] = cy + l.squash * radius * Math.sin(a);
      }
      for (let j = 0; j < l.lines.length; j++) {
        const mesh = this.curlLines.children[i * l.lines.length + j] as LineMesh;
        mesh.lay(0, path);
        mesh.alpha = l.lines[j].alpha * strength;
      }
    }
  }

  private placeBeads(): void {
    if (this.motionChanged) this.beadsLaid = false;
    if (this.beadsLaid) return;
    const { age } = this;
    const l = beadLook;
    const mesh = this.beads;
    const g = this.drawing;
    mesh.begin();
    for (const droplet of this.model.droplets) {
      const grown = clamp((age - droplet.bornAt) / l.growTime);
      if (grown <= 0) continue;
      if (!this.reducedMotion) {
        drawBead(g.clear(), droplet.x, droplet.y, droplet);
        layDrawing(mesh, g, beadRise(droplet), 0xffffff, grown);
        continue;
      }
      // Standing still, a bead stays where its phase holds it.
      const a = l.stillBase + l.stillPhase * droplet.phase;
      drawBead(g.clear(), droplet.x + l.sway * Math.sin(2 * Math.PI * (a + droplet.phase)), droplet.y - droplet.rise * a, droplet);
      layDrawing(mesh, g, stillLook, 0xffffff, Math.sin(Math.PI * a) * grown);
    }
    mesh.end();
    this.beadsLaid = age >= this.beadsGrownAt;
  }

  protected override release(): void {
    this.drawing.destroy();
  }
}
