import type { BrushViewFactory } from '../../surface/brushView';
import { viewFactory as factory } from '../kit/viewFactory';
import { AcaciaView } from './acaciaView';
import { AppleView } from './appleView';
import { BanyanView } from './banyanView';
import { BaobabView } from './baobabView';
import { BarkView } from './barkView';
import { BirchView } from './birchView';
import { BasaltView } from './basaltView';
import { BoulderView } from './boulderView';
import { CedarView } from './cedarView';
import { ChalkView } from './chalkView';
import { CherryView } from './cherryView';
import { FlintView } from './flintView';
import { GraniteView } from './graniteView';
import { TreesView } from './groveView';
import { WillowView } from './willowView';
import { JadeView } from './jadeView';
import { LeavesView } from './leavesView';
import { LimestoneView } from './limestoneView';
import { MapleView } from './mapleView';
import { MarbleView } from './marbleView';
import { MushroomsView } from './mushroomsView';
import { OakView } from './oakView';
import { ObsidianView } from './obsidianView';
import { PalmView } from './palmView';
import { PetalsView } from './petalsView';
import { PineView } from './pineView';
import { PumiceView } from './pumiceView';
import { QuartzView } from './quartzView';
import { RedwoodView } from './redwoodView';
import { SandstoneView } from './sandstoneView';
import { SeedsView } from './seedsView';
import { SlateView } from './slateView';

/** The views of the bark, plant-part, stone and tree brushes by material id. */
export const barkStoneTreeViews: Readonly<Record<string, BrushViewFactory>> = {
  bark: factory(BarkView),
  leaves: factory(LeavesView),
  petals: factory(PetalsView),
  seeds: factory(SeedsView),
  mushrooms: factory(MushroomsView),
  boulder: factory(BoulderView),
  granite: factory(GraniteView),
  marble: factory(MarbleView),
  limestone: factory(LimestoneView),
  sandstone: factory(SandstoneView),
  slate: factory(SlateView),
  basalt: factory(BasaltView),
  obsidian: factory(ObsidianView),
  quartz: factory(QuartzView),
  flint: factory(FlintView),
  chalk: factory(ChalkView),
  pumice: factory(PumiceView),
  jade: factory(JadeView),
  trees: factory(TreesView),
  oak: factory(OakView),
  pine: factory(PineView),
  birch: factory(BirchView),
  willow: factory(WillowView),
  palm: factory(PalmView),
  maple: factory(MapleView),
  cherry: factory(CherryView),
  apple: factory(AppleView),
  cedar: factory(CedarView),
  baobab: factory(BaobabView),
  acacia: factory(AcaciaView),
  redwood: factory(RedwoodView),
  banyan: factory(BanyanView),
};
