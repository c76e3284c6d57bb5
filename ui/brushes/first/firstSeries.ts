import { effectMaterials } from '../../document/materialIds';
import { SoundIds } from '../../document/soundMaterials';
import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { BranchView } from './branchView';
import { BreezeView } from './breezeView';
import { ButterflyView } from './butterflyView';
import { CandleView } from './candleView';
import { ChainView } from './chainView';
import { ClayView } from './clayView';
import { CloudsView } from './cloudsView';
import { ColourView } from './colourView';
import { CrystalsView } from './crystalsView';
import { EffectView } from './effectView';
import { EmbersView } from './embersView';
import { FishView } from './fishView';
import { FlowersView } from './flowersView';
import { GravelView } from './gravelView';
import { MudView } from './mudView';
import { PebblesView } from './pebblesView';
import { RainView } from './rainView';
import { RiverView } from './riverView';
import { RootsView } from './rootsView';
import { SandView } from './sandView';
import { SoilView } from './soilView';
import { SoundView } from './soundView';
import { SpiralView } from './spiralView';
import { StoneView } from './stoneView';
import { StreamView } from './streamView';
import { VineView } from './vineView';

/** The views of the first series' creations, its water, sand and earth brushes, the colour brush, the effects and the sounds, by material id. */
export const firstSeriesViews: Readonly<Record<string, BrushViewFactory>> = {
  vine: factory(VineView),
  flowers: factory(FlowersView),
  embers: factory(EmbersView),
  breeze: factory(BreezeView),
  rain: factory(RainView),
  clouds: factory(CloudsView),
  candle: factory(CandleView),
  crystals: factory(CrystalsView),
  branch: factory(BranchView),
  roots: factory(RootsView),
  chain: factory(ChainView),
  spiral: factory(SpiralView),
  butterfly: factory(ButterflyView),
  fish: factory(FishView),
  river: factory(RiverView),
  sand: factory(SandView),
  stream: factory(StreamView),
  soil: factory(SoilView),
  clay: factory(ClayView),
  mud: factory(MudView),
  stone: factory(StoneView),
  pebbles: factory(PebblesView),
  gravel: factory(GravelView),
  colour: factory(ColourView),
  ...Object.fromEntries(effectMaterials.map((id) => [id, factory(EffectView)])),
  ...Object.fromEntries(SoundIds.map((id) => [id, factory(SoundView)])),
};
