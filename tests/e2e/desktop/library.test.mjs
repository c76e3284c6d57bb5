// Saving worlds on the real build with a HOME of its own: the file lands in $HOME/Ovla/Worlds
// with its preview in the catalogue, and a write that fails leaves the saved bytes as they were.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, readFileSync, readdirSync, writeFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { testPageSession } from './harness.mjs';

let desktop;
let app;
testPageSession((started) => ({ desktop, app } = started));

/** Paints one stroke across the canvas and saves the world as the Save flow does. */
async function paintAndSave(y, save) {
  await app.drag({ x: 300, y }, { x: 800, y: y + 40 });
  await app.waitFor(`return window.__ovlaSurface.surface.engine.strokes.length > 0 && !window.__ovlaSurface.surface.engine.active`);
  return app.executeAsync(
    `const [how, done] = arguments;
    (async () => {
      const files = await window.__ovlaFiles();
      const { surface } = window.__ovlaSurface;
      const { text, notes } = await surface.exportPaintingWithNotes();
      const file = how.native
        ? (await files.saveToFile('painting', 'x.ovla', Promise.resolve(new Blob([text], { type: 'application/json' })), how)).file
        : await files.saveNewWorld('Floating Island', text);
      if (file) await files.catalogSaved(file, notes);
      return { file, strokes: surface.engine.strokes.length, id: notes.id };
    })().then(done, (error) => done({ error: String(error) }));`,
    [save],
  );
}

/** Makes a folder unwritable for this process, root included (an immutable folder where chmod is not enough). */
function makeReadOnly(folder) {
  chmodSync(folder, 0o555);
  const probe = join(folder, '.probe');
  const writable = () => {
    try {
      writeFileSync(probe, '');
      rmSync(probe);
      return true;
    } catch {
      return false;
    }
  };
  let immutable = false;
  if (writable()) {
    execFileSync('chattr', ['+i', folder]);
    immutable = true;
  }
  assert.equal(writable(), false, `${folder} is still writable`);
  return () => {
    if (immutable) execFileSync('chattr', ['-i', folder]);
    chmodSync(folder, 0o755);
  };
}

test('a new world is saved under $HOME/Ovla/Worlds with its preview in the catalogue', async () => {
  const worlds = join(desktop.home, 'Ovla/Worlds');
  const saved = await paintAndSave(300, {});
  assert.deepEqual(saved.file, { name: 'Floating Island 1.ovla', native: join(worlds, 'Floating Island 1.ovla') });
  const file = JSON.parse(readFileSync(join(worlds, 'Floating Island 1.ovla'), 'utf8'));
  assert.equal(file.format, 'ovla');
  assert.equal(file.strokes.length, 1);
  assert.match(file.preview, /^data:image\/jpeg;base64,/);
  const catalog = JSON.parse(readFileSync(join(desktop.home, 'Ovla/Catalog/catalog.json'), 'utf8'));
  assert.equal(catalog.format, 'ovla-catalog');
  assert.deepEqual(
    catalog.worlds.map((r) => [r.file, r.folder, r.id, r.preview]),
    [['Floating Island 1.ovla', 'worlds', saved.id, `${saved.id}.jpg`]],
  );
  const preview = readFileSync(join(desktop.home, 'Ovla/Catalog/previews', `${saved.id}.jpg`));
  assert.deepEqual([...preview.subarray(0, 2)], [0xff, 0xd8], 'a JPEG');
  assert.deepEqual(readdirSync(worlds).sort(), ['Floating Island 1.ovla', 'Gifts']);
});

test('a write into a read-only Worlds folder fails and leaves the saved world byte for byte', async () => {
  const worlds = join(desktop.home, 'Ovla/Worlds');
  const path = join(worlds, 'Floating Island 1.ovla');
  assert.ok(existsSync(path), 'the world of the test before');
  const before = readFileSync(path);
  const restore = makeReadOnly(worlds);
  try {
    const failed = await paintAndSave(400, { name: 'Floating Island 1.ovla', native: path });
    assert.equal(failed.file, null);
    assert.equal(failed.strokes, 2);
    assert.ok(readFileSync(path).equals(before), 'the old bytes');
    assert.deepEqual(readdirSync(worlds).sort(), ['Floating Island 1.ovla', 'Gifts']);
  } finally {
    restore();
  }
  const saved = await paintAndSave(500, { name: 'Floating Island 1.ovla', native: path });
  assert.deepEqual(saved.file, { name: 'Floating Island 1.ovla', native: path });
  assert.equal(JSON.parse(readFileSync(path, 'utf8')).strokes.length, 3);
});
