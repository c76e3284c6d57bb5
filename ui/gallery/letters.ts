// Development page: text brushes writing handwritten letters, each at chosen moments of its life.
// Query: ?brushes=text-a,text-b&letters=A,g&phases=hand,waiting,writing,written&writer=3&reduced=1
// A phase is a moment relative to the letter's settling: hand (just drawn), waiting (200 ms
// before it settles), writing (400 ms after), written (3 s after); reduced shows all under reduced motion.
import { Application, Container, Graphics, Text } from 'pixi.js';
import { handwrittenStrokes, letterPlans } from '../../tests/fixtures/handwriting';
import { letterMaterials } from '../document/materialIds';
import type { StrokeRecord } from '../document/types';
import { InscriptionReader, letterReadingOf } from '../letters/inscriptionReader';
import { LetterView } from '../letters/letterView';
import { drawCurvesFor } from '../surface/curveDetail';

declare global {
  interface Window {
    galleryReady?: boolean;
    galleryError?: string;
  }
}

const cell = { width: 200, height: 180, margin: 10 };
const params = new URLSearchParams(location.search);
const brushes = (params.get('brushes') ?? letterMaterials.join(',')).split(',').filter(Boolean);
const letters = (params.get('letters') ?? '').split(',').filter(Boolean);
const phases = (params.get('phases') ?? 'hand,waiting,writing,written').split(',').filter(Boolean);
const writer = Number(params.get('writer') ?? 3);
const reduced = params.get('reduced') === '1';
const world = Number(params.get('world') ?? 2);
const offsets: Record<string, number> = { waiting: -200, writing: 400, written: 3000 };

async function main(): Promise<void> {
  const columns = phases.length;
  const app = new Application();
  await app.init({
    width: columns * cell.width,
    height: brushes.length * cell.height,
    background: 0x141a24,
    antialias: true,
    autoStart: false,
    preference: 'webgl',
  });
  drawCurvesFor(app.renderer, app.stage, () => app.renderer.resolution);
  app.ticker.stop();
  document.body.appendChild(app.canvas);
  const reader = new InscriptionReader();
  let id = 1;
  brushes.forEach((material, row) => {
    const letter = letters[row % Math.max(1, letters.length)] ?? material.slice(-1).toUpperCase();
    const plan = (letterPlans[letter] ?? letterPlans.A)[0];
    phases.forEach((phase, column) => {
      const frame = new Container();
      frame.position.set(column * cell.width, row * cell.height);
      frame.addChild(
        new Graphics().roundRect(cell.margin / 2, cell.margin / 2, cell.width - cell.margin, cell.height - cell.margin, 8).fill(0x1f2736),
      );
      frame.addChild(
        new Text({
          text: `${material} ${letter} ${phase}`,
          style: { fontFamily: 'sans-serif', fontSize: 11, fill: 0x9aa4b4 },
          x: cell.margin,
          y: cell.margin,
        }),
      );
      app.stage.addChild(frame);
      const strokes: StrokeRecord[] = handwrittenStrokes(plan, writer, 55, 50).map((points, i) => ({
        id: id++,
        material,
        author: 'local',
        serial: id,
        recipe: 1,
        seed: 1000 + id,
        startedAt: 700 * i,
        points,
      }));
      for (const stroke of strokes) (stroke as { seed: number }).seed = strokes[0].seed;
      for (let k = 0; k < 40; k++) reader.sync(strokes, []);
      const reading = letterReadingOf(strokes[0]);
      const end = Math.max(...strokes.map((s) => s.startedAt + s.points[s.points.length - 1].time));
      // An unread letter keeps its hand: its moments follow the end of its last stroke.
      const clock = phase === 'hand' ? end + 100 : (reading?.settles ?? end + 1100) + (offsets[phase] ?? 0);
      for (const stroke of strokes) {
        const view = new LetterView(stroke);
        view.update(clock, world + clock / 1000, reduced);
        frame.addChild(view.container);
      }
    });
  });
  app.renderer.render(app.stage);
  window.galleryReady = true;
}

main().catch((error: unknown) => {
  window.galleryError = String(error);
});
