import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startDesktop } from './harness.mjs';

let desktop;
let app;
before(async () => {
  desktop = await startDesktop();
  app = await desktop.openApp();
  await app.waitFor('return typeof window.__OVLA_IPC__?.invoke === "function" && document.readyState === "complete"');
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

/** Calls invoke in the page and returns {ok, value} or {ok: false, error}. */
function invoke(cmd, args) {
  return app.executeAsync(
    `const [cmd, args, done] = arguments;
     window.__OVLA_IPC__.invoke(cmd, args).then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
    [cmd, args],
  );
}

test('product commands answer with their value or the one error text', async () => {
  const cases = [
    ['greet', { name: 'Ada' }, { ok: true, value: "Hello, Ada! You've been greeted from Ovla." }],
    ['Greet', { name: 'Ada' }, { ok: false, error: 'Command Greet not found' }],
    ['greet', {}, { ok: false, error: 'command greet missing required key name' }],
    ['greet', { name: 7 }, { ok: false, error: 'invalid args `name` for command `greet`: invalid type: integer `7`, expected a string' }],
    ['updates_managed_by_store', {}, { ok: true, value: false }],
    ['plugin:nothing|here', {}, { ok: false, error: 'Command plugin:nothing|here not allowed by ACL' }],
    ['plugin:process|exit', { code: 0 }, { ok: false, error: 'Command plugin:process|exit not allowed by ACL' }],
    ['plugin:menu|new', {}, { ok: false, error: 'plugin menu not found' }],
    ['plugin:window|title', {}, { ok: false, error: 'Command plugin:window|title not found' }],
    ['plugin:app|version', {}, { ok: true, value: '0.0.1-alpha-3' }],
  ];
  for (const [cmd, args, expected] of cases) {
    assert.deepEqual(await invoke(cmd, args), expected, cmd);
  }
});

test('two Store checks started together both answer', async () => {
  const answers = await app.executeAsync(
    `const done = arguments[0];
     const call = () => window.__OVLA_IPC__.invoke('check_store_updates', {}).then((v) => ({ ok: true, v }), (e) => ({ ok: false, e: String(e) }));
     Promise.all([call(), call()]).then(done);`,
  );
  assert.equal(answers.length, 2);
});

test('a message without the invoke key gets no answer', async () => {
  const result = await app.executeAsync(
    `const done = arguments[0];
     fetch('/__ipc/greet', { method: 'POST', headers: { 'Content-Type': 'application/json', 'X-Ovla-Invoke-Key': 'wrong' }, body: '{"name":"x"}' })
       .then((r) => r.text().then((t) => done('answered ' + r.status + ' ' + t)), () => done('dropped'));`,
  );
  assert.equal(result, 'dropped');
});

test('the bridge object cannot be replaced by the page', async () => {
  const same = await app.execute(
    `const before = window.__OVLA_IPC__; try { window.__OVLA_IPC__ = {}; } catch {} return window.__OVLA_IPC__ === before && Object.isFrozen(before);`,
  );
  assert.equal(same, true);
});
