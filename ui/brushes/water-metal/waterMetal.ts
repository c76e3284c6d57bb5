import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { AnchorView } from './anchorView';
import { BronzeBellView } from './bronzeBellView';
import { ChimeView } from './chimeView';
import { CoilView } from './coilView';
import { CompassView } from './compassView';
import { GearsView } from './gearsView';
import { GoldenArchView } from './goldenArchView';
import { IceView } from './iceView';
import { IronGateView } from './ironGateView';
import { KeyView } from './keyView';
import { LakeView } from './lakeView';
import { LanternView } from './lanternView';
import { MistView } from './mistView';
import { MoonwaterView } from './moonwaterView';
import { OceanView } from './oceanView';
import { PondView } from './pondView';
import { RingView } from './ringView';
import { RipplesView } from './ripplesView';
import { SnowView } from './snowView';
import { SpringView } from './springView';
import { WaterfallView } from './waterfallView';
import { WavesView } from './wavesView';
import { WireView } from './wireView';

/** The views of the water and metal families, by material id. */
export const waterMetalViews: Readonly<Record<string, BrushViewFactory>> = {
  pond: factory(PondView),
  lake: factory(LakeView),
  spring: factory(SpringView),
  moonwater: factory(MoonwaterView),
  ocean: factory(OceanView),
  waves: factory(WavesView),
  ice: factory(IceView),
  gears: factory(GearsView),
  wire: factory(WireView),
  coil: factory(CoilView),
  irongate: factory(IronGateView),
  goldenarch: factory(GoldenArchView),
  waterfall: factory(WaterfallView),
  mist: factory(MistView),
  snow: factory(SnowView),
  ripples: factory(RipplesView),
  bronzebell: factory(BronzeBellView),
  lantern: factory(LanternView),
  key: factory(KeyView),
  anchor: factory(AnchorView),
  chime: factory(ChimeView),
  compass: factory(CompassView),
  ring: factory(RingView),
};
