import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory } from '../kit/viewFactory';
import { BeeView } from './beeView';
import { BirdView } from './birdView';
import { CatView } from './catView';
import { DeerView } from './deerView';
import { DragonView } from './dragonView';
import { DragonflyView } from './dragonflyView';
import { FireflyView } from './fireflyView';
import { FoxView } from './foxView';
import { FrogView } from './frogView';
import { JellyfishView } from './jellyfishView';
import { KoiView } from './koiView';
import { LadybirdView } from './ladybirdView';
import { MagicalCreatureView } from './magicalCreatureView';
import { MothView } from './mothView';
import { OwlView } from './owlView';
import { PhoenixView } from './phoenixView';
import { HedgehogView } from './hedgehogView';
import { HummingbirdView } from './hummingbirdView';
import { RabbitView } from './rabbitView';
import { SeahorseView } from './seahorseView';
import { SnailView } from './snailView';
import { SwanView } from './swanView';
import { TurtleView } from './turtleView';
import { WhaleView } from './whaleView';
import { WolfView } from './wolfView';

/** The views of the animal family, by material id. */
export const animalViews: Readonly<Record<string, BrushViewFactory>> = {
  dragon: viewFactory(DragonView),
  phoenix: viewFactory(PhoenixView),
  'magical-creature': viewFactory(MagicalCreatureView),
  wolf: viewFactory(WolfView),
  cat: viewFactory(CatView),
  deer: viewFactory(DeerView),
  fox: viewFactory(FoxView),
  rabbit: viewFactory(RabbitView),
  hedgehog: viewFactory(HedgehogView),
  turtle: viewFactory(TurtleView),
  frog: viewFactory(FrogView),
  koi: viewFactory(KoiView),
  whale: viewFactory(WhaleView),
  jellyfish: viewFactory(JellyfishView),
  seahorse: viewFactory(SeahorseView),
  hummingbird: viewFactory(HummingbirdView),
  moth: viewFactory(MothView),
  bee: viewFactory(BeeView),
  dragonfly: viewFactory(DragonflyView),
  firefly: viewFactory(FireflyView),
  ladybird: viewFactory(LadybirdView),
  snail: viewFactory(SnailView),
  bird: viewFactory(BirdView),
  owl: viewFactory(OwlView),
  swan: viewFactory(SwanView),
};
