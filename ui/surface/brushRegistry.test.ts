// @vitest-environment happy-dom
import { Container } from 'pixi.js';
import { describe, expect, it } from 'vitest';
import { strokeOf } from '../../tests/fixtures/strokes';
import { materialIds } from '../document/materialIds';
import type { BrushView } from './brushView';
import { makeBrushRegistry } from './brushRegistry';
import { blankBrushes } from './quietParts';

describe('makeBrushRegistry', () => {
  it('gives each id its family view, and every other id the stand-in made for its colour', () => {
    const made: string[] = [];
    const view = (name: string) => (): BrushView => (made.push(name), { container: new Container(), update: () => {}, destroy: () => {} });
    const standIns: number[] = [];
    const registry = makeBrushRegistry({ vine: view('vine'), 'sound-tone-long': view('long tone') }, (colour) => {
      standIns.push(colour);
      return view(`stand-in ${colour.toString(16)}`);
    });
    expect([...registry.keys()]).toHaveLength(materialIds.length);
    expect(standIns).toHaveLength(materialIds.length - 2);
    for (const id of ['vine', 'sound-tone-long', 'koi']) registry.get(id)!.view(strokeOf(id, [[0, 0]]));
    expect(made).toEqual(['vine', 'long tone', 'stand-in e8825a']);
  });

  it('refuses an id without a view when no stand-in is given', () => {
    expect(() => makeBrushRegistry({ vine: () => ({ container: new Container(), update: () => {}, destroy: () => {} }) })).toThrow(
      'The brush "text-a" has no view.',
    );
  });

  it('leaves the quiet registry every text, colour and layer, with views that draw nothing', () => {
    expect(blankBrushes.get('river')).toMatchObject({ action: 'paint a river', colour: 0x8bc8de, layer: 'under' });
    const view = blankBrushes.get('vine')!.view(
      strokeOf('vine', [
        [0, 0],
        [40, 0],
      ]),
    );
    view.update(16, 0, false);
    expect(view.container.children).toHaveLength(0);
    view.destroy();
    expect(view.container.destroyed).toBe(true);
  });
});
