import { ColorMatrixFilter, Container, Graphics, RenderTexture, Sprite, Texture, type Application, type Filter } from 'pixi.js';
import { isBrushOpacity, isBrushSize } from '../document/brushHelpers';
import { finishStyleOf } from '../finishes/finishTables';
import { colourFinishId, colourNumber, defaultColour, finishColour, finishPaintStyle, isHexColour } from '../document/colours';
import { allowsOpacity, isColourFinish, isFinish, isPaintStyle, isWind, letterMaterials, worldIds } from '../document/materialIds';
import { PaintingEngine } from '../document/paintingEngine';
import { SoundIds } from '../document/soundMaterials';
import { isErased } from '../document/surfaces';
import type { PaintStyle, StrokeRecord } from '../document/types';
import type { readWorldNotes } from '../document/worldNotes';
import { WorldNavigation } from '../worlds/worldNavigation';
import { buildBrushEnvironment, environmentKey, environmentStrokes, stillEnvironment } from './brushEnvironment';
import { drawTip, makeGlowSprite, makeGlowTexture, tipAlpha, type TipPlace } from './brushTip';
import type { BrushEnvironment, BrushView } from './brushView';
import { canvasLabel, onLabelLanguageChange } from './canvasLabel';
import { recordOf, screenshotOf, type CaptureTwin, type VideoRecording } from './captureTwin';
import {
  defaultSurfaceParts,
  noAutosave,
  plainEffects,
  silentLink,
  silentSound,
  type Autosave,
  type FinishFrame,
  type InscriptionPen,
  type Inscriptions,
  type SoundEngine,
  type SurfaceParts,
  type Together,
  type TogetherLink,
  type WorldScene,
} from './collaborators';
import { isMoonlit, noSceneTargets, sceneTargetsOf, type SceneTargets } from './sceneTargets';
import { captureStage } from './stageCapture';
import { drawCurvesFor } from './curveDetail';
import type { RunFigures } from './settledRuns';
import { StrokeViews, type ViewCounters, type ViewFrame } from './strokeViews';
import { SurfaceApplication } from './surfaceApplication';
import { SurfaceFiles } from './surfaceFiles';
import { SurfaceInput, type ToolState } from './surfaceInput';
import { outputResolution } from './outputResolution';
import { firstDrawFactor, ViewPacing } from './viewPacing';
import { clampZoomStep, unzoomedStep, worldPlacement, zoomSteps, type WorldPlacement } from './surfaceLayout';
import type { CheckpointDraft, ColourMode, FileRef, OpenResult, RecoveryCheckpoint, SurfaceState } from './surfaceTypes';
import { loadSignatureFont, drawWatermark } from './watermark';
import { windFade } from './windField';
import { WorldAnswers } from './worldAnswers';

/** The options of a capture twin: the surface it shows, its output size and whether it carries the watermark. */
export interface CaptureOutput {
  readonly source: PaintingSurface;
  readonly width: number;
  readonly height: number;
  readonly watermark: boolean;
}

/** The layout a twin made last: it lays out again when any of these differs on the source. */
interface TwinLayout {
  readonly width: number;
  readonly height: number;
  readonly world: string;
  readonly scene: unknown;
  readonly zoom: number;
}

/** What the frame loop has done so far: for tests and the benchmark. */
export interface SurfaceCounters extends ViewCounters {
  readonly frames: number;
  readonly environmentBuilds: number;
}

const soundIds = new Set(SoundIds);
const letterIds = new Set(letterMaterials);
const defaultSize = { width: 1000, height: 700 };
/** Moonlight: every colour channel brightened, blue a little more. */
const moonlight = [1.12, 0, 0, 0, 0.13, 0, 1.12, 0, 0, 0.13, 0, 0, 1.12, 0, 0.17, 0, 0, 0, 1, 0];
/** A formed letter chimes only this soon after it settled; the set of chimed strokes is bounded. */
const formedWindow = 1500;
const maxFormedIds = 600;
/** Points of the shape `warmDrawing` draws: more than a batched shape may have (200). */
const warmShapePoints = 240;

/**
 * The canvas controller: one renderer on a host element, the document it owns and everything
 * that draws it. Input (`SurfaceInput`) turns the pointer into strokes and finish or erase
 * gestures; the frame step draws every stroke's view with its clock; the files (`SurfaceFiles`)
 * turn the document into world-file text and back.
 */
export class PaintingSurface {
  readonly engine: PaintingEngine;
  readonly navigation: WorldNavigation;
  readonly together: Together;
  readonly autosave: Autosave;
  readonly inscriptionPen: InscriptionPen;
  readonly inscriptions: Inscriptions;

  private tools: ToolState = {
    material: null,
    finishing: null,
    erasing: false,
    colour: defaultColour,
    colourMode: 'paint',
    paintStyle: 'matte',
  };
  private prediction = true;
  private autosaveFailing = false;
  private zoomIndex = unzoomedStep;
  private capturing: { readonly resolution: string; readonly watermark: boolean } = { resolution: '1440p', watermark: true };

  private readonly parts: SurfaceParts;
  private readonly input: SurfaceInput;
  private readonly files: SurfaceFiles;
  private readonly frameCounts = { frames: 0, environmentBuilds: 0 };
  private readonly brushSizes = new Map<string, number>();
  private readonly brushOpacities = new Map<string, number>();
  private readonly reducedMotionQuery: MediaQueryList | null;
  private readonly frozen = new Set<number>();
  /** One view's update in a frame, reused for every view so that the loop allocates nothing for it. */
  private readonly viewFrame: ViewFrame = { clock: 0, worldSeconds: 0, reducedMotion: false, points: 0, live: false, bakes: false };
  private readonly formedHeard = new Set<number>();
  private readonly scenes = new Map<string | null, WorldScene>();
  /** Listeners hear until `destroy` aborts; everything else the surface made is undone by `disposers`. */
  private readonly listening = new AbortController();
  private readonly disposers: (() => void)[] = [];

  private app: Application | null = null;
  private stage: Container | null = null;
  private started = false;
  private destroyed = false;
  private views: StrokeViews | null = null;
  private layers: { world: Container; rivers: Container; creations: Container; tip: Graphics; glow: Sprite } | null = null;
  private glowTexture: Texture | null = null;
  private watermarkTexture: Texture | null = null;
  /** The node the mood grade and painted effects go on: the stage, or a twin's content container. */
  private graded: Container | null = null;
  private twinLayout: TwinLayout | null = null;
  private moonlightFilter: ColorMatrixFilter | null = null;

  /** Scene parts of the active scene that a gesture may erase, and those it may finish (one per node). */
  private sceneTargets: SceneTargets = noSceneTargets;
  private environment: BrushEnvironment = stillEnvironment;
  private environmentKey = '';
  private viewsWorld: string | null = null;
  private placement: WorldPlacement = { scale: 1, x: 0, y: 0, pan: 0 };
  private forceSceneUpdate = true;
  private lastScope: number;
  private recording = false;
  private readonly answers = new WorldAnswers();
  private shownCache = {
    strokes: null as readonly StrokeRecord[] | null,
    live: [] as StrokeRecord[],
    shown: [] as StrokeRecord[],
    standing: [] as StrokeRecord[],
  };
  private readonly pacing: ViewPacing;
  private preparing: number | null = null;

  constructor(
    private readonly host: HTMLElement,
    private readonly onChange: (state: SurfaceState) => void,
    link: TogetherLink = silentLink,
    recoveryFile: () => FileRef | null = () => null,
    parts: Partial<SurfaceParts> = {},
    private readonly output: CaptureOutput | null = null,
  ) {
    this.parts = { ...defaultSurfaceParts, ...parts };
    const width = host.clientWidth || defaultSize.width;
    const height = host.clientHeight || defaultSize.height;
    // A capture twin shows the source's document with its clock, and makes every view in its one frame.
    this.engine = output?.source.engine ?? new PaintingEngine(width, height);
    this.navigation = output?.source.navigation ?? new WorldNavigation(this.parts.now());
    this.pacing = output ? new ViewPacing(this.parts.now, Infinity) : new ViewPacing(this.parts.now);
    this.lastScope = this.engine.historyScope;
    const letters = this.parts.letters();
    this.inscriptionPen = letters.pen;
    this.inscriptions = letters.reader;
    this.autosave = this.parts.autosave(
      () => this.recoveryDraft(),
      (failed) => {
        this.autosaveFailing = failed;
        this.emit();
      },
    );
    this.dispose(() => this.autosave.stop());
    this.together = this.parts.together(this.engine, link);
    if (!output) {
      this.dispose(
        this.together.subscribe(
          () => this.afterHistory(),
          () => {
            this.persist();
            this.emit();
          },
        ),
      );
      this.dispose(() => this.together.destroy());
    }
    this.dispose(() => this.sound.destroy());
    this.dispose(() => this.parts.effects.destroy());
    this.input = new SurfaceInput({
      engine: this.engine,
      navigation: this.navigation,
      together: this.together,
      autosave: this.autosave,
      sound: this.parts.sound,
      pen: this.inscriptionPen,
      hits: this.parts.hits,
      now: this.parts.now,
      canvas: () => this.canvas,
      host,
      placement: () => this.placement,
      tools: () => this.tools,
      sizeKey: () => this.sizeKey,
      brushSize: (key) => this.brushSizes.get(key) ?? 1,
      brushOpacity: (material) => this.brushOpacities.get(material) ?? 1,
      viewOf: (id) => this.views?.get(id),
      sceneTargets: (erasing) => (erasing ? this.sceneTargets.erase : this.sceneTargets.surface),
      placeView: () => this.placeView(),
      zoomBy: (steps) => this.setZoomStep(this.zoomIndex + steps),
      undo: () => this.undo(),
      redo: () => this.redo(),
      persist: () => this.persist(),
      emit: () => this.emit(),
    });
    this.files = new SurfaceFiles({
      engine: this.engine,
      autosave: this.autosave,
      sound: this.parts.sound,
      now: this.parts.now,
      storage: this.parts.storage,
      recoveryFile,
      finish: () => this.finish(),
      capture: () => this.capture(),
      finishGesture: () => this.input.finishGesture(),
      afterHistory: () => this.afterHistory(),
      emit: () => this.emit(),
      destroyed: () => this.destroyed,
    });
    this.reducedMotionQuery = typeof matchMedia === 'function' ? matchMedia('(prefers-reduced-motion: reduce)') : null;
  }

  get material(): string | null {
    return this.tools.material;
  }

  get finishing(): string | null {
    return this.tools.finishing;
  }

  get erasing(): boolean {
    return this.tools.erasing;
  }

  get colour(): string {
    return this.tools.colour;
  }

  get colourMode(): ColourMode {
    return this.tools.colourMode;
  }

  get paintStyle(): PaintStyle {
    return this.tools.paintStyle;
  }

  get textPrediction(): boolean {
    return this.prediction;
  }

  get autosaveFailed(): boolean {
    return this.autosaveFailing;
  }

  get zoomStep(): number {
    return this.zoomIndex;
  }

  /** Capture settings, used by screenshots and videos. */
  get captureSettings(): { readonly resolution: string; readonly watermark: boolean } {
    return this.capturing;
  }

  /** Counts of frames, environment builds and view work so far. */
  get counters(): SurfaceCounters {
    return { ...this.frameCounts, ...(this.views?.counters ?? { viewsMade: 0, viewUpdates: 0, viewFailures: 0, viewsRested: 0 }) };
  }

  get sound(): SoundEngine {
    return this.parts.sound;
  }

  /** The renderer's canvas once started. */
  get canvas(): HTMLCanvasElement | null {
    return this.app?.canvas ?? null;
  }

  /** The renderer's name once started (`webgl`), else null. */
  get rendererName(): string | null {
    return this.app?.renderer.name ?? null;
  }

  /** What the settled runs hold: runs, strokes and texture texels and bytes against the budget. */
  runFigures(): RunFigures {
    return this.views?.runs.figures() ?? { runs: 0, strokes: 0, texels: 0, bytes: 0, budgetBytes: 0 };
  }

  /** How many views each layer holds. */
  layerCounts(): { rivers: number; creations: number } {
    return this.views?.layerCounts() ?? { rivers: 0, creations: 0 };
  }

  get zoom(): number {
    return zoomSteps[this.zoomIndex];
  }

  get reducedMotion(): boolean {
    return this.reducedMotionQuery?.matches ?? false;
  }

  /** The size key: `erase` while erasing, the finish while finishing, else the brush. */
  get sizeKey(): string | null {
    return this.erasing ? 'erase' : (this.finishing ?? this.material);
  }

  // Start and end

  async init(): Promise<void> {
    const output = this.output;
    if (output?.watermark) await loadSignatureFont();
    const app = new SurfaceApplication();
    await app.init({
      preference: 'webgl',
      backgroundAlpha: 0,
      antialias: true,
      resolution: output ? 1 : Math.min(globalThis.devicePixelRatio || 1, 2),
      autoDensity: true,
      autoStart: false,
      width: output?.width ?? Math.max(1, this.host.clientWidth || defaultSize.width),
      height: output?.height ?? Math.max(1, this.host.clientHeight || defaultSize.height),
    });
    if (this.destroyed) {
      app.destroy(true, { children: true });
      return;
    }
    this.app = app;
    this.started = true;
    const canvas = app.canvas;
    canvas.setAttribute('aria-label', this.label());
    this.dispose(onLabelLanguageChange(() => this.refreshLabel()));
    canvas.style.touchAction = 'none';
    this.host.appendChild(canvas);
    this.buildLayers(app.stage);
    // Backdrops span the canvas at its resolution; the world is drawn at its scale.
    drawCurvesFor(app.renderer, app.stage, () => app.renderer.resolution * Math.max(1, this.placement.scale));
    this.moonlightFilter = new ColorMatrixFilter();
    this.moonlightFilter.matrix = moonlight as ColorMatrixFilter['matrix'];

    this.dispose(() => {
      this.moonlightFilter?.destroy();
      app.destroy(true, { children: true });
      this.app = null;
      this.watermarkTexture?.destroy(true);
      this.watermarkTexture = null;
    });
    app.ticker.add(() => this.frameStep());
    // A world whose scenery is still loading is waited for, so that the first frame shows it.
    await this.sceneReady();
    if (this.destroyed) return;
    if (output) {
      this.startTwin(app, output);
      return;
    }

    const { signal } = this.listening;
    this.input.listen(canvas, signal);
    document.addEventListener('visibilitychange', () => this.visibilityChanged(), { signal });
    if (typeof ResizeObserver === 'function') {
      const resizeObserver = new ResizeObserver(() => this.resize());
      resizeObserver.observe(this.host);
      this.dispose(() => resizeObserver.disconnect());
    }
    app.ticker.maxFPS = 60;
    this.resize();
    app.start();
    this.autosave.start();
    window.addEventListener('pagehide', (event) => this.files.pageHide(event.persisted), { signal });
    window.addEventListener('beforeunload', (event) => this.files.beforeUnload(event), { signal });
    this.emit();
  }

  /** A twin lays out, draws one frame and renders; its ticker waits for a recording to start it. */
  private startTwin(app: Application, output: CaptureOutput): void {
    if (output.watermark) {
      const mark = drawWatermark(output.width, output.height);
      this.watermarkTexture = Texture.from(mark.canvas);
      const sprite = new Sprite({ texture: this.watermarkTexture, label: 'watermark' });
      sprite.position.set(mark.x, mark.y);
      app.stage.addChild(sprite);
    }
    app.ticker.maxFPS = 30;
    this.resize();
    this.frameStep();
    app.render();
  }

  /**
   * Compiles ahead the renderer's program for shapes too large for PixiJS's batches, which strokes
   * draw with and the island's scenery does not: the first such stroke then draws without a stall.
   */
  warmDrawing(): void {
    const app = this.app;
    if (!app || this.destroyed) return;
    const ring = Array.from({ length: 2 * warmShapePoints }, (_, i) =>
      (i % 2 ? Math.sin : Math.cos)((Math.PI * (i >> 1)) / warmShapePoints),
    );
    const shape = new Graphics().poly(ring).fill(0xffffff);
    const target = RenderTexture.create({ width: 2, height: 2 });
    app.renderer.render({ container: shape, target });
    shape.destroy();
    target.destroy(true);
  }

  destroy(): void {
    if (this.destroyed) return;
    if (this.started && !this.output) this.checkpoint();
    this.destroyed = true;
    this.listening.abort();
    for (const dispose of this.disposers) dispose();
    this.disposers.length = 0;
  }

  /** Runs `undo` when the surface is destroyed, after what was registered before it. */
  private dispose(undo: () => void): void {
    this.disposers.push(undo);
  }

  /** Builds the layer tree on the stage and starts keeping views; the frame step draws from then on. */
  private buildLayers(stage: Container): void {
    this.stage = stage;
    const world = new Container({ label: 'world' });
    const rivers = new Container({ label: 'rivers' });
    const creations = new Container({ label: 'creations' });
    const glow = makeGlowSprite();
    const tip = new Graphics({ label: 'tip' });
    // A twin keeps the picture in one content container, so the watermark stays out of the grade.
    const content = this.output ? stage.addChild(new Container({ label: 'content' })) : stage;
    content.addChild(world);
    this.graded = content;
    world.addChild(rivers, creations, glow, tip);
    this.layers = { world, rivers, creations, tip, glow };
    const views = new StrokeViews(this.parts.registry, { rivers, creations });
    this.views = views;
    this.dispose(() => {
      views.clear();
      views.sweep();
      for (const scene of this.scenes.values()) scene.destroy();
      this.scenes.clear();
      this.glowTexture?.destroy(true);
    });
  }

  // State

  state(): SurfaceState {
    const { engine, navigation } = this;
    const key = this.sizeKey;
    return {
      recovery: this.autosave.pending,
      autosaveFailed: this.autosaveFailed,
      history: engine.historySteps(),
      historyScope: engine.historyScope,
      count: engine.strokes.length + (engine.active ? 1 : 0),
      canUndo: engine.canUndo,
      canRedo: engine.canRedo,
      canClear: engine.strokes.length > 0 || Object.keys(engine.scenery).length > 0 || Object.keys(engine.surfaces).length > 0,
      drawing: engine.active !== null || this.input.gilding !== null,
      dirty: engine.dirty,
      material: this.material,
      finish: this.finishing,
      erasing: this.erasing,
      moving: navigation.moving,
      paused: navigation.paused,
      panned: navigation.panned,
      brushSize: (key !== null ? this.brushSizes.get(key) : undefined) ?? 1,
      brushOpacity: (this.material !== null ? this.brushOpacities.get(this.material) : undefined) ?? 1,
      colour: this.stateColour(),
      colourMode: this.colourMode,
      paintStyle: this.paintStyle,
      mood: engine.mood,
      world: engine.world,
      zoom: this.zoom,
      inscription: engine.inscribed,
      preparing: this.preparing,
      full: engine.full,
    };
  }

  private stateColour(): string | null {
    if (this.erasing || this.navigation.moving) return null;
    if (this.finishing !== null) return isColourFinish(this.finishing) ? finishColour(this.finishing) : null;
    return this.material === 'colour' ? this.colour : null;
  }

  private emit(): void {
    if (!this.destroyed) this.onChange(this.state());
  }

  private label(): string {
    const action = this.material !== null ? (this.parts.registry.get(this.material)?.action ?? null) : null;
    return canvasLabel({ moving: this.navigation.moving, erasing: this.erasing, finishing: this.finishing, action });
  }

  private refreshLabel(): void {
    this.app?.canvas.setAttribute('aria-label', this.label());
  }

  // Tools

  private tool(change: () => void): void {
    this.finish();
    change();
    this.refreshLabel();
    this.emit();
  }

  setMaterial(id: string): void {
    this.tool(() => {
      if (id !== this.material) this.inscriptionPen.reset();
      if (letterIds.has(id)) this.inscriptions.prepare?.();
      this.tools = { ...this.tools, material: id, finishing: null, erasing: false };
      this.leaveMove();
    });
  }

  setFinish(finish: string): void {
    if (finish === 'erase') {
      this.setEraser();
      return;
    }
    if (!isFinish(finish)) return;
    this.tool(() => {
      this.tools = { ...this.tools, finishing: finish, erasing: false };
      this.leaveMove();
      if (isColourFinish(finish)) {
        this.tools = { ...this.tools, colour: finishColour(finish), paintStyle: finishPaintStyle(finish), colourMode: 'recolour' };
      }
    });
  }

  setEraser(): void {
    this.tool(() => {
      this.tools = { ...this.tools, erasing: true, finishing: null };
      this.leaveMove();
    });
  }

  setColour(hex: string, mode: ColourMode = 'paint', style: PaintStyle = 'matte'): void {
    if (!isHexColour(hex) || !isPaintStyle(style)) return;
    this.tools = { ...this.tools, colour: hex.toLowerCase(), colourMode: mode, paintStyle: style };
    if (mode === 'recolour') this.setFinish(colourFinishId(this.colour, style));
    else this.setMaterial('colour');
  }

  setMood(mood: string): void {
    this.tool(() => {
      if (this.together.setMood(mood)) this.persist();
    });
  }

  setBrushSize(value: number): void {
    const key = this.sizeKey;
    if (!isBrushSize(value) || this.navigation.moving || key === null) return;
    this.tool(() => this.brushSizes.set(key, value));
  }

  setBrushOpacity(value: number): void {
    const material = this.material;
    if (!isBrushOpacity(value) || this.navigation.moving || this.erasing || this.finishing !== null) return;
    if (material === null || !allowsOpacity(material)) return;
    this.tool(() => this.brushOpacities.set(material, value));
  }

  setMove(): void {
    this.tool(() => {
      this.navigation.move(this.parts.now());
      this.sound.holdWorld(true);
      this.tools = { ...this.tools, finishing: null, erasing: false };
      this.placeView();
    });
  }

  togglePause(): void {
    this.tool(() => {
      const now = this.parts.now();
      if (this.navigation.editingPaused) this.navigation.resume(now);
      else this.navigation.pause(now);
      this.placeView();
      this.sound.holdWorld(this.navigation.paused);
      this.frozen.clear();
    });
  }

  centreView(): void {
    this.tool(() => {
      this.navigation.centre();
      this.placeView();
    });
  }

  zoomIn(): void {
    this.setZoomStep(this.zoomIndex + 1);
  }

  zoomOut(): void {
    this.setZoomStep(this.zoomIndex - 1);
  }

  resetZoom(): void {
    this.setZoomStep(unzoomedStep);
  }

  private setZoomStep(step: number): void {
    const next = clampZoomStep(step);
    if (next === this.zoomIndex) return;
    this.zoomIndex = next;
    this.resize();
    this.emit();
  }

  setSound(on: boolean): void {
    this.sound.setEnabled(on);
  }

  setVolume(volume: number, wake = false): void {
    this.sound.setVolume(volume, wake);
  }

  setOutputResolution(id: string): void {
    this.capturing = { ...this.capturing, resolution: id };
  }

  setCaptureWatermark(on: boolean): void {
    this.capturing = { ...this.capturing, watermark: on };
  }

  setTextPrediction(on: boolean): void {
    this.prediction = on;
    this.inscriptions.setEnabled(on);
    this.frozen.clear();
  }

  /** Leaves move mode: the world clock edits again, the sound follows the pause, frozen views thaw unless paused. */
  private leaveMove(): void {
    if (!this.navigation.moving) return;
    this.navigation.edit(this.parts.now());
    this.placeView();
    this.sound.holdWorld(this.navigation.paused);
    if (!this.navigation.paused) this.frozen.clear();
  }

  // History

  undo(): void {
    this.finish();
    this.together.undo();
    this.afterHistory();
  }

  redo(): void {
    this.finish();
    this.together.redo();
    this.afterHistory();
  }

  clear(): void {
    this.finish();
    this.together.clear();
    this.afterHistory();
  }

  editHistory(kind: 'undo' | 'redo' | 'undo-all' | 'redo-all', ids: readonly number[] = []): boolean {
    this.finish();
    if (!this.together.alone) return false;
    const { engine } = this;
    const done =
      {
        undo: () => engine.undoSteps(ids),
        redo: () => engine.redoSteps(ids),
        'undo-all': () => engine.undoAll(),
        'redo-all': () => engine.redoAll(),
      }[kind]?.() ?? false;
    if (done) this.afterHistory();
    return done;
  }

  newPainting(world: string, replace = false): boolean {
    this.finish();
    if (!this.engine.startIn(world, replace)) return false;
    this.afterHistory();
    this.sound.arrive(this.engine.world);
    return true;
  }

  startFresh(world: string): boolean {
    const started = this.newPainting(world, true);
    this.engine.forgetHistory();
    this.afterHistory();
    return started;
  }

  chimeSaved(): void {
    this.sound.saved(this.engine.world);
  }

  private afterHistory(): void {
    const { engine } = this;
    const now = this.parts.now();
    if (engine.historyScope !== this.lastScope) {
      this.lastScope = engine.historyScope;
      this.navigation.reset(now);
      this.sound.holdWorld(false);
      this.refreshLabel();
    }
    this.sound.painting(engine.world, engine.strokes, engine.active, now);
    this.answers.hush(now);
    this.resize();
    this.persist();
    this.emit();
  }

  // Frame step

  /** The strokes shown this frame: committed, then held, active and incoming; recomputed only on change. */
  private shownStrokes(): { live: StrokeRecord[]; shown: StrokeRecord[]; standing: StrokeRecord[]; changed: boolean } {
    const { engine } = this;
    const cache = this.shownCache;
    const live =
      engine.held.length > 0 || engine.active || engine.incoming.size > 0
        ? [...engine.held, ...(engine.active ? [engine.active] : []), ...engine.incoming.values()]
        : [];
    const changed =
      cache.strokes !== engine.strokes || live.length !== cache.live.length || live.some((stroke, i) => stroke !== cache.live[i]);
    if (changed) {
      cache.strokes = engine.strokes;
      cache.live = live;
      cache.shown = live.length > 0 ? [...engine.strokes, ...live] : [...engine.strokes];
      cache.standing = cache.shown.filter((stroke) => !isErased(stroke));
      const ids = new Set(cache.shown.map((stroke) => stroke.id));
      this.navigation.retain(ids);
      for (const id of this.frozen) if (!ids.has(id)) this.frozen.delete(id);
      this.views?.retain(ids);
    }
    return { ...cache, changed };
  }

  /** One frame: painting together, sound, clocks, letters, views, finishes, mood, scene, answers and the tip. */
  frameStep(): void {
    const views = this.views;
    if (!views || this.destroyed) return;
    const { engine, navigation } = this;
    const now = this.parts.now();
    this.frameCounts.frames += 1;
    if (this.output) this.followSource(this.output.source);
    else {
      this.together.tick(now);
      this.sound.painting(engine.world, engine.strokes, engine.active, now);
    }
    const t = navigation.time(now);
    const { live, shown, standing, changed } = this.shownStrokes();
    this.pacing.beginFrame();
    this.inscriptions.sync(shown, live);
    if (!this.output) this.hearFormedLetters(shown, now);
    // Only a live water or wind stroke can change the environment between changes of the lists.
    if (changed || (live.length > 0 && environmentStrokes(live).length > 0)) this.updateEnvironment(standing);
    const reduced = this.reducedMotion;
    const paused = navigation.paused;
    // Views still to be made come over several frames (a live stroke's at once), in stroke order.
    const pending = views.pending(shown);
    let missing = 0;
    for (const stroke of shown) {
      const isLive = live.length > 0 && live.includes(stroke);
      const view = views.get(stroke.id);
      if (view) {
        this.drawView(stroke, view, isLive, now, t, reduced);
        continue;
      }
      if (!pending?.has(stroke.id)) continue;
      if (!isLive && !this.pacing.may()) {
        missing += 1;
        continue;
      }
      const make = () => {
        const made = views.make(stroke, this.environment, pending.get(stroke.id) ?? null);
        if (made) this.drawView(stroke, made, isLive, now, t, reduced);
      };
      if (isLive) make();
      else this.pacing.run(make, 1 + firstDrawFactor);
    }
    this.showPreparing(shown.length, missing);
    views.sweep(
      () => this.pacing.may(),
      (destroy) => this.pacing.run(destroy),
    );
    const activeScene = this.activeScene();
    this.parts.effects.syncFinishes({
      strokes: shown,
      nodeOf: (stroke) => {
        const view = views.get(stroke.id);
        return view ? (view.finishTarget ?? view.container) : undefined;
      },
      sceneTargets: this.sceneTargets.surface,
      scenery: engine.scenery,
      surfaces: engine.surfaces,
      gesture: this.gestureFinish(),
      worldSeconds: reduced ? 3 : t,
    });
    views.bake(this.placement.scale * (this.app?.renderer.resolution ?? 1));
    this.syncMood(standing, reduced ? 3 : t);
    if (activeScene && (!paused || this.forceSceneUpdate)) activeScene.update(t, reduced, standing);
    this.forceSceneUpdate = false;
    // A behaviour that rebuilt its shapes has new parts to finish and erase.
    if (activeScene && activeScene.partsVersion !== this.sceneTargets.version) this.sceneTargets = sceneTargetsOf(activeScene);
    if (!paused && !this.output) this.hearAnswers(activeScene, now);
    this.drawTipFor(now);
  }

  /** Updates one stroke's view with its clock; frozen views of a paused world and faded winds wait. */
  private drawView(stroke: StrokeRecord, view: BrushView, isLive: boolean, now: number, t: number, reduced: boolean): void {
    const { navigation } = this;
    const { paused } = navigation;
    const clock = navigation.strokeTime(stroke.id, now, isLive);
    if (paused && !isLive && this.frozen.has(stroke.id)) return;
    if (isWind(stroke.material)) {
      const alpha = windFade(stroke, clock, isLive);
      view.container.alpha = alpha;
      view.container.visible = alpha > 0;
      if (alpha === 0) return;
    }
    const frame = this.viewFrame;
    frame.clock = soundIds.has(stroke.material) ? now : clock;
    frame.worldSeconds = t;
    frame.reducedMotion = reduced;
    frame.points = stroke.points.length;
    frame.live = isLive;
    frame.bakes = !isWind(stroke.material);
    if (!this.views?.update(stroke.id, view, frame)) return;
    if (paused && !isLive) this.frozen.add(stroke.id);
    else this.frozen.delete(stroke.id);
  }

  /** Tells the root how far the views of the shown strokes are made, while some are still to come. */
  private showPreparing(shown: number, missing: number): void {
    const preparing = missing > 0 ? Math.floor((100 * (shown - missing)) / shown) / 100 : null;
    if (preparing === this.preparing) return;
    this.preparing = preparing;
    this.emit();
  }

  /** A twin follows the source's zoom, text prediction, layout, tools and gesture. */
  private followSource(source: PaintingSurface): void {
    this.zoomIndex = source.zoomIndex;
    this.prediction = source.prediction;
    const last = this.twinLayout;
    const { engine } = this;
    const scene = engine.scene ?? null;
    if (
      !last ||
      last.width !== engine.width ||
      last.height !== engine.height ||
      last.world !== engine.world ||
      last.scene !== scene ||
      last.zoom !== this.zoomIndex
    ) {
      this.resize();
    }
    this.placeView();
    this.tools = source.tools;
    this.forceSceneUpdate = true;
  }

  private gestureFinish(): FinishFrame['gesture'] {
    const gesture = (this.output?.source.input ?? this.input).finishGesture();
    return gesture ? { finish: gesture.finish, strokes: gesture.gilding.strokes, scene: gesture.gilding.scene } : null;
  }

  private updateEnvironment(standing: readonly StrokeRecord[]): void {
    const { width, height } = this.engine;
    const contributing = environmentStrokes(standing);
    const key = environmentKey(contributing, width, height);
    if (key === this.environmentKey) return;
    this.environmentKey = key;
    const start = this.parts.now();
    this.environment = contributing.length > 0 ? buildBrushEnvironment(contributing, width, height) : stillEnvironment;
    this.pacing.charge(this.parts.now() - start);
    this.frameCounts.environmentBuilds += 1;
    this.views?.environment(this.environment);
    for (const scene of this.scenes.values()) scene.environment?.(this.environment);
  }

  private syncMood(standing: readonly StrokeRecord[], t: number): void {
    const { graded: stage, layers, engine } = this;
    if (!stage || !layers) return;
    const frame = {
      mood: engine.mood,
      strokes: standing,
      width: engine.width,
      height: engine.height,
      worldSeconds: t,
      world: layers.world,
    };
    const filters = this.parts.effects.stageFilters(frame);
    const current = (stage.filters ?? []) as readonly Filter[];
    if (filters.length === current.length && filters.every((filter, i) => filter === current[i])) return;
    stage.filters = filters.length > 0 ? [...filters] : null;
  }

  private hearFormedLetters(shown: readonly StrokeRecord[], now: number): void {
    for (const stroke of shown) {
      if (!letterIds.has(stroke.material) || this.formedHeard.has(stroke.id)) continue;
      const reading = this.inscriptions.readingOf(stroke);
      if (!reading || reading.index !== 0 || now < reading.settles) continue;
      if (this.formedHeard.size > maxFormedIds) this.formedHeard.clear();
      this.formedHeard.add(stroke.id);
      if (now - reading.settles < formedWindow && !this.navigation.paused) {
        this.sound.formed(this.engine.world, stroke.material, reading.confidence, stroke.seed);
      }
    }
  }

  private hearAnswers(scene: WorldScene | undefined, now: number): void {
    const growth = this.answers.hear(this.engine.world, scene?.answers() ?? 0, this.engine.active !== null, now);
    if (growth > 0) this.sound.answer(this.engine.world, growth);
  }

  private drawTipFor(now: number): void {
    const layers = this.layers;
    if (!layers) return;
    const place = this.tipPlace(now);
    // The first frames draw no tip: its glow is painted when it first shows.
    if (place && !this.glowTexture) layers.glow.texture = this.glowTexture = makeGlowTexture();
    drawTip(layers.tip, layers.glow, place, now);
  }

  private tipPlace(now: number): TipPlace | null {
    const { engine, navigation } = this;
    const gilding = this.input.gilding;
    const drawing = engine.active !== null || gilding !== null;
    if (this.output || this.recording || this.erasing || navigation.moving || (navigation.paused && !drawing)) return null;
    if (this.finishing !== null) {
      if (!gilding) return null;
      const colour = finishStyleOf(this.finishing)?.colour ?? 0xffffff;
      return { x: gilding.last.x, y: gilding.last.y, colour, alpha: 1 };
    }
    const stroke = engine.active ?? engine.strokes[engine.strokes.length - 1];
    if (!stroke || stroke.points.length === 0) return null;
    const last = stroke.points[stroke.points.length - 1];
    const alpha = tipAlpha(engine.active !== null, now, stroke.startedAt, last.time);
    if (alpha <= 0) return null;
    return { x: last.x, y: last.y, colour: this.strokeColour(stroke), alpha };
  }

  private strokeColour(stroke: StrokeRecord): number {
    const base = stroke.material === 'colour' ? stroke.surface?.colour?.base : undefined;
    const style = base ? finishStyleOf(base) : undefined;
    if (style) return style.colour;
    return this.parts.registry.get(stroke.material)?.colour ?? 0xffffff;
  }

  /** Settles once the active scene can draw the document's world. */
  private sceneReady(): Promise<void> | undefined {
    const scene = this.activeScene();
    if (this.engine.scene) scene?.setScene(this.engine.scene);
    return scene?.ready?.();
  }

  private activeScene(): WorldScene | undefined {
    return this.sceneOf(this.engine.scene ? null : this.engine.world);
  }

  /**
   * The scene of a built-in world, or (`null`) of a document's own world, made on first need:
   * its containers join the layer tree in scene order (built-in worlds in id order, then the
   * document's own), backdrops below `world`, sceneries below `rivers`, foregrounds below the glow.
   */
  private sceneOf(id: string | null): WorldScene | undefined {
    const made = this.scenes.get(id);
    const { layers } = this;
    if (made || !layers || (id !== null && !(worldIds as readonly string[]).includes(id))) return made;
    const scene = this.parts.scene(id);
    const order: (string | null)[] = [...worldIds, null];
    const next = order
      .slice(order.indexOf(id) + 1)
      .map((later) => this.scenes.get(later))
      .find((later) => later !== undefined);
    const place = (child: Container, before: Container) => before.parent!.addChildAt(child, before.parent!.getChildIndex(before));
    place(scene.backdrop, next?.backdrop ?? layers.world);
    place(scene.scenery, next?.scenery ?? layers.rivers);
    place(scene.foreground, next?.foreground ?? layers.glow);
    scene.environment?.(this.environment);
    this.scenes.set(id, scene);
    return scene;
  }

  // Layout

  /** Sizes the canvas to the host, lets an empty painting follow it, and places the world. */
  resize(): void {
    const app = this.app;
    if (!app || this.destroyed) return;
    const output = this.output;
    const width = output?.width ?? Math.max(1, this.host.clientWidth || app.screen.width);
    const height = output?.height ?? Math.max(1, this.host.clientHeight || app.screen.height);
    if (app.screen.width !== width || app.screen.height !== height) app.renderer.resize(width, height);
    const { engine } = this;
    const follows = !output && !engine.sizeLocked && !engine.hasStrokeHistory && engine.strokes.length === 0 && !engine.active;
    if (follows) engine.resize(width, height);
    this.placeView();
    if (engine.scene) this.sceneOf(null)?.setScene(engine.scene);
    else this.scenes.get(null)?.setScene(null);
    // Only the active scene is seen: the others are laid out when their world becomes the active one.
    this.activeScene()?.layout(width, height, engine.width, engine.height);
    this.answers.hush(this.parts.now());
    this.applyWorld();
    this.sceneTargets = sceneTargetsOf(this.activeScene());
    this.placeView();
    this.forceSceneUpdate = true;
    this.frozen.clear();
    if (output) {
      const scene = engine.scene ?? null;
      this.twinLayout = { width: engine.width, height: engine.height, world: engine.world, scene, zoom: this.zoomIndex };
    }
  }

  private applyWorld(): void {
    const { engine, layers } = this;
    if (engine.world !== this.viewsWorld) {
      this.views?.clear();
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

  private placeView(): void {
    const app = this.app;
    const layers = this.layers;
    if (!app || !layers) return;
    const { engine } = this;
    this.placement = worldPlacement(app.screen, engine, this.zoom, this.navigation.panX);
    layers.world.scale.set(this.placement.scale);
    layers.world.position.set(this.placement.x, this.placement.y);
    const { scale, x, y, pan } = this.placement;
    for (const scene of this.scenes.values()) {
      if (this.output) {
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

  // Input

  /** Ends whatever the pointer is doing: a view drag, a gesture (applied now) or a stroke. */
  finish(): void {
    this.input.finish();
  }

  // The page

  private visibilityChanged(): void {
    if (document.visibilityState === 'hidden') {
      this.checkpoint();
      this.sound.pause();
      this.app?.ticker.stop();
    } else {
      this.sound.resume();
      this.app?.ticker.start();
    }
  }

  // Save, open and recovery

  isDirty(): boolean {
    return this.engine.dirty;
  }

  /** The world-file text with its preview, and the notes read back from it. */
  exportPaintingWithNotes(): Promise<{ text: string; notes: ReturnType<typeof readWorldNotes> }> {
    return this.files.exportWithNotes();
  }

  async exportPainting(): Promise<string> {
    return (await this.files.exportWithNotes()).text;
  }

  /** The last export becomes the saved state; changes made since stay unsaved. */
  markSaved(): void {
    this.files.markSaved();
  }

  fileChanged(unsaved: boolean): void {
    this.files.fileChanged(unsaved);
  }

  /** Opens world-file text as one undoable step; a refused world leaves the open one as it was. */
  openPainting(text: string): boolean {
    return this.files.openPainting(text);
  }

  /** `openPainting` for the open flows: it tells why a world was refused, and reads a large world over several tasks. */
  openWorld(text: string): Promise<OpenResult> {
    return this.files.openWorld(text);
  }

  recoveryDraft(): CheckpointDraft {
    return this.files.recoveryDraft();
  }

  recoverPainting(): Promise<RecoveryCheckpoint | null> {
    return this.files.recoverPainting();
  }

  discardRecovery(): Promise<boolean> {
    return this.files.discardRecovery();
  }

  endSession(): Promise<boolean> {
    return this.files.endSession();
  }

  checkpoint(): void {
    this.files.checkpoint();
  }

  private persist(): void {
    this.files.persist();
  }

  // Pictures

  /** A PNG of the whole stage without the tip; null before `init` or after `destroy`. */
  async capture(): Promise<Blob | null> {
    const app = this.app;
    const layers = this.layers;
    if (!app || !layers || this.destroyed) return null;
    // A twin's picture is exactly its output size.
    return captureStage(app.renderer, app.stage, [layers.tip, layers.glow], this.output !== null);
  }

  /** A PNG at the output resolution, with the watermark when it is on; null on any failure. */
  async screenshot(): Promise<Blob | null> {
    if (!this.app || this.destroyed || this.output) return null;
    this.finish();
    return screenshotOf(() => this.createOutput());
  }

  /** A video of `durationMs` from a twin; null when the device cannot record, one runs already, or anything fails. */
  async record(durationMs: number, onStart: (start: number) => void = () => {}): Promise<VideoRecording | null> {
    if (this.recording || !this.app || this.destroyed || this.output) return null;
    this.recording = true;
    try {
      return await recordOf(() => this.createOutput(), durationMs, onStart, this.parts.now);
    } finally {
      this.recording = false;
    }
  }

  /** A started twin at the chosen output resolution; a twin that fails to start is destroyed. */
  private async createOutput(): Promise<CaptureTwin> {
    const { width, height } = outputResolution(this.capturing.resolution);
    const twin = new PaintingSurface(
      document.createElement('div'),
      () => {},
      silentLink,
      () => null,
      this.twinParts(),
      {
        source: this,
        width,
        height,
        watermark: this.capturing.watermark,
      },
    );
    try {
      await twin.init();
      if (!twin.app) throw new Error('The capture canvas did not start');
    } catch (error) {
      twin.destroy();
      throw error;
    }
    return {
      canvas: twin.canvas,
      capture: () => twin.capture(),
      start: () => twin.app?.ticker.start(),
      destroy: () => twin.destroy(),
    };
  }

  /** A twin's parts: this surface's brushes, scenes and clock; its own finishes; no sound, autosave or storage. */
  private twinParts(): Partial<SurfaceParts> {
    const { parts } = this;
    return {
      ...parts,
      sound: silentSound,
      autosave: () => noAutosave,
      storage: () => undefined,
      effects: parts.effects.forTwin?.() ?? plainEffects,
      letters: () => ({ pen: this.inscriptionPen, reader: this.inscriptions }),
      together: () => this.together,
    };
  }
}
