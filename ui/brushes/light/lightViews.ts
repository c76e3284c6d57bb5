import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { BeaconView } from './beaconView';
import { BulbView } from './bulbView';
import { CandelabraView } from './candelabraView';
import { ChandelierView } from './chandelierView';
import { FlashView } from './flashView';
import { GlowStickView } from './glowStickView';
import { LampView } from './lampView';
import { MoonbeamView } from './moonbeamView';
import { NeonView } from './neonView';
import { OilLampView } from './oilLampView';
import { SpotView } from './spotView';
import { StreetLampView } from './streetLampView';
import { StrobeView } from './strobeView';
import { SunbeamView } from './sunbeamView';
import { TorchView } from './torchView';

/** The views of the light brushes, by material id. */
export const lightViews: Readonly<Record<string, BrushViewFactory>> = {
  torch: factory(TorchView),
  lamp: factory(LampView),
  oillamp: factory(OilLampView),
  bulb: factory(BulbView),
  flash: factory(FlashView),
  spot: factory(SpotView),
  chandelier: factory(ChandelierView),
  candelabra: factory(CandelabraView),
  neon: factory(NeonView),
  streetlamp: factory(StreetLampView),
  beacon: factory(BeaconView),
  sunbeam: factory(SunbeamView),
  moonbeam: factory(MoonbeamView),
  glowstick: factory(GlowStickView),
  strobe: factory(StrobeView),
};
