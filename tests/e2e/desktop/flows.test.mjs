// The world flows on the test-seams build with a HOME of its own: Save names a new file after
// the world and overwrites it later, Save As names it in the product's dialog, Open Recent reads
// it back, and closing the window with unsaved changes asks first.
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openTestPage, seamsExecutable, startDesktop, until } from './harness.mjs';

let desktop;
let app;
let worlds;
before(async () => {
  desktop = await startDesktop();
  worlds = join(desktop.home, 'Ovla/Worlds');
  app = await desktop.openApp({ binary: seamsExecutable });
  await openTestPage(app);
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

const strokes = () => app.execute('return window.__ovlaSurface.surface.engine.strokes.length');
const notice = (text) => app.waitFor(`return document.querySelector(".notice")?.textContent === ${JSON.stringify(text)}`);
const worldFiles = () =>
  readdirSync(worlds)
    .filter((name) => name.endsWith('.ovla'))
    .sort();
const savedFileStrokes = (name) => JSON.parse(readFileSync(join(worlds, name), 'utf8')).strokes.length;

async function paint(y) {
  const before = await strokes();
  await app.drag({ x: 300, y }, { x: 800, y: y + 40 });
  await app.waitFor(`return window.__ovlaSurface.surface.engine.strokes.length > ${before} && !window.__ovlaSurface.surface.engine.active`);
}

/** Clicks a menu item through its menu (and submenu). */
async function choose(menu, ...items) {
  await app.execute(
    `const [menu, items] = arguments;
    document.querySelector('[data-menu-id="' + menu + '"]').click();
    return null;`,
    [menu, items],
  );
  for (const item of items) {
    await app.waitFor(`return !!document.querySelector('[data-item-id=${JSON.stringify(item)}]')`);
    await app.execute(`document.querySelector('[data-item-id=${JSON.stringify(item)}]').click(); return null`);
  }
}

const pressSave = () =>
  app.execute(
    `window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true })); return null`,
  );

test('Save writes a new file named after the world, then overwrites the same file', async () => {
  await paint(300);
  await pressSave();
  await notice('Saved Floating Island 1.ovla');
  assert.deepEqual(worldFiles(), ['Floating Island 1.ovla']);
  assert.equal(savedFileStrokes('Floating Island 1.ovla'), 1);
  await app.waitFor('return /, saved to a file/.test(document.querySelector(".status-line").textContent)');

  await paint(400);
  await pressSave();
  await app.waitFor(`return document.querySelector(".status-line").textContent.includes("2 brush strokes, saved")`);
  assert.deepEqual(worldFiles(), ['Floating Island 1.ovla']);
  assert.equal(savedFileStrokes('Floating Island 1.ovla'), 2);
});

test("Save As moves the open file to the name given in the product dialog; another world's name is refused and the dialog stays", async () => {
  await choose('file', 'save-as');
  await app.waitFor('return document.querySelector(".save-as-dialog input")?.value === "Floating Island 1"');
  const submit = (name) =>
    app.execute(
      `const [name] = arguments;
      const input = document.querySelector('.save-as-dialog input');
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, name);
      input.dispatchEvent(new Event('input', { bubbles: true }));
      setTimeout(() => document.querySelector('.save-as-dialog button[type="submit"]').click(), 50);
      return null;`,
      [name],
    );
  await submit('Lagoon');
  await notice('Saved Lagoon.ovla');
  assert.equal(await app.execute('return !!document.querySelector(".save-as-dialog")'), false);
  assert.deepEqual(worldFiles(), ['Lagoon.ovla']);
  assert.equal(savedFileStrokes('Lagoon.ovla'), 2);

  writeFileSync(join(worlds, 'Meadow.ovla'), readFileSync(join(worlds, 'Lagoon.ovla')));

  await choose('file', 'save-as');
  await app.waitFor('return document.querySelector(".save-as-dialog input")?.value === "Lagoon"');
  await submit('meadow');
  await app.waitFor(
    'return document.querySelector(".save-as-dialog [role=alert]")?.textContent === "A world with that name already exists"',
  );
  await app.execute('document.querySelector(".save-as-dialog button").click(); return null');
  await app.waitFor('return !document.querySelector(".save-as-dialog")');
  assert.deepEqual(worldFiles(), ['Lagoon.ovla', 'Meadow.ovla']);
});

test('Open Recent reads the world back after a new one replaced it', async () => {
  await choose('file', 'new-world');
  await notice('New world from Floating Island. Undo brings back the one before.');
  assert.equal(await strokes(), 0);
  await choose('file', 'recent');
  // The first file moved to Lagoon and left the list.
  const recent = await app.execute('return [...document.querySelectorAll(".submenu [role=menuitem]")].map((item) => item.textContent)');
  assert.deepEqual(recent, ['Lagoon']);
  await app.execute(`document.querySelector('.submenu [role="menuitem"]').click(); return null`);
  await notice('World opened. Undo brings back the one before.');
  assert.equal(await strokes(), 2);
});

test("closing the window with unsaved changes asks first; Cancel keeps it open, Don't Save closes it", async () => {
  await paint(500);
  const requestClose = () => app.execute(`window.__OVLA_IPC__.invoke('plugin:window|close'); return null`);
  await requestClose();
  await app.waitFor(
    'return document.querySelector("[role=alertdialog] p")?.textContent === "Exiting will close Ovla, and it has changes that have not been saved."',
  );
  await app.screenshot('desktop-close-unsaved.png');
  await app.execute(
    `[...document.querySelectorAll('[role=alertdialog] button')].find((b) => b.textContent === 'Cancel').click(); return null`,
  );
  await app.waitFor('return !document.querySelector("[role=alertdialog]")');
  assert.equal(await strokes(), 3, 'the window and the world stay');

  await requestClose();
  await app.waitFor('return !!document.querySelector("[role=alertdialog]")');
  // Clicked a moment after the script returns, since the window may go before a reply could.
  await app.execute(
    `setTimeout(() => [...document.querySelectorAll('[role=alertdialog] button')].find((b) => b.textContent === "Don't Save").click(), 1000); return null`,
  );
  // The window goes: the session has nothing left to talk to.
  await until(
    () =>
      app.title().then(
        () => false,
        () => true,
      ),
    'the window to close',
    { every: 200 },
  );
});
