import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { seamsExecutable, startDesktop } from './harness.mjs';

let desktop;
let app;
before(async () => {
  desktop = await startDesktop();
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
  assert.deepEqual(await app.invoke('plugin:dialog|save', { defaultPath: 'picture.png', filters: [{ name: 'PNG', extensions: ['png'] }] }), { ok: true, value: target });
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
