import { AppClock } from '../document/appClock';
import { letterMaterials } from '../document/materialIds';
import type { PaintingEngine } from '../document/paintingEngine';
import type { PaintStyle, StrokeRecord } from '../document/types';
import type { WorldNavigation } from '../worlds/worldNavigation';
import type { BrushView } from './brushView';
import type { Autosave, InscriptionPen, NodeHits, SceneTarget, SoundEngine, Together } from './collaborators';
import { eraseLimit, finishLimits, Gilding, gestureSteps, touchRadius, type GesturePosition, type GildingCandidate } from './gilding';
import { WheelZoom, type WorldPlacement } from './surfaceLayout';
import type { ColourMode } from './surfaceTypes';

/** The tool in use: a brush, a finish or the eraser, with the colour a colour stroke paints. */
export interface ToolState {
  readonly material: string | null;
  readonly finishing: string | null;
  readonly erasing: boolean;
  readonly colour: string;
  readonly colourMode: ColourMode;
  readonly paintStyle: PaintStyle;
}

/** What the pointer is doing; every gesture but `idle` follows one pointer. */
export type Gesture =
  | { readonly kind: 'idle' }
  | { readonly kind: 'dragging'; readonly pointerId: number; readonly clientX: number }
  | { readonly kind: 'drawing'; readonly pointerId: number }
  | { readonly kind: 'finishing' | 'erasing'; readonly pointerId: number; readonly gilding: Gilding };

/** What input reads of the surface it drives, and what it asks of it. */
export interface InputSurface {
  readonly engine: PaintingEngine;
  readonly navigation: WorldNavigation;
  readonly together: Together;
  readonly autosave: Autosave;
  readonly sound: SoundEngine;
  readonly pen: InscriptionPen;
  readonly hits: NodeHits;
  readonly now: () => number;
  /** The renderer's canvas once started. */
  readonly canvas: () => HTMLCanvasElement | null;
  /** The element the canvas lives in; positions are read against it before the canvas exists. */
  readonly host: HTMLElement;
  readonly placement: () => WorldPlacement;
  readonly tools: () => ToolState;
  /** The size key of the tool in use (`erase`, the finish or the brush). */
  readonly sizeKey: () => string | null;
  readonly brushSize: (key: string) => number;
  readonly brushOpacity: (material: string) => number;
  readonly viewOf: (strokeId: number) => BrushView | undefined;
  /** The active scene's parts an erase gesture may erase, or a finish gesture may finish. */
  readonly sceneTargets: (erasing: boolean) => readonly SceneTarget[];
  readonly placeView: () => void;
  readonly zoomBy: (steps: number) => void;
  readonly undo: () => void;
  readonly redo: () => void;
  readonly persist: () => void;
  readonly emit: () => void;
}

const idle: Gesture = { kind: 'idle' };
const letterIds = new Set(letterMaterials);

/**
 * Pointer, key and wheel input on the canvas: a press in move mode drags the view; with a brush it
 * draws a stroke; with a finish or the eraser it is a gesture applied when it ends.
 */
export class SurfaceInput {
  private gesture: Gesture = idle;
  private readonly wheel = new WheelZoom();

  constructor(private readonly surface: InputSurface) {}

  /** Follows the canvas's pointer and wheel and the window's keys until `signal` aborts. */
  listen(canvas: HTMLCanvasElement, signal: AbortSignal): void {
    const on = <E extends Event>(target: EventTarget, type: string, handler: (event: E) => void, passive?: boolean) =>
      target.addEventListener(type, handler as EventListener, { signal, ...(passive === undefined ? {} : { passive }) });
    on(canvas, 'pointerdown', (event: PointerEvent) => this.pointerDown(event));
    on(canvas, 'pointermove', (event: PointerEvent) => this.pointerMove(event));
    on(canvas, 'pointerup', (event: PointerEvent) => this.pointerUp(event));
    on(canvas, 'pointercancel', () => this.finish());
    on(canvas, 'lostpointercapture', () => this.finish());
    on(canvas, 'wheel', (event: WheelEvent) => this.wheelZoom(event), false);
    on(window, 'keydown', (event: KeyboardEvent) => this.keyDown(event));
    on(window, 'blur', () => this.finish());
  }

  /** The finish or erase gesture under way, else null. */
  get gilding(): Gilding | null {
    const gesture = this.gesture;
    return gesture.kind === 'finishing' || gesture.kind === 'erasing' ? gesture.gilding : null;
  }

  /** The gesture under way with the finish it applies (`erase` when erasing), else null. */
  finishGesture(): { readonly finish: string; readonly gilding: Gilding } | null {
    const gesture = this.gesture;
    if (gesture.kind === 'erasing') return { finish: 'erase', gilding: gesture.gilding };
    const finishing = this.surface.tools().finishing;
    return gesture.kind === 'finishing' && finishing !== null ? { finish: finishing, gilding: gesture.gilding } : null;
  }

  pointerDown(event: PointerEvent): void {
    if (event.button !== 0 || this.gesture.kind !== 'idle') return;
    const { engine, navigation, together } = this.surface;
    if (navigation.moving) {
      this.capture(event, { kind: 'dragging', pointerId: event.pointerId, clientX: event.clientX });
      const canvas = this.surface.canvas();
      if (canvas) canvas.style.cursor = 'grabbing';
      return;
    }
    const tools = this.surface.tools();
    if ((tools.material === null && tools.finishing === null && !tools.erasing) || !together.ready) return;
    this.surface.sound.unlock();
    const at = this.positionOf(event);
    if (tools.erasing || tools.finishing !== null || tools.material === null) {
      const gilding = new Gilding(at, tools.erasing, this.surface.hits);
      this.capture(event, { kind: tools.erasing ? 'erasing' : 'finishing', pointerId: event.pointerId, gilding });
      engine.work.touch(AppClock.now());
      this.gild(gilding, at);
      this.surface.emit();
      return;
    }
    this.capture(event, { kind: 'drawing', pointerId: event.pointerId });
    engine.work.touch(AppClock.now());
    const material = tools.material;
    const start = this.surface.now();
    const seed = letterIds.has(material)
      ? this.surface.pen.seed(material, at.x, at.y, start, [...engine.strokes, ...engine.held])
      : undefined;
    together.begin({
      material,
      x: at.x,
      y: at.y,
      pressure: at.pressure,
      startedAt: start,
      seed,
      colour: material === 'colour' ? tools.colour : undefined,
      paintStyle: tools.paintStyle,
      size: this.surface.brushSize(material),
      opacity: this.surface.brushOpacity(material),
    });
    this.surface.autosave.changed();
    this.surface.emit();
  }

  pointerMove(event: PointerEvent): void {
    const gesture = this.gesture;
    if (gesture.kind === 'idle' || event.pointerId !== gesture.pointerId) return;
    const { engine, navigation, autosave } = this.surface;
    if (gesture.kind === 'dragging') {
      navigation.drag(event.clientX - gesture.clientX, this.surface.placement().scale);
      this.gesture = { ...gesture, clientX: event.clientX };
      this.surface.placeView();
      return;
    }
    engine.work.touch(AppClock.now());
    const events = event.getCoalescedEvents?.() ?? [];
    const moves = events.length > 0 ? events : [event];
    if (gesture.kind !== 'drawing') {
      for (const move of moves) this.advance(gesture.gilding, this.positionOf(move));
      autosave.changed();
      return;
    }
    if (!engine.active) return;
    const now = this.surface.now();
    for (const move of moves) {
      const at = this.positionOf(move);
      this.surface.together.append(at.x, at.y, at.pressure, Math.min(now, move.timeStamp));
    }
    autosave.changed();
  }

  pointerUp(event: PointerEvent): void {
    const gesture = this.gesture;
    if (gesture.kind === 'idle' || event.pointerId !== gesture.pointerId) return;
    this.pointerMove(event);
    this.finish();
  }

  /** Ends whatever the pointer is doing: a view drag, a gesture (applied now) or a stroke. */
  finish(): void {
    const gesture = this.gesture;
    if (gesture.kind === 'idle') return;
    this.gesture = idle;
    const canvas = this.surface.canvas();
    try {
      if (canvas?.hasPointerCapture(gesture.pointerId)) canvas.releasePointerCapture(gesture.pointerId);
    } catch {
      // the capture is gone already
    }
    if (gesture.kind === 'dragging') {
      if (canvas) canvas.style.cursor = '';
      this.surface.emit();
      return;
    }
    const { engine, together, sound } = this.surface;
    const world = engine.world;
    if (gesture.kind !== 'drawing') {
      const { strokes, scene } = gesture.gilding.lists();
      const finishing = this.surface.tools().finishing;
      if (gesture.kind === 'erasing') together.erase(strokes, scene);
      else if (finishing !== null && together.paintFinish(finishing, strokes, scene)) sound.shimmer(world);
    }
    const stroke = engine.active;
    if (stroke) {
      together.end();
      if (letterIds.has(stroke.material)) this.surface.pen.end(this.surface.now());
      sound.creation(world, stroke.material, pathLength(stroke), stroke.seed);
    }
    this.surface.persist();
    this.surface.emit();
  }

  keyDown(event: KeyboardEvent): void {
    if (!(event.ctrlKey || event.metaKey) || event.altKey) return;
    const target = event.target as HTMLElement | null;
    if (target && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName))) return;
    const key = event.key.toLowerCase();
    if (key === 'z' && !event.shiftKey) {
      event.preventDefault();
      this.surface.undo();
    } else if ((key === 'z' && event.shiftKey) || key === 'y') {
      event.preventDefault();
      this.surface.redo();
    }
  }

  wheelZoom(event: WheelEvent): void {
    if (!event.deltaY) return;
    event.preventDefault();
    if (this.gesture.kind !== 'idle') return;
    const step = this.wheel.step(event.deltaY, event.timeStamp);
    if (step !== 0) this.surface.zoomBy(step);
  }

  /** Starts following the pressed pointer with a new gesture. */
  private capture(event: PointerEvent, gesture: Gesture & { readonly pointerId: number }): void {
    event.preventDefault();
    this.gesture = gesture;
    try {
      this.surface.canvas()?.setPointerCapture(event.pointerId);
    } catch {
      // a pointer the platform cannot capture is still followed
    }
  }

  private positionOf(event: PointerEvent): GesturePosition {
    const rect = (this.surface.canvas() ?? this.surface.host).getBoundingClientRect();
    const sx = event.clientX - rect.left;
    const sy = event.clientY - rect.top;
    const { x, y, scale } = this.surface.placement();
    const pressure = event.pointerType === 'pen' ? event.pressure : 0.5;
    return { x: (sx - x) / scale, y: (sy - y) / scale, sx, sy, pressure };
  }

  private advance(gilding: Gilding, to: GesturePosition): void {
    for (const step of gestureSteps(gilding.last, to)) this.gild(gilding, step);
    gilding.last = to;
  }

  /** One touch of the gesture's disc at a screen position on every creation and scene part it reaches. */
  private gild(gilding: Gilding, at: GesturePosition): void {
    const { engine } = this.surface;
    const key = this.surface.sizeKey() ?? 'erase';
    const r = touchRadius * this.surface.brushSize(key) * (0.5 + at.pressure) * this.surface.placement().scale;
    const strokeLimit = gilding.erasing ? eraseLimit : finishLimits.strokes;
    const strokes: GildingCandidate<number>[] = [];
    for (const stroke of engine.strokes) {
      const view = this.surface.viewOf(stroke.id);
      if (view) strokes.push({ id: stroke.id, node: view.container, surface: engine.strokeSurface(stroke), limit: strokeLimit });
    }
    const parts = this.surface.sceneTargets(gilding.erasing);
    const partLimit = gilding.erasing ? eraseLimit : finishLimits.scene;
    gilding.touch(
      at.sx,
      at.sy,
      r,
      strokes,
      parts.map((part) => ({ id: part.id, node: part.node, surface: engine.partSurface(part.id), limit: partLimit })),
    );
  }
}

/** The sum of the straight distances between consecutive points. */
function pathLength(stroke: StrokeRecord): number {
  let length = 0;
  for (let i = 1; i < stroke.points.length; i++) {
    length += Math.hypot(stroke.points[i].x - stroke.points[i - 1].x, stroke.points[i].y - stroke.points[i - 1].y);
  }
  return length;
}
