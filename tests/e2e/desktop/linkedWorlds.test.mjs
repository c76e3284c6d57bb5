// A world file in the Worlds folder that is a link: the Library lists it only where the shell
// lets it open, save and delete the linked file, and a save goes through the link.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, symlinkSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openFilesPage, startDesktop } from './harness.mjs';

let desktop;
let app;
before(async () => {
  desktop = await startDesktop();
  app = await desktop.openApp();
  await openFilesPage(app);
  // The folders the Library makes at its first use.
  await app.executeAsync('const done = arguments[0]; window.__ovlaFiles().then((f) => f.listSavedWorlds()).then(() => done(null));');
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

test('a linked world is listed only when it leads into the product folder, and opens, saves and deletes there', async () => {
  const ovla = join(desktop.home, 'Ovla');
  const worlds = join(ovla, 'Worlds');
  const text = (marker) => JSON.stringify({ format: 'ovla', version: 2, width: 10, height: 10, world: 'lake', strokes: [], marker });
  mkdirSync(join(ovla, 'Archive'), { recursive: true });
  mkdirSync(join(desktop.home, 'Elsewhere'), { recursive: true });
  writeFileSync(join(ovla, 'Archive/Kept.ovla'), text('inside'));
  writeFileSync(join(desktop.home, 'Elsewhere/Away.ovla'), text('outside'));
  symlinkSync(join(ovla, 'Archive/Kept.ovla'), join(worlds, 'Inside.ovla'));
  symlinkSync(join(desktop.home, 'Elsewhere/Away.ovla'), join(worlds, 'Outside.ovla'));
  const link = join(worlds, 'Inside.ovla');
  const seen = await app.executeAsync(
    `const [link, done] = arguments;
    (async () => {
      const files = await window.__ovlaFiles();
      const ref = { name: 'Inside.ovla', native: link };
      const listed = (await files.listSavedWorlds()).map((w) => w.name).sort();
      const library = (await files.syncCatalog()).map((w) => w.name).sort();
      const read = await files.readKnownFile(ref);
      const saved = await files.saveToFile('painting', 'x.ovla', Promise.resolve(new Blob([read.text.replace('inside', 'saved')])), ref);
      const renamed = await files.renameWorld(link, 'Moved');
      await files.deleteWorld(renamed.file.native);
      return { listed, library, read: read.status, marker: JSON.parse(read.text).marker, saved: saved.status, renamed: renamed.status };
    })().then(done, (error) => done({ error: String(error) }));`,
    [link],
  );
  assert.deepEqual(seen, {
    listed: ['Inside'],
    library: ['Inside'],
    read: 'ok',
    marker: 'inside',
    saved: 'saved',
    renamed: 'saved',
  });
  assert.equal(JSON.parse(readFileSync(join(ovla, 'Archive/Kept.ovla'), 'utf8')).marker, 'saved', 'saved through the link');
  assert.deepEqual(readdirSync(worlds).sort(), ['Gifts', 'Outside.ovla'], 'the renamed link deleted');
  assert.equal(JSON.parse(readFileSync(join(desktop.home, 'Elsewhere/Away.ovla'), 'utf8')).marker, 'outside');
});
