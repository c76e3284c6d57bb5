import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { LeavesView } from './leavesView';

/** The views of the bark, plant-part, stone and tree brushes built so far, by material id. */
export const barkStoneTreeViews: Readonly<Record<string, BrushViewFactory>> = {
  leaves: factory(LeavesView),
};
