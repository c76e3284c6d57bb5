import { Sprite, Texture, type Application } from 'pixi.js';
import type { PaintingEngine } from '../document/paintingEngine';
import type { CaptureTwin } from './captureTwin';
import type { InscriptionPen, Inscriptions, SurfaceParts, Together } from './collaborators';
import { noAutosave, plainEffects, silentSound } from './quietParts';
import { recordedFps } from './videoRecording';
import { drawWatermark } from './watermark';

/** A capture twin's options: the surface it shows, its output size and whether it carries the watermark. */
export interface TwinOutput<Source> {
  readonly source: Source;
  readonly width: number;
  readonly height: number;
  readonly watermark: boolean;
}

/** The layout a twin made last: it lays out again when any of these differs on the source. */
export interface TwinLayout {
  readonly width: number;
  readonly height: number;
  readonly world: string;
  readonly scene: unknown;
  readonly zoom: number;
}

export function twinLayoutOf(engine: PaintingEngine, zoom: number): TwinLayout {
  return { width: engine.width, height: engine.height, world: engine.world, scene: engine.scene ?? null, zoom };
}

/** Whether the source's document or zoom moved away from the twin's last layout. */
export function layoutChanged(last: TwinLayout | null, engine: PaintingEngine, zoom: number): boolean {
  return (
    !last ||
    last.width !== engine.width ||
    last.height !== engine.height ||
    last.world !== engine.world ||
    last.scene !== (engine.scene ?? null) ||
    last.zoom !== zoom
  );
}

/**
 * Readies a twin for a recording to draw it frame by frame (the watermark on top when it carries one);
 * gives back the watermark's texture, which the twin destroys with its renderer.
 */
export function prepareTwin(
  app: Application,
  output: { readonly width: number; readonly height: number; readonly watermark: boolean },
): Texture | null {
  let texture: Texture | null = null;
  if (output.watermark) {
    const mark = drawWatermark(output.width, output.height);
    texture = Texture.from(mark.canvas);
    const sprite = new Sprite({ texture, label: 'watermark' });
    sprite.position.set(mark.x, mark.y);
    app.stage.addChild(sprite);
  }
  return texture;
}

/** A twin's parts: the source's brushes, scenes and clock; its own finishes; no sound, autosave or storage. */
export function twinParts(
  parts: SurfaceParts,
  letters: { readonly pen: InscriptionPen; readonly reader: Inscriptions },
  together: Together,
): Partial<SurfaceParts> {
  return {
    ...parts,
    sound: silentSound,
    autosave: () => noAutosave,
    storage: () => undefined,
    effects: parts.effects.forTwin?.() ?? plainEffects,
    letters: () => letters,
    together: () => together,
  };
}

/** What a capture twin offers before it is started. */
export interface TwinSurface {
  init(): Promise<void>;
  readonly canvas: HTMLCanvasElement | null;
  capture(): Promise<Blob | null>;
  /** Whether its WebGL context was lost since it started. */
  readonly lostOnce: boolean;
  destroy(): void;
}

/** Starts the twin; one that fails to start is destroyed. A recording then starts drawing it. */
export async function startedTwin(
  twin: TwinSurface,
  app: () => Application | null,
): Promise<Omit<CaptureTwin, 'start' | 'drawNow' | 'warm'>> {
  try {
    await twin.init();
    if (!app()) throw new Error('The capture canvas did not start');
  } catch (error) {
    twin.destroy();
    throw error;
  }
  return {
    canvas: twin.canvas,
    capture: () => twin.capture(),
    lost: () => twin.lostOnce,
    destroy: () => twin.destroy(),
  };
}

// While a video records, its twin's frames come first: the twin draws whenever its next frame is
// due at the stream's rate, and the screen skips its render in a frame where the twin drew, so
// that a slow renderer spends its time on the recording. The screen still draws now and then.

/** A frame within this much of its time counts as due: screen frames do not land exactly on the stream's. */
const dueSlackMs = 4;
/** The screen draws at least this often while a recording runs. */
const screenWaitMs = 500;

export class CapturePacing {
  private readonly intervalMs: number;
  private lastTwin = -Infinity;
  private lastScreen = -Infinity;
  private twinDrew = false;

  /** `drawTwin` steps and renders the twin once. */
  constructor(
    private readonly drawTwin: () => void,
    fps = recordedFps,
  ) {
    this.intervalMs = 1000 / fps;
  }

  /** Once a screen frame, before the screen renders: draws the twin when its frame is due. */
  step(now: number): void {
    this.twinDrew = now - this.lastTwin >= this.intervalMs - dueSlackMs;
    if (!this.twinDrew) return;
    this.lastTwin = now;
    this.drawTwin();
  }

  /** Whether the screen renders this frame: not after a twin frame, unless it has waited long. */
  screenMayDraw(now: number): boolean {
    if (this.twinDrew && now - this.lastScreen < screenWaitMs) return false;
    this.lastScreen = now;
    return true;
  }
}

/** A warm twin draws a frame within this time. */
const quickFrameMs = 60;
/** Warming a twin stops after this many frames or this long, quick or not. */
const warmFrames = 6;
const warmLimitMs = 5000;

/** Draws frames until one takes less than `quickFrameMs`, letting the page breathe between them. */
export async function warmTwin(drawFrame: () => void, now: () => number = () => performance.now()): Promise<void> {
  const from = now();
  for (let k = 0; k < warmFrames && now() - from < warmLimitMs; k += 1) {
    const at = now();
    drawFrame();
    if (now() - at < quickFrameMs) return;
    await new Promise((resolve) => setTimeout(resolve, 0));
  }
}

/** Where a surface keeps the pacing of the recording that runs, if one does. */
export interface PacingSlot {
  current: CapturePacing | null;
}

/**
 * A started twin that a recording draws through the screen's frame step: `start` puts its pacing
 * in the surface's slot, `drawNow` draws one frame at once, and `destroy` takes the pacing out again.
 */
export function pacedTwin(started: Omit<CaptureTwin, 'start' | 'drawNow' | 'warm'>, drawFrame: () => void, slot: PacingSlot): CaptureTwin {
  let pacing: CapturePacing | null = null;
  let draw = () => {};
  return {
    ...started,
    warm: () => warmTwin(drawFrame),
    start: (drawn) => {
      draw = () => {
        drawFrame();
        drawn();
      };
      pacing = new CapturePacing(draw);
      slot.current = pacing;
    },
    drawNow: () => draw(),
    destroy: () => {
      if (slot.current === pacing) slot.current = null;
      started.destroy();
    },
  };
}
