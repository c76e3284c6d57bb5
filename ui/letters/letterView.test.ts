// @vitest-environment happy-dom
import { Graphics, type Container } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { pathPoints } from '../../tests/fixtures/strokes';
import { drawingFingerprint, drawnNodes, drawnNumbers } from '../brushes/kit/drawingRecord';
import { letterMaterials } from '../document/materialIds';
import type { StrokeRecord } from '../document/types';
import { glyphPlacement } from './glyphPlacement';
import { InscriptionReader, letterReadingOf, type LetterReading } from './inscriptionReader';
import { spritesPerFrame } from './letterSprites';
import { LetterView } from './letterView';

let nextId = 1;

/** An H of three strokes, the given height, drawn 700 ms apart, read by a reader. */
function writtenH(
  material: string,
  height = 100,
  reader = new InscriptionReader(),
): { strokes: StrokeRecord[]; reading: LetterReading; reader: InscriptionReader } {
  const x = 100;
  const y = 100;
  const w = 0.7 * height;
  const paths: [number, number][][] = [
    [
      [x, y],
      [x, y + height / 2],
      [x, y + height],
    ],
    [
      [x + w, y],
      [x + w, y + height / 2],
      [x + w, y + height],
    ],
    [
      [x, y + height / 2],
      [x + w / 2, y + height / 2],
      [x + w, y + height / 2],
    ],
  ];
  const strokes = paths.map(
    (path, i) =>
      ({
        id: nextId++,
        material,
        author: 'local',
        serial: i,
        recipe: 1,
        seed: 4242,
        startedAt: 700 * i,
        points: pathPoints(path, 40),
      }) as StrokeRecord,
  );
  reader.sync(strokes, []);
  return { strokes, reading: letterReadingOf(strokes[0])!, reader };
}

const handInk = (view: LetterView) => view.container.children[0] as Graphics;
const glyphInk = (view: LetterView) => view.container.children[1] as Graphics;
const sprites = (view: LetterView, layer: 3 | 4) => (view.container.children[layer] as Container).children.filter((s) => s.visible);

function pictureOf(stroke: StrokeRecord, clock: number, world: number, reduced: boolean): string {
  const view = new LetterView(stroke);
  view.update(clock, world, reduced);
  const picture = drawingFingerprint(view.container);
  view.destroy();
  return picture;
}

describe('the letter view', () => {
  it.each(letterMaterials)('%s draws the same picture from the same stroke, at every moment', (material) => {
    const { strokes, reading } = writtenH(material);
    expect(reading.letter).toBe('H');
    for (const clock of [1500, reading.settles - 300, reading.settles + 400, reading.settles + 900, reading.settles + 4000]) {
      for (const stroke of strokes) expect(pictureOf(stroke, clock, 2.5, false)).toBe(pictureOf(stroke, clock, 2.5, false));
    }
    // Every number it draws is a number.
    const view = new LetterView(strokes[0]);
    view.update(reading.settles + 400, 2.5, false);
    expect(drawnNumbers(view.container).every(Number.isFinite)).toBe(true);
  });

  it.each(letterMaterials)('%s under reduced motion shows the finished glyph at once and stands still', (material) => {
    const { strokes, reading } = writtenH(material);
    const view = new LetterView(strokes[0]);
    view.update(reading.settles - 500, 1, true);
    expect(handInk(view).visible).toBe(false);
    expect(glyphInk(view).visible).toBe(true);
    expect(glyphInk(view).context.instructions.length).toBeGreaterThan(0);
    const still = drawingFingerprint(view.container);
    view.update(reading.settles + 3000, 7.5, true);
    expect(drawingFingerprint(view.container)).toBe(still);
    // No sparks fly and no ring grows: the later strokes show nothing at all.
    const other = new LetterView(strokes[1]);
    other.update(reading.settles + 300, 1, true);
    expect([handInk(other).visible, glyphInk(other).visible, sprites(other, 3).length + sprites(other, 4).length]).toEqual([
      false,
      false,
      0,
    ]);
  });

  it('draws the glyph from the first stroke only, while the other strokes fade with it', () => {
    const { strokes, reading } = writtenH('text-w');
    const views = strokes.map((stroke) => new LetterView(stroke));
    for (const view of views) view.update(reading.settles + 200, 1, false);
    expect(views.map((view) => glyphInk(view).visible)).toEqual([true, false, false]);
    const alphas = views.map((view) => handInk(view).alpha);
    expect(alphas[0]).toBeGreaterThan(0.2);
    expect(alphas[0]).toBeLessThan(0.9);
    expect(new Set(alphas).size).toBe(1);
    // Long after, the hand is gone for good and the glyph stays written.
    for (const view of views) view.update(reading.settles + 60_000, 1, false);
    expect(views.map((view) => handInk(view).visible)).toEqual([false, false, false]);
    expect(glyphInk(views[0]).visible).toBe(true);
  });

  it('shows the hand ink again at full alpha when the reading goes', () => {
    const { strokes, reading, reader } = writtenH('text-e');
    const view = new LetterView(strokes[0]);
    view.update(reading.settles + 2000, 1, false);
    expect(handInk(view).visible).toBe(false);
    reader.setEnabled(false);
    view.update(reading.settles + 2100, 1, false);
    expect([handInk(view).visible, handInk(view).alpha, glyphInk(view).visible]).toEqual([true, 1, false]);
  });

  it('makes a glyph at least 30 px tall, its ink widening with its height up to a limit', () => {
    const reading = (height: number): LetterReading => ({
      letter: 'H',
      confidence: 0.9,
      settles: 1000,
      bounds: { left: 0, top: 0, width: height, height },
      index: 0,
      count: 1,
    });
    const small = glyphPlacement('text-a', reading(10), 0)!;
    expect(small.letter.h).toBe(30);
    expect(small.width).toBeCloseTo(7 * (30 / 340 + 0.27) * 1.9);
    expect(glyphPlacement('text-a', reading(600), 0)!.width).toBeCloseTo(7 * 1.9);
    expect(glyphPlacement('text-a', reading(10), 0)).toBe(small);
    expect(glyphPlacement('text-a', { ...reading(10), letter: '7' }, 0)).toBeNull();
  });

  it.each(letterMaterials)('%s draws a lone dot as a disc', (material) => {
    const dot = {
      id: nextId++,
      material,
      author: 'local',
      serial: 1,
      recipe: 1,
      seed: 9,
      startedAt: 0,
      points: pathPoints([[50, 50]]),
    } as StrokeRecord;
    const view = new LetterView(dot);
    view.update(2000, 1, false);
    const commands = drawnNodes(handInk(view)).flatMap((node) => node.instructions.flatMap((i) => i.path.map((c) => c.action)));
    expect(commands).toContain(material === 'text-d' ? 'rect' : 'circle');
    expect(drawnNumbers(view.container).every(Number.isFinite)).toBe(true);
  });

  it('keeps to its sprite pools and destroys everything it made', () => {
    const long = {
      id: nextId++,
      material: 'text-a',
      author: 'local',
      serial: 1,
      recipe: 1,
      seed: 5,
      startedAt: 0,
      points: pathPoints(
        Array.from({ length: 300 }, (_, k) => [10 + 8 * k, 100 + 40 * Math.sin(k / 9)] as [number, number]),
        10,
      ),
    } as StrokeRecord;
    const view = new LetterView(long);
    view.update(1000, 3, false);
    expect(sprites(view, 3).length).toBeLessThanOrEqual(spritesPerFrame);
    expect(sprites(view, 3).length).toBe(spritesPerFrame);
    const graphics = view.container.children.slice(0, 3);
    view.destroy();
    expect([view.container.destroyed, ...graphics.map((g) => g.destroyed)].every(Boolean)).toBe(true);
  });
});
