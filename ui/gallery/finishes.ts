// Development page: every texture and material finish, whole, on one creation, the ticker stopped.
// Query: ?brush=stone&finishes=gold,silk&clock=4000&world=3&columns=11
import { Application, Container, Graphics, Rectangle, Text } from 'pixi.js';
import { fixtureStroke, wavePoints } from '../../tests/fixtures/strokes';
import { materialFinishes, textureFinishes } from '../document/materialIds';
import type { SurfaceRecord } from '../document/types';
import { finishChannel } from '../document/surfaces';
import { PaintedSurfaceFilter } from '../finishes/paintedSurfaceFilter';
import { wrappedBrushRegistry } from '../brushes/registry';
import { drawCurvesFor } from '../surface/curveDetail';

declare global {
  interface Window {
    galleryReady?: boolean;
    galleryError?: string;
    /** The RGBA bytes of a part of the canvas. */
    galleryPixels?: (left: number, top: number, width: number, height: number) => number[];
  }
}

const cell = { width: 150, height: 118, margin: 8 };
const paper = 0xf2eee4;

const params = new URLSearchParams(location.search);
const brush = params.get('brush') ?? 'stone';
const finishes = (params.get('finishes') ?? [...textureFinishes, ...materialFinishes].join(',')).split(',').filter(Boolean);
const clock = Number(params.get('clock') ?? 4000);
const worldSeconds = Number(params.get('world') ?? 3);
const columns = Number(params.get('columns') ?? 11);

async function main(): Promise<void> {
  const rows = Math.ceil(finishes.length / columns);
  const app = new Application();
  await app.init({
    width: columns * cell.width,
    height: rows * cell.height,
    background: 0x1d2430,
    antialias: true,
    autoStart: false,
    preference: 'webgl',
  });
  drawCurvesFor(app.renderer, app.stage, () => app.renderer.resolution);
  app.ticker.stop();
  document.body.appendChild(app.canvas);
  const entry = wrappedBrushRegistry.get(brush);
  if (!entry) throw new Error(`no brush ${brush}`);
  const points = wavePoints({ x: 22, y: cell.height * 0.6, width: cell.width - 44 });
  finishes.forEach((finish, i) => {
    const frame = new Container();
    frame.position.set((i % columns) * cell.width, Math.floor(i / columns) * cell.height);
    frame.addChild(
      new Graphics().roundRect(cell.margin / 2, cell.margin / 2, cell.width - cell.margin, cell.height - cell.margin, 6).fill(paper),
    );
    frame.addChild(
      new Text({ text: finish, style: { fontFamily: 'sans-serif', fontSize: 11, fill: 0x4a4a4a }, x: cell.margin, y: cell.margin }),
    );
    const stroke = fixtureStroke(brush, points, 1234567);
    const view = entry.view(stroke);
    view.update(clock, worldSeconds, true);
    const node = view.finishTarget ?? view.container;
    const filter = new PaintedSurfaceFilter(node, stroke);
    filter.setSurface({ [finishChannel(finish)]: { base: finish } } as SurfaceRecord);
    filter.setTime(worldSeconds);
    node.filters = [filter];
    frame.addChild(view.container);
    app.stage.addChild(frame);
  });
  app.renderer.render(app.stage);
  window.galleryPixels = (left, top, width, height) =>
    Array.from(app.renderer.extract.pixels({ target: app.stage, frame: new Rectangle(left, top, width, height) }).pixels);
  window.galleryReady = true;
}

main().catch((error: unknown) => {
  window.galleryError = String(error);
});
