import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { AquamarineView } from './aquamarineView';
import { DiamondView } from './diamondView';
import { EmeraldView } from './emeraldView';
import { GarnetView } from './garnetView';
import { MalachiteView } from './malachiteView';
import { PyriteView } from './pyriteView';
import { RubyView } from './rubyView';
import { SapphireView } from './sapphireView';

/** The views of the mineral brushes built so far, by material id. */
export const mineralViews: Readonly<Record<string, BrushViewFactory>> = {
  diamond: factory(DiamondView),
  ruby: factory(RubyView),
  emerald: factory(EmeraldView),
  sapphire: factory(SapphireView),
  garnet: factory(GarnetView),
  aquamarine: factory(AquamarineView),
  malachite: factory(MalachiteView),
  pyrite: factory(PyriteView),
};
