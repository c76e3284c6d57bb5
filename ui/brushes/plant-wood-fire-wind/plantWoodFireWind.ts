import type { StrokeRecord } from '../../document/types';
import type { BrushView, BrushViewFactory } from '../../surface/brushView';
import { GrassView } from './grassView';

type ViewClass = new (stroke: StrokeRecord) => BrushView;

const factory =
  (View: ViewClass): BrushViewFactory =>
  (stroke) =>
    new View(stroke);

/** The views of the plant, wood, fire and wind brushes, by material id. */
export const plantWoodFireWindViews: Readonly<Record<string, BrushViewFactory>> = {
  grass: factory(GrassView),
};
