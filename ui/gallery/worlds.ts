// Development page: one world scene at a given size and world time, frozen or not.
// Query: ?world=night | ?fixture=handmade (or hostile, four-hundred) | ?scene=<record JSON>
//   | ?behaviour=boats&options=<JSON>&sky=blank (one behaviour on a world's sky),
//   &width=1280&height=720&time=4&frozen=1&play=1&painting=1
// `play=1` runs the ticker from `time` on; otherwise the scene is drawn at `time` and the page stands still.
// `painting=1` paints the scene painting fixture, and the scene lives the 8 seconds before `time` with it.
import { createBehaviour } from '../worlds/behaviourRegistry';
import { Application, Rectangle } from 'pixi.js';
import { scenePainting } from '../../tests/fixtures/scenePainting';
import { fourHundredItems, handmadeScene, hostileScene } from '../../tests/fixtures/scenes';
import { isWorldId } from '../document/materialIds';
import { readScene } from '../document/sceneRecord';
import type { SceneRecord } from '../document/types';
import { worldBackdrops } from '../worlds/backdrops';
import { builtInWorlds } from '../worlds/builtInWorlds';
import { collectEraseTargets } from '../worlds/eraseTargets';
import { nodeHitsDisc, nodeHitsPoint } from '../worlds/sceneHits';
import { WorldScene } from '../worlds/worldScene';
import { drawCurvesFor } from '../surface/curveDetail';

declare global {
  interface Window {
    galleryReady?: boolean;
    galleryError?: string;
    /** The part ids of the laid-out scene, in walking order. */
    worldTargets?: string[];
    /** The ids of the parts a touch hits: by the point test, or by the disc test with a radius. */
    worldHits?: (x: number, y: number, radius?: number) => string[];
    /** How many parts answer the painting after the last update. */
    worldAnswers?: () => number;
    /** The scene itself, for benchmarks. */
    worldScene?: WorldScene;
    /** Draws the stage once, for benchmarks. */
    worldRender?: () => void;
    /** The page's renderer, for benchmarks that count its WebGL work. */
    worldRenderer?: Application['renderer'];
    /** The RGBA bytes of a part of the canvas. */
    galleryPixels?: (left: number, top: number, width: number, height: number) => number[];
  }
}

const fixtures: Record<string, () => SceneRecord> = {
  handmade: () => handmadeScene,
  hostile: hostileScene,
  'four-hundred': fourHundredItems,
};

const params = new URLSearchParams(location.search);
const width = Math.max(1, Number(params.get('width') ?? 1280));
const height = Math.max(1, Number(params.get('height') ?? 720));
const time = Number(params.get('time') ?? 4);
const frozen = params.get('frozen') === '1';
const play = params.get('play') === '1';
const painted = params.get('painting') === '1' ? scenePainting(width, height) : [];

/** The record the query names; the reader checks a custom one as it checks a world file's. */
function chosenRecord(): SceneRecord {
  const world = params.get('world');
  if (world !== null) {
    if (!isWorldId(world)) throw new Error(`No built-in world "${world}"`);
    return builtInWorlds[world];
  }
  const fixture = params.get('fixture');
  if (fixture !== null) {
    if (!Object.hasOwn(fixtures, fixture)) throw new Error(`No scene fixture "${fixture}"`);
    return readSceneOrThrow(fixtures[fixture]());
  }
  const behaviour = params.get('behaviour');
  if (behaviour !== null) {
    const sky = params.get('sky') ?? 'blank';
    if (!Object.hasOwn(worldBackdrops, sky)) throw new Error(`No built-in sky "${sky}"`);
    const options = JSON.parse(params.get('options') ?? '{}');
    return readSceneOrThrow({
      seed: 7,
      sky: worldBackdrops[sky as keyof typeof worldBackdrops],
      items: [{ t: 'behaviour', name: behaviour, options }],
    });
  }
  const text = params.get('scene');
  if (text !== null) return readSceneOrThrow(JSON.parse(text));
  return builtInWorlds.island;
}

function readSceneOrThrow(value: unknown): SceneRecord {
  const record = readScene(value);
  if (!record) throw new Error('The scene record is outside the limits of a world file');
  return record;
}

async function main(): Promise<void> {
  const record = chosenRecord();
  const app = new Application();
  await app.init({ width, height, backgroundAlpha: 0, antialias: true, autoStart: false, preference: 'webgl' });
  drawCurvesFor(app.renderer, app.stage, () => app.renderer.resolution);
  app.ticker.stop();
  document.body.appendChild(app.canvas);
  const scene = new WorldScene(record, createBehaviour);
  scene.layout(width, height, width, height);
  app.stage.addChild(scene.backdrop, scene.scenery, scene.foreground);
  if (painted.length > 0) for (let t = time - 8; t < time; t += 0.1) scene.update(t, frozen, painted);
  scene.update(time, frozen, painted);
  app.renderer.render(app.stage);
  const targets = collectEraseTargets(scene);
  window.worldTargets = targets.map((target) => target.id);
  window.worldHits = (x, y, radius) =>
    targets
      .filter(({ node }) => (radius === undefined ? nodeHitsPoint(node, { x, y }) : nodeHitsDisc(node, { x, y }, radius)))
      .map((target) => target.id);
  window.worldAnswers = () => scene.answers();
  window.worldScene = scene;
  window.worldRender = () => app.renderer.render(app.stage);
  window.worldRenderer = app.renderer;
  window.galleryPixels = (left, top, w, h) =>
    Array.from(app.renderer.extract.pixels({ target: app.stage, frame: new Rectangle(left, top, w, h) }).pixels);
  if (play) {
    const started = performance.now();
    app.ticker.add(() => scene.update(time + (performance.now() - started) / 1000, frozen, painted));
    app.ticker.start();
  }
  window.galleryReady = true;
}

main().catch((error: unknown) => {
  window.galleryError = String(error);
});
