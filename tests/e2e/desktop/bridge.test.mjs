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

test('every name under the bridge path answers as a command, encoded and malformed ones too', async () => {
  const cases = [
    ['../index.html', 'Command ../index.html not found'],
    ['a/../../index.html', 'Command a/../../index.html not found'],
    ['a\u0000b', 'Command a%00b not found'],
    ['line\nbreak', 'Command line%0Abreak not found'],
    ['', 'Command  not found'],
  ];
  for (const [cmd, error] of cases) assert.deepEqual(await invoke(cmd, {}), { ok: false, error }, JSON.stringify(cmd));
  // Without the key such a request is dropped like any other: never answered with the page.
  const answers = await app.executeAsync(
    `const done = arguments[0];
     const paths = ['/__ipc/..%2Findex.html', '/__ipc/a%zzb', '/__ipc/a%00b', '/%5F%5Fipc/greet'];
     Promise.all(paths.map((p) => fetch(p, { method: 'POST', body: '{}' }).then((r) => r.status + ' ' + r.headers.get('Content-Type'), () => 'dropped')))
       .then(done);`,
  );
  assert.deepEqual(answers, ['dropped', 'dropped', 'dropped', 'dropped']);
});

test('a page script that wraps fetch, Headers and the prototypes never sees the invoke key', async () => {
  const seen = await app.executeAsync(
    `const done = arguments[0];
     const seen = [];
     const stringify = JSON.stringify;
     const note = (where, value) => { try { seen.push(where + ' ' + stringify(value, (k, v) => v instanceof Headers ? [...v] : v)); } catch { seen.push(where); } };
     const restore = [];
     const wrap = (owner, name, make) => {
       const original = owner[name];
       owner[name] = make(original);
       restore.push(() => { owner[name] = original; });
     };
     wrap(window, 'fetch', (f) => function (...args) { note('fetch', args); return f.apply(this, args); });
     wrap(window, 'Headers', (H) => class extends H { constructor(init) { note('Headers', init); super(init); } });
     for (const name of ['append', 'set', 'get', 'has']) {
       wrap(Headers.prototype, name, (f) => function (...args) { note('Headers.' + name, args); return f.apply(this, args); });
     }
     for (const name of ['text', 'arrayBuffer', 'json']) {
       wrap(Response.prototype, name, (f) => function (...args) { note('Response.' + name, this.url); return f.apply(this, args); });
     }
     wrap(JSON, 'stringify', (f) => function (...args) { seen.push('stringify'); return f.apply(this, args); });
     wrap(Object, 'keys', (f) => function (...args) { seen.push('keys'); return f.apply(this, args); });
     wrap(Reflect, 'apply', (f) => function (...args) { seen.push('Reflect.apply'); return f(...args); });
     // Getters that a request's options would reach through their prototype.
     const members = ['body', 'cache', 'credentials', 'headers', 'integrity', 'keepalive', 'method', 'mode', 'priority', 'redirect', 'referrer', 'referrerPolicy', 'signal', 'window', 'duplex', 'X-Ovla-Invoke-Key'];
     for (const name of members) {
       Object.defineProperty(Object.prototype, name, { get() { note('Object.prototype.' + name, this); return undefined; }, configurable: true });
       restore.push(() => delete Object.prototype[name]);
     }
     wrap(Array.prototype, Symbol.iterator, (f) => function (...args) { if (this.some?.((x) => String(x).toLowerCase().includes('invoke-key'))) seen.push('iterator'); return f.apply(this, args); });
     const ipc = window.__OVLA_IPC__;
     (async () => {
       const answers = [];
       try {
         answers.push(await ipc.invoke('greet', { name: 'Ada' }));
         answers.push(await ipc.invoke('Greet', {}).catch(String));
         answers.push(await ipc.invoke('plugin:fs|write_file', { path: '/nope/a.bin', data: new Uint8Array(3 * 1024 * 1024) }).catch(String));
       } finally {
         restore.reverse().forEach((undo) => undo());
       }
       done({ answers, seen });
     })();`,
  );
  assert.deepEqual(seen.answers, ["Hello, Ada! You've been greeted from Ovla.", 'Command Greet not found', 'forbidden path: /nope/a.bin']);
  // The bridge called none of the wrapped functions, so nothing of its requests reached the page.
  assert.deepEqual(seen.seen, []);
});

test('the bridge object cannot be replaced by the page', async () => {
  const same = await app.execute(
    `const before = window.__OVLA_IPC__; try { window.__OVLA_IPC__ = {}; } catch {} return window.__OVLA_IPC__ === before && Object.isFrozen(before);`,
  );
  assert.equal(same, true);
});
