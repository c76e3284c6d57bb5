import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { CliffView } from './cliffView';
import { DunesView } from './dunesView';
import { DustView } from './dustView';
import { HillView } from './hillView';
import { RidgeView } from './ridgeView';

/** The views of the ground brushes, by material id. */
export const groundViews: Readonly<Record<string, BrushViewFactory>> = {
  dust: factory(DustView),
  cliff: factory(CliffView),
  ridge: factory(RidgeView),
  hill: factory(HillView),
  dunes: factory(DunesView),
};
