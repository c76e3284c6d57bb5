import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { BulbView } from './bulbView';
import { CandelabraView } from './candelabraView';
import { FlashView } from './flashView';
import { GlowStickView } from './glowStickView';
import { LampView } from './lampView';
import { MoonbeamView } from './moonbeamView';
import { NeonView } from './neonView';
import { StreetLampView } from './streetLampView';
import { StrobeView } from './strobeView';
import { SunbeamView } from './sunbeamView';
import { TorchView } from './torchView';

/** The views of the light brushes built so far, by material id. */
export const lightViews: Readonly<Record<string, BrushViewFactory>> = {
  torch: factory(TorchView),
  lamp: factory(LampView),
  bulb: factory(BulbView),
  flash: factory(FlashView),
  candelabra: factory(CandelabraView),
  neon: factory(NeonView),
  streetlamp: factory(StreetLampView),
  sunbeam: factory(SunbeamView),
  moonbeam: factory(MoonbeamView),
  glowstick: factory(GlowStickView),
  strobe: factory(StrobeView),
};
