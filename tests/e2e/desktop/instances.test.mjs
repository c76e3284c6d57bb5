// Two instances of the real build on one HOME saving at the same moment: every new world gets a
// name of its own and holds its own text, and saves of one file all succeed and leave it whole.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openFilesPage, startDesktop } from './harness.mjs';

const home = mkdtempSync(join(tmpdir(), 'ovla-shared-home-'));
const worlds = join(home, 'Ovla/Worlds');
const padding = 50000;
const sharedEnv = {
  HOME: home,
  XDG_CONFIG_HOME: join(home, '.config'),
  XDG_DATA_HOME: join(home, '.local/share'),
  XDG_CACHE_HOME: join(home, '.cache'),
};
const desktops = [];
const apps = [];

before(async () => {
  for (let i = 0; i < 2; i += 1) {
    desktops.push(await startDesktop(sharedEnv));
    apps.push(await desktops[i].openApp());
    await openFilesPage(apps[i]);
  }
});
after(async () => {
  for (const app of apps) await app.close();
  for (const desktop of desktops) await desktop.stop();
  rmSync(home, { recursive: true, force: true });
});

/**
 * Starts `count` saves at once in the page of instance `who`; each saves a world text marked with
 * the instance and its number, padded so that writes overlap. `how` is `new` (a new world) or
 * the path of one file to save into. Answers [{marker, file}] with file null for a failed save.
 */
async function saveMany(app, who, count, how) {
  await app.execute(
    `const [who, count, how, padding, run] = arguments;
    window.__saves = {};
    (async () => {
      const files = await window.__ovlaFiles();
      const saves = Array.from({ length: count }, async (_, i) => {
        const marker = who + '-' + i;
        const text = JSON.stringify({ format: 'ovla', version: 2, marker, padding: 'x'.repeat(padding + i) });
        const file =
          how === 'new'
            ? await files.saveNewWorld('Floating Island', text)
            : (await files.saveToFile('painting', 'x.ovla', Promise.resolve(new Blob([text])), { name: 'Shared.ovla', native: how })).file;
        return { marker, file };
      });
      return Promise.all(saves);
    })().then((answers) => (window.__saves[run] = answers), (error) => (window.__saves[run] = { error: String(error) }));
    return null;`,
    [who, count, how, padding, how],
  );
  return app.waitFor(`return window.__saves[${JSON.stringify(how)}]`, 600000);
}

const readWorld = (name) => JSON.parse(readFileSync(join(worlds, name), 'utf8'));

test('new worlds saved by two instances at once each get a file of their own', async () => {
  const answers = (await Promise.all(apps.map((app, who) => saveMany(app, `app${who}`, 6, 'new')))).flat();
  assert.equal(answers.length, 12, JSON.stringify(answers));
  for (const { marker, file } of answers) {
    assert.ok(file, `${marker} was saved`);
    assert.equal(readWorld(file.name).marker, marker, `${file.name} holds ${marker}`);
  }
  const names = answers.map((a) => a.file.name);
  assert.equal(new Set(names).size, 12, names.join(', '));
  assert.deepEqual(
    readdirSync(worlds)
      .filter((n) => n !== 'Gifts')
      .sort(),
    [...names].sort(),
    'nothing but the worlds is left in Worlds',
  );
});

test('two instances saving one file at once all succeed and leave it whole', async () => {
  const shared = join(worlds, 'Shared.ovla');
  const answers = (await Promise.all(apps.map((app, who) => saveMany(app, `app${who}`, 8, shared)))).flat();
  assert.equal(answers.length, 16, JSON.stringify(answers));
  for (const { marker, file } of answers) assert.deepEqual(file, { name: 'Shared.ovla', native: shared }, `${marker} was saved`);
  const kept = readWorld('Shared.ovla');
  assert.ok(
    answers.some((a) => a.marker === kept.marker),
    `the file holds one whole save (${kept.marker})`,
  );
  assert.equal(kept.padding.length, padding + Number(kept.marker.split('-')[1]));
  assert.deepEqual(
    readdirSync(worlds).filter((n) => !n.startsWith('Floating Island') && n !== 'Gifts'),
    ['Shared.ovla'],
    'no temporary file is left',
  );
});
