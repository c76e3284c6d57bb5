import { makeLaterBrushRegistry, type BrushRegistry, type BrushViews, type ViewReadiness } from '../surface/brushRegistry';
import type { BrushViewFactory } from '../surface/brushView';
import { withBrushOpacity } from './withBrushOpacity';
import { withBrushSize } from './withBrushSize';

/** A family's views, loaded as a chunk of their own. */
export type FamilyChunk = () => Promise<BrushViews>;

/** Each family's views as a chunk of its own, by the family's name. */
export const familyChunks: Readonly<Record<string, FamilyChunk>> = {
  firstSeries: () => import('./first/firstSeries').then((family) => family.firstSeriesViews),
  waterMetal: () => import('./water-metal/waterMetal').then((family) => family.waterMetalViews),
  plantWoodFireWind: () => import('./plant-wood-fire-wind/plantWoodFireWind').then((family) => family.plantWoodFireWindViews),
  animals: () => import('./animals/animals').then((family) => family.animalViews),
  light: () => import('./light/lightViews').then((family) => family.lightViews),
  mineral: () => import('./mineral/mineralViews').then((family) => family.mineralViews),
  ground: () => import('./ground/groundViews').then((family) => family.groundViews),
  barkStoneTree: () => import('./bark-stone-tree/barkStoneTree').then((family) => family.barkStoneTreeViews),
  letters: () => import('../letters/letterViews').then((family) => family.letterViews),
};

/** A brush's view sized and faded, as the painting surface makes it. */
export const sizedAndFaded =
  (view: BrushViewFactory): BrushViewFactory =>
  (stroke) =>
    withBrushOpacity(stroke, (faded) => withBrushSize(faded, view));

/**
 * The brushes whose code comes after the page has started: `registry` has every brush's texts,
 * colour and layer at once, and each family's views (sized and faded) as its chunk arrives. A
 * brush waits while its family may still bring it; a family that fails to load is reported once
 * and its brushes are lost, while the others draw.
 */
export class LaterBrushes {
  readonly registry: BrushRegistry;
  private readonly views = new Map<string, BrushViewFactory>();
  private loading: Promise<void> | null = null;
  private unsettled: number;

  constructor(
    private readonly chunks: Readonly<Record<string, FamilyChunk>> = familyChunks,
    private readonly report: (message: string, error: unknown) => void = (message, error) => console.error(message, error),
  ) {
    this.unsettled = Object.keys(chunks).length;
    this.registry = makeLaterBrushRegistry({ view: (id) => this.views.get(id), readiness: (id) => this.readiness(id) });
  }

  /** Loads every family (once; later calls answer the same promise), which settles when all have come or failed. */
  load(): Promise<void> {
    this.loading ??= Promise.all(Object.entries(this.chunks).map(([family, chunk]) => this.loadFamily(family, chunk))).then(() => {});
    return this.loading;
  }

  private readiness(id: string): ViewReadiness {
    if (this.views.has(id)) return 'ready';
    return this.unsettled > 0 ? 'waiting' : 'lost';
  }

  private async loadFamily(family: string, chunk: FamilyChunk): Promise<void> {
    try {
      const views = await chunk();
      for (const [id, view] of Object.entries(views)) this.views.set(id, sizedAndFaded(view));
    } catch (error) {
      this.report(`Ovla could not load the brushes of the ${family} family; their strokes are not drawn.`, error);
    } finally {
      this.unsettled -= 1;
    }
  }
}
