import type { Container, Filter } from 'pixi.js';
import type { PaintingEngine } from '../document/paintingEngine';
import type { PaintTouch, SceneRecord, SceneryMap, StrokeRecord, StrokeStart, SurfacesMap } from '../document/types';
import type { BrushRegistry } from './brushRegistry';
import type { BrushEnvironment } from './brushView';
import type { CheckpointDraft, RecoveryCheckpoint } from './surfaceTypes';
import type { SceneTarget } from '../worlds/sceneTypes';

/**
 * The parts of the painting that other subsystems bring: the brushes' views, sound, letters,
 * scenery, finishes and moods, autosave and painting together. Until each arrives the surface
 * runs with the quiet versions of `quietParts`, which do nothing and answer as an empty, solitary world would.
 */

/** The sound engine: plays sound strokes, creation, letter, answer, finish, arrival and saved sounds. */
export interface SoundEngine {
  /** On every press on the canvas: sound may only start inside a user gesture. */
  unlock(): void;
  painting(world: string, strokes: readonly StrokeRecord[], active: StrokeRecord | null, now: number): void;
  creation(world: string, material: string, pathLength: number, seed: number): void;
  shimmer(world: string): void;
  answer(world: string, growth: number): void;
  formed(world: string, material: string, confidence: number, seed: number): void;
  arrive(world: string): void;
  saved(world: string): void;
  /** Holds (true) the world, sound strokes keeping their places, or lets it go on (false). */
  holdWorld(held: boolean): void;
  pause(): void;
  resume(): void;
  setEnabled(on: boolean): void;
  setVolume(volume: number, wake: boolean): void;
  destroy(): void;
}

/** The letter pen: the strokes of one handwritten letter share its seed. */
export interface InscriptionPen {
  /** The seed of a text-brush stroke pressed at (x, y) at page-clock `now`; `strokes`: committed and held. */
  /** Undefined leaves the seed to the document. */
  seed(material: string, x: number, y: number, now: number, strokes: readonly StrokeRecord[]): number | undefined;
  /** A text-brush stroke ended at page-clock `now`. */
  end(now: number): void;
  /** The brush changed: the next stroke starts a new letter. */
  reset(): void;
}

/** What the letter reader keeps for a stroke of a recognised letter. */
export interface LetterReading {
  readonly confidence: number;
  /** Page-clock milliseconds at which the letter settles. */
  readonly settles: number;
  /** The stroke's place in its letter, from 0. */
  readonly index: number;
}

/** The letter reader: recognises letters as their strokes settle. */
export interface Inscriptions {
  /** Letter prediction on or off. */
  setEnabled(on: boolean): void;
  /** Every frame: the shown strokes and those of them still live. */
  sync(strokes: readonly StrokeRecord[], live: readonly StrokeRecord[]): void;
  readingOf(stroke: StrokeRecord): LetterReading | undefined;
  /** A text brush was chosen: make ready ahead what reading letters needs. */
  prepare?(): void;
}

export type { SceneTarget };

/** The scenery of one world: its sky behind everything, its ground below the strokes and its foreground above them. */
export interface WorldScene {
  readonly backdrop: Container;
  readonly scenery: Container;
  readonly foreground: Container;
  /** The sky sprite inside `backdrop`, or null before the first layout. */
  readonly background: Container | null;
  /** Changes whenever the parts a gesture may touch could have changed. */
  readonly partsVersion: number;
  setScene(scene: SceneRecord | null): void;
  layout(screenWidth: number, screenHeight: number, worldWidth: number, worldHeight: number): void;
  environment(environment: BrushEnvironment): void;
  update(worldSeconds: number, reducedMotion: boolean, strokes: readonly StrokeRecord[]): void;
  /** The parts its items and behaviours name. */
  targets(): readonly SceneTarget[];
  /** How many of its parts answer the painting now. */
  answers(): number;
  /** Settles once it can draw the scene it was last given, code it waits for included; at once without it. */
  ready?(): Promise<void>;
  /** The next layout makes every node anew and keeps nothing of the last one (the sky, the behaviours). */
  rebuild(): void;
  destroy(): void;
}

/** What the finishes see each frame: the shown strokes with their views' nodes, the scene's targets and the gesture. */
export interface FinishFrame {
  readonly strokes: readonly StrokeRecord[];
  /** The node a stroke's finish goes on: its view's `finishTarget`, else its container. */
  nodeOf(stroke: StrokeRecord): Container | undefined;
  readonly sceneTargets: readonly SceneTarget[];
  /** The document's scene-part finishes: legacy single finishes and surfaces by part id. */
  readonly scenery: SceneryMap;
  readonly surfaces: SurfacesMap;
  /** The gesture in progress: its finish (`erase` while erasing) and touches per stroke id and part id. */
  readonly gesture: {
    readonly finish: string;
    readonly strokes: ReadonlyMap<number, { readonly points: readonly PaintTouch[] }>;
    readonly scene: ReadonlyMap<string, { readonly points: readonly PaintTouch[] }>;
  } | null;
  /** World seconds, or 3 under reduced motion. */
  readonly worldSeconds: number;
}

/** What the stage's filters see each frame. */
export interface StageFrame {
  readonly mood: string | null;
  /** The shown strokes that are not wholly erased. */
  readonly strokes: readonly StrokeRecord[];
  /** The document's size. */
  readonly width: number;
  readonly height: number;
  /** World seconds, or 3 under reduced motion. */
  readonly worldSeconds: number;
  /** The container of the document's world: its transform maps document coordinates to the stage. */
  readonly world: Container;
}

/** Finish filters per node, the mood grade and painted effects. */
export interface PictureEffects {
  syncFinishes(frame: FinishFrame): void;
  /** The stage's filters: the painted effects of the shown strokes, then the mood's grade. */
  stageFilters(frame: StageFrame): readonly Filter[];
  /** A fresh set for a capture twin's own nodes; without it a twin shows no finishes, grade or effects. */
  forTwin?(): PictureEffects;
  destroy(): void;
}

/** Autosave: recovery checkpoints of the painting. */
export interface Autosave {
  /** The checkpoint left by an earlier session, waiting for the user. */
  readonly pending: RecoveryCheckpoint | null;
  /** Once the canvas has started; the pending checkpoint follows through the status callback. */
  start(): void;
  stop(): void;
  changed(): void;
  flush(): void;
  /** Ends the recovery session once the painting is safely saved. */
  retire(): Promise<boolean>;
  /** Ends the pending checkpoint's session once it was recovered or discarded. */
  resolve(): Promise<boolean>;
  acknowledgeClose(): void;
}

/** A stroke or scene part with the touches of a finish or erase gesture. */
export interface TouchedTarget<K> {
  readonly id: K;
  readonly points: readonly PaintTouch[];
}

/** The painting-together client: all painting goes through it, also when painting alone. */
export interface Together {
  /** False while joining or starting a session. */
  readonly ready: boolean;
  readonly alone: boolean;
  tick(now: number): void;
  begin(start: StrokeStart): StrokeRecord | null;
  append(x: number, y: number, pressure: number, now: number): void;
  end(): void;
  undo(): void;
  redo(): void;
  clear(): void;
  setMood(mood: string): boolean;
  erase(strokes: readonly TouchedTarget<number>[], parts: readonly TouchedTarget<string>[]): boolean;
  paintFinish(finish: string, strokes: readonly TouchedTarget<number>[], parts: readonly TouchedTarget<string>[]): boolean;
  /** Notices: the document's history changed; a stroke or finish was painted. */
  subscribe(onChange: () => void, onPainted: () => void): () => void;
  destroy(): void;
}

/** The link a session sends through; alone, nothing is sent. */
export interface TogetherLink {
  send(message: unknown): boolean;
}

/** Tells whether a disc or a point on screen hits a node's picture. */
export interface NodeHits {
  /** True when the disc meets a part of the node that `covered` (local normalised u, v) does not exclude. */
  disc(node: Container, x: number, y: number, r: number, covered: (u: number, v: number) => boolean): boolean;
  point(node: Container, x: number, y: number): boolean;
}

/** The collaborators a surface is made with; each defaults to its version in `defaultSurfaceParts`. */
export interface SurfaceParts {
  readonly registry: BrushRegistry;
  readonly sound: SoundEngine;
  /** Makes the letter pen and the letter reader. */
  readonly letters: () => { readonly pen: InscriptionPen; readonly reader: Inscriptions };
  readonly effects: PictureEffects;
  /** Makes autosave over the draft it should write and a callback for its write status. */
  readonly autosave: (draft: () => CheckpointDraft | Promise<CheckpointDraft>, failed: (failed: boolean) => void) => Autosave;
  readonly together: (engine: PaintingEngine, link: TogetherLink) => Together;
  /** Makes the scene of a built-in world, or (`null`) the scene of a document's own world. */
  readonly scene: (world: string | null) => WorldScene;
  readonly hits: NodeHits;
  /** The page's monotonic clock in milliseconds. */
  readonly now: () => number;
  readonly storage: () => Storage | undefined;
}
