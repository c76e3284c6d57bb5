import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startDesktop } from './harness.mjs';
import { startSecretService } from './secret_service.mjs';

let secrets;
let desktop;
let app;
before(async () => {
  secrets = await startSecretService();
  desktop = await startDesktop(secrets.env);
  app = await desktop.openApp();
  await app.waitFor('return typeof window.__OVLA_IPC__?.invoke === "function" && document.readyState === "complete"');
});
after(async () => {
  await app?.close();
  await desktop?.stop();
  await secrets?.stop();
});

test('the account token is saved, loaded and deleted in the Secret Service', async () => {
  const token = 'tok-\u{1F3A8}-\u4E2D';
  const steps = [
    ['account_token_load', {}, { ok: true, value: null }],
    ['account_token_save', { token }, { ok: true, value: null }],
    ['account_token_load', {}, { ok: true, value: token }],
    ['account_token_save', { token: 'second' }, { ok: true, value: null }],
    ['account_token_load', {}, { ok: true, value: 'second' }],
    [
      'account_token_save',
      { token: 'x'.repeat(1281) },
      { ok: false, error: "Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars" },
    ],
    ['account_token_load', {}, { ok: true, value: 'second' }],
    ['account_token_save', {}, { ok: false, error: 'command account_token_save missing required key token' }],
    ['account_token_delete', {}, { ok: true, value: null }],
    ['account_token_load', {}, { ok: true, value: null }],
    ['account_token_delete', {}, { ok: true, value: null }],
  ];
  for (const [cmd, args, expected] of steps) {
    assert.deepEqual(await app.invoke(cmd, args), expected, `${cmd} ${JSON.stringify(args).slice(0, 40)}`);
  }
});

test('the Store commands answer as an install outside the Store', async () => {
  const notStore = { ok: false, error: 'This installation does not use Microsoft Store updates.' };
  assert.deepEqual(await app.invoke('check_store_updates', {}), notStore);
  const step = await app.executeAsync(
    `const done = arguments[0];
     const ipc = window.__OVLA_IPC__;
     ipc.invoke('store_update_step', { id: 0, install: false, onProgress: ipc.channel(() => {}) })
       .then((value) => done({ ok: true, value }), (error) => done({ ok: false, error: String(error) }));`,
  );
  assert.deepEqual(step, notStore);
  assert.deepEqual(await app.invoke('dismiss_store_update', { id: 0 }), { ok: true, value: null });
});

test('the Store commands read their arguments before anything else', async () => {
  const invalid = (cmd, key, detail) => ({ ok: false, error: `invalid args \`${key}\` for command \`${cmd}\`: ${detail}` });
  const cases = [
    ['store_update_step', {}, { ok: false, error: 'command store_update_step missing required key id' }],
    ['store_update_step', { id: -1, install: true }, invalid('store_update_step', 'id', 'invalid value: integer `-1`, expected u32')],
    [
      'store_update_step',
      { id: 0, install: 'yes' },
      invalid('store_update_step', 'install', 'invalid type: string "yes", expected a boolean'),
    ],
    ['store_update_step', { id: 0, install: true }, { ok: false, error: 'command store_update_step missing required key onProgress' }],
    [
      'store_update_step',
      { id: 0, install: true, onProgress: 3 },
      invalid('store_update_step', 'onProgress', 'invalid type: integer `3`, expected a channel'),
    ],
    ['dismiss_store_update', {}, { ok: false, error: 'command dismiss_store_update missing required key id' }],
    [
      'dismiss_store_update',
      { id: 4294967296 },
      invalid('dismiss_store_update', 'id', 'invalid value: integer `4294967296`, expected u32'),
    ],
  ];
  for (const [cmd, args, expected] of cases) {
    assert.deepEqual(await app.invoke(cmd, args), expected, `${cmd} ${JSON.stringify(args)}`);
  }
});
