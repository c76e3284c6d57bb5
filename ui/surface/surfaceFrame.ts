import { isWind, letterMaterials } from '../document/materialIds';
import type { PaintingEngine } from '../document/paintingEngine';
import { SoundIds } from '../document/soundMaterials';
import { isErased } from '../document/surfaces';
import type { StrokeRecord } from '../document/types';
import type { WorldNavigation } from '../worlds/worldNavigation';
import { buildBrushEnvironment, environmentKey, environmentStrokes, stillEnvironment } from './brushEnvironment';
import { drawTip, makeGlowTexture, type TipPlace } from './brushTip';
import type { BrushEnvironment, BrushView } from './brushView';
import type { FinishFrame, Inscriptions, SurfaceParts, Together, WorldScene } from './collaborators';
import { syncFinishes, syncMood } from './finishSync';
import type { ViewCounters, ViewFrame } from './strokeViews';
import type { SurfaceLayers } from './surfaceLayers';
import { firstDrawFactor, type ViewPacing } from './viewPacing';
import { windFade } from './windField';
import { WorldAnswers } from './worldAnswers';

const soundIds = new Set(SoundIds);
const letterIds = new Set(letterMaterials);
/** A formed letter chimes only this soon after it settled; the set of chimed strokes is bounded. */
const formedWindow = 1500;
const maxFormedIds = 600;

/** What the frame loop has done so far: for tests and the benchmark. */
export interface SurfaceCounters extends ViewCounters {
  readonly frames: number;
  readonly environmentBuilds: number;
}

/** What the frame step reads of the surface it draws, and what it asks of it. */
export interface FrameSurface {
  readonly engine: PaintingEngine;
  readonly navigation: WorldNavigation;
  readonly together: Together;
  readonly inscriptions: Inscriptions;
  readonly parts: SurfaceParts;
  readonly layers: SurfaceLayers;
  readonly pacing: ViewPacing;
  /** A capture twin follows its source each frame, and neither ticks painting together nor plays or hears anything. */
  readonly twin: boolean;
  readonly followSource: () => void;
  readonly reducedMotion: () => boolean;
  /** The renderer's resolution, 1 before it starts. */
  readonly resolution: () => number;
  readonly gesture: () => FinishFrame['gesture'];
  readonly tipPlace: (now: number) => TipPlace | null;
  readonly emit: () => void;
}

/** The frame loop's step and what it keeps between frames: the shown strokes, the environment, frozen views, answers. */
export class SurfaceFrame {
  readonly counts = { frames: 0, environmentBuilds: 0 };
  private readonly frozen = new Set<number>();
  /** One view's update in a frame, reused for every view so that the loop allocates nothing for it. */
  private readonly viewFrame: ViewFrame = { clock: 0, worldSeconds: 0, reducedMotion: false, points: 0, live: false, bakes: false };
  private readonly formedHeard = new Set<number>();
  private readonly answers = new WorldAnswers();
  private shownCache = {
    strokes: null as readonly StrokeRecord[] | null,
    live: [] as StrokeRecord[],
    shown: [] as StrokeRecord[],
    standing: [] as StrokeRecord[],
  };
  private brushEnvironment: BrushEnvironment = stillEnvironment;
  private environmentKey = '';
  private forceSceneUpdate = true;
  private preparingShare: number | null = null;

  constructor(private readonly surface: FrameSurface) {}

  get environment(): BrushEnvironment {
    return this.brushEnvironment;
  }

  /** How far the views of the shown strokes are made, while some are still to come. */
  get preparing(): number | null {
    return this.preparingShare;
  }

  /** Frozen views of a paused world draw again on the next frame. */
  thaw(): void {
    this.frozen.clear();
  }

  /** The active scene updates on the next frame, also while paused. */
  redrawScene(): void {
    this.forceSceneUpdate = true;
  }

  /** The world just changed under the listener: answers wait a while. */
  hush(now: number): void {
    this.answers.hush(now);
  }

  /** After a layout: answers wait, the scene updates and every view draws again. */
  laidOut(now: number): void {
    this.answers.hush(now);
    this.forceSceneUpdate = true;
    this.frozen.clear();
  }

  /** The strokes shown this frame: committed, then held, active and incoming; recomputed only on change. */
  private shownStrokes(): { live: StrokeRecord[]; shown: StrokeRecord[]; standing: StrokeRecord[]; changed: boolean } {
    const { engine } = this.surface;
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
      this.surface.navigation.retain(ids);
      for (const id of this.frozen) if (!ids.has(id)) this.frozen.delete(id);
      this.surface.layers.views?.retain(ids);
    }
    return { ...cache, changed };
  }

  /** One frame: painting together, sound, clocks, letters, views, finishes, mood, scene, answers and the tip. */
  step(): void {
    const { surface } = this;
    const { layers, pacing } = surface;
    const views = layers.views;
    if (!views) return;
    const { engine, navigation, parts } = surface;
    const now = parts.now();
    this.counts.frames += 1;
    if (surface.twin) surface.followSource();
    else {
      surface.together.tick(now);
      parts.sound.painting(engine.world, engine.strokes, engine.active, now);
    }
    const t = navigation.time(now);
    const { live, shown, standing, changed } = this.shownStrokes();
    pacing.beginFrame();
    surface.inscriptions.sync(shown, live);
    if (!surface.twin) this.hearFormedLetters(shown, now);
    // Only a live water or wind stroke can change the environment between changes of the lists.
    if (changed || (live.length > 0 && environmentStrokes(live).length > 0)) this.updateEnvironment(standing);
    const reduced = surface.reducedMotion();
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
      if (!isLive && !pacing.may()) {
        missing += 1;
        continue;
      }
      const make = () => {
        const made = views.make(stroke, this.brushEnvironment, pending.get(stroke.id) ?? null);
        if (made) this.drawView(stroke, made, isLive, now, t, reduced);
      };
      if (isLive) make();
      else pacing.run(make, 1 + firstDrawFactor);
    }
    this.showPreparing(shown.length, missing);
    views.sweep(
      () => pacing.may(),
      (destroy) => pacing.run(destroy),
    );
    const activeScene = layers.activeScene();
    syncFinishes(parts.effects, views, engine, {
      shown,
      sceneTargets: layers.sceneTargets.surface,
      gesture: surface.gesture(),
      worldSeconds: reduced ? 3 : t,
    });
    views.bake(layers.placement.scale * surface.resolution());
    syncMood(parts.effects, layers, engine, standing, reduced ? 3 : t);
    if (activeScene && (!paused || this.forceSceneUpdate)) activeScene.update(t, reduced, standing);
    this.forceSceneUpdate = false;
    if (activeScene) layers.refreshTargets(activeScene);
    if (!paused && !surface.twin) this.hearAnswers(activeScene, now);
    this.drawTipFor(now);
  }

  /** Updates one stroke's view with its clock; frozen views of a paused world and faded winds wait. */
  private drawView(stroke: StrokeRecord, view: BrushView, isLive: boolean, now: number, t: number, reduced: boolean): void {
    const { navigation } = this.surface;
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
    if (!this.surface.layers.views?.update(stroke.id, view, frame)) return;
    if (paused && !isLive) this.frozen.add(stroke.id);
    else this.frozen.delete(stroke.id);
  }

  /** Tells the root how far the views of the shown strokes are made, while some are still to come. */
  private showPreparing(shown: number, missing: number): void {
    const preparing = missing > 0 ? Math.floor((100 * (shown - missing)) / shown) / 100 : null;
    if (preparing === this.preparingShare) return;
    this.preparingShare = preparing;
    this.surface.emit();
  }

  private updateEnvironment(standing: readonly StrokeRecord[]): void {
    const { engine, parts } = this.surface;
    const { width, height } = engine;
    const contributing = environmentStrokes(standing);
    const key = environmentKey(contributing, width, height);
    if (key === this.environmentKey) return;
    this.environmentKey = key;
    const start = parts.now();
    this.brushEnvironment = contributing.length > 0 ? buildBrushEnvironment(contributing, width, height) : stillEnvironment;
    this.surface.pacing.charge(parts.now() - start);
    this.counts.environmentBuilds += 1;
    this.surface.layers.environment(this.brushEnvironment);
  }

  private hearFormedLetters(shown: readonly StrokeRecord[], now: number): void {
    const { engine, inscriptions, navigation, parts } = this.surface;
    for (const stroke of shown) {
      if (!letterIds.has(stroke.material) || this.formedHeard.has(stroke.id)) continue;
      const reading = inscriptions.readingOf(stroke);
      if (!reading || reading.index !== 0 || now < reading.settles) continue;
      if (this.formedHeard.size > maxFormedIds) this.formedHeard.clear();
      this.formedHeard.add(stroke.id);
      if (now - reading.settles < formedWindow && !navigation.paused) {
        parts.sound.formed(engine.world, stroke.material, reading.confidence, stroke.seed);
      }
    }
  }

  private hearAnswers(scene: WorldScene | undefined, now: number): void {
    const { engine, parts } = this.surface;
    const growth = this.answers.hear(engine.world, scene?.answers() ?? 0, engine.active !== null, now);
    if (growth > 0) parts.sound.answer(engine.world, growth);
  }

  private drawTipFor(now: number): void {
    const { layers } = this.surface;
    const tree = layers.layers;
    if (!tree) return;
    const place = this.surface.tipPlace(now);
    // The first frames draw no tip: its glow is painted when it first shows.
    if (place) layers.paintGlow(makeGlowTexture);
    drawTip(tree.tip, tree.glow, place, now);
  }
}
