import { letterMaterials } from '../document/materialIds';
import type { BrushViewFactory } from '../surface/brushView';
import { LetterView } from './letterView';

/** The views of the 26 text brushes by material id. */
export const letterViews: Readonly<Record<string, BrushViewFactory>> = Object.fromEntries(
  letterMaterials.map((id) => [id, (stroke) => new LetterView(stroke)]),
);
