import { isColourFinish } from '../document/materialIds';
import { onLanguageChange, translate } from '../common/i18n';

export interface LabelState {
  readonly moving: boolean;
  readonly erasing: boolean;
  readonly finishing: string | null;
  /** The action phrase of the current brush, when one is chosen. */
  readonly action: string | null;
}

/** Calls `listener` whenever the label's texts change language; answers the call that stops it. */
export const onLabelLanguageChange = onLanguageChange;

/** The canvas's accessible label for the tool in use: move mode, erasing, finishing, brush, none. */
export function canvasLabel({ moving, erasing, finishing, action }: LabelState): string {
  if (moving) return translate('World canvas. Drag left or right to move the view.');
  if (erasing) return translate('World canvas. Drag across objects to erase.');
  if (finishing !== null) {
    return isColourFinish(finishing)
      ? translate('Painting canvas. Drag over a creation to recolour it.')
      : translate('Painting canvas. Drag over a creation to give it a finish.');
  }
  if (action !== null) return translate('Painting canvas. Drag to {{action}}.', { action: translate(action) });
  return translate('Painting canvas. Choose a brush from the palette to paint with.');
}
