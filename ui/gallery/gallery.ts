// Development page: chosen brushes on fixture strokes at fixed clocks, the ticker stopped.
// Query: ?brushes=vine,rain&clock=4000&world=2&reduced=1&tap=1&shape=zigzag&columns=4&zoom=2&frames=1
// (`frames=1` runs every 16 ms frame up to the clock, for views that ease or integrate over frames).
import { Application, Container, Graphics, Rectangle, Text } from 'pixi.js';
import { fixtureStroke, hairpinPoints, tapPoints, wavePoints, zigzagPoints } from '../../tests/fixtures/strokes';
import { wrappedBrushRegistry } from '../brushes/registry';
import type { BrushEnvironment } from '../surface/brushView';
import { drawCurvesFor } from '../surface/curveDetail';

declare global {
  interface Window {
    galleryReady?: boolean;
    galleryError?: string;
    /** Per cell, the share of its inner pixels that differ from the paper. */
    galleryInk?: number[];
    /** Per cell, its brush, its place on the canvas and the points of its fixture stroke (cell coordinates). */
    galleryCells?: { id: string; left: number; top: number; points: { x: number; y: number; pressure: number; speed: number }[] }[];
    /** The RGBA bytes of a part of the canvas (at zoom 1). */
    galleryPixels?: (left: number, top: number, width: number, height: number) => number[];
  }
}

const cell = { width: 320, height: 230, margin: 14 };
const paper = 0xf2eee4;
const defaultBrushes =
  'vine,flowers,embers,breeze,rain,clouds,candle,crystals,branch,roots,chain,spiral,butterfly,fish,river,sand,stream,soil,clay,mud,stone,pebbles,gravel';
/** The colour finish tints white ink on the surface; the gallery tints it the brush's own way. */
const colourInk = 0x5d8fce;

const params = new URLSearchParams(location.search);
const brushes = (params.get('brushes') ?? defaultBrushes).split(',').filter(Boolean);
const clock = Number(params.get('clock') ?? 4000);
const worldSeconds = Number(params.get('world') ?? 2);
const reducedMotion = params.get('reduced') === '1';
const everyFrame = params.get('frames') === '1';
/** The frame step of `frames=1`, in milliseconds. */
const frameStep = 16;
const tap = params.get('tap') === '1';
const shape = params.get('shape') ?? 'wave';
const columns = Number(params.get('columns') ?? 4);
const zoom = Number(params.get('zoom') ?? 1);
const windX = Number(params.get('wind') ?? 0);
const moisture = Number(params.get('wet') ?? 0);
/** The fixture paths a cell can show, each within the cell. */
const shapes: Record<string, () => ReturnType<typeof wavePoints>> = {
  wave: () => wavePoints({ x: 40, y: cell.height * 0.62, width: cell.width - 80 }),
  high: () => wavePoints({ x: 40, y: cell.height * 0.3, width: cell.width - 80 }),
  zigzag: () => zigzagPoints(50, cell.height * 0.58, cell.width - 100, 90),
  hairpin: () => hairpinPoints(60, cell.height * 0.5, cell.width - 130, 30),
};
const environment: BrushEnvironment = { moisture: () => moisture, wind: () => ({ x: windX, y: 0 }) };

async function main(): Promise<void> {
  const rows = Math.ceil(brushes.length / columns);
  const app = new Application();
  await app.init({
    width: columns * cell.width * zoom,
    height: rows * cell.height * zoom,
    background: 0x1d2430,
    antialias: true,
    autoStart: false,
    preference: 'webgl',
  });
  app.ticker.stop();
  app.stage.scale.set(zoom);
  drawCurvesFor(app.renderer, app.stage, () => zoom);
  document.body.appendChild(app.canvas);
  const cells: NonNullable<Window['galleryCells']> = [];
  brushes.forEach((id, i) => {
    const entry = wrappedBrushRegistry.get(id);
    const frame = new Container();
    frame.position.set((i % columns) * cell.width, Math.floor(i / columns) * cell.height);
    frame.addChild(
      new Graphics().roundRect(cell.margin / 2, cell.margin / 2, cell.width - cell.margin, cell.height - cell.margin, 8).fill(paper),
    );
    frame.addChild(
      new Text({ text: id, style: { fontFamily: 'sans-serif', fontSize: 13, fill: 0x4a4a4a }, x: cell.margin, y: cell.margin }),
    );
    app.stage.addChild(frame);
    if (!entry) return;
    const points = tap ? tapPoints(cell.width / 2, cell.height * 0.6) : (shapes[shape] ?? shapes.wave)();
    cells.push({ id, left: frame.x, top: frame.y, points: points.map(({ x, y, pressure, speed }) => ({ x, y, pressure, speed })) });
    const view = entry.view(fixtureStroke(id, points, 1234567 + i));
    view.environment?.(environment);
    // With every frame the world time runs with the clock and ends at the chosen time.
    if (everyFrame)
      for (let t = Math.max(0, clock % frameStep); t < clock; t += frameStep)
        view.update(t, worldSeconds - (clock - t) / 1000, reducedMotion);
    view.update(clock, worldSeconds, reducedMotion);
    if (id === 'colour') (view.finishTarget ?? view.container).tint = colourInk;
    frame.addChild(view.container);
  });
  app.renderer.render(app.stage);
  window.galleryInk = inkShares(app, brushes.length, rows);
  window.galleryCells = cells;
  window.galleryPixels = (left, top, width, height) =>
    Array.from(app.renderer.extract.pixels({ target: app.stage, frame: new Rectangle(left, top, width, height) }).pixels);
  window.galleryReady = true;
}

/** How much of each cell's inside (below its label) the brush painted. */
function inkShares(app: Application, count: number, rows: number): number[] {
  const { pixels, width } = app.renderer.extract.pixels({
    target: app.stage,
    frame: new Rectangle(0, 0, columns * cell.width, rows * cell.height),
  });
  const paperRgb = [(paper >> 16) & 255, (paper >> 8) & 255, paper & 255];
  return Array.from({ length: count }, (_, i) => {
    const left = (i % columns) * cell.width + 2 * cell.margin;
    const top = Math.floor(i / columns) * cell.height + 3 * cell.margin;
    let inked = 0;
    let total = 0;
    for (let y = top; y < top + cell.height - 4 * cell.margin; y++) {
      for (let x = left; x < left + cell.width - 3 * cell.margin; x++) {
        const k = 4 * (y * width + x);
        const difference =
          Math.abs(pixels[k] - paperRgb[0]) + Math.abs(pixels[k + 1] - paperRgb[1]) + Math.abs(pixels[k + 2] - paperRgb[2]);
        if (difference > 24) inked++;
        total++;
      }
    }
    return inked / total;
  });
}

main().catch((error: unknown) => {
  window.galleryError = String(error);
});
