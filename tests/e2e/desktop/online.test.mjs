// Signing in on the real build against the local online service: the opener's address is the
// service's own sign-in page, the token lands in the keyring of a private D-Bus session, and a
// restarted product is still signed in.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { builtServicePort, startOnlineService } from '../../service/online_service.mjs';
import { openTestPage, seamsExecutable, startDesktop, until } from './harness.mjs';
import { startSecretService } from './secret_service.mjs';

let secrets;
let service;
let desktop;
let app;
before(async () => {
  secrets = await startSecretService();
  // The built page talks to one fixed port: another worktree's run may hold it for a while.
  service = await startOnlineService({ port: builtServicePort(), interval: 0.1, waitForPort: 600_000 });
  desktop = await startDesktop(secrets.env);
});
after(async () => {
  await app?.close();
  await desktop?.stop();
  await service?.close();
  await secrets?.stop();
});

async function start() {
  app = await desktop.openApp({ binary: seamsExecutable });
  await app.waitFor('return document.querySelector("main.app")?.dataset.ready === "true"');
}

const click = (selector) => app.execute(`document.querySelector(${JSON.stringify(selector)}).click(); return null`);
const clickText = (text) =>
  app.execute(
    `const b = [...document.querySelectorAll('button')].find((b) => b.textContent === arguments[0]);
     if (b) b.click();
     return !!b;`,
    [text],
  );

async function openSettings() {
  await click('[data-menu-id="edit"]');
  await app.waitFor('return !!document.querySelector("[data-item-id=settings]")');
  await click('[data-item-id="settings"]');
  await app.waitFor('return !!document.querySelector(".settings-account")');
}

const accountText = () => app.execute('return document.querySelector(".settings-account .settings-detail")?.textContent ?? null');

test('signs in through the browser, keeps the token in the keyring and is still signed in after a restart', async () => {
  await start();
  await openSettings();
  assert.equal(await accountText(), 'Sign in to paint together with others');
  assert.equal(await clickText('Sign in'), true);
  await app.waitFor('return document.querySelector(".notice")?.textContent === "Finish signing in in your browser"');
  const opened = await until(() => readFileSync(desktop.env.OVLA_TEST_OPENED_URLS, 'utf8').trim(), 'the browser to be opened', {
    every: 100,
  });
  const url = new URL(opened);
  assert.equal(url.origin, service.origin);
  assert.equal(url.pathname, '/ovla/accounts/sign-in/page');
  assert.equal(service.approve(url.searchParams.get('id'), 'ana', 'token-of-ana'), true);
  await app.waitFor('return document.querySelector(".notice")?.textContent === "Signed in as ana"');
  await app.waitFor('return document.querySelector(".settings-account .settings-detail")?.textContent === "Signed in as ana"');
  await app.screenshot('desktop-settings-account.png');
  assert.deepEqual(await app.invoke('account_token_load'), { ok: true, value: 'token-of-ana' });
  await app.close();

  await start();
  await app.waitFor('return true');
  assert.ok(service.hasToken('token-of-ana'));
  await openSettings();
  await app.waitFor('return document.querySelector(".settings-account .settings-detail")?.textContent === "Signed in as ana"');

  assert.equal(await clickText('Sign out'), true);
  await app.waitFor('return document.querySelector(".notice")?.textContent === "Signed out"');
  assert.deepEqual(await app.invoke('account_token_load'), { ok: true, value: null });
  await until(() => !service.hasToken('token-of-ana'), 'the service to forget the token');
});

const notice = (text) => app.waitFor(`return document.querySelector(".notice")?.textContent === ${JSON.stringify(text)}`);

test('gives a saved world to another user and receives a gift into Gifts', async () => {
  assert.deepEqual(await app.invoke('account_token_save', { token: service.tokenFor('ana') }), { ok: true, value: null });
  service.addUser('bo');
  await app.close();
  await start();
  await openTestPage(app);
  await app.drag({ x: 300, y: 300 }, { x: 800, y: 340 });
  await app.waitFor('return window.__ovlaSurface.surface.engine.strokes.length === 1 && !window.__ovlaSurface.surface.engine.active');
  await app.execute(
    `window.dispatchEvent(new KeyboardEvent('keydown', { key: 's', ctrlKey: true, bubbles: true, cancelable: true })); return null`,
  );
  await notice('Saved Floating Island 1.ovla');

  await click('[data-menu-id="share"]');
  await app.waitFor('return !!document.querySelector("[data-item-id=gift]")');
  await click('[data-item-id="gift"]');
  await app.waitFor('return document.querySelectorAll(".gift-worlds button").length === 1');
  await app.screenshot('desktop-gift-worlds.png');
  await click('.gift-worlds button');
  await app.execute(
    `const input = document.querySelector('.gift-dialog input');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, 'bo');
     input.dispatchEvent(new Event('input', { bubbles: true }));
     return null;`,
  );
  await app.screenshot('desktop-gift-person.png');
  assert.equal(await clickText('Next'), true);
  await app.waitFor('return document.querySelector(".gift-dialog")?.textContent.includes("will leave your library once bo has it.")');
  assert.equal(await clickText('Send'), true);
  await notice('Gave Floating Island 1 to bo');
  const worlds = join(desktop.home, 'Ovla/Worlds');
  assert.equal(existsSync(join(worlds, 'Floating Island 1.ovla')), false);
  assert.deepEqual(readdirSync(join(desktop.home, 'Ovla/Outgoing')), ['Floating Island 1.ovla']);
  const given = [...service.gifts.values()].at(-1);
  assert.deepEqual([given.from, given.to, given.status], ['ana', 'bo', 'waiting']);
  assert.equal(await app.execute('return window.__ovlaSurface.surface.engine.strokes.length'), 0);

  service.preloadGift({ from: 'zed', to: 'ana', name: 'Quiet Lake', message: 'For you', world: JSON.parse(given.world) });
  await notice('A gift from zed is in your Library');
  assert.match(readFileSync(join(worlds, 'Gifts/Quiet Lake.ovla'), 'utf8'), /"gift":\{"from":"zed","to":"ana"/);
});
