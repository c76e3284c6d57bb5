import { isBrushOpacity, isBrushSize } from '../document/brushHelpers';
import { colourFinishId, defaultColour, finishColour, finishPaintStyle } from '../document/colours';
import { allowsOpacity, isColourFinish, letterMaterials } from '../document/materialIds';
import type { PaintingEngine } from '../document/paintingEngine';
import type { PaintStyle, StrokeRecord } from '../document/types';
import { finishStyleOf } from '../finishes/finishTables';
import type { WorldNavigation } from '../worlds/worldNavigation';
import { tipAlpha, type TipPlace } from './brushTip';
import type { BrushRegistry } from './brushRegistry';
import { canvasLabel } from './canvasLabel';
import type { InscriptionPen, Inscriptions, SoundEngine, Together } from './collaborators';
import type { Gilding } from './gilding';
import type { ToolState } from './surfaceInput';
import type { ColourMode, SurfaceState } from './surfaceTypes';

const letterIds = new Set(letterMaterials);

/** No brush, finish or eraser yet; colour strokes paint the default colour, matte. */
const initialTools: ToolState = {
  material: null,
  finishing: null,
  erasing: false,
  colour: defaultColour,
  colourMode: 'paint',
  paintStyle: 'matte',
};

/** A brush in hand: no finish, no eraser. */
function withMaterial(tools: ToolState, material: string): ToolState {
  return { ...tools, material, finishing: null, erasing: false };
}

/** A finish in hand; a colour finish brings its colour and paint style and recolours. */
function withFinish(tools: ToolState, finish: string): ToolState {
  const finishing = { ...tools, finishing: finish, erasing: false };
  if (!isColourFinish(finish)) return finishing;
  return { ...finishing, colour: finishColour(finish), paintStyle: finishPaintStyle(finish), colourMode: 'recolour' };
}

function withEraser(tools: ToolState): ToolState {
  return { ...tools, erasing: true, finishing: null };
}

/** Move mode keeps the brush for afterwards and drops a finish or the eraser. */
function withMove(tools: ToolState): ToolState {
  return { ...tools, finishing: null, erasing: false };
}

function withColour(tools: ToolState, hex: string, mode: ColourMode, style: PaintStyle): ToolState {
  return { ...tools, colour: hex.toLowerCase(), colourMode: mode, paintStyle: style };
}

/** The finish a recolouring colour chooses. */
function recolourFinish(tools: ToolState): string {
  return colourFinishId(tools.colour, tools.paintStyle);
}

/** The size key: `erase` while erasing, the finish while finishing, else the brush. */
function sizeKeyOf(tools: ToolState): string | null {
  return tools.erasing ? 'erase' : (tools.finishing ?? tools.material);
}

/** The colour the root shows for the tool in use, or null where none applies. */
function stateColour(tools: ToolState, moving: boolean): string | null {
  if (tools.erasing || moving) return null;
  if (tools.finishing !== null) return isColourFinish(tools.finishing) ? finishColour(tools.finishing) : null;
  return tools.material === 'colour' ? tools.colour : null;
}

/** The canvas's accessible label for the tool in use. */
export function toolLabel(tools: ToolState, moving: boolean, registry: BrushRegistry): string {
  const action = tools.material !== null ? (registry.get(tools.material)?.action ?? null) : null;
  return canvasLabel({ moving, erasing: tools.erasing, finishing: tools.finishing, action });
}

/** What the tools change besides themselves: the letter pen and reader, the world's clock and sound, the view. */
export interface ToolsSurface {
  readonly navigation: WorldNavigation;
  readonly sound: SoundEngine;
  readonly pen: InscriptionPen;
  readonly inscriptions: Inscriptions;
  readonly together: Together;
  readonly now: () => number;
  readonly placeView: () => void;
  /** Frozen views of a paused world draw again. */
  readonly thaw: () => void;
  readonly persist: () => void;
}

/** The tool in use, the brush size of every tool and the opacity of every brush, and move mode. */
export class SurfaceTools {
  private current: ToolState = initialTools;
  private readonly sizes = new Map<string, number>();
  private readonly opacities = new Map<string, number>();

  constructor(private readonly surface: ToolsSurface) {}

  get tools(): ToolState {
    return this.current;
  }

  /** The size key: `erase` while erasing, the finish while finishing, else the brush. */
  get sizeKey(): string | null {
    return sizeKeyOf(this.current);
  }

  brushSize(key: string | null): number {
    return (key !== null ? this.sizes.get(key) : undefined) ?? 1;
  }

  brushOpacity(material: string | null): number {
    return (material !== null ? this.opacities.get(material) : undefined) ?? 1;
  }

  /** What the root shows of the tools. */
  stateFields(): Pick<
    SurfaceState,
    'material' | 'finish' | 'erasing' | 'brushSize' | 'brushOpacity' | 'colour' | 'colourMode' | 'paintStyle'
  > {
    const tools = this.current;
    return {
      material: tools.material,
      finish: tools.finishing,
      erasing: tools.erasing,
      brushSize: this.brushSize(this.sizeKey),
      brushOpacity: this.brushOpacity(tools.material),
      colour: stateColour(tools, this.surface.navigation.moving),
      colourMode: tools.colourMode,
      paintStyle: tools.paintStyle,
    };
  }

  /** A capture twin holds the tools of its source. */
  follow(source: SurfaceTools): void {
    this.current = source.current;
  }

  chooseMaterial(id: string): void {
    if (id !== this.current.material) this.surface.pen.reset();
    if (letterIds.has(id)) this.surface.inscriptions.prepare?.();
    this.current = withMaterial(this.current, id);
    this.leaveMove();
  }

  chooseFinish(finish: string): void {
    this.current = withFinish(this.current, finish);
    this.leaveMove();
  }

  chooseEraser(): void {
    this.current = withEraser(this.current);
    this.leaveMove();
  }

  /** Takes the colour; gives back the finish it recolours with, or null when it paints colour strokes. */
  chooseColour(hex: string, mode: ColourMode, style: PaintStyle): string | null {
    this.current = withColour(this.current, hex, mode, style);
    return mode === 'recolour' ? recolourFinish(this.current) : null;
  }

  chooseMood(mood: string): void {
    if (this.surface.together.setMood(mood)) this.surface.persist();
  }

  /** Whether the tool in use takes this size now; the size itself is set by `setSize`. */
  takesSize(value: number): boolean {
    return isBrushSize(value) && !this.surface.navigation.moving && this.sizeKey !== null;
  }

  setSize(value: number): void {
    const key = this.sizeKey;
    if (key !== null) this.sizes.set(key, value);
  }

  /** Whether the brush in use takes this opacity now; only a brush that allows opacity does, outside move mode. */
  takesOpacity(value: number): boolean {
    const { material, erasing, finishing } = this.current;
    if (!isBrushOpacity(value) || this.surface.navigation.moving || erasing || finishing !== null) return false;
    return material !== null && allowsOpacity(material);
  }

  setOpacity(value: number): void {
    if (this.current.material !== null) this.opacities.set(this.current.material, value);
  }

  /** Move mode: the world holds its clock and sound; the brush stays for afterwards. */
  move(): void {
    const { navigation, sound } = this.surface;
    navigation.move(this.surface.now());
    sound.holdWorld(true);
    this.current = withMove(this.current);
    this.surface.placeView();
  }

  togglePause(): void {
    const { navigation, sound } = this.surface;
    const now = this.surface.now();
    if (navigation.editingPaused) navigation.resume(now);
    else navigation.pause(now);
    this.surface.placeView();
    sound.holdWorld(navigation.paused);
    this.surface.thaw();
  }

  centre(): void {
    this.surface.navigation.centre();
    this.surface.placeView();
  }

  /** Leaves move mode: the world clock edits again, the sound follows the pause, frozen views thaw unless paused. */
  private leaveMove(): void {
    const { navigation, sound } = this.surface;
    if (!navigation.moving) return;
    navigation.edit(this.surface.now());
    this.surface.placeView();
    sound.holdWorld(navigation.paused);
    if (!navigation.paused) this.surface.thaw();
  }
}

/** What the tip's place depends on. */
export interface TipSource {
  readonly engine: PaintingEngine;
  readonly navigation: WorldNavigation;
  readonly tools: ToolState;
  readonly gilding: Gilding | null;
  readonly registry: BrushRegistry;
  /** No tip at all: a capture twin, or while recording. */
  readonly hidden: boolean;
}

/** Where the tip glows: at the finish gesture's last touch, or the last point of the active or last stroke. */
export function tipPlace({ engine, navigation, tools, gilding, registry, hidden }: TipSource, now: number): TipPlace | null {
  const drawing = engine.active !== null || gilding !== null;
  if (hidden || tools.erasing || navigation.moving || (navigation.paused && !drawing)) return null;
  if (tools.finishing !== null) {
    if (!gilding) return null;
    const colour = finishStyleOf(tools.finishing)?.colour ?? 0xffffff;
    return { x: gilding.last.x, y: gilding.last.y, colour, alpha: 1 };
  }
  const stroke = engine.active ?? engine.strokes[engine.strokes.length - 1];
  if (!stroke || stroke.points.length === 0) return null;
  const last = stroke.points[stroke.points.length - 1];
  const alpha = tipAlpha(engine.active !== null, now, stroke.startedAt, last.time);
  if (alpha <= 0) return null;
  return { x: last.x, y: last.y, colour: strokeColour(registry, stroke), alpha };
}

function strokeColour(registry: BrushRegistry, stroke: StrokeRecord): number {
  const base = stroke.material === 'colour' ? stroke.surface?.colour?.base : undefined;
  const style = base ? finishStyleOf(base) : undefined;
  if (style) return style.colour;
  return registry.get(stroke.material)?.colour ?? 0xffffff;
}
