import { Sprite, Texture, type Application } from 'pixi.js';
import type { PaintingEngine } from '../document/paintingEngine';
import type { CaptureTwin } from './captureTwin';
import type { InscriptionPen, Inscriptions, SurfaceParts, Together } from './collaborators';
import { noAutosave, plainEffects, silentSound } from './quietParts';
import { drawWatermark } from './watermark';

/** A capture twin's frame rate once a recording starts its ticker. */
const twinFps = 30;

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
 * Readies a twin's ticker for a recording to start (the watermark on top when it carries one);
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
  app.ticker.maxFPS = twinFps;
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
  destroy(): void;
}

/** Starts the twin; one that fails to start is destroyed. Its ticker runs once a recording starts it. */
export async function startedTwin(twin: TwinSurface, app: () => Application | null): Promise<CaptureTwin> {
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
    start: () => app()?.ticker.start(),
    destroy: () => twin.destroy(),
  };
}
