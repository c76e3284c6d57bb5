import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it } from 'vitest';
import * as dialog from './dialog';
import * as fs from './fs';
import { installFakeBridge, type FakeBridge } from './fakeBridge.js';
import { fakeFileSystem, fileScopesOf } from './fakeFileSystem.js';

const capability = JSON.parse(readFileSync(new URL('../../config/capabilities/main.json', import.meta.url), 'utf8'));
const home = '/home/painter';
const g = globalThis as unknown as { window?: Window };
let fake: FakeBridge | undefined;
afterEach(() => {
  fake?.uninstall();
  delete g.window;
});

function desktop() {
  const files = fakeFileSystem({ home, scopes: fileScopesOf(capability) });
  files.mkdirs(`${home}/Desktop`);
  files.mkdirs('/media/usb');
  files.files.set('/media/usb/trip.ovla', new TextEncoder().encode('{}'));
  g.window = {} as Window;
  fake = installFakeBridge(g.window, files.handlers);
  return files;
}

describe('the fake desktop keeps to the access table', () => {
  it('allows and refuses the same paths as the shell', async () => {
    desktop();
    const cases: [string, () => Promise<unknown>, boolean][] = [
      ['world file elsewhere, as text', () => fs.readTextFile('/media/usb/trip.ovla'), true],
      ['world file elsewhere, as bytes', () => fs.readFile('/media/usb/trip.ovla'), false],
      ['Worlds and Gifts under the folder', () => fs.mkdir(`${home}/Ovla/Worlds/Gifts`), true],
      ['a folder beside it', () => fs.mkdir(`${home}/Ovla2`), false],
      ['an escape with ..', () => fs.readFile(`${home}/Ovla/../.bashrc`), false],
      ['a picture on the desktop', () => fs.writeFile(`${home}/Desktop/a.png`, new Uint8Array(1)), false],
    ];
    for (const [name, run, allowed] of cases) {
      if (allowed) await expect(run(), name).resolves.not.toThrow();
      else await expect(run(), name).rejects.toMatch(/^forbidden path: /);
    }
  });

  it('writes no folder and refuses control characters, as the shell does', async () => {
    const files = desktop();
    await expect(fs.writeFile(`${home}/Ovla/Worlds/a.ovla`, new Uint8Array(1))).rejects.toBe(
      `cannot write ${home}/Ovla/Worlds/a.ovla: the folder ${home}/Ovla/Worlds does not exist`,
    );
    expect(files.files.has(`${home}/Ovla/Worlds`)).toBe(false);
    await expect(fs.exists(`${home}/Ovla/a\u0000.ovla`)).rejects.toBe(
      `forbidden path: ${home}/Ovla/a\\x00.ovla (a path may not contain control characters)`,
    );
  });

  it('lets a path picked in the save dialog be written, and only that path', async () => {
    const files = desktop();
    files.picks.push(`${home}/Desktop/a.png`);
    expect(await dialog.save({ defaultPath: 'a.png' })).toBe(`${home}/Desktop/a.png`);
    await fs.writeFile(`${home}/Desktop/a.png`, new Uint8Array([1]));
    await expect(fs.writeFile(`${home}/Desktop/b.png`, new Uint8Array([1]))).rejects.toBe(`forbidden path: ${home}/Desktop/b.png`);
    expect(files.files.get(`${home}/Desktop/a.png`)).toEqual(new Uint8Array([1]));
  });

  it('writes as the host does: only its own file, whole or not at all, and refuses control characters', async () => {
    const files = desktop();
    const bytes = (text: string) => new TextEncoder().encode(text);
    const worlds = `${home}/Ovla/Worlds`;
    await expect(fs.writeFile(`${worlds}/a.ovla`, bytes('x'))).rejects.toMatch(/the folder .* does not exist/);
    await fs.mkdir(worlds);
    await expect(fs.writeFile(`${worlds}/a\u0001.ovla`, bytes('x'))).rejects.toMatch(/control characters/);
    await fs.writeFile(`${worlds}/a.ovla`, bytes('old text'));
    files.fail({ command: 'write_file', afterBytes: 3, times: 1 });
    await expect(fs.writeFile(`${worlds}/a.ovla`, bytes('new text'))).rejects.toMatch(/Input\/output error/);
    expect(files.text(`${worlds}/a.ovla`)).toBe('old text');
    files.capacity = 12;
    await expect(fs.writeFile(`${worlds}/a.ovla`, bytes('longer text'))).rejects.toMatch(/No space left/);
    expect(files.text(`${worlds}/a.ovla`)).toBe('old text');
    files.heal();
    await expect(fs.writeFile(`${worlds}/a.ovla`, bytes('new'), { createNew: true })).rejects.toBe(`file exists: ${worlds}/a.ovla`);
    await fs.writeFile(`${worlds}/b.ovla`, bytes('new'), { createNew: true });
    expect([files.text(`${worlds}/a.ovla`), files.text(`${worlds}/b.ovla`)]).toEqual(['old text', 'new']);
    files.readOnly.add(worlds);
    await expect(fs.writeFile(`${worlds}/c.ovla`, bytes('x'))).rejects.toMatch(/Permission denied/);
    await expect(fs.writeFile(`${worlds}/a.ovla`, bytes('x'))).rejects.toMatch(/Permission denied/);
    await expect(fs.rename(`${worlds}/a.ovla`, `${worlds}/c.ovla`)).rejects.toMatch(/Permission denied/);
    files.readOnly.clear();
    await fs.writeFile(`${worlds}/a.ovla`, bytes('replaced'));
    expect((await fs.stat(`${worlds}/a.ovla`)).mtime).toBe(files.modified.get(`${worlds}/a.ovla`));
  });
});
