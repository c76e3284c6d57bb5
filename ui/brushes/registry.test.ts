// @vitest-environment happy-dom
import { Container } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { straightPath, strokeOf } from '../../tests/fixtures/strokes';
import { graphicsUnder, waveStroke } from './first/testing';
import { materialIds } from '../document/materialIds';
import { brushRegistry, familyTables, wrappedBrushRegistry } from './registry';

const underIds = [
  'river',
  'sand',
  'soil',
  'clay',
  'mud',
  'stone',
  'pebbles',
  'gravel',
  'stream',
  'pond',
  'lake',
  'ocean',
  'spring',
  'ice',
  'moonwater',
  'waves',
  'moss',
  'dust',
  'cliff',
  'ridge',
  'hill',
  'dunes',
  'marble',
  'flint',
  'chalk',
];

describe('brushRegistry', () => {
  const ids = [...brushRegistry.keys()];

  it('has one entry for each of the 325 material ids', () => {
    expect(ids).toHaveLength(325);
    expect(new Set(ids)).toEqual(new Set(materialIds));
  });

  it('lists letters, sounds, colour, effects, then the living brushes in their own order', () => {
    expect(ids.slice(0, 26)).toEqual([...'abcdefghijklmnopqrstuvwxyz'].map((letter) => `text-${letter}`));
    expect(ids.slice(26, 134).every((id) => id.startsWith('sound-'))).toBe(true);
    expect(ids.slice(26, 29)).toEqual(['sound-tone', 'sound-melody', 'sound-rhythm']);
    expect(ids[134]).toBe('colour');
    expect(ids.slice(135, 159).every((id) => id.startsWith('fx-'))).toBe(true);
    expect(ids.slice(159, 163)).toEqual(['vine', 'river', 'flowers', 'embers']);
    expect(ids.slice(159 + 32, 159 + 35)).toEqual(['wire', 'waves', 'ripples']);
    expect(ids.at(-1)).toBe('banyan');
  });

  it('puts exactly the 25 ground and water brushes under the creations', () => {
    const under = ids.filter((id) => brushRegistry.get(id)!.layer === 'under');
    expect(new Set(under)).toEqual(new Set(underIds));
    expect(under).toHaveLength(25);
  });

  it.each([
    ['text-a', 'inscribe a letter', 'Letters are taking shape', 0x45c9a4],
    ['text-z', 'inscribe a letter', 'Letters are taking shape', 0x6a7080],
    ['sound-tone', 'paint tones', 'Tones are singing', 0xbca8ed],
    ['sound-hat-short', 'paint hi-hats', 'Hi-hats are ticking', 0xd7d3a6],
    ['sound-clave-long', 'paint a clave rhythm', 'A clave rhythm is playing', 0xc8b487],
    ['colour', 'paint with colour', 'Painting with colour', 0x5d8fce],
    ['fx-aurora', 'paint an effect', 'Painting an effect', 0xb7d6ef],
    ['vine', 'grow a vine', 'Growing a vine', 0xe6bd61],
    ['hedgehog', 'send a hedgehog snuffling', 'A hedgehog is snuffling', 0x7a5f45],
    ['magical-creature', 'conjure a creature', 'A creature is waking', 0xf2a0be],
    ['lapis', 'break lapis lazuli', 'Lapis lazuli is glittering', 0x1d3790],
    ['banyan', 'plant banyans', 'Banyans are rooting', 0x56905a],
  ])('%s: "%s", "%s"', (id, action, status, colour) => {
    expect(brushRegistry.get(id)).toMatchObject({ action, status, colour });
  });

  it('shares one entry among a sound and its short and long forms', () => {
    const [mid, short, long] = ['sound-tone', 'sound-tone-short', 'sound-tone-long'].map((id) => brushRegistry.get(id)!);
    for (const entry of [short, long]) expect({ ...entry, view: null }).toEqual({ ...mid, view: null });
  });
});

describe('wrappedBrushRegistry', () => {
  it('keeps every entry but its view', () => {
    expect([...wrappedBrushRegistry.keys()]).toEqual([...brushRegistry.keys()]);
    for (const [id, entry] of wrappedBrushRegistry) expect({ ...entry, view: null }).toEqual({ ...brushRegistry.get(id), view: null });
  });

  it('sizes inside the fade', () => {
    const view = wrappedBrushRegistry.get('vine')!.view(strokeOf('vine', straightPath(0, 80, 40), { size: 2, opacity: 0.5 }));
    expect(view.container.filters).toHaveLength(1);
    expect(view.container.children).toHaveLength(1);
    expect(view.finishTarget!.children).toHaveLength(3);
  });

  it('paints every material id with a view that honours the contract', () => {
    for (const [id, entry] of wrappedBrushRegistry) {
      for (const fields of [{}, { size: 2, opacity: 0.5 }]) {
        const view = entry.view(strokeOf(id, straightPath(0, 40, 20), fields));
        expect(view.container, id).toBeInstanceOf(Container);
        view.environment?.({ moisture: () => 0, wind: () => ({ x: 0, y: 0 }) });
        view.update(16, 0.016, false);
        view.update(32, 0.032, true);
        view.destroy();
        expect(view.container.destroyed, id).toBe(true);
      }
    }
  });
});

describe('every view', () => {
  it('hangs nothing under a graphic: PixiJS draws a graphic as a leaf', () => {
    const holders = new Set<string>();
    for (const [id, entry] of wrappedBrushRegistry) {
      const view = entry.view(waveStroke(id));
      for (const clock of [600, 3000, 9000]) {
        view.update(clock, clock / 1000, false);
        if (graphicsUnder(view.container).some((g) => g.children.length > 0)) holders.add(id);
      }
      view.destroy();
    }
    expect([...holders]).toEqual([]);
  });
});

describe('the family tables', () => {
  it('give each of the 325 material ids the view of exactly one family', () => {
    const owners = new Map<string, string[]>();
    for (const [family, views] of Object.entries(familyTables)) {
      for (const id of Object.keys(views)) owners.set(id, [...(owners.get(id) ?? []), family]);
    }
    expect(new Set(owners.keys())).toEqual(new Set(materialIds));
    expect([...owners].filter(([, families]) => families.length > 1)).toEqual([]);
    for (const [id, [family]] of owners) expect(brushRegistry.get(id)!.view, id).toBe(familyTables[family][id]);
  });
});
