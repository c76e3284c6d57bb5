import { categoryById, choiceLabel, findChoice, type PaletteCategory, type PaletteChoice } from '../palette/catalogue';
import { textStyleName } from '../palette/textStyles';
import { translate } from '../common/i18n';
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

/** The tool the Properties panel shows: its id (the panel's context id) and label. */
export interface PropertiesTool {
  id: string;
  label: string;
}

/** Move view, the eraser, the colour, else the current palette choice (a text brush with its style). */
export function propertiesTool(state: ToolState): PropertiesTool | null {
  if (state.moving) return { id: 'move', label: translate('Move view') };
  if (state.erasing) return { id: 'erase', label: translate('Eraser') };
  if (state.colour) return { id: state.finish ?? 'colour', label: translate('Colour') };
  const tool = currentTool(state);
  if (!tool) return null;
  const { category, choice } = tool;
  const style = choice.brush ? textStyleName(choice.brush) : '';
  const label = style ? `${choice.label} · ${style}` : choiceLabel(category, choice);
  return { id: choice.id, label };
}
