import type { StrokeRecord } from '../../document/types';
import type { BrushView, BrushViewFactory } from '../../surface/brushView';
import { PondView } from './pondView';

type ViewClass = new (stroke: StrokeRecord) => BrushView;

const factory =
  (View: ViewClass): BrushViewFactory =>
  (stroke) =>
    new View(stroke);

/** The views of the water and metal families, by material id. */
export const waterMetalViews: Readonly<Record<string, BrushViewFactory>> = {
  pond: factory(PondView),
};
