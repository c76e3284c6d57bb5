// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { exportToFile, openFromFile, readKnownFile, saveToFile } from './fileAccess';
import { fakeDesktop, home, ovla, worldsFolder, type FakeDesktop } from './fakeDesktop';
import { maxOpenedWorldBytes } from './fileTypes';

const blob = (text: string) => Promise.resolve(new Blob([text], { type: 'application/json' }));
const abort = () => Object.assign(new Error('The user aborted a request.'), { name: 'AbortError' });

describe('on the desktop', () => {
  let desktop: FakeDesktop;
  beforeEach(() => {
    desktop = fakeDesktop();
    desktop.fs.mkdirs(`${home}/Pictures`);
  });
  afterEach(() => desktop.uninstall());

  it('writes into a known file without a dialog, in one write that the shell puts in place whole', async () => {
    const native = `${worldsFolder}/Lake 1.ovla`;
    desktop.fs.put(native, 'old');
    expect(await saveToFile('painting', 'x.ovla', blob('new'), { name: 'Lake 1.ovla', native })).toEqual({
      status: 'saved',
      file: { name: 'Lake 1.ovla', native },
    });
    expect(desktop.fs.text(native)).toBe('new');
    expect(desktop.commands().filter((c) => !c.startsWith('path|'))).toEqual(['fs|mkdir', 'fs|write_file']);
    expect([...desktop.fs.files.keys()].filter((p) => p.startsWith(worldsFolder))).toEqual([worldsFolder, native]);
  });

  it('asks where to save, and writes a picked path outside Ovla directly', async () => {
    desktop.fs.picks.push(`${home}/Pictures/Lake.ovla`);
    expect(await saveToFile('painting', 'ovla-2026.ovla', blob('{}'))).toEqual({
      status: 'saved',
      file: { name: 'Lake.ovla', native: `${home}/Pictures/Lake.ovla` },
    });
    expect(desktop.bridge.calls.find((c) => c.cmd === 'plugin:dialog|save')?.args).toEqual({
      defaultPath: 'ovla-2026.ovla',
      filters: [{ name: 'Ovla world', extensions: ['ovla'] }],
    });
    expect(desktop.commands()).not.toContain('fs|rename');
  });

  it('answers cancelled for a closed dialog without awaiting the data, and failed for no data', async () => {
    expect(await saveToFile('painting', 'a.ovla', Promise.reject(new Error('never awaited')))).toEqual({ status: 'cancelled', file: null });
    desktop.fs.picks.push(`${home}/Pictures/a.ovla`);
    expect(await saveToFile('painting', 'a.ovla', Promise.resolve(null))).toMatchObject({
      status: 'failed',
      error: 'There was nothing to save',
    });
  });

  it('exports the kind the picked name ends with, and makes nothing for another one', async () => {
    const make = vi.fn(async () => new Blob(['pic']));
    desktop.fs.picks.push(`${home}/Pictures/Sunset.WEBP`, `${home}/Pictures/Sunset.gif`);
    expect(await exportToFile(['jpeg', 'webp'], 'Sunset.jpg', make)).toEqual({
      status: 'saved',
      kind: 'webp',
      file: { name: 'Sunset.WEBP', native: `${home}/Pictures/Sunset.WEBP` },
    });
    expect(make).toHaveBeenCalledWith('webp');
    expect(await exportToFile(['jpeg', 'webp'], 'Sunset.jpg', make)).toMatchObject({ status: 'failed' });
    expect(make).toHaveBeenCalledTimes(1);
    expect(desktop.bridge.calls.find((c) => c.cmd === 'plugin:dialog|save')?.args.filters).toEqual([
      { name: 'JPEG image', extensions: ['jpg'] },
      { name: 'WebP image', extensions: ['webp'] },
    ]);
  });

  it('opens a picked world; a closed dialog or a list is cancelled, not failed', async () => {
    desktop.fs.put('/media/usb/trip.ovla', '{"version":2}');
    desktop.fs.picks.push(null, ['/media/usb/trip.ovla'], '/media/usb/trip.ovla');
    expect(await openFromFile('painting')).toEqual({ status: 'cancelled', file: null });
    expect(await openFromFile('painting')).toEqual({ status: 'cancelled', file: null });
    expect(await openFromFile('painting')).toEqual({
      status: 'ok',
      text: '{"version":2}',
      bytes: new TextEncoder().encode('{"version":2}'),
      file: { name: 'trip.ovla', native: '/media/usb/trip.ovla' },
    });
  });

  it('refuses a world file larger than it opens without reading it', async () => {
    const native = `${worldsFolder}/Huge.ovla`;
    desktop.fs.put(native, '{}');
    desktop.fs.sizes.set(native, maxOpenedWorldBytes + 1);
    expect(await readKnownFile({ name: 'Huge.ovla', native })).toMatchObject({ status: 'failed', file: null });
    expect(desktop.commands()).not.toContain('fs|read_file');
    expect(desktop.commands()).not.toContain('fs|read_text_file');
  });

  it('reads a world as its bytes, its text decoded only when asked, with its byte order mark and beyond ASCII', async () => {
    const native = `${worldsFolder}/湖.ovla`;
    const text = '\ufeff{"version":2,"gift":{"message":"给你 🌊"}}';
    desktop.fs.put(native, text);
    const read = await readKnownFile({ name: '湖.ovla', native });
    expect(desktop.commands()).toContain('fs|read_file');
    expect(desktop.commands()).not.toContain('fs|read_text_file');
    expect(read.bytes).toEqual(new TextEncoder().encode(text));
    expect(read.text).toBe(text);
  });

  it.each([
    ['a moved world', { name: 'Gone.ovla', native: `${worldsFolder}/Gone.ovla` }],
    ['a file outside the scopes', { name: '.bashrc', native: `${home}/.bashrc` }],
    ['a reference without a path', { name: 'Named.ovla' }],
  ])('fails to re-read %s', async (_name, file) => {
    desktop.fs.put(`${home}/.bashrc`, 'secret');
    expect(await readKnownFile(file)).toMatchObject({ status: 'failed', file: null });
  });

  it('makes the folder of a known file inside Ovla again when it was removed', async () => {
    const native = `${ovla}/Worlds/Lake 1.ovla`;
    expect(await saveToFile('painting', 'x', blob('{}'), { name: 'Lake 1.ovla', native })).toMatchObject({ status: 'saved' });
    expect(desktop.fs.text(native)).toBe('{}');
  });
});

describe('in a plain browser', () => {
  let links: { download: string; href: string }[];
  beforeEach(() => {
    links = [];
    vi.useFakeTimers();
    vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:fake');
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
      links.push({ download: this.download, href: this.href });
    });
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    const w = window as unknown as Record<string, unknown>;
    delete w.showSaveFilePicker;
    delete w.showOpenFilePicker;
  });

  it('downloads under exactly the suggested name without pickers, and revokes the link later', async () => {
    expect(await saveToFile('painting', 'ovla-2026-03-03-0905.ovla', blob('{}'))).toEqual({ status: 'saved', file: null });
    expect(links).toEqual([{ download: 'ovla-2026-03-03-0905.ovla', href: 'blob:fake' }]);
    vi.advanceTimersByTime(9_999);
    expect(URL.revokeObjectURL).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:fake');
  });

  it('exports the first kind under its extension without pickers', async () => {
    const make = vi.fn(async () => new Blob(['pic']));
    expect(await exportToFile(['jpeg', 'webp'], 'Sunset.png', make)).toEqual({ status: 'saved', file: null, kind: 'jpeg' });
    expect(links.map((l) => l.download)).toEqual(['Sunset.jpg']);
  });

  it('writes through the save picker, and a picker the user closes is cancelled', async () => {
    const written: unknown[] = [];
    const handle = {
      name: 'Lake.ovla',
      createWritable: async () => ({
        write: async (b: unknown) => void written.push(b),
        close: async () => undefined,
        abort: async () => undefined,
      }),
    };
    const picker = vi.fn().mockResolvedValueOnce(handle).mockRejectedValueOnce(abort()).mockRejectedValueOnce(new Error('quota'));
    Object.assign(window, { showSaveFilePicker: picker });
    expect(await saveToFile('painting', 'Lake.ovla', blob('{}'))).toEqual({ status: 'saved', file: { name: 'Lake.ovla', handle } });
    expect(picker.mock.calls[0][0]).toEqual({
      suggestedName: 'Lake.ovla',
      types: [{ description: 'Ovla world', accept: { 'application/json': ['.ovla'] } }],
    });
    expect(written).toHaveLength(1);
    expect(await saveToFile('painting', 'Lake.ovla', blob('{}'))).toEqual({ status: 'cancelled', file: null });
    expect(await saveToFile('painting', 'Lake.ovla', blob('{}'))).toMatchObject({ status: 'failed', error: 'quota' });
  });

  it('asks for read permission on a remembered handle and reads nothing when refused', async () => {
    const getFile = vi.fn(async () => new File(['{}'], 'Lake.ovla'));
    const handle = { name: 'Lake.ovla', getFile, queryPermission: async () => 'prompt', requestPermission: async () => 'denied' };
    const file = { name: 'Lake.ovla', handle: handle as unknown as FileSystemFileHandle };
    expect(await readKnownFile(file)).toEqual({ status: 'cancelled', file: null });
    expect(getFile).not.toHaveBeenCalled();
    handle.requestPermission = async () => 'granted';
    expect(await readKnownFile(file)).toEqual({ status: 'ok', file, text: '{}' });
  });

  it('opens through a file input: a chosen file, a cancelled input, and one too large', async () => {
    const choices: (File | null)[] = [new File(['{"a":1}'], 'a.ovla'), null, new File(['x'], 'big.ovla')];
    Object.defineProperty(choices[2], 'size', { value: maxOpenedWorldBytes + 1 });
    vi.spyOn(HTMLInputElement.prototype, 'click').mockImplementation(function (this: HTMLInputElement) {
      const choice = choices.shift();
      if (choice) Object.defineProperty(this, 'files', { value: [choice] });
      this.dispatchEvent(new Event(choice ? 'change' : 'cancel'));
    });
    expect(await openFromFile('painting')).toEqual({ status: 'ok', file: null, text: '{"a":1}' });
    expect(await openFromFile('painting')).toEqual({ status: 'cancelled', file: null });
    expect(await openFromFile('painting')).toMatchObject({ status: 'failed' });
    expect(document.querySelectorAll('input')).toHaveLength(0);
  });
});
