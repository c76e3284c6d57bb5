// @vitest-environment happy-dom
// What one view's update costs in Node, brush by brush, with no renderer: run by
// `bench/view-updates.bench.mjs`, which prints the table this writes. Not a test.
import { Container, Graphics } from 'pixi.js';
import { it } from 'vitest';
import { writeFileSync } from 'node:fs';
import { strokeOf } from '../tests/fixtures/strokes';
import { brushRegistry, wrappedBrushRegistry } from '../ui/brushes/registry';
import { isWind } from '../ui/document/materialIds';
import { PaintingEngine } from '../ui/document/paintingEngine';
import type { StrokeRecord } from '../ui/document/types';
import type { BrushEnvironment, BrushView } from '../ui/surface/brushView';

/** Wet ground and a wind that turns with world time, as the settled-views test gives. */
const weather: BrushEnvironment = {
  moisture: (x) => 0.3 + 0.2 * Math.sin(x / 50),
  wind: (x, _y, t) => ({ x: 30 * Math.sin(t * 1.7 + x / 90), y: 4 * Math.cos(t) }),
};
const options = JSON.parse(process.env.OVLA_VIEW_PROBE ?? '{}') as {
  brushes?: string[];
  reduced?: boolean;
  live?: boolean;
  frames?: number;
  /** The frame-step bench's mixed strokes instead: this many, of these materials in turn. */
  mixed?: { count: number; materials: string[] };
  out: string;
};
const frame = 1000 / 60;

/** The living brushes: every material with a view of its own but the letters, sounds, colour and effects. */
const living = [...brushRegistry.keys()].filter((id) => !/^(sound-|text-|fx-)/.test(id) && id !== 'colour');

/** The frame-step bench's mixed strokes, as its page function paints them: ~200 px each, phase and place by stroke number. */
function mixedStrokes({ count, materials }: { count: number; materials: string[] }): StrokeRecord[] {
  const engine = new PaintingEngine(1280, 800);
  for (let s = 0; s < count; s++) {
    const x = 40 + ((s * 137) % 1000);
    const y = 60 + ((s * 89) % 660);
    engine.begin({ material: materials[s % materials.length], x, y, pressure: 0.55, startedAt: 0, seed: 5000 + s });
    for (let k = 1; k <= 50; k++) engine.append(x + 4 * k, y + 14 * Math.sin(k / 8 + s), 0.55, 16 * k);
    engine.end();
  }
  return [...engine.strokes];
}

/** A brush's strokes: the one fixture stroke, or its share of the frame-step bench's mixed strokes. */
function strokesOf(material: string): StrokeRecord[] {
  if (options.mixed) return mixedStrokes(options.mixed).filter((stroke) => stroke.material === material);
  // The frame-step bench's stroke: 50 points 4 px apart on a gentle wave.
  const path: [number, number][] = [];
  for (let k = 0; k <= 50; k++) path.push([300 + 4 * k, 300 + 14 * Math.sin(k / 8 + 3)]);
  return [strokeOf(material, path, { seed: 5003 })];
}

/**
 * A frame step over views in weather: settled views drawn a minute ago, live ones growing from
 * their first frame; 60 frames are run at once to warm up.
 */
function framesOf(views: readonly BrushView[]): () => void {
  // On a stage, as on the page: their resting layers are kept against its budget.
  const stage = new Container({ isRenderGroup: true });
  for (const view of views) {
    view.environment?.(weather);
    stage.addChild(view.container);
  }
  let clock = options.live ? 0 : 60000;
  const step = () => {
    clock += frame;
    for (const view of views) view.update(clock, clock / 1000, options.reduced === true);
  };
  for (let i = 0; i < 60; i++) step();
  return step;
}

/**
 * Every mixed stroke's view (wrapped, as the surface makes them) updated in stroke order, as the
 * frame step does, winds left out as once they have faded: ms a frame, divided by all the strokes,
 * on the clock and in the process's CPU time (which other work on a busy machine disturbs less).
 * Brushes take turns here, as on the page, which a brush's own row does not show.
 */
function timeTogether(mixed: { count: number; materials: string[] }, frames: number): { ms: number; cpu: number } {
  const strokes = mixedStrokes(mixed);
  const views = strokes
    .filter((stroke) => !isWind(stroke.material))
    .map((stroke) => wrappedBrushRegistry.get(stroke.material)!.view(stroke));
  const step = framesOf(views);
  const start = performance.now();
  const cpu = process.cpuUsage();
  for (let i = 0; i < frames; i++) step();
  const spent = process.cpuUsage(cpu);
  const ms = (performance.now() - start) / frames / strokes.length;
  for (const view of views) view.destroy();
  return { ms, cpu: (spent.user + spent.system) / 1000 / frames / strokes.length };
}

it('times every view update', () => {
  const clear = Graphics.prototype.clear;
  let clears = 0;
  Graphics.prototype.clear = function (this: Graphics) {
    clears += 1;
    return clear.call(this);
  };
  const rows = [];
  const frames = options.frames ?? 300;
  for (const material of options.brushes?.length ? options.brushes : living) {
    const strokes = strokesOf(material);
    if (strokes.length === 0) continue;
    const views = strokes.map((stroke) => brushRegistry.get(material)!.view(stroke));
    const step = framesOf(views);
    clears = 0;
    const start = performance.now();
    for (let i = 0; i < frames; i++) step();
    const ms = (performance.now() - start) / frames / views.length;
    const cleared = clears / frames / views.length;
    // Bytes allocated: the heap's growth over frames with no collection between (a young space
    // larger than the frames allocate); a frame that saw a collection shows as null.
    const gc = (globalThis as { gc?: () => void }).gc;
    let allocated: number | null = null;
    if (gc) {
      gc();
      const before = process.memoryUsage().heapUsed;
      for (let i = 0; i < frames; i++) step();
      const grown = process.memoryUsage().heapUsed - before;
      allocated = grown >= 0 ? grown / frames / views.length : null;
    }
    rows.push({
      material,
      strokes: views.length,
      wind: isWind(material),
      ms,
      cleared,
      allocated,
      settled: views.every((view) => view.settled === true),
    });
    for (const view of views) view.destroy();
  }
  Graphics.prototype.clear = clear;
  const together = options.mixed ? timeTogether(options.mixed, frames) : null;
  writeFileSync(options.out, JSON.stringify({ rows, together }));
}, 600_000);
