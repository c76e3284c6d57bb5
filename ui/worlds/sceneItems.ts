import { Container, Graphics, Sprite } from 'pixi.js';
import { clamp, seededRandom } from '../document/brushHelpers';
import type { BandStop, SceneItem } from '../document/types';
import type { BehaviourMaker, LiveInstance, SceneBehaviour } from './sceneTypes';
import { canvasTexture, glowSprite, makeCanvas } from './sceneTextures';
import { drawShapes, shadeHex, spend, type NodeBudget, type ShapeStyle } from './shapeDrawing';
import { onePart } from './eraseTargets';
import { movesByItself } from './liveMotion';

/** Ridges are sampled this many pixels apart; a very wide world takes at most `ridgeSamples` samples. */
const ridgeSpacing = 10;
const ridgeSamples = 4096;
const bandTexture = { width: 2, height: 256 };

/** A ridge's crest height (world pixels) at a world x. */
export type RidgeCurve = (x: number) => number;

/** What building one scene's items shares. */
export interface ItemBuild {
  readonly width: number;
  readonly height: number;
  readonly unit: number;
  readonly originalCurves: boolean;
  /** The scene generator: live phases and starts of groups and lights, in item order. */
  readonly random: () => number;
  /** Ridge curves by `ref`, shared by both item lists. */
  readonly ridges: Map<string, RidgeCurve>;
  readonly live: LiveInstance[];
  readonly behaviours: SceneBehaviour[];
  readonly budget: NodeBudget;
  /** Where a behaviour's `back` and `front` nodes go. */
  readonly backdrop: Container;
  readonly foreground: Container;
  /** Behaviours of the same record at the same size, taken again in construction order. */
  readonly kept?: SceneBehaviour[];
  readonly makeBehaviour: BehaviourMaker;
}

/** The one child an item adds to its container. */
export function buildItem(item: SceneItem, build: ItemBuild): Container {
  switch (item.t) {
    case 'band':
      return band(item, build);
    case 'ridge':
      return ridge(item, build);
    case 'behaviour':
      return behaviour(item, build);
    case 'group':
      return group(item, build);
    case 'light':
      return light(item, build);
    case 'scatter':
      return scatter(item, build);
  }
}

function band(item: Extract<SceneItem, { t: 'band' }>, { width, height, budget }: ItemBuild): Container {
  if (!spend(budget)) return new Container();
  const { canvas, context } = makeCanvas(bandTexture.width, bandTexture.height);
  if (context) {
    const gradient = context.createLinearGradient(0, 0, 0, bandTexture.height);
    for (const stop of item.stops) gradient.addColorStop(stop[0], stopColour(stop));
    context.fillStyle = gradient;
    context.fillRect(0, 0, bandTexture.width, bandTexture.height);
  }
  const sprite = new Sprite({ texture: canvasTexture(canvas), alpha: item.a ?? 1 });
  sprite.position.set(-0.6 * width, item.y0 * height);
  sprite.setSize(2.2 * width, Math.max(1, (item.y1 - item.y0) * height));
  return new Container({ children: [sprite] });
}

function stopColour(stop: BandStop): string {
  if (stop.length < 3) return stop[1];
  const value = parseInt(stop[1].slice(1), 16);
  return `rgba(${(value >> 16) & 0xff},${(value >> 8) & 0xff},${value & 0xff},${stop[2]})`;
}

/** The crest of a ridge: four seeded waves, a rise toward the sides, an optional dip and tilt. */
export function ridgeCurve(item: Extract<SceneItem, { t: 'ridge' }>, width: number, height: number): RidgeCurve {
  const random = seededRandom(item.seed);
  const waves = [0, 1, 2, 3].map((n) => ({
    k: 1.7 + 2.1 * n + random(),
    phase: random() * 2 * Math.PI,
    amplitude: item.amp / (1 + 0.9 * n),
  }));
  const dip = item.dip ?? 0;
  const tilt = item.tilt ?? 0;
  return (x) => {
    const s = (x - width / 2) / (width / 2);
    let sum = 0;
    for (const wave of waves) sum += wave.amplitude * Math.sin(wave.k * s + wave.phase);
    return height * (item.base - sum - item.rise * Math.abs(s) ** 2.2 + dip * Math.exp(-6 * s * s) + tilt * s);
  };
}

function ridge(item: Extract<SceneItem, { t: 'ridge' }>, { width, height, ridges, budget }: ItemBuild): Container {
  const curve = ridgeCurve(item, width, height);
  if (item.ref !== undefined) ridges.set(item.ref, curve);
  if (!spend(budget)) return new Container();
  const from = -0.6 * width;
  const to = 1.6 * width;
  const step = Math.max(ridgeSpacing, (to - from) / ridgeSamples);
  const crest: number[] = [];
  for (let x = from; x < to; x += step) crest.push(x, curve(x));
  crest.push(to, curve(to));
  const g = new Graphics()
    .poly([...crest, to, 2 * height, from, 2 * height], true)
    .fill({ color: shadeHex(item.c, 0), alpha: item.a ?? 1 });
  if (item.crest) g.poly(crest, false).stroke({ width: 1.4, color: shadeHex(item.crest, 0), alpha: 0.55 });
  return new Container({ children: [g] });
}

function behaviour(item: Extract<SceneItem, { t: 'behaviour' }>, build: ItemBuild): Container {
  const made =
    build.kept?.shift() ??
    build.makeBehaviour(item.name, item.options ?? {}, { width: build.width, height: build.height, unit: build.unit });
  if (made.back) build.backdrop.addChild(made.back);
  if (made.front) build.foreground.addChild(made.front);
  build.behaviours.push(made);
  return made.node;
}

/** A live instance for an item that moves, pulses or answers; its phase and start come from `random`. */
function liveOf(
  item: Extract<SceneItem, { t: 'group' | 'light' | 'scatter' }>,
  node: Container,
  lit: Container | null,
  random: () => number,
  build: ItemBuild,
): LiveInstance | null {
  const pulse = item.t === 'light' ? (item.pulse ?? 0) : 0;
  if (!item.life && !item.wake && !pulse) return null;
  const phase = random() * 2 * Math.PI;
  const startX = random() * 2.2 * build.width;
  return {
    node,
    lit,
    x: node.x,
    y: node.y,
    rotation: node.rotation,
    phase,
    life: item.life,
    wake: item.wake,
    pulse,
    base: item.t === 'light' ? item.a : 1,
    startX,
    on: false,
    stir: Number.NaN,
  };
}

/** Shapes, then the lit shapes in one last container whose alpha starts at the wake's base. */
function drawShaped(
  node: Container,
  item: Extract<SceneItem, { t: 'group' | 'scatter' }>,
  style: ShapeStyle,
  budget: NodeBudget,
): Container | null {
  drawShapes(node, item.items, style, budget);
  if (!item.lit?.length) return null;
  const lit = node.addChild(new Container({ alpha: item.wake?.base ?? 1 }));
  drawShapes(lit, item.lit, style, budget);
  return lit;
}

function group(item: Extract<SceneItem, { t: 'group' }>, build: ItemBuild): Container {
  const node = new Container();
  node.position.set(item.x * build.width, item.y * build.height);
  node.scale.set((item.s ?? 1) * build.unit);
  node.rotation = item.r ?? 0;
  const lit = drawShaped(node, item, { tone: 0, originalCurves: build.originalCurves }, build.budget);
  const live = liveOf(item, node, lit, build.random, build);
  if (live) build.live.push(live);
  return node;
}

function light(item: Extract<SceneItem, { t: 'light' }>, build: ItemBuild): Container {
  const glow = spend(build.budget)
    ? glowSprite(item.rgb, 2 * item.rx * build.unit, 2 * item.ry * build.unit, item.a)
    : new Container({ alpha: item.a });
  const node = movesByItself({ life: item.life, pulse: item.pulse ?? 0 }) && glow instanceof Sprite ? heldApart(glow) : glow;
  node.position.set(item.x * build.width, item.y * build.height);
  const live = liveOf(item, node, null, build.random, build);
  if (live) build.live.push(live);
  return node;
}

/**
 * A glow that moves or fades by itself, in a container of its own that stands for it (one part
 * under the glow's path) and takes its alpha: the container is drawn apart from the still
 * scenery, and the glow inside it is drawn as in a batch.
 */
function heldApart(glow: Sprite): Container {
  const holder = onePart(new Container({ alpha: glow.alpha, children: [glow] }));
  glow.alpha = 1;
  return holder;
}

function scatter(item: Extract<SceneItem, { t: 'scatter' }>, build: ItemBuild): Container {
  const { width, height, unit } = build;
  const random = seededRandom((item.seed ^ 0x9e3779b9) >>> 0);
  const node = new Container();
  const curve = item.ridge !== undefined ? build.ridges.get(item.ridge) : undefined;
  const [x0, x1] = item.x;
  const [y0, y1] = item.y;
  const [s0, s1] = item.s;
  const depthRange = item.depth && y1 !== y0;
  for (let n = 0; n < item.n; n++) {
    const fx = x0 + (x1 - x0) * random();
    const fy = y0 + (y1 - y0) * random();
    const f = depthRange ? clamp((fy - y0) / (y1 - y0)) : random();
    const scale = s0 + (s1 - s0) * (item.depth ? f * 0.85 + random() * 0.15 : random());
    const tone = item.tone !== undefined ? (random() - 0.5) * 2 * item.tone : 0;
    const mirrored = item.flip === true && random() < 0.5;
    const copy = node.addChild(new Container());
    const px = fx * width;
    copy.position.set(px, curve ? curve(px) + (item.dy ?? 0) * height : fy * height);
    copy.scale.set(scale * unit * (mirrored ? -1 : 1), scale * unit);
    const lit = drawShaped(copy, item, { tone, originalCurves: build.originalCurves }, build.budget);
    const live = liveOf(item, copy, lit, random, build);
    if (live) build.live.push(live);
  }
  return node;
}
