import assert from 'node:assert/strict';
import { chmodSync, existsSync, mkdirSync, readFileSync, readdirSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { seamsExecutable, startDesktop, until } from './harness.mjs';

let desktop;
let app;
// Left by a write that an earlier run did not finish, and a file of the user's that only looks alike.
const staleTemporary = 'Ovla/Catalog/.catalog.json.ovla-partial-Ab12Cd';
const lookalike = 'Ovla/Catalog/.catalog.json.Ab12Cd';
before(async () => {
  desktop = await startDesktop();
  mkdirSync(join(desktop.home, 'Ovla/Catalog'), { recursive: true });
  for (const name of [staleTemporary, lookalike]) {
    writeFileSync(join(desktop.home, name), 'half a world');
    utimesSync(join(desktop.home, name), new Date(Date.now() - 3600e3), new Date(Date.now() - 3600e3));
  }
  app = await desktop.openApp({ binary: seamsExecutable });
  await app.waitFor('return typeof window.__OVLA_IPC__?.invoke === "function" && document.readyState === "complete"');
});
after(async () => {
  await app?.close();
  await desktop?.stop();
});

test('files under $HOME/Ovla: mkdir, write, read, rename, stat, read_dir and remove', async () => {
  const root = join(desktop.home, 'Ovla');
  const ok = async (cmd, args) => {
    const got = await app.invoke(cmd, args);
    assert.equal(got.ok, true, `${cmd}: ${got.error}`);
    return got.value;
  };
  assert.equal(await ok('plugin:path|resolve_directory', { directory: 'home' }), desktop.home);
  await ok('plugin:fs|mkdir', { path: `${root}/Worlds/Gifts`, recursive: true });
  const bytes = new Uint8Array(3 * 1024 * 1024).map((_, i) => (i * 7) & 0xff);
  await ok('plugin:fs|write_file', { path: `${root}/Worlds/big.bin`, data: bytes });
  const back = await ok('plugin:fs|read_file', { path: `${root}/Worlds/big.bin` });
  assert.equal(back.length, bytes.length);
  assert.deepEqual(back.slice(0, 8), [...bytes.slice(0, 8)]);
  assert.deepEqual(readFileSync(join(root, 'Worlds/big.bin')).subarray(-4), Buffer.from(bytes.subarray(-4)));
  await ok('plugin:fs|write_file', { path: `${root}/Worlds/a.ovla`, data: new TextEncoder().encode('{"format":"ovla"}') });
  assert.equal(await ok('plugin:fs|read_text_file', { path: `${root}/Worlds/a.ovla` }), '{"format":"ovla"}');
  await ok('plugin:fs|rename', { oldPath: `${root}/Worlds/a.ovla`, newPath: `${root}/Worlds/b.ovla` });
  const stat = await ok('plugin:fs|stat', { path: `${root}/Worlds/b.ovla` });
  assert.equal(stat.size, 17);
  assert.equal(stat.isFile, true);
  assert.ok(stat.mtime > 1.6e12);
  const names = (await ok('plugin:fs|read_dir', { path: `${root}/Worlds` })).map((e) => `${e.name}:${e.isDirectory}`).sort();
  assert.deepEqual(names, ['Gifts:true', 'b.ovla:false', 'big.bin:false']);
  await ok('plugin:fs|remove', { path: `${root}/Worlds/b.ovla` });
  assert.equal(await ok('plugin:fs|exists', { path: `${root}/Worlds/b.ovla` }), false);
});

test('the temporary of a write killed in an earlier run is removed at start, and nothing else', async () => {
  await until(() => !existsSync(join(desktop.home, staleTemporary)), 'the stale temporary to be removed');
  assert.equal(readFileSync(join(desktop.home, lookalike), 'utf8'), 'half a world');
});

test('write_file makes no folder, keeps the mode of the file it replaces, and refuses control characters', async () => {
  const root = join(desktop.home, 'Ovla');
  const data = new TextEncoder().encode('{"format":"ovla"}');
  const missing = `${root}/Nowhere/deeper/a.ovla`;
  assert.deepEqual(await app.invoke('plugin:fs|write_file', { path: missing, data }), {
    ok: false,
    error: `cannot write ${missing}: the folder ${root}/Nowhere/deeper does not exist`,
  });
  assert.equal(existsSync(join(root, 'Nowhere')), false);

  const kept = join(root, 'Worlds/private.ovla');
  writeFileSync(kept, 'old');
  chmodSync(kept, 0o600);
  assert.deepEqual(await app.invoke('plugin:fs|write_file', { path: kept, data }), { ok: true, value: null });
  assert.equal(statSync(kept).mode & 0o777, 0o600);
  assert.equal(readFileSync(kept, 'utf8'), '{"format":"ovla"}');

  const nul = `${root}/Worlds/a.ovla\u0000.png`;
  const refused = `forbidden path: ${root}/Worlds/a.ovla\\x00.png (a path may not contain control characters)`;
  for (const [cmd, args] of [
    ['plugin:fs|write_file', { path: nul, data }],
    ['plugin:fs|read_text_file', { path: nul }],
    ['plugin:fs|exists', { path: nul }],
    ['plugin:fs|mkdir', { path: nul, recursive: true }],
    ['plugin:fs|rename', { oldPath: kept, newPath: nul }],
  ]) {
    assert.deepEqual(await app.invoke(cmd, args), { ok: false, error: refused }, cmd);
  }
  assert.deepEqual(
    readdirSync(join(root, 'Worlds')).filter((n) => n.startsWith('a.ovla')),
    [],
  );
});

test('a 64 MiB write arrives whole while a stream of small calls keeps answering', async (t) => {
  const path = join(desktop.home, 'Ovla/Worlds/big.ovla');
  const result = await app.executeAsync(
    `const [path, done] = arguments;
     const ipc = window.__OVLA_IPC__;
     const data = new Uint8Array(64 * 1024 * 1024);
     for (let i = 0; i < data.length; i += 4096) data[i] = (i / 4096) & 0xff;
     data[data.length - 1] = 0xab;
     let writing = true;
     const answered = [];
     const big = ipc.invoke('plugin:fs|write_file', { path, data }).finally(() => { writing = false; });
     (async () => {
       while (writing) {
         const start = performance.now();
         await ipc.invoke('plugin:app|version', {});
         if (writing) answered.push(performance.now() - start);
       }
       done({ write: await big.then(() => 'ok', String), answered: answered.length, slowest: Math.max(...answered) });
     })();`,
    [path],
  );
  assert.equal(result.write, 'ok');
  // The body goes in parts, and the small calls are answered between them.
  assert.ok(result.answered >= 20, `only ${result.answered} small calls answered during the write`);
  const written = readFileSync(path);
  assert.equal(written.length, 64 * 1024 * 1024);
  for (const i of [0, 4096, 1 << 20, (1 << 20) + 4096, 40 * 4096 * 256, written.length - 4096]) {
    assert.equal(written[i], (i / 4096) & 0xff, `byte ${i}`);
  }
  assert.equal(written[written.length - 1], 0xab);
  t.diagnostic(`small calls during the 64 MiB write: ${result.answered}, slowest ${result.slowest.toFixed(0)} ms`);
});

test('a body over 64 MiB is refused at once and writes nothing', async () => {
  const path = join(desktop.home, 'Ovla/Worlds/too-big.ovla');
  const result = await app.executeAsync(
    `const [path, done] = arguments;
     const start = performance.now();
     window.__OVLA_IPC__.invoke('plugin:fs|write_file', { path, data: new Uint8Array(64 * 1024 * 1024 + 1) })
       .then(() => done({ ok: true }), (error) => done({ ok: false, error: String(error), took: performance.now() - start }));`,
    [path],
  );
  assert.equal(result.ok, false);
  assert.equal(result.error, 'request too large: the bridge accepts at most 64 MiB (67108864 bytes) for plugin:fs|write_file');
  assert.equal(existsSync(path), false);
  assert.deepEqual(
    readdirSync(join(desktop.home, 'Ovla/Worlds')).filter((n) => n.includes('too-big')),
    [],
  );
});

test('paths outside the scopes are refused, escapes included', async () => {
  writeFileSync(join(desktop.home, '.bashrc'), 'secret');
  for (const path of [`${desktop.home}/Ovla/../.bashrc`, `${desktop.home}/.bashrc`, `${desktop.home}/Ovla2/x`]) {
    assert.deepEqual(await app.invoke('plugin:fs|read_file', { path }), { ok: false, error: `forbidden path: ${path}` });
  }
});

test('a path picked in the save dialog may be written for the rest of the run', async () => {
  const desk = join(desktop.home, 'Desktop');
  mkdirSync(desk, { recursive: true });
  const target = join(desk, 'picture.png');
  const data = new Uint8Array([137, 80, 78, 71]);
  assert.equal((await app.invoke('plugin:fs|write_file', { path: target, data })).ok, false);
  writeFileSync(desktop.env.OVLA_TEST_DIALOG_PICK, target);
  assert.deepEqual(
    await app.invoke('plugin:dialog|save', { defaultPath: 'picture.png', filters: [{ name: 'PNG', extensions: ['png'] }] }),
    { ok: true, value: target },
  );
  assert.deepEqual(await app.invoke('plugin:fs|write_file', { path: target, data }), { ok: true, value: null });
  assert.deepEqual([...readFileSync(target)], [...data]);
});

test('links open within the address scope only', async () => {
  assert.deepEqual(await app.invoke('plugin:opener|open_url', { url: 'https://example.org/manual' }), { ok: true, value: null });
  assert.deepEqual(await app.invoke('plugin:opener|open_url', { url: 'file:///etc/passwd' }), {
    ok: false,
    error: 'Not allowed to open url file:///etc/passwd',
  });
  assert.equal(readFileSync(desktop.env.OVLA_TEST_OPENED_URLS, 'utf8'), 'https://example.org/manual\n');
});

test('a close request goes to the listening page, which may cancel it', async () => {
  // The product's page asks before closing a world with unsaved changes: paint one stroke.
  await app.waitFor('return document.querySelector("main.app")?.dataset.ready === "true"');
  await app.execute('document.querySelector(\'[data-category="minerals"]\').click(); return null');
  await app.waitFor('return !!document.querySelector(\'[data-choice="lapis-mineral"]\')');
  await app.execute('document.querySelector(\'[data-choice="lapis-mineral"]\').click(); return null');
  await app.drag({ x: 300, y: 300 }, { x: 800, y: 340 });
  await app.waitFor('return /not saved to a file/.test(document.querySelector(".status-line").textContent)');
  await app.execute(`
    window.__closeRequests = 0;
    const ch = window.__OVLA_IPC__.channel(() => { window.__closeRequests += 1; });
    window.__OVLA_IPC__.invoke('plugin:event|listen', { event: 'window:close-requested', handler: ch });
    return null;`);
  await app.waitFor('return true');
  await new Promise((r) => setTimeout(r, 200));
  assert.deepEqual(await app.invoke('plugin:window|close', {}), { ok: true, value: null });
  await app.waitFor('return window.__closeRequests === 1');
  assert.equal(await app.title(), 'Ovla — a painting playground');
});
