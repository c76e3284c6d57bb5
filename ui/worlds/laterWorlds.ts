import type { Container } from 'pixi.js';
import type { SceneRecord, StrokeRecord } from '../document/types';
import type { BrushEnvironment } from '../surface/brushView';
import type { WorldScene as SurfaceScene } from '../surface/collaborators';
import { islandWorld } from './builtins/island';
import type { BehaviourMaker, SceneTarget } from './sceneTypes';
import { WorldScene } from './worldScene';

type WorldCode = typeof import('./worldCode');

/**
 * The page's world scenes, whose code beyond the island (every other world's record and every
 * scene behaviour) loads after the first frame. `scene` makes a surface's scene at once: the
 * island, and a document's own scene without behaviours, draw at once; any other stays empty
 * until the code is in, then lays itself out as it was last laid out. A scene's `ready` asks for
 * the code at once when it waits for it. A failed load is reported and may be retried.
 */
export class LaterWorlds {
  private code: WorldCode | null = null;
  private loading: Promise<void> | null = null;
  private readonly scenes = new Set<LaterScene>();

  constructor(private readonly loadCode: () => Promise<WorldCode> = () => import('./worldCode')) {}

  readonly scene = (world: string | null): SurfaceScene => {
    const scene: LaterScene = new LaterScene(world, this, () => this.scenes.delete(scene));
    this.scenes.add(scene);
    return scene;
  };

  /** The code, once it is in. */
  get loaded(): WorldCode | null {
    return this.code;
  }

  /** Loads the code once; settles when it is in or has failed. */
  load(): Promise<void> {
    this.loading ??= this.loadCode().then(
      (code) => {
        this.code = code;
        for (const scene of this.scenes) scene.arrive();
      },
      (error: unknown) => {
        this.loading = null;
        console.error('Ovla could not load the scenery of its worlds:', error);
      },
    );
    return this.loading;
  }
}

/** A surface's scene of one world (`null`: a document's own), drawn by a `WorldScene` once its code is in. */
class LaterScene implements SurfaceScene {
  private readonly scene: WorldScene;
  /** A document's own record, as last given. */
  private own: SceneRecord | null = null;
  private laid: [screenWidth: number, screenHeight: number, worldWidth: number, worldHeight: number] | null = null;
  private updated: [worldSeconds: number, reducedMotion: boolean, strokes: readonly StrokeRecord[]] | null = null;

  constructor(
    private readonly world: string | null,
    private readonly worlds: LaterWorlds,
    private readonly forget: () => void,
  ) {
    const makeBehaviour: BehaviourMaker = (name, options, size) => {
      if (!worlds.loaded) throw new Error(`The scene behaviour ${name} is not loaded yet`);
      return worlds.loaded.createBehaviour(name, options, size);
    };
    this.scene = new WorldScene(this.drawable(), makeBehaviour);
  }

  get backdrop(): Container {
    return this.scene.backdrop;
  }

  get scenery(): Container {
    return this.scene.scenery;
  }

  get foreground(): Container {
    return this.scene.foreground;
  }

  get background(): Container | null {
    return this.scene.background;
  }

  get partsVersion(): number {
    return this.scene.partsVersion;
  }

  ready(): Promise<void> {
    return this.waits() ? this.worlds.load() : Promise.resolve();
  }

  setScene(record: SceneRecord | null): void {
    this.own = record;
    this.scene.setScene(this.drawable());
  }

  layout(screenWidth: number, screenHeight: number, worldWidth: number, worldHeight: number): void {
    this.laid = [screenWidth, screenHeight, worldWidth, worldHeight];
    this.scene.layout(screenWidth, screenHeight, worldWidth, worldHeight);
  }

  rebuild(): void {
    this.scene.rebuild();
  }

  environment(environment: BrushEnvironment): void {
    this.scene.environment(environment);
  }

  update(worldSeconds: number, reducedMotion: boolean, strokes: readonly StrokeRecord[]): void {
    this.updated = [worldSeconds, reducedMotion, strokes];
    this.scene.update(worldSeconds, reducedMotion, strokes);
  }

  targets(): readonly SceneTarget[] {
    return this.scene.targets();
  }

  answers(): number {
    return this.scene.answers();
  }

  destroy(): void {
    this.forget();
    this.scene.destroy();
  }

  /** The code came: a scene that waited for it is laid out and moved as it last was. */
  arrive(): void {
    const record = this.drawable();
    if (record === this.scene.def) return;
    this.scene.setScene(record);
    if (this.laid) this.scene.layout(...this.laid);
    if (this.updated) this.scene.update(...this.updated);
  }

  /** The record to draw when it can be drawn now, else null. */
  private drawable(): SceneRecord | null {
    return this.waits() ? null : this.record();
  }

  private record(): SceneRecord | null {
    if (this.world === null) return this.own;
    if (this.world === 'island') return islandWorld();
    return this.worlds.loaded?.builtInWorlds[this.world] ?? null;
  }

  /** Whether what it should draw needs code that is not in yet. */
  private waits(): boolean {
    if (this.worlds.loaded) return false;
    if (this.world === null) return this.own !== null && hasBehaviours(this.own);
    return this.world !== 'island';
  }
}

const hasBehaviours = (record: SceneRecord) => [...record.items, ...(record.front ?? [])].some((item) => item.t === 'behaviour');
