// @vitest-environment happy-dom
import { describe, expect, it } from 'vitest';
import { isFinish, isMaterialId, isMoodId, isWorldId } from '../document/materialIds';
import { brushRegistry } from '../brushes/registry';
import { BrushCatalogue, findChoice, isPickable, paletteGroups, shownInTray, subcategoryOf } from './catalogue';
import { GlyphArt } from './glyphs/glyphArt';

describe('the brush catalogue', () => {
  it('holds the twenty categories in strip order with their colours, groups and choice counts', () => {
    expect(BrushCatalogue.map((c) => [c.id, c.color, c.group, c.choices.length])).toEqual([
      ['world', '#aeb7d4', 'world', 14],
      ['ground', '#d2b48a', 'brushes', 9],
      ['water', '#7fc4e6', 'brushes', 13],
      ['wind', '#a9d6d6', 'brushes', 5],
      ['fire', '#f2a56a', 'brushes', 6],
      ['lights', '#f4d88a', 'brushes', 16],
      ['wood', '#cfa972', 'brushes', 6],
      ['metal', '#c3ccd1', 'brushes', 14],
      ['stone', '#b9b2aa', 'brushes', 16],
      ['minerals', '#c9a0e0', 'brushes', 16],
      ['plants', '#8fcf7a', 'brushes', 22],
      ['tree', '#78ab6c', 'brushes', 14],
      ['animals', '#d8b9a2', 'brushes', 27],
      ['text', '#c8afe8', 'text', 26],
      ['sounds', '#c8b0e8', 'sounds', 108],
      ['colour', '#a7c8dc', 'colour', 20],
      ['texture', '#c7a6e8', 'texture', 50],
      ['material', '#e6c76a', 'material', 49],
      ['mood', '#f0a6c0', 'mood', 42],
      ['effect', '#9ec0f0', 'effect', 24],
    ]);
    expect(BrushCatalogue.every((c) => c.glyph === `cat-${c.id}`)).toBe(true);
    expect(BrushCatalogue.find((c) => c.id === 'sounds')!.subcategories!.map((s) => [s.id, s.color, s.choices.length])).toEqual([
      ['tones', '#c8b0e8', 36],
      ['melodies', '#e4be73', 36],
      ['rhythms', '#e895b2', 36],
    ]);
  });

  it('gives every choice exactly one target, of the kind its category sets, known to the registry or the id lists', () => {
    const kindOf = { world: 'world', colour: 'finish', texture: 'finish', material: 'finish', mood: 'mood' } as const;
    const known = { brush: (id: string) => isMaterialId(id) && brushRegistry.has(id), world: isWorldId, finish: isFinish, mood: isMoodId };
    for (const cat of BrushCatalogue) {
      const kind = kindOf[cat.id as keyof typeof kindOf] ?? 'brush';
      for (const choice of cat.choices) {
        const targets = (['brush', 'world', 'finish', 'mood'] as const).filter((k) => choice[k] !== undefined);
        expect([cat.id, choice.id, targets]).toEqual([cat.id, choice.id, [kind]]);
        expect(known[kind](choice[kind]!), `${cat.id}/${choice.id} -> ${choice[kind]}`).toBe(true);
        expect(isPickable(choice)).toBe(true);
        expect(choice.glyph in GlyphArt, choice.glyph).toBe(true);
      }
      expect(new Set(cat.choices.map((c) => c.id)).size).toBe(cat.choices.length);
    }
  });

  it('maps the choices whose ids differ from what they set', () => {
    const target = (cat: string, id: string) => {
      const choice = BrushCatalogue.find((c) => c.id === cat)!.choices.find((c) => c.id === id)!;
      return [choice.glyph, choice.brush ?? choice.world ?? choice.finish ?? choice.mood];
    };
    expect([
      target('lights', 'lt-oil-lamp'),
      target('lights', 'lt-lantern'),
      target('metal', 'copper-spiral'),
      target('stone', 'granite-stone'),
      target('minerals', 'lapis-mineral'),
      target('material', 'stone-material'),
      target('material', 'wood-material'),
      target('effect', 'lightning'),
      target('effect', 'fx-glow'),
      target('world', 'dawn'),
      target('water', 'spring'),
      target('mood', 'spring'),
      target('colour', 'colour-d95763'),
    ]).toEqual([
      ['lt-oil-lamp', 'oillamp'],
      ['lantern', 'lantern'],
      ['copper-spiral', 'spiral'],
      ['stone-granite', 'granite'],
      ['gem-lapis', 'lapis'],
      ['stone', 'stone'],
      ['wood-material', 'wood'],
      ['lightning', 'fx-lightning'],
      ['glow', 'fx-glow'],
      ['orchard', 'dawn'],
      ['spring-water', 'spring'],
      ['spring-season', 'spring'],
      ['colour-d95763', 'colour-d95763'],
    ]);
  });

  it('makes three choices of every base sound, in the order short, mid, long', () => {
    const tones = BrushCatalogue.find((c) => c.id === 'sounds')!.subcategories![0];
    expect(tones.choices.slice(0, 3)).toEqual([
      { id: 'sound-tone-short', label: 'Pure', glyph: 'sound-tone', brush: 'sound-tone-short', soundLength: 'short' },
      { id: 'sound-tone', label: 'Pure', glyph: 'sound-tone', brush: 'sound-tone', soundLength: 'mid' },
      { id: 'sound-tone-long', label: 'Pure', glyph: 'sound-tone', brush: 'sound-tone-long', soundLength: 'long' },
    ]);
  });

  it('finds a target in the first category that offers it, in the context that holds it', () => {
    const found = (target: Parameters<typeof findChoice>[0]) => {
      const hit = findChoice(target)!;
      return [hit.category.id, hit.choice.id, subcategoryOf(hit.category, hit.choice).id];
    };
    expect(found({ brush: 'lantern' })).toEqual(['lights', 'lt-lantern', 'lights']);
    expect(found({ finish: 'starlight' })).toEqual(['material', 'starlight', 'material']);
    expect(found({ brush: 'fx-starlight' })).toEqual(['effect', 'starlight', 'effect']);
    expect(found({ brush: 'sound-bells-long' })).toEqual(['sounds', 'sound-bells-long', 'melodies']);
    expect(findChoice({ brush: 'no-such-brush' })).toBeUndefined();
  });

  it('keeps the world island out of the tray only', () => {
    const hidden = BrushCatalogue.flatMap((c) => c.choices.filter((choice) => !shownInTray(choice)).map((choice) => choice.id));
    expect(hidden).toEqual(['island']);
  });

  it('folds the categories into nine palette groups', () => {
    expect(paletteGroups.map((g) => [g.group, g.categories.length])).toEqual([
      ['world', 1],
      ['brushes', 12],
      ['text', 1],
      ['sounds', 1],
      ['colour', 1],
      ['texture', 1],
      ['material', 1],
      ['mood', 1],
      ['effect', 1],
    ]);
  });
});
