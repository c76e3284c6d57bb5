import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { PondView } from './pondView';

/** The views of the water and metal families, by material id. */
export const waterMetalViews: Readonly<Record<string, BrushViewFactory>> = {
  pond: factory(PondView),
};
