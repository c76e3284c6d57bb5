import { ColorMatrixFilter, Container, Graphics, type Application, type Sprite, type Texture } from 'pixi.js';
import { worldIds } from '../document/materialIds';
import type { PaintingEngine } from '../document/paintingEngine';
import type { WorldNavigation } from '../worlds/worldNavigation';
import { makeGlowSprite } from './brushTip';
import type { BrushEnvironment } from './brushView';
import type { SurfaceParts, WorldScene } from './collaborators';
import { isMoonlit, noSceneTargets, sceneTargetsOf, type SceneTargets } from './sceneTargets';
import { StrokeViews } from './strokeViews';
import { worldPlacement, type WorldPlacement } from './surfaceLayout';

/** Moonlight: every colour channel brightened, blue a little more. */
const moonlight = [1.12, 0, 0, 0, 0.13, 0, 1.12, 0, 0, 0.13, 0, 0, 1.12, 0, 0.17, 0, 0, 0, 1, 0];

/** The surface's own layers inside the stage: the world with its rivers, creations, glow and tip. */
export interface LayerTree {
  readonly world: Container;
  readonly rivers: Container;
  readonly creations: Container;
  readonly tip: Graphics;
  readonly glow: Sprite;
}

/** What the layers read of the surface they lay out. */
export interface LayersSurface {
  readonly engine: PaintingEngine;
  readonly navigation: WorldNavigation;
  readonly parts: SurfaceParts;
  /** A capture twin keeps its picture in a content container and scales its backdrop with the world. */
  readonly twin: boolean;
  readonly zoom: () => number;
  readonly environment: () => BrushEnvironment;
}

/**
 * The layer tree, the world scenes in it and where the world sits on the canvas: made once the
 * renderer starts, laid out again whenever the canvas, the document's size or its world changes.
 */
export class SurfaceLayers {
  private layerTree: LayerTree | null = null;
  private strokeViews: StrokeViews | null = null;
  private gradedNode: Container | null = null;
  private worldPlacementNow: WorldPlacement = { scale: 1, x: 0, y: 0, pan: 0 };
  private targets: SceneTargets = noSceneTargets;
  private glowTexture: Texture | null = null;
  private moonlightFilter: ColorMatrixFilter | null = null;
  private viewsWorld: string | null = null;
  private readonly scenes = new Map<string | null, WorldScene>();

  constructor(private readonly surface: LayersSurface) {}

  get layers(): LayerTree | null {
    return this.layerTree;
  }

  get views(): StrokeViews | null {
    return this.strokeViews;
  }

  /** The node the mood grade and painted effects go on: the stage, or a twin's content container. */
  get graded(): Container | null {
    return this.gradedNode;
  }

  get placement(): WorldPlacement {
    return this.worldPlacementNow;
  }

  /** Scene parts of the active scene that a gesture may erase, and those it may finish (one per node). */
  get sceneTargets(): SceneTargets {
    return this.targets;
  }

  /** Builds the layer tree on the stage and starts keeping views; gives back what undoes it. */
  build(stage: Container): () => void {
    const world = new Container({ label: 'world' });
    const rivers = new Container({ label: 'rivers' });
    const creations = new Container({ label: 'creations' });
    const glow = makeGlowSprite();
    const tip = new Graphics({ label: 'tip' });
    // A twin keeps the picture in one content container, so the watermark stays out of the grade.
    const content = this.surface.twin ? stage.addChild(new Container({ label: 'content' })) : stage;
    content.addChild(world);
    this.gradedNode = content;
    world.addChild(rivers, creations, glow, tip);
    this.layerTree = { world, rivers, creations, tip, glow };
    const views = new StrokeViews(this.surface.parts.registry, { rivers, creations });
    this.strokeViews = views;
    return () => {
      views.clear();
      views.sweep();
      for (const scene of this.scenes.values()) scene.destroy();
      this.scenes.clear();
      this.glowTexture?.destroy(true);
      this.moonlightFilter?.destroy();
    };
  }

  /** Moonlit worlds light their rivers and creations from now on (a renderer draws them). */
  lightMoon(): void {
    this.moonlightFilter = new ColorMatrixFilter();
    this.moonlightFilter.matrix = moonlight as ColorMatrixFilter['matrix'];
  }

  /** The glow's texture, painted when the tip first shows. */
  paintGlow(make: () => Texture): void {
    if (this.glowTexture || !this.layerTree) return;
    this.layerTree.glow.texture = this.glowTexture = make();
  }

  /** Settles once the active scene can draw the document's world. */
  sceneReady(): Promise<void> | undefined {
    const { engine } = this.surface;
    const scene = this.activeScene();
    if (engine.scene) scene?.setScene(engine.scene);
    return scene?.ready?.();
  }

  activeScene(): WorldScene | undefined {
    const { engine } = this.surface;
    return this.sceneOf(engine.scene ? null : engine.world);
  }

  /** A behaviour that rebuilt its shapes has new parts to finish and erase. */
  refreshTargets(scene: WorldScene): void {
    if (scene.partsVersion !== this.targets.version) this.targets = sceneTargetsOf(scene);
  }

  /** Hands a new brush environment to the views and every scene. */
  environment(environment: BrushEnvironment): void {
    this.strokeViews?.environment(environment);
    for (const scene of this.scenes.values()) scene.environment?.(environment);
  }

  /**
   * The scene of a built-in world, or (`null`) of a document's own world, made on first need:
   * its containers join the layer tree in scene order (built-in worlds in id order, then the
   * document's own), backdrops below `world`, sceneries below `rivers`, foregrounds below the glow.
   */
  private sceneOf(id: string | null): WorldScene | undefined {
    const made = this.scenes.get(id);
    const layers = this.layerTree;
    if (made || !layers || (id !== null && !(worldIds as readonly string[]).includes(id))) return made;
    const scene = this.surface.parts.scene(id);
    const order: (string | null)[] = [...worldIds, null];
    const next = order
      .slice(order.indexOf(id) + 1)
      .map((later) => this.scenes.get(later))
      .find((later) => later !== undefined);
    const place = (child: Container, before: Container) => before.parent!.addChildAt(child, before.parent!.getChildIndex(before));
    place(scene.backdrop, next?.backdrop ?? layers.world);
    place(scene.scenery, next?.scenery ?? layers.rivers);
    place(scene.foreground, next?.foreground ?? layers.glow);
    scene.environment?.(this.surface.environment());
    this.scenes.set(id, scene);
    return scene;
  }

  /** Sizes the canvas to the host (a twin's to its output), lets an empty painting follow it, and lays the scenes out. */
  resize(app: Application, host: HTMLElement, output: { readonly width: number; readonly height: number } | null): void {
    const width = output?.width ?? Math.max(1, host.clientWidth || app.screen.width);
    const height = output?.height ?? Math.max(1, host.clientHeight || app.screen.height);
    if (app.screen.width !== width || app.screen.height !== height) app.renderer.resize(width, height);
    const { engine } = this.surface;
    const follows = !output && !engine.sizeLocked && !engine.hasStrokeHistory && engine.strokes.length === 0 && !engine.active;
    if (follows) engine.resize(width, height);
    this.place(app);
    if (engine.scene) this.sceneOf(null)?.setScene(engine.scene);
    else this.scenes.get(null)?.setScene(null);
    // Only the active scene is seen: the others are laid out when their world becomes the active one.
    this.activeScene()?.layout(width, height, engine.width, engine.height);
    this.applyWorld();
    this.targets = sceneTargetsOf(this.activeScene());
    this.place(app);
  }

  private applyWorld(): void {
    const { engine } = this.surface;
    const layers = this.layerTree;
    if (engine.world !== this.viewsWorld) {
      this.strokeViews?.clear();
      this.viewsWorld = engine.world;
    }
    const active = this.activeScene();
    for (const scene of this.scenes.values()) {
      const shown = scene === active;
      scene.backdrop.visible = shown;
      scene.scenery.visible = shown;
      scene.foreground.visible = shown;
    }
    if (!layers || !this.moonlightFilter) return;
    const filters = isMoonlit(engine.world, engine.scene) ? [this.moonlightFilter] : null;
    layers.rivers.filters = filters;
    layers.creations.filters = filters;
  }

  /** Places the world at the zoom and pan, and the scenes' backdrops with it. */
  place(app: Application): void {
    const layers = this.layerTree;
    if (!layers) return;
    const { engine, navigation } = this.surface;
    this.worldPlacementNow = worldPlacement(app.screen, engine, this.surface.zoom(), navigation.panX);
    const { scale, x, y, pan } = this.worldPlacementNow;
    layers.world.scale.set(scale);
    layers.world.position.set(x, y);
    for (const scene of this.scenes.values()) {
      if (this.surface.twin) {
        // A twin scales the backdrop with the world; its sky still fills the canvas.
        scene.backdrop.scale.set(scale);
        scene.backdrop.position.set(x, y);
        if (scene.background) {
          scene.background.position.set(-x / scale, -y / scale);
          scene.background.width = app.screen.width / scale;
          scene.background.height = app.screen.height / scale;
        }
      } else {
        // The backdrop follows the pan; the sky inside it stays put.
        scene.backdrop.x = pan;
        if (scene.background) scene.background.x = -pan;
      }
    }
  }
}
