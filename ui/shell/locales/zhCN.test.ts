// @vitest-environment happy-dom
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { BrushCatalogue, paletteGroupLabels, subcategoryOf } from '../../palette/catalogue';
import { paintStyleLabels, soundLengthLabels } from '../../palette/paletteModel';
import { textStyles } from '../../palette/textStyles';
import { brushRegistry } from '../../brushes/registry';
import { translationsZhCN } from '../../common/locales/zhCN';

const uiRoot = join(import.meta.dirname, '../..');

function sources(dir: string): string[] {
  return readdirSync(dir).flatMap((name) => {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) return sources(path);
    return /\.tsx?$/.test(name) && !/\.test\.tsx?$/.test(name) && !name.endsWith('.d.ts') ? [path] : [];
  });
}

// Texts the page shows: literal arguments of the translation functions and the brushes' texts.
function textsInUse(): Set<string> {
  const texts = new Set<string>();
  const literal = String.raw`(['"\`])((?:\\.|(?!\1).)*)\1`;
  const plain = new RegExp(String.raw`\b(?:translate|t)\(\s*${literal}`, 'g');
  const inContext = new RegExp(String.raw`\btranslateInContext\(\s*${literal}\s*,\s*${literal}`, 'g');
  for (const file of sources(uiRoot)) {
    const code = readFileSync(file, 'utf8');
    for (const m of code.matchAll(plain)) texts.add(m[2]);
    for (const m of code.matchAll(inContext)) texts.add(`${m[4]}_${m[2]}`);
  }
  for (const brush of brushRegistry.values()) texts.add(brush.action).add(brush.status);
  // The palette's labels: choices in the context of the category or subcategory that holds them.
  for (const cat of BrushCatalogue) {
    texts.add(cat.label);
    for (const sub of cat.subcategories ?? []) texts.add(sub.label);
    for (const choice of cat.choices) texts.add(`${choice.label}_${subcategoryOf(cat, choice).id}`);
  }
  for (const label of Object.values(paletteGroupLabels)) texts.add(label);
  for (const { name, hint } of textStyles.values()) texts.add(name).add(hint);
  for (const label of [...paintStyleLabels.map(([, l]) => l), ...Object.values(soundLengthLabels)]) texts.add(label);
  // The language names of the Settings list.
  texts.add('English').add('简体中文');
  return texts;
}

const placeholders = (text: string) => [...text.matchAll(/\{\{(\w+)\}\}/g)].map((m) => m[1]).sort();

describe('the Simplified Chinese table', () => {
  const keys = Object.keys(translationsZhCN);
  const inUse = textsInUse();

  it('has an entry for every text in use and none unused', () => {
    // A text in a context looks up `Text_context` first, then the plain text.
    const baseOf = (key: string) => key.replace(/_[a-z-]+$/, '');
    const lookedUp = new Set([...inUse].map((t) => (t in translationsZhCN ? t : baseOf(t))));
    expect([...lookedUp].filter((k) => !(k in translationsZhCN))).toEqual([]);
    expect(keys.filter((k) => !lookedUp.has(k))).toEqual([]);
  });

  it('keeps exactly the placeholders of each key', () => {
    expect(keys.filter((k) => placeholders(k).join() !== placeholders(translationsZhCN[k]).join())).toEqual([]);
  });

  it('is held in code-point order', () => {
    const sorted = [...keys].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    expect(keys).toEqual(sorted);
  });
});
