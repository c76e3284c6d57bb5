import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../desktop/fakeBridge.js';
import { builtInWorldLabel, openInBrowser, openInspector } from './shellOperations';

const g = globalThis as unknown as { window?: Window };
let fake: FakeBridge | undefined;
afterEach(() => {
  fake?.uninstall();
  delete g.window;
});

describe('shell operations', () => {
  it('open addresses through the opener on the desktop and a new tab in a browser', async () => {
    g.window = {} as Window;
    fake = installFakeBridge(g.window, { 'plugin:opener|open_url': () => null, inspect_app: () => null });
    expect(await openInBrowser('https://example.org/manual')).toBe(true);
    expect(await openInspector()).toBe(true);
    expect(fake.calls.map((c) => c.cmd)).toEqual(['plugin:opener|open_url', 'inspect_app']);
    fake.uninstall();
    fake = undefined;

    const open = vi.fn();
    g.window = { open } as unknown as Window;
    expect(await openInBrowser('https://example.org/manual')).toBe(true);
    expect(open).toHaveBeenCalledWith('https://example.org/manual', '_blank', 'noopener,noreferrer');
    expect(await openInspector()).toBe(false);
  });

  it('answer false when the shell refuses', async () => {
    g.window = {} as Window;
    fake = installFakeBridge(g.window, {
      'plugin:opener|open_url': () => {
        throw 'Not allowed to open url file:///x';
      },
      inspect_app: () => {
        throw 'current webview is not a WebviewWindow';
      },
    });
    expect(await openInBrowser('file:///x')).toBe(false);
    expect(await openInspector()).toBe(false);
  });

  it('hand only web addresses to the opener', async () => {
    g.window = {} as Window;
    fake = installFakeBridge(g.window, {
      'plugin:opener|open_url': () => {
        throw 'Not allowed to open url https://blocked.example/';
      },
    });
    for (const url of ['file:///etc/passwd', 'javascript:alert(1)', 'mailto:a@b.c', 'ovla://localhost/x', 'not a url']) {
      expect(await openInBrowser(url)).toBe(false);
    }
    expect(fake.calls).toEqual([]);
    expect(await openInBrowser('https://blocked.example/')).toBe(false);
    expect(fake.calls).toHaveLength(1);
  });

  it('name a built-in world by its palette label, anything else "World"', () => {
    expect([builtInWorldLabel('night'), builtInWorldLabel('dawn'), builtInWorldLabel('atlantis')]).toEqual([
      'Starfield',
      'Orchard',
      'World',
    ]);
  });
});
