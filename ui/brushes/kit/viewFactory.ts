import type { StrokeRecord } from '../../document/types';
import type { BrushView, BrushViewFactory } from '../../surface/brushView';

/** A view class made from its stroke alone. */
export type ViewClass = new (stroke: StrokeRecord) => BrushView;

/** The factory a family's table holds for a view class. */
export const factory =
  (View: ViewClass): BrushViewFactory =>
  (stroke) =>
    new View(stroke);
