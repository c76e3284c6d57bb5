import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { RubyView } from './rubyView';

/** The views of the mineral brushes built so far, by material id. */
export const mineralViews: Readonly<Record<string, BrushViewFactory>> = {
  ruby: factory(RubyView),
};
