import type { StrokeRecord } from '../../document/types';
import type { BrushView, BrushViewFactory } from '../../surface/brushView';

/** A view class made from a stroke alone. */
export type ViewClass = new (stroke: StrokeRecord) => BrushView;

/** The factory of a view class, for a family's table of views. */
export const viewFactory =
  (View: ViewClass): BrushViewFactory =>
  (stroke) =>
    new View(stroke);
