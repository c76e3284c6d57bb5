import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { AmethystView } from './amethystView';
import { AquamarineView } from './aquamarineView';
import { CitrineView } from './citrineView';
import { DiamondView } from './diamondView';
import { EmeraldView } from './emeraldView';
import { GarnetView } from './garnetView';
import { LapisView } from './lapisView';
import { MalachiteView } from './malachiteView';
import { OnyxView } from './onyxView';
import { OpalView } from './opalView';
import { PeridotView } from './peridotView';
import { PyriteView } from './pyriteView';
import { RubyView } from './rubyView';
import { SapphireView } from './sapphireView';
import { TopazView } from './topazView';
import { TurquoiseView } from './turquoiseView';

/** The views of the mineral brushes, by material id. */
export const mineralViews: Readonly<Record<string, BrushViewFactory>> = {
  diamond: factory(DiamondView),
  ruby: factory(RubyView),
  emerald: factory(EmeraldView),
  sapphire: factory(SapphireView),
  amethyst: factory(AmethystView),
  topaz: factory(TopazView),
  opal: factory(OpalView),
  garnet: factory(GarnetView),
  turquoise: factory(TurquoiseView),
  aquamarine: factory(AquamarineView),
  citrine: factory(CitrineView),
  peridot: factory(PeridotView),
  onyx: factory(OnyxView),
  lapis: factory(LapisView),
  malachite: factory(MalachiteView),
  pyrite: factory(PyriteView),
};
