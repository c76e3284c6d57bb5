import 'fake-indexeddb/auto';
import { IDBFactory } from 'fake-indexeddb';
import { openDB } from 'idb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createCaptureStore, libraryDatabase, type CaptureStoreOptions } from './captureStore';

let clock = 1000;
let ids = 0;
const png = (text = 'png') => new Blob([text], { type: 'image/png' });
const thumbOf = (blob: Blob) => new Blob([`thumb of ${blob.size}`], { type: 'image/jpeg' });
const placeholder = new Blob(['placeholder'], { type: 'image/jpeg' });
const video = { mime: 'video/webm', durationMs: 6000, width: 1920, height: 1080, world: 'island' };

function store(options: Partial<CaptureStoreOptions> = {}) {
  return createCaptureStore({
    now: () => (clock += 10),
    newId: () => `id-${(ids += 1)}`,
    thumbnail: async (blob) => ({ thumb: thumbOf(blob), width: 2560, height: 1440 }),
    placeholder: async () => placeholder,
    ...options,
  });
}

/** A value the database cannot store: its write fails inside the transaction. */
const unstorable = () => ({ cannot: () => 'be cloned' }) as unknown as Blob;

beforeEach(() => {
  vi.stubGlobal('indexedDB', new IDBFactory());
  clock = 1000;
  ids = 0;
});
afterEach(() => vi.unstubAllGlobals());

describe('the capture store', () => {
  it('keeps screenshots and videos with their data, newest first, and deletes both halves', async () => {
    const captures = store();
    const first = await captures.addScreenshot(png('first'), 'island');
    const second = await captures.addScreenshot(png('second'), 'night');
    expect(first).toMatchObject({ id: 'id-1', takenAt: 1010, width: 2560, height: 1440, world: 'island' });
    expect((await captures.listScreenshots()).map((r) => r.id)).toEqual(['id-2', 'id-1']);
    expect(await (await captures.screenshotImage(first.id))?.text()).toBe('first');

    const clip = await captures.addVideo(new Blob(['clip'], { type: 'video/webm' }), video, png('poster'));
    expect(clip).toMatchObject({ mime: 'video/webm', durationMs: 6000, width: 1920, height: 1080, world: 'island' });
    expect(await clip.thumb.text()).toBe(await thumbOf(png('poster')).text());
    expect(await (await captures.videoFile(clip.id))?.text()).toBe('clip');

    await captures.deleteScreenshot(second.id);
    await captures.deleteVideo(clip.id);
    expect((await captures.listScreenshots()).map((r) => r.id)).toEqual(['id-1']);
    expect(await captures.screenshotImage(second.id)).toBeNull();
    expect(await captures.listVideos()).toEqual([]);
    expect(await captures.videoFile(clip.id)).toBeNull();
    // A later page reads the same store.
    expect((await store().listScreenshots()).map((r) => r.id)).toEqual(['id-1']);
  });

  it('gives a video without a usable poster the placeholder thumbnail', async () => {
    const failing = store({ thumbnail: () => Promise.reject(new Error('Could not make a thumbnail')) });
    expect((await failing.addVideo(new Blob(['a']), video, png())).thumb).toBe(placeholder);
    expect((await store().addVideo(new Blob(['b']), video, null)).thumb).toBe(placeholder);
  });

  it.each([
    ['a picture that cannot be stored', (s: ReturnType<typeof store>) => s.addScreenshot(unstorable(), 'island')],
    ['a video that cannot be stored', (s: ReturnType<typeof store>) => s.addVideo(unstorable(), video, null)],
  ])('keeps neither half when %s fails its write', async (_, add) => {
    const captures = store();
    await expect(add(captures)).rejects.toThrow();
    expect(await captures.listScreenshots()).toEqual([]);
    expect(await captures.listVideos()).toEqual([]);
    const db = await openDB(libraryDatabase);
    expect(await db.count('screenshot-images')).toBe(0);
    expect(await db.count('video-files')).toBe(0);
    db.close();
  });

  it('keeps the record and its data when the database refuses a transaction part way', async () => {
    const captures = store();
    const kept = await captures.addScreenshot(png('kept'), 'island');
    // A quota that runs out mid-way fails the transaction as a whole.
    const transaction = IDBDatabase.prototype.transaction;
    vi.spyOn(IDBDatabase.prototype, 'transaction').mockImplementation(function (this: IDBDatabase, ...args) {
      const tx = transaction.apply(this, args as Parameters<typeof transaction>);
      queueMicrotask(() => tx.abort());
      return tx;
    });
    await expect(captures.deleteScreenshot(kept.id)).rejects.toThrow();
    await expect(captures.addScreenshot(png('lost'), 'island')).rejects.toThrow();
    vi.restoreAllMocks();
    expect((await captures.listScreenshots()).map((r) => r.id)).toEqual([kept.id]);
    expect(await (await captures.screenshotImage(kept.id))?.text()).toBe('kept');
  });

  it('renames in one transaction; a missing record rejects', async () => {
    const captures = store();
    const shot = await captures.addScreenshot(png(), 'island');
    await captures.renameScreenshot(shot.id, 'Harbour at dusk');
    expect((await captures.listScreenshots())[0].name).toBe('Harbour at dusk');
    await expect(captures.renameVideo('missing', 'Anything')).rejects.toThrow();
    expect(await captures.listVideos()).toEqual([]);
  });

  it('adds the stores a version 1 database lacks', async () => {
    const old = await openDB(libraryDatabase, 1, { upgrade: (db) => void db.createObjectStore('screenshots', { keyPath: 'id' }) });
    old.close();
    const captures = store();
    await captures.addVideo(new Blob(['clip']), video, null);
    expect(await captures.listVideos()).toHaveLength(1);
    expect(await captures.listScreenshots()).toEqual([]);
  });

  it('rejects while the database cannot be opened, and opens again afterwards', async () => {
    const captures = store();
    const open = indexedDB.open.bind(indexedDB);
    const refuse = vi.spyOn(indexedDB, 'open').mockImplementation(() => {
      throw new Error('no database here');
    });
    await expect(captures.listScreenshots()).rejects.toThrow('no database here');
    refuse.mockImplementation(open);
    expect(await captures.listScreenshots()).toEqual([]);
  });
});
