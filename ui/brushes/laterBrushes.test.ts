// @vitest-environment happy-dom
import { Container } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { strokeOf } from '../../tests/fixtures/strokes';
import type { BrushViews } from '../surface/brushRegistry';
import type { BrushView } from '../surface/brushView';
import { familyChunks, LaterBrushes } from './laterBrushes';
import { familyTables } from './registry';

const plainView = (): BrushView => ({ container: new Container(), update: () => {}, destroy: () => {} });

/** A family chunk that answers when told to. */
function deferredChunk() {
  let settle: { resolve: (views: BrushViews) => void; reject: (error: unknown) => void } | undefined;
  const promise = new Promise<BrushViews>((resolve, reject) => (settle = { resolve, reject }));
  return { chunk: () => promise, ...settle! };
}

const tick = () => new Promise((resolve) => setTimeout(resolve));

describe('LaterBrushes', () => {
  it('has every brush text at once, and each family views as its chunk arrives; a failed family is reported once', async () => {
    const plants = deferredChunk();
    const water = deferredChunk();
    const reports: string[] = [];
    const brushes = new LaterBrushes({ plants: plants.chunk, water: water.chunk }, (message) => reports.push(message));
    const readiness = (id: string) => brushes.registry.get(id)!.readiness!();
    expect(brushes.registry.get('river')).toMatchObject({ status: 'Water is flowing', layer: 'under' });
    expect([readiness('vine'), readiness('river')]).toEqual(['waiting', 'waiting']);

    const loaded = brushes.load();
    expect(brushes.load()).toBe(loaded);
    plants.resolve({ vine: plainView });
    await tick();
    expect([readiness('vine'), readiness('river')]).toEqual(['ready', 'waiting']);
    const stroke = strokeOf('vine', [[0, 0]], { opacity: 0.5 });
    expect(brushes.registry.get('vine')!.view(stroke).finishTarget, 'sized and faded').toBeInstanceOf(Container);
    expect(() => brushes.registry.get('river')!.view(strokeOf('river', [[0, 0]]))).toThrow('The brush "river" is not loaded.');

    water.reject(new Error('offline'));
    await loaded;
    expect([readiness('vine'), readiness('river')]).toEqual(['ready', 'lost']);
    expect(reports).toEqual(['Ovla could not load the brushes of the water family; their strokes are not drawn.']);
  });

  it('loads each family table as its own chunk, giving every brush its view', async () => {
    for (const [family, chunk] of Object.entries(familyChunks)) expect(await chunk(), family).toBe(familyTables[family]);
    expect(Object.keys(familyChunks)).toEqual(Object.keys(familyTables));
    const reports: string[] = [];
    const brushes = new LaterBrushes(familyChunks, (message) => reports.push(message));
    await brushes.load();
    expect(reports).toEqual([]);
    for (const [id, entry] of brushes.registry) expect(entry.readiness!(), id).toBe('ready');
  });
});
