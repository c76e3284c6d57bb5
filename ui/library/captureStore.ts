// Screenshots and videos kept in the web view's database `ovla-library`. A record and its picture
// or video are written and deleted together in one transaction, so neither is ever kept without
// the other. Every function may reject when the database cannot be opened or a transaction fails.
import type { DBSchema } from 'idb';
import { AppClock } from '../document/appClock';
import { databaseConnection, writeTogether } from './pageDatabase';
import { makeThumbnail, placeholderThumbnail } from './thumbnails';

export interface ScreenshotRecord {
  readonly id: string;
  readonly takenAt: number;
  readonly width: number;
  readonly height: number;
  readonly world: string;
  readonly thumb: Blob;
  readonly name?: string;
}

export interface VideoRecord {
  readonly id: string;
  readonly takenAt: number;
  readonly thumb: Blob;
  readonly mime: string;
  readonly durationMs: number;
  readonly width: number;
  readonly height: number;
  readonly world: string;
  readonly name?: string;
}

export interface VideoDetails {
  readonly mime: string;
  readonly durationMs: number;
  readonly width: number;
  readonly height: number;
  readonly world: string;
}

interface LibrarySchema extends DBSchema {
  screenshots: { key: string; value: ScreenshotRecord };
  'screenshot-images': { key: string; value: Blob };
  videos: { key: string; value: VideoRecord };
  'video-files': { key: string; value: Blob };
}

export const libraryDatabase = 'ovla-library';
export const libraryVersion = 2;

/** Each kind of capture: its record store and the store of its data. */
const kinds = {
  screenshots: 'screenshot-images',
  videos: 'video-files',
} as const;

export type CaptureStoreName = keyof typeof kinds;

export interface CaptureStoreOptions {
  readonly now: () => number;
  readonly newId: () => string;
  readonly thumbnail: typeof makeThumbnail;
  readonly placeholder: typeof placeholderThumbnail;
}

const defaults: CaptureStoreOptions = {
  now: () => AppClock.now(),
  newId: () => crypto.randomUUID(),
  thumbnail: makeThumbnail,
  placeholder: placeholderThumbnail,
};

/** A stored value that is a capture record: an id and a finite time. */
function isRecord<T extends { id: string; takenAt: number }>(value: unknown): value is T {
  const v = value as Partial<T> | null;
  return typeof v === 'object' && v !== null && typeof v.id === 'string' && Number.isFinite(v.takenAt);
}

const newestFirst = <T extends { takenAt: number }>(list: T[]) => list.sort((a, b) => b.takenAt - a.takenAt);

/** A capture store over its own connection (one per page; tests make their own). */
export function createCaptureStore(options: Partial<CaptureStoreOptions> = {}) {
  const { now, newId, thumbnail, placeholder } = { ...defaults, ...options };
  // Every store is created when missing, so an older database gains the ones it lacks.
  const database = databaseConnection<LibrarySchema>(libraryDatabase, libraryVersion, (db) => {
    if (!db.objectStoreNames.contains('screenshots')) db.createObjectStore('screenshots', { keyPath: 'id' });
    if (!db.objectStoreNames.contains('screenshot-images')) db.createObjectStore('screenshot-images');
    if (!db.objectStoreNames.contains('videos')) db.createObjectStore('videos', { keyPath: 'id' });
    if (!db.objectStoreNames.contains('video-files')) db.createObjectStore('video-files');
  });

  async function add<K extends CaptureStoreName>(store: K, record: LibrarySchema[K]['value'], data: Blob): Promise<void> {
    await writeTogether(await database(), [store, kinds[store]], (tx, watch) => {
      watch(tx.objectStore(store).add(record));
      watch(tx.objectStore(kinds[store]).add(data, record.id));
    });
  }

  async function list<K extends CaptureStoreName>(store: K): Promise<LibrarySchema[K]['value'][]> {
    const values = await (await database()).getAll(store);
    return newestFirst(values.filter((value) => isRecord<LibrarySchema[K]['value']>(value)));
  }

  async function dataOf(store: CaptureStoreName, id: string): Promise<Blob | null> {
    const data: unknown = await (await database()).get(kinds[store], id);
    return data instanceof Blob ? data : null;
  }

  async function remove(store: CaptureStoreName, id: string): Promise<void> {
    await writeTogether(await database(), [store, kinds[store]], (tx, watch) => {
      watch(tx.objectStore(store).delete(id));
      watch(tx.objectStore(kinds[store]).delete(id));
    });
  }

  /** Reads the record and writes it back with the name, in one transaction; a missing record rejects. */
  async function renameCapture(store: CaptureStoreName, id: string, name: string): Promise<void> {
    await writeTogether(await database(), [store], async (tx, watch) => {
      const records = tx.objectStore(store);
      const record = await watch(records.get(id));
      if (!record) throw new Error('That Library item is gone');
      await watch(records.put({ ...record, name }));
    });
  }

  return {
    async addScreenshot(png: Blob, world: string): Promise<ScreenshotRecord> {
      const { thumb, width, height } = await thumbnail(png);
      const record: ScreenshotRecord = { id: newId(), takenAt: now(), width, height, world, thumb };
      await add('screenshots', record, png);
      return record;
    },
    listScreenshots: () => list('screenshots'),
    screenshotImage: (id: string) => dataOf('screenshots', id),
    deleteScreenshot: (id: string) => remove('screenshots', id),
    renameScreenshot: (id: string, name: string) => renameCapture('screenshots', id, name),

    async addVideo(video: Blob, details: VideoDetails, poster: Blob | null): Promise<VideoRecord> {
      const thumb = poster ? await thumbnail(poster).then((made) => made.thumb, placeholder) : await placeholder();
      const { mime, durationMs, width, height, world } = details;
      const record: VideoRecord = { id: newId(), takenAt: now(), thumb, mime, durationMs, width, height, world };
      await add('videos', record, video);
      return record;
    },
    listVideos: () => list('videos'),
    videoFile: (id: string) => dataOf('videos', id),
    deleteVideo: (id: string) => remove('videos', id),
    renameVideo: (id: string, name: string) => renameCapture('videos', id, name),
    renameCapture,
  };
}

export type CaptureStore = ReturnType<typeof createCaptureStore>;

/** The page's one capture store. */
export const captureStore: CaptureStore = createCaptureStore();
