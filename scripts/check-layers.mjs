#!/usr/bin/env node
// Fails when a folder of the page imports a folder above it. A folder may import its own level
// and the levels below; every folder of ui/ must be in the table.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join, normalize, relative } from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

/** The folders of ui/, bottom level first ('.' is ui/ itself: the page's entry). */
const levels = [
  { name: 'document', folders: ['document'] },
  { name: 'platform access', folders: ['desktop', 'files'] },
  { name: 'shared interface pieces', folders: ['common'] },
  { name: 'painting', folders: ['surface', 'brushes', 'worlds', 'finishes', 'letters', 'sound'] },
  { name: 'panels and services', folders: ['palette', 'library', 'updates', 'online'] },
  { name: 'shell', folders: ['shell'] },
  { name: 'entries', folders: ['.', 'gallery', 'public'] },
];

const root = join(dirname(fileURLToPath(import.meta.url)), '..');
const ui = join(root, 'ui');
const levelOf = new Map(levels.flatMap((level, index) => level.folders.map((folder) => [folder, index])));

/** The top folder of a path relative to ui/, or '.' for a file of ui/ itself; null outside ui/. */
function folderOf(path) {
  const inUi = relative(ui, path);
  if (inUi.startsWith('..')) return null;
  const parts = inUi.split('/');
  return parts.length > 1 ? parts[0] : '.';
}

function sources(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return sources(path);
    return /\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

const problems = [];
const files = sources(ui);
for (const file of files) {
  const from = folderOf(file);
  if (!levelOf.has(from)) {
    problems.push(`${relative(root, file)}: folder ui/${from} is not in the table of levels (scripts/check-layers.mjs)`);
    continue;
  }
  const { importedFiles } = ts.preProcessFile(readFileSync(file, 'utf8'), true, true);
  for (const { fileName } of importedFiles) {
    if (!fileName.startsWith('.')) continue;
    const to = folderOf(normalize(join(dirname(file), fileName)));
    if (to === null || to === from) continue;
    if (!levelOf.has(to)) {
      problems.push(`${relative(root, file)} imports '${fileName}': folder ui/${to} is not in the table of levels`);
    } else if (levelOf.get(to) > levelOf.get(from)) {
      const upper = levels[levelOf.get(to)].name;
      const lower = levels[levelOf.get(from)].name;
      problems.push(`${relative(root, file)} imports '${fileName}': ui/${from} (${lower}) may not import ui/${to} (${upper})`);
    }
  }
}

for (const problem of problems) console.log(problem);
console.log(`import layers: ${files.length} files, ${problems.length} out of order`);
process.exit(problems.length === 0 ? 0 : 1);
