import { afterEach, describe, expect, it } from 'vitest';
import { setLanguage } from '../common/i18n';
import { BrushCatalogue } from './catalogue';
import { matchesSearch } from './search';

const category = (id: string) => BrushCatalogue.find((c) => c.id === id)!;
const matches = (id: string, query: string) =>
  category(id)
    .choices.filter((c) => matchesSearch(category(id), c, query))
    .map((c) => c.id);

describe('matchesSearch', () => {
  afterEach(() => setLanguage('en'));

  it.each([
    ['minerals', 'mineral', 16],
    ['minerals', '', 16],
    ['minerals', '   ', 16],
    ['minerals', 'lapis', ['lapis-mineral']],
    ['minerals', 'LAZULI', ['lapis-mineral']],
    ['minerals', 'lazuli  lapis', ['lapis-mineral']],
    ['minerals', 'lapis ruby', []],
    ['lights', 'street lamp', ['lt-street-lamp']],
    ['lights', 'lt oil', ['lt-oil-lamp']],
    ['text', 'aurora', ['text-a']],
    ['text', 'z', ['text-z']],
    ['metal', 'spiral', ['copper-spiral']],
  ] as const)('in %s, %j finds %j', (cat, query, expected) => {
    const found = matches(cat, query);
    if (typeof expected === 'number') expect(found).toHaveLength(expected);
    else expect(found).toEqual(expected);
  });

  it('matches the label shown in the active language as well as the English one', () => {
    setLanguage('zh-CN');
    expect(matches('plants', '竹子')).toEqual(['bamboo']);
    expect(matches('material', '竹材')).toEqual(['bamboo']);
    expect(matches('plants', 'bamboo')).toEqual(['bamboo']);
  });
});
