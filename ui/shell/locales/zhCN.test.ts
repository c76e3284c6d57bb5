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
    // A plain entry beside a context key serves that context's fallback.
    const lookedUp = new Set(
      [...inUse].flatMap((t) => (t in translationsZhCN ? [t, baseOf(t)].filter((k) => k in translationsZhCN) : [baseOf(t)])),
    );
    expect([...lookedUp].filter((k) => !(k in translationsZhCN))).toEqual([]);
    expect(keys.filter((k) => !lookedUp.has(k))).toEqual([]);
  });

  it('gives a plain entry beside the palette labels with context keys only for Glow, Neon, Shimmer and Starlight', () => {
    // The labels that read alike in English but differ in Chinese by the palette category that holds them.
    const labels = ['Bamboo', 'Bark', 'Clay', 'Crystal', 'Echo', 'Glass', 'Glow', 'Hazy', 'Ice', 'Jade', 'Lantern', 'Marble']
      .concat(['Misty', 'Neon', 'Obsidian', 'Opal', 'Ruby', 'Shadow', 'Shimmer', 'Smoke', 'Snow', 'Spring', 'Starlight', 'Warm'])
      .filter((label) => keys.some((key) => key.startsWith(`${label}_`)));
    expect(labels).toHaveLength(24);
    expect(labels.filter((label) => label in translationsZhCN)).toEqual(['Glow', 'Neon', 'Shimmer', 'Starlight']);
  });

  it.each([
    ['File', '文件'],
    ['Save As', '另存为'],
    ['Open a World', '打开世界'],
    ['Bamboo_material', '竹材'],
    ['Bamboo_plants', '竹子'],
    ['1 brush stroke', '1 笔画'],
    ['{{number}} brush strokes', '{{number}} 笔触'],
    ['Paint · {{choice}}', '绘画 · {{choice}}'],
    ['Saved {{name}}', '已保存 {{name}}'],
    ['A bee is foraging', '蜜蜂正在觅食'],
    ['Version {{version}}', '版本 {{version}}'],
    ['Screenshot added to the Library. View → Panels → Library shows it.', '已将截图添加到库。前往“面板” → “库”即可查看。'],
  ])('reads %s as %s', (key, chinese) => {
    expect(translationsZhCN[key]).toBe(chinese);
  });

  it('keeps exactly the placeholders of each key', () => {
    expect(keys.filter((k) => placeholders(k).join() !== placeholders(translationsZhCN[k]).join())).toEqual([]);
  });

  it('is held in code-point order', () => {
    const sorted = [...keys].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
    expect(keys).toEqual(sorted);
  });
});
