import type { Application, Container, Texture } from 'pixi.js';
import { isHexColour } from '../document/colours';
import { isFinish, isPaintStyle } from '../document/materialIds';
import { PaintingEngine } from '../document/paintingEngine';
import type { PaintStyle } from '../document/types';
import { WorldNavigation } from '../worlds/worldNavigation';
import type { TipPlace } from './brushTip';
import { layoutChanged, prepareTwin, twinLayoutOf, twinParts, type TwinLayout, type TwinOutput } from './capturePacing';
import { ContextWatch } from './contextWatch';
import { onLabelLanguageChange } from './canvasLabel';
import type { VideoRecording } from './captureTwin';
import type { Autosave, InscriptionPen, Inscriptions, SoundEngine, SurfaceParts, Together, TogetherLink } from './collaborators';
import { defaultSurfaceParts, silentLink } from './quietParts';
import { captureStage } from './stageCapture';
import { drawCurvesFor } from './curveDetail';
import { gestureFinish } from './finishSync';
import type { RunFigures } from './settledRuns';
import { SurfaceCaptures, type CaptureSettings } from './surfaceCaptures';
import { SurfaceFiles } from './surfaceFiles';
import { SurfaceFrame, type SurfaceCounters } from './surfaceFrame';
import { editSteps, historyState, type HistoryEdit } from './surfaceHistory';
import { SurfaceInput } from './surfaceInput';
import { watchPage } from './pageWatch';
import { SurfaceLayers } from './surfaceLayers';
import { defaultSize, startSurfaceApplication, warmDrawing } from './surfaceRenderer';
import { SurfaceTools, tipPlace, toolLabel } from './surfaceTools';
import { ViewPacing } from './viewPacing';
import { clampZoomStep, unzoomedStep, zoomSteps } from './surfaceLayout';
import type { CheckpointDraft, ColourMode, ExportedWorld, FileRef, OpenResult, RecoveryCheckpoint, SurfaceState } from './surfaceTypes';
import { loadSignatureFont } from './watermark';

/** The options of a capture twin: the surface it shows, its output size and whether it carries the watermark. */
export type CaptureOutput = TwinOutput<PaintingSurface>;

/**
 * The canvas controller: one renderer on a host element, the document it owns and everything
 * that draws it, each in a module beside it: input (`SurfaceInput`), tools (`SurfaceTools`), the
 * layer tree and layout (`SurfaceLayers`), the frame step (`SurfaceFrame`), the files
 * (`SurfaceFiles`: world-file text and back) and the capture twin's pacing (`capturePacing`).
 */
export class PaintingSurface {
  readonly engine: PaintingEngine;
  readonly navigation: WorldNavigation;
  readonly together: Together;
  readonly autosave: Autosave;
  readonly inscriptionPen: InscriptionPen;
  readonly inscriptions: Inscriptions;

  private prediction = true;
  private autosaveFailing = false;
  private zoomIndex = unzoomedStep;

  private readonly parts: SurfaceParts;
  private readonly input: SurfaceInput;
  private readonly files: SurfaceFiles;
  private readonly toolbox: SurfaceTools;
  private readonly reducedMotionQuery: MediaQueryList | null;
  /** Listeners hear until `destroy` aborts; everything else the surface made is undone by `disposers`. */
  private readonly listening = new AbortController();
  private readonly disposers: (() => void)[] = [];

  private app: Application | null = null;
  private started = false;
  private destroyed = false;
  private watermarkTexture: Texture | null = null;
  private twinLayout: TwinLayout | null = null;
  private readonly context = new ContextWatch();
  private readonly captures = new SurfaceCaptures({
    available: () => this.app !== null && !this.destroyed && !this.output,
    finish: () => this.finish(),
    now: () => this.parts.now(),
    makeTwin: (size) => {
      const letters = { pen: this.inscriptionPen, reader: this.inscriptions };
      const parts = twinParts(this.parts, letters, this.together);
      const twin = new PaintingSurface(document.createElement('div'), () => {}, undefined, undefined, parts, { source: this, ...size });
      return { surface: twin, app: () => twin.app, drawFrame: () => twin.drawFrame() };
    },
  });
  private lastScope: number;
  private readonly pacing: ViewPacing;
  private readonly tree: SurfaceLayers;
  private readonly frame: SurfaceFrame;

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
      () => this.files.draftInSlices(),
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
    const core = { engine: this.engine, navigation: this.navigation, together: this.together, parts: this.parts, twin: output !== null };
    this.toolbox = new SurfaceTools({
      ...core,
      inscriptions: this.inscriptions,
      sound: this.parts.sound,
      pen: this.inscriptionPen,
      now: this.parts.now,
      placeView: () => this.placeView(),
      thaw: () => this.frame.thaw(),
      persist: () => this.persist(),
    });
    this.tree = new SurfaceLayers({ ...core, zoom: () => this.zoom, environment: () => this.frame.environment });
    this.frame = new SurfaceFrame({
      ...core,
      inscriptions: this.inscriptions,
      layers: this.tree,
      pacing: this.pacing,
      followSource: () => this.followSource(),
      reducedMotion: () => this.reducedMotion,
      resolution: () => this.app?.renderer.resolution ?? 1,
      gesture: () => gestureFinish((this.output?.source.input ?? this.input).finishGesture()),
      tipPlace: (now) => this.tipPlace(now),
      emit: () => this.emit(),
    });
    this.input = new SurfaceInput({
      ...core,
      autosave: this.autosave,
      sound: this.parts.sound,
      pen: this.inscriptionPen,
      hits: this.parts.hits,
      now: this.parts.now,
      canvas: () => this.canvas,
      host,
      placement: () => this.tree.placement,
      tools: () => this.toolbox.tools,
      sizeKey: () => this.sizeKey,
      brushSize: (key) => this.toolbox.brushSize(key),
      brushOpacity: (material) => this.toolbox.brushOpacity(material),
      viewOf: (id) => this.tree.views?.get(id),
      sceneTargets: (erasing) => (erasing ? this.tree.sceneTargets.erase : this.tree.sceneTargets.surface),
      placeView: () => this.placeView(),
      zoomBy: (steps) => this.setZoomStep(this.zoomIndex + steps),
      undo: () => this.undo(),
      redo: () => this.redo(),
      persist: () => this.persist(),
      emit: () => this.emit(),
    });
    this.files = new SurfaceFiles({
      ...core,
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

  get erasing(): boolean {
    return this.toolbox.tools.erasing;
  }

  get autosaveFailed(): boolean {
    return this.autosaveFailing;
  }

  get zoomStep(): number {
    return this.zoomIndex;
  }

  /** Capture settings, used by screenshots and videos. */
  get captureSettings(): CaptureSettings {
    return this.captures.settings;
  }

  /** Counts of frames, environment builds and view work so far. */
  get counters(): SurfaceCounters {
    return { ...this.frame.counts, ...(this.tree.views?.counters ?? { viewsMade: 0, viewUpdates: 0, viewFailures: 0, viewsRested: 0 }) };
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
    return this.tree.views?.runs.figures() ?? { runs: 0, strokes: 0, texels: 0, bytes: 0, budgetBytes: 0 };
  }

  /** How many views each layer holds. */
  layerCounts(): { rivers: number; creations: number } {
    return this.tree.views?.layerCounts() ?? { rivers: 0, creations: 0 };
  }

  get zoom(): number {
    return zoomSteps[this.zoomIndex];
  }

  get reducedMotion(): boolean {
    return this.reducedMotionQuery?.matches ?? false;
  }

  /** The size key: `erase` while erasing, the finish while finishing, else the brush. */
  get sizeKey(): string | null {
    return this.toolbox.sizeKey;
  }

  // Start and end

  async init(): Promise<void> {
    const output = this.output;
    if (output?.watermark) await loadSignatureFont();
    const app = await startSurfaceApplication(this.host, output);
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
    this.tree.lightMoon();
    // Backdrops span the canvas at its resolution; the world is drawn at its scale.
    drawCurvesFor(app.renderer, app.stage, () => app.renderer.resolution * Math.max(1, this.tree.placement.scale));

    this.dispose(() => {
      app.destroy(true, { children: true });
      this.app = null;
      this.watermarkTexture?.destroy(true);
      this.watermarkTexture = null;
    });
    app.ticker.add(() => this.frameStep());
    this.context.watch(canvas, this.listening.signal, { lose: () => app.ticker.stop(), restore: () => this.restoreContext() });
    // A world whose scenery is still loading is waited for, so that the first frame shows it.
    await this.tree.sceneReady();
    if (this.destroyed) return;
    if (output) {
      this.startTwin(app, output);
      return;
    }

    const { signal } = this.listening;
    this.input.listen(canvas, signal);
    watchPage(this.host, signal, {
      hidden: () => this.pageHidden(app),
      shown: () => this.pageShown(app),
      resized: () => this.resize(),
      pageHide: (persisted) => this.files.pageHide(persisted),
      beforeUnload: (event) => this.files.beforeUnload(event),
    });
    app.ticker.maxFPS = 60;
    app.renderGate = () => this.captures.pacing.current?.screenMayDraw(this.parts.now()) ?? true;
    this.resize();
    app.start();
    this.autosave.start();
    this.emit();
  }

  /** A twin lays out, draws one frame and renders; a recording then draws it frame by frame. */
  private startTwin(app: Application, output: CaptureOutput): void {
    this.watermarkTexture = prepareTwin(app, output);
    this.resize();
    this.drawFrame();
  }

  /** One frame of a twin, stepped and rendered. */
  private drawFrame(): void {
    if (this.context.lost) return;
    this.frameStep();
    this.app?.render();
  }

  /** Compiles ahead the program strokes too large for PixiJS's batches draw with. */
  warmDrawing(): void {
    if (this.app && !this.destroyed && !this.context.lost) warmDrawing(this.app);
  }

  /** Whether the renderer's context was lost since it started (a twin's video then misses frames). */
  get lostOnce(): boolean {
    return this.context.lostOnce;
  }

  /**
   * The context is back, empty: PixiJS makes its buffers and programs again and uploads what it
   * can read back from memory, but what was only ever drawn on the GPU (the textures settled
   * views and runs are drawn from) is gone. So every view, scene, finish, the mood and the
   * painted effects are made again from the document, and the frame loop goes on.
   */
  private restoreContext(): void {
    const app = this.app;
    if (!app || this.destroyed) return;
    this.tree.rebuild();
    this.parts.effects.destroy();
    this.resize();
    // A twin has no ticker of its own: a recording draws it frame by frame.
    if (!this.output && document.visibilityState !== 'hidden') app.ticker.start();
  }

  destroy(): void {
    if (this.destroyed) return;
    if (this.started && !this.output) this.checkpoint();
    this.destroyed = true;
    this.listening.abort();
    for (const dispose of this.disposers) dispose();
    this.disposers.length = 0;
  }

  /** Builds the layer tree on the stage and starts keeping views; the frame step draws from then on. */
  private buildLayers(stage: Container): void {
    this.dispose(this.tree.build(stage));
  }

  /** Runs `undo` when the surface is destroyed, after what was registered before it. */
  private dispose(undo: () => void): void {
    this.disposers.push(undo);
  }

  // State

  state(): SurfaceState {
    const { engine, navigation } = this;
    return {
      recovery: this.autosave.pending,
      autosaveFailed: this.autosaveFailed,
      ...historyState(engine),
      drawing: engine.active !== null || this.input.gilding !== null,
      ...this.toolbox.stateFields(),
      moving: navigation.moving,
      paused: navigation.paused,
      panned: navigation.panned,
      zoom: this.zoom,
      preparing: this.frame.preparing,
    };
  }

  private emit(): void {
    if (!this.destroyed) this.onChange(this.state());
  }

  private label(): string {
    return toolLabel(this.toolbox.tools, this.navigation.moving, this.parts.registry);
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
    this.tool(() => this.toolbox.chooseMaterial(id));
  }

  setFinish(finish: string): void {
    if (finish === 'erase') this.setEraser();
    else if (isFinish(finish)) this.tool(() => this.toolbox.chooseFinish(finish));
  }

  setEraser(): void {
    this.tool(() => this.toolbox.chooseEraser());
  }

  setColour(hex: string, mode: ColourMode = 'paint', style: PaintStyle = 'matte'): void {
    if (!isHexColour(hex) || !isPaintStyle(style)) return;
    const recolour = this.toolbox.chooseColour(hex, mode, style);
    if (recolour !== null) this.setFinish(recolour);
    else this.setMaterial('colour');
  }

  setMood(mood: string): void {
    this.tool(() => this.toolbox.chooseMood(mood));
  }

  setBrushSize(value: number): void {
    if (this.toolbox.takesSize(value)) this.tool(() => this.toolbox.setSize(value));
  }

  setBrushOpacity(value: number): void {
    if (this.toolbox.takesOpacity(value)) this.tool(() => this.toolbox.setOpacity(value));
  }

  setMove(): void {
    this.tool(() => this.toolbox.move());
  }

  togglePause(): void {
    this.tool(() => this.toolbox.togglePause());
  }

  centreView(): void {
    this.tool(() => this.toolbox.centre());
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
    this.captures.settings = { ...this.captures.settings, resolution: id };
  }

  setCaptureWatermark(on: boolean): void {
    this.captures.settings = { ...this.captures.settings, watermark: on };
  }

  setTextPrediction(on: boolean): void {
    this.prediction = on;
    this.inscriptions.setEnabled(on);
    this.frame.thaw();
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

  editHistory(kind: HistoryEdit, ids: readonly number[] = []): boolean {
    this.finish();
    if (!this.together.alone) return false;
    const done = editSteps(this.engine, kind, ids);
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
    this.frame.hush(now);
    this.resize();
    this.persist();
    this.emit();
  }

  // Frame step

  /** One frame: painting together, sound, clocks, letters, views, finishes, mood, scene, answers and the tip. */
  frameStep(): void {
    if (this.destroyed) return;
    this.frame.step();
    // A recording twin follows this frame's state.
    this.captures.pacing.current?.step(this.parts.now());
  }

  /** A twin follows the source's zoom, text prediction, layout, tools and gesture. */
  private followSource(): void {
    const source = this.output?.source;
    if (!source) return;
    this.zoomIndex = source.zoomIndex;
    this.prediction = source.prediction;
    if (layoutChanged(this.twinLayout, this.engine, this.zoomIndex)) this.resize();
    this.placeView();
    this.toolbox.follow(source.toolbox);
    this.frame.redrawScene();
  }

  private tipPlace(now: number): TipPlace | null {
    const { engine, navigation, input, parts } = this;
    const hidden = this.output !== null || this.captures.recording;
    return tipPlace({ engine, navigation, tools: this.toolbox.tools, gilding: input.gilding, registry: parts.registry, hidden }, now);
  }

  // Layout

  /** Sizes the canvas to the host, lets an empty painting follow it, and places the world. */
  resize(): void {
    const app = this.app;
    if (!app || this.destroyed) return;
    this.tree.resize(app, this.host, this.output);
    this.frame.laidOut(this.parts.now());
    if (this.output) this.twinLayout = twinLayoutOf(this.engine, this.zoomIndex);
  }

  private placeView(): void {
    if (this.app) this.tree.place(this.app);
  }

  // Input

  /** Ends whatever the pointer is doing: a view drag, a gesture (applied now) or a stroke. */
  finish(): void {
    this.input.finish();
  }

  // The page

  private pageHidden(app: Application): void {
    this.checkpoint();
    this.sound.pause();
    app.ticker.stop();
  }

  private pageShown(app: Application): void {
    this.sound.resume();
    if (!this.context.lost) app.ticker.start();
  }

  // Save, open and recovery

  isDirty(): boolean {
    return this.engine.dirty;
  }

  /** The world-file text with its preview and bytes, and the notes read back from it. */
  exportPaintingWithNotes(): Promise<ExportedWorld> {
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
  openWorld(file: string | Uint8Array): Promise<OpenResult> {
    return this.files.openWorld(file);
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
    const layers = this.tree.layers;
    if (!app || !layers || this.destroyed || this.context.lost) return null;
    // A twin's picture is exactly its output size.
    return captureStage(app.renderer, app.stage, [layers.tip, layers.glow], this.output !== null);
  }

  /** A PNG at the output resolution, with the watermark when it is on; null on any failure. */
  screenshot(): Promise<Blob | null> {
    return this.captures.screenshot();
  }

  /** A video of `durationMs` from a twin; null when the device cannot record, one runs already, or anything fails. */
  record(durationMs: number, onStart: (start: number) => void = () => {}): Promise<VideoRecording | null> {
    return this.captures.record(durationMs, onStart);
  }
}
