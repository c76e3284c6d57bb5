import { afterEach, describe, expect, it, vi } from 'vitest';
import * as dialog from './dialog';
import * as fs from './fs';
import { installFakeBridge, type FakeBridge } from './fakeBridge.js';
import * as windowApi from './window';

const g = globalThis as unknown as { window?: Window };
let fake: FakeBridge | undefined;
afterEach(() => {
  fake?.uninstall();
  delete g.window;
});

describe('desktop bindings', () => {
  it('speak the bridge contract: argument shapes and raw bytes', async () => {
    g.window = {} as Window;
    fake = installFakeBridge(g.window, {
      'plugin:fs|write_file': () => null,
      'plugin:fs|read_file': () => new Uint8Array([9, 8]),
      'plugin:fs|rename': () => null,
      'plugin:dialog|open': () => '/picked.ovla',
    });
    await fs.writeFile('/home/u/Ovla/a.ovla', new Uint8Array([1, 2]));
    expect(await fs.readFile('/x')).toEqual(new Uint8Array([9, 8]));
    await fs.rename('/a', '/b');
    expect(await dialog.open({ filters: [{ name: 'Worlds', extensions: ['ovla'] }] })).toBe('/picked.ovla');
    expect(fake.calls.map((c) => [c.cmd, Object.keys(c.args)])).toEqual([
      ['plugin:fs|write_file', ['path', 'data']],
      ['plugin:fs|read_file', ['path']],
      ['plugin:fs|rename', ['oldPath', 'newPath']],
      ['plugin:dialog|open', ['filters', 'multiple', 'directory']],
    ]);
    expect(fake.calls[0].args.data).toBeInstanceOf(Uint8Array);
  });

  it('delivers host events to listeners until they unlisten', async () => {
    g.window = {} as Window;
    let channelId = 0;
    fake = installFakeBridge(g.window, {
      'plugin:event|listen': (args) => {
        channelId = (args.handler as { __channel: number }).__channel;
        return 7;
      },
      'plugin:event|unlisten': () => null,
    });
    const sizes: unknown[] = [];
    const stop = await windowApi.onResized((size) => sizes.push(size));
    fake.post(channelId, { event: 'window:resized', id: 7, payload: { width: 900, height: 600 } });
    stop();
    fake.post(channelId, { event: 'window:resized', id: 7, payload: { width: 1, height: 1 } });
    expect(sizes).toEqual([{ width: 900, height: 600 }]);
    await Promise.resolve();
    expect(fake.calls.at(-1)).toEqual({ cmd: 'plugin:event|unlisten', args: { event: 'window:resized', eventId: 7 } });
  });

  it.each([
    ['a name', () => 'llvmpipe (LLVM 15.0.6, 256 bits)', 'llvmpipe (LLVM 15.0.6, 256 bits)'],
    ['null', () => null, null],
    ['an empty name', () => '', null],
    ['an error', () => Promise.reject('plugin app not found'), null],
  ])("ask the host once a page for its renderer's name, and hear %s as that name", async (_, answer, name) => {
    g.window = {} as Window;
    fake = installFakeBridge(g.window, { 'plugin:app|gl_renderer': answer });
    vi.resetModules();
    const { hostRendererName } = await import('./app');
    expect([await hostRendererName(), await hostRendererName()]).toEqual([name, name]);
    expect(fake.calls).toEqual([{ cmd: 'plugin:app|gl_renderer', args: {} }]);
  });

  it('ask nothing outside the desktop app', async () => {
    vi.resetModules();
    const { hostRendererName } = await import('./app');
    expect(await hostRendererName()).toBeNull();
  });
});
