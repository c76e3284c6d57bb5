import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { startDesktop } from './harness.mjs';

let desktop;
before(async () => {
  desktop = await startDesktop();
});
after(async () => {
  await desktop?.stop();
});

test('the window size is restored at the next start', async () => {
  const first = await desktop.openApp();
  await first.waitFor('return document.readyState === "complete"');
  await first.setRect({ width: 900, height: 650 });
  await new Promise((r) => setTimeout(r, 300));
  assert.deepEqual(await first.invoke('plugin:window-state|save_window_state', { flags: 63 }), { ok: true, value: null });
  await first.close();
  const file = join(desktop.home, '.config/com.quorvant.ovla/.window-state.json');
  assert.ok(existsSync(file));
  assert.equal(JSON.parse(readFileSync(file, 'utf8')).main.width, 900);

  const second = await desktop.openApp();
  try {
    const rect = await second.rect();
    assert.equal(rect.width, 900);
    assert.equal(rect.height, 650);
  } finally {
    await second.close();
  }
});
