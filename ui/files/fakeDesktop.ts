// Test helper: the page as it runs in the desktop shell, over an in-memory file system that keeps
// to the access table. Only tests import this.
import capability from '../../config/capabilities/main.json';
import { installFakeBridge, type FakeBridge } from '../desktop/fakeBridge.js';
import { fakeFileSystem, fileScopesOf, type FakeFileSystem } from '../desktop/fakeFileSystem.js';

export const home = '/home/painter';
export const ovla = `${home}/Ovla`;
export const worldsFolder = `${ovla}/Worlds`;
export const giftsFolder = `${worldsFolder}/Gifts`;
export const catalogPath = `${ovla}/Catalog/catalog.json`;
export const previewsFolder = `${ovla}/Catalog/previews`;

export interface FakeDesktop {
  readonly fs: FakeFileSystem;
  readonly bridge: FakeBridge;
  /** The commands the page sent, without their plugin prefix. */
  commands(): string[];
  uninstall(): void;
}

const g = globalThis as unknown as { window?: object };

/** Installs the shell's bridge on `window` (made when the environment has none). */
export function fakeDesktop(): FakeDesktop {
  const made = g.window === undefined;
  if (made) g.window = {};
  const fs = fakeFileSystem({ home, scopes: fileScopesOf(capability) });
  const bridge = installFakeBridge(g.window!, fs.handlers);
  return {
    fs,
    bridge,
    commands: () => bridge.calls.map((c) => c.cmd.replace(/^plugin:/, '')),
    uninstall() {
      bridge.uninstall();
      if (made) delete g.window;
    },
  };
}
