import { afterEach, describe, expect, it } from 'vitest';
import { channel, invoke, isDesktopApp, type ChannelRef } from './core';
import { installFakeBridge, type FakeBridge } from './fakeBridge.js';

const g = globalThis as unknown as { window?: Window };
let fake: FakeBridge | undefined;

function install(handlers: Parameters<typeof installFakeBridge>[1]) {
  g.window = {} as Window;
  fake = installFakeBridge(g.window, handlers);
  return fake;
}

afterEach(() => {
  fake?.uninstall();
  delete g.window;
});

describe('desktop bridge bindings', () => {
  it('is a plain browser without the bridge object', async () => {
    expect(isDesktopApp()).toBe(false);
    await expect(invoke('greet', { name: 'x' })).rejects.toBe('greet needs the desktop app');
    g.window = {} as Window;
    expect(isDesktopApp()).toBe(false);
  });

  it('answers, rejects and reports unknown commands as the shell does', async () => {
    install({
      greet: (args) => `Hello, ${args.name}`,
      'plugin:fs|read_file': () => new Uint8Array([1, 2, 3]),
      'plugin:fs|remove': () => {
        throw 'forbidden path: /etc/passwd';
      },
    });
    expect(isDesktopApp()).toBe(true);
    const cases: [string, Record<string, unknown>, { value?: unknown; error?: string }][] = [
      ['greet', { name: 'Ada' }, { value: 'Hello, Ada' }],
      ['Greet', {}, { error: 'Command Greet not found' }],
      ['plugin:fs|remove', { path: '/etc/passwd' }, { error: 'forbidden path: /etc/passwd' }],
      ['plugin:fs|copy_file', {}, { error: 'Command plugin:fs|copy_file not found' }],
      ['plugin:updater|check', {}, { error: 'plugin updater not found' }],
    ];
    for (const [cmd, args, expected] of cases) {
      if ('error' in expected) await expect(invoke(cmd, args)).rejects.toBe(expected.error);
      else await expect(invoke(cmd, args)).resolves.toEqual(expected.value);
    }
    const bytes = await invoke<ArrayBuffer>('plugin:fs|read_file', { path: 'x' });
    expect([...new Uint8Array(bytes)]).toEqual([1, 2, 3]);
  });

  it('sends bytes whole and delivers channel messages in order', async () => {
    const bridge = install({
      'plugin:fs|write_file': (args) => (args.data as Uint8Array).length,
      download: (args, b) => {
        const ch = (args.onEvent as { __channel: number }).__channel;
        b.post(ch, { event: 'Started' });
        b.post(ch, { event: 'Progress', chunkLength: 3 });
        return null;
      },
    });
    await expect(invoke('plugin:fs|write_file', { path: 'p', data: new Uint8Array(4096) })).resolves.toBe(4096);
    expect(bridge.calls[0].args.data).toBeInstanceOf(Uint8Array);
    const seen: unknown[] = [];
    const ref: ChannelRef = channel((m) => seen.push(m));
    await invoke('download', { onEvent: ref });
    expect(seen).toEqual([{ event: 'Started' }, { event: 'Progress', chunkLength: 3 }]);
    ref.close();
  });
});
