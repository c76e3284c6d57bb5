import type { StrokeRecord } from '../../document/types';
import type { BrushView, BrushViewFactory } from '../../surface/brushView';

/** A view class made from one stroke. */
export type ViewClass = new (stroke: StrokeRecord) => BrushView;

/** The factory a family's table enters for a view class. */
export const viewFactory =
  (View: ViewClass): BrushViewFactory =>
  (stroke) =>
    new View(stroke);
