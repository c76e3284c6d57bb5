import type { StrokeRecord } from '../../document/types';
import type { BrushView, BrushViewFactory } from '../../surface/brushView';
import { BambooView } from './bambooView';
import { BramblesView } from './bramblesView';
import { BushesView } from './bushesView';
import { CactiView } from './cactiView';
import { CampfireView } from './campfireView';
import { DriftwoodView } from './driftwoodView';
import { FernsView } from './fernsView';
import { FloatingView } from './floatingView';
import { GaleView } from './galeView';
import { GrassView } from './grassView';
import { GustView } from './gustView';
import { IvyView } from './ivyView';
import { LiliesView } from './liliesView';
import { LogView } from './logView';
import { MossView } from './mossView';
import { PlanksView } from './planksView';
import { ReedsView } from './reedsView';
import { RoaringView } from './roaringView';
import { RosesView } from './rosesView';
import { SeaweedView } from './seaweedView';
import { SparksView } from './sparksView';
import { SunflowersView } from './sunflowersView';
import { SproutsView } from './sproutsView';
import { StumpView } from './stumpView';
import { TwigsView } from './twigsView';
import { TwisterView } from './twisterView';
import { WhirlwindView } from './whirlwindView';

type ViewClass = new (stroke: StrokeRecord) => BrushView;

const factory =
  (View: ViewClass): BrushViewFactory =>
  (stroke) =>
    new View(stroke);

/** The views of the plant, wood, fire and wind brushes, by material id. */
export const plantWoodFireWindViews: Readonly<Record<string, BrushViewFactory>> = {
  seaweed: factory(SeaweedView),
  ivy: factory(IvyView),
  moss: factory(MossView),
  grass: factory(GrassView),
  reeds: factory(ReedsView),
  bamboo: factory(BambooView),
  ferns: factory(FernsView),
  roses: factory(RosesView),
  lilies: factory(LiliesView),
  sunflowers: factory(SunflowersView),
  sprouts: factory(SproutsView),
  bushes: factory(BushesView),
  brambles: factory(BramblesView),
  cacti: factory(CactiView),
  log: factory(LogView),
  stump: factory(StumpView),
  driftwood: factory(DriftwoodView),
  twigs: factory(TwigsView),
  planks: factory(PlanksView),
  campfire: factory(CampfireView),
  roaring: factory(RoaringView),
  floating: factory(FloatingView),
  sparks: factory(SparksView),
  gust: factory(GustView),
  gale: factory(GaleView),
  whirlwind: factory(WhirlwindView),
  twister: factory(TwisterView),
};
