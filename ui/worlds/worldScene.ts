import { Container, Sprite } from 'pixi.js';
import { seededRandom } from '../document/brushHelpers';
import type { SceneRecord, StrokeRecord } from '../document/types';
import type { BrushEnvironment } from '../surface/brushView';
import { paintBackdrop } from './backdrops';
import { islandWorld } from './builtins/island';
import { fitIslandScene } from './islandFit';
import { moves, movesByItself, stepInstance, type MotionFrame } from './liveMotion';
import { buildItem, type ItemBuild, type RidgeCurve } from './sceneItems';
import type { BehaviourMaker, LiveInstance, SceneBehaviour, SceneTarget } from './sceneTypes';
import { canvasTexture, destroyChildren, destroyTree, makeCanvas } from './sceneTextures';
import { WakeTraces } from './strokeWakes';
import { worldSeeds } from './worldSeeds';

/**
 * Graphics nodes and sprites one layout makes at most. The built-in worlds stay far below it; a
 * custom scene past it (they come in other people's files) keeps only its first parts, so that
 * laying it out never stalls the page.
 */
export const sceneNodeBudget = 10_000;

/**
 * One world drawn from its scene record: the sky behind everything (`backdrop`, in screen space),
 * the scenery below the strokes and the foreground above them, animated every frame. The same
 * record always builds the same tree in the same order, so scene part ids hold between runs.
 */
export class WorldScene {
  readonly backdrop = new Container({ label: 'backdrop' });
  readonly scenery = new Container({ label: 'scenery' });
  readonly foreground = new Container({ label: 'foreground' });
  /** The sky sprite, or null before the first layout. */
  background: Sprite | null = null;
  def: SceneRecord | null;
  /** Targets of the items that carry an id, in construction order. */
  objects: SceneTarget[] = [];
  live: LiveInstance[] = [];
  behaviours: SceneBehaviour[] = [];
  width = 0;
  height = 0;
  unit = 1;
  originalCurves = false;
  /** How many live instances answer strokes after the last update. */
  answered = 0;
  env: BrushEnvironment | null = null;
  /** Changes whenever the parts a gesture can touch may have changed (a layout, a behaviour rebuilding its nodes). */
  partsVersion = 0;
  readonly traces = new WakeTraces();
  /** Live instances that only answer strokes are stepped again only when the strokes near them may have changed. */
  private settled = false;
  /** The sky the background was painted from, and the screen size it was painted for. */
  private skyOf: SceneRecord['sky'] | null = null;
  private skySize = '';
  private lastFrozen = false;
  /** The record and world size of the last layout. */
  private laidRecord: SceneRecord | null = null;
  private laidOut = '';
  private unwatch: (() => void)[] = [];

  /** `makeBehaviour` makes the behaviours its records name. */
  constructor(
    record: SceneRecord | null,
    private readonly makeBehaviour: BehaviourMaker,
  ) {
    this.def = record;
    // Each of the three is drawn as a group of its own, so that the world's pan and zoom and the
    // strokes between them never re-pack the scenery's batches.
    for (const container of [this.backdrop, this.scenery, this.foreground]) container.isRenderGroup = true;
  }

  /** Replaces the record; it takes effect at the next layout. */
  setScene(record: SceneRecord | null): void {
    this.def = record;
  }

  /** The next layout makes every node anew: the sky is painted again and every behaviour starts again. */
  rebuild(): void {
    this.laidRecord = null;
    this.skyOf = null;
  }

  /** Behaviours get it on their next update; live instances read its wind. */
  environment(environment: BrushEnvironment): void {
    this.env = environment;
  }

  /** Throws away the whole tree and builds it again for these sizes. */
  layout(screenWidth: number, screenHeight: number, worldWidth: number, worldHeight: number): void {
    const record = this.def;
    // The same sky at the same screen size paints the same picture: it is kept, not painted again.
    const sky =
      record && this.background && this.skyOf === record.sky && this.skySize === `${screenWidth}x${screenHeight}` ? this.background : null;
    if (sky) this.backdrop.removeChild(sky);
    // Behaviours keep what they grew and remembered when the same record is laid out again at the
    // same world size (every history change lays the scene out): their nodes are taken out first.
    const kept = record && this.laidOut === `${worldWidth}x${worldHeight}` && this.laidRecord === record ? this.behaviours : [];
    for (const made of kept) for (const node of [made.node, made.back, made.front]) node?.parent?.removeChild(node);
    this.clear();
    this.partsVersion += 1;
    if (!record) return;
    // Only a record of the island's seed can be the island's: other worlds leave it unbuilt.
    const fit = fitIslandScene(record, worldWidth, worldHeight, record.seed === worldSeeds.island ? islandWorld() : null);
    this.width = worldWidth;
    this.height = worldHeight;
    this.laidOut = `${worldWidth}x${worldHeight}`;
    this.laidRecord = record;
    this.unit = fit.unit;
    this.originalCurves = fit.originalCurves;
    this.background = this.backdrop.addChild(sky ?? skySprite(record, screenWidth, screenHeight));
    this.skyOf = record.sky;
    this.skySize = `${screenWidth}x${screenHeight}`;
    const build: ItemBuild = {
      width: worldWidth,
      height: worldHeight,
      unit: fit.unit,
      originalCurves: fit.originalCurves,
      random: seededRandom(record.seed),
      ridges: new Map<string, RidgeCurve>(),
      live: this.live,
      behaviours: this.behaviours,
      budget: { left: sceneNodeBudget },
      backdrop: this.backdrop,
      foreground: this.foreground,
      kept: [...kept],
      makeBehaviour: this.makeBehaviour,
    };
    for (const [items, into] of [
      [fit.record.items, this.scenery],
      [fit.record.front ?? [], this.foreground],
    ] as const) {
      for (const item of items) {
        const child = into.addChild(buildItem(item, build));
        if (item.id !== undefined) this.objects.push({ id: item.id, node: child });
      }
    }
    for (const made of this.behaviours) this.unwatch.push(watchParts([made.node, made.back, made.front], () => (this.partsVersion += 1)));
    drawMovingApart(this.live, this.behaviours);
  }

  /** One animation step at world time t (seconds); frozen under reduced motion. */
  update(t: number, frozen: boolean, strokes: readonly StrokeRecord[] = []): void {
    if (!this.def) return;
    const stirred = this.traces.read(strokes);
    for (const made of this.behaviours) made.update(t, frozen, strokes, this.env);
    const frame: MotionFrame = { t, frozen, environment: this.env, unit: this.unit, width: this.width, traces: this.traces, stirred };
    // A frozen scene, and scenery that only answers strokes, change only when the strokes do.
    const everything = !this.settled || stirred || frozen !== this.lastFrozen;
    let answered = 0;
    for (const instance of this.live) {
      if (everything || (!frozen && moves(instance))) stepInstance(instance, frame);
      if (instance.on) answered += 1;
    }
    this.settled = true;
    this.lastFrozen = frozen;
    this.answered = answered;
  }

  /** The items' targets, then each behaviour's, in behaviour order. */
  targets(): SceneTarget[] {
    return [...this.objects, ...this.behaviours.flatMap((made) => made.targets?.() ?? [])];
  }

  /** Live instances answering plus every behaviour's answers; the surface chimes when it grows. */
  answers(): number {
    return this.behaviours.reduce((sum, made) => sum + (made.answers?.() ?? 0), this.answered);
  }

  /** Frees every node and the textures they own. */
  destroy(): void {
    this.clear();
    this.laidRecord = null;
    this.def = null;
    for (const container of [this.backdrop, this.scenery, this.foreground]) destroyTree(container);
  }

  private clear(): void {
    for (const stop of this.unwatch) stop();
    this.unwatch = [];
    for (const container of [this.backdrop, this.scenery, this.foreground]) destroyChildren(container);
    this.objects = [];
    this.live = [];
    this.behaviours = [];
    this.background = null;
    this.answered = 0;
    this.settled = false;
    this.traces.read([]);
  }
}

/**
 * Every part that moves by itself, and every behaviour (they redraw their shapes), is a render
 * group of its own: its motion is a transform and an alpha the renderer applies to it, and the
 * scenery that stands still is packed and uploaded once a layout, not again with every step of
 * what moves beside it. The node tree, and so every part's id, stays as it was built.
 */
function drawMovingApart(live: readonly LiveInstance[], behaviours: readonly SceneBehaviour[]): void {
  // A sprite that roots a render group of its own is not drawn as it is in a batch (its glow
  // changes): a moving light is held in a container of its own, which roots its group instead.
  for (const instance of live) if (movesByItself(instance) && !(instance.node instanceof Sprite)) instance.node.isRenderGroup = true;
  for (const made of behaviours) for (const node of [made.node, made.back, made.front]) if (node) node.isRenderGroup = true;
}

/** The sky painted at half the screen's resolution, stretched over the whole screen. */
function skySprite(record: SceneRecord, screenWidth: number, screenHeight: number): Sprite {
  const width = Math.max(2, Math.ceil(screenWidth / 2));
  const height = Math.max(2, Math.ceil(screenHeight / 2));
  const { canvas, context } = makeCanvas(width, height);
  if (context) paintBackdrop(context, { ...record.sky, glows: record.sky.glows ?? [] }, width, height);
  const sky = new Sprite({ texture: canvasTexture(canvas), label: 'sky' });
  sky.setSize(Math.max(1, screenWidth), Math.max(1, screenHeight));
  return sky;
}

/**
 * Calls `changed` whenever a node is added under or removed from any of the roots (behaviours
 * that rebuild their shapes), until the returned function is called.
 */
function watchParts(roots: readonly (Container | undefined)[], changed: () => void): () => void {
  const watched = new Set<Container>();
  const onAdded = (child: Container) => {
    watch(child);
    changed();
  };
  const onRemoved = () => changed();
  const watch = (node: Container) => {
    if (watched.has(node)) return;
    watched.add(node);
    node.on('childAdded', onAdded);
    node.on('childRemoved', onRemoved);
    for (const child of node.children) watch(child);
  };
  for (const root of roots) if (root) watch(root);
  return () => {
    for (const node of watched) {
      node.off('childAdded', onAdded);
      node.off('childRemoved', onRemoved);
    }
    watched.clear();
  };
}
