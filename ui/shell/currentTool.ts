import { categoryById, findChoice, type PaletteCategory, type PaletteChoice } from '../palette/catalogue';
import type { SurfaceState } from './surfaceState';

/** The palette category and choice the canvas is painting with, for the brush cursor. */
export interface CurrentTool {
  category: PaletteCategory;
  choice: PaletteChoice;
  /** The active colour, when a colour is current. */
  colour: string | null;
}

type ToolState = Pick<SurfaceState, 'erasing' | 'moving' | 'finish' | 'material' | 'colour'>;

/**
 * While a colour is active, the colour category with a placeholder choice; else the first
 * category holding the current finish (when finishing) or brush; none while erasing or moving.
 */
export function currentTool(state: ToolState): CurrentTool | null {
  if (state.erasing || state.moving) return null;
  if (state.colour) {
    const colour = categoryById('colour');
    return colour ? { category: colour, choice: { id: 'colour', label: 'Colour', glyph: 'cat-colour' }, colour: state.colour } : null;
  }
  const found = state.finish ? findChoice({ finish: state.finish }) : state.material ? findChoice({ brush: state.material }) : undefined;
  return found ? { ...found, colour: null } : null;
}
