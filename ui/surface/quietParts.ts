import { Container } from 'pixi.js';
import { localStorageOf } from '../common/settings';
import { AloneTogether } from './aloneTogether';
import { makeBrushRegistry, type BrushRegistry } from './brushRegistry';
import type { BrushViewFactory } from './brushView';
import type {
  Autosave,
  InscriptionPen,
  Inscriptions,
  PictureEffects,
  SoundEngine,
  SurfaceParts,
  TogetherLink,
  WorldScene,
} from './collaborators';
import { pictureHits } from './gilding';

/** The quiet collaborators: each does nothing and answers as an empty, solitary world would. */

const nothing = () => {};

/** Until the page brings letters: the document seeds text strokes and nothing is read. */
const unlettered: InscriptionPen = { seed: () => undefined, end: nothing, reset: nothing };
const unread: Inscriptions = { setEnabled: nothing, sync: nothing, readingOf: () => undefined };

export const silentSound: SoundEngine = {
  unlock: nothing,
  painting: nothing,
  creation: nothing,
  shimmer: nothing,
  answer: nothing,
  formed: nothing,
  arrive: nothing,
  saved: nothing,
  holdWorld: nothing,
  pause: nothing,
  resume: nothing,
  setEnabled: nothing,
  setVolume: nothing,
  destroy: nothing,
};

export const plainEffects: PictureEffects = {
  syncFinishes: nothing,
  stageFilters: () => [],
  destroy: nothing,
};

export const noAutosave: Autosave = {
  pending: null,
  start: nothing,
  stop: nothing,
  changed: nothing,
  flush: nothing,
  retire: async () => true,
  resolve: async () => true,
  acknowledgeClose: nothing,
};

export const silentLink: TogetherLink = { send: () => false };

/** A view that draws nothing. */
export const blankView: BrushViewFactory = () => {
  const container = new Container();
  return { container, update: nothing, destroy: () => container.destroy() };
};

/** Every brush with its texts, colour and layer, and views that draw nothing. */
export const blankBrushes: BrushRegistry = makeBrushRegistry({}, () => blankView);

/** A world without scenery or sky: empty layers, nothing to answer. */
export function blankScene(): WorldScene {
  const layers = [new Container({ label: 'backdrop' }), new Container({ label: 'scenery' }), new Container({ label: 'foreground' })];
  const [backdrop, scenery, foreground] = layers;
  return {
    backdrop,
    scenery,
    foreground,
    background: null,
    partsVersion: 0,
    setScene: nothing,
    layout: nothing,
    environment: nothing,
    update: nothing,
    targets: () => [],
    answers: () => 0,
    destroy: () => layers.forEach((layer) => layer.destroy({ children: true })),
  };
}

/** The parts a surface runs with until the page brings its own. */
export const defaultSurfaceParts: SurfaceParts = {
  registry: blankBrushes,
  sound: silentSound,
  letters: () => ({ pen: unlettered, reader: unread }),
  effects: plainEffects,
  autosave: () => noAutosave,
  together: (engine, link) => new AloneTogether(engine, link),
  scene: () => blankScene(),
  hits: pictureHits,
  now: () => performance.now(),
  storage: localStorageOf,
};
