// The worlds opened or saved last, newest first, kept in the web view's database `ovla-recent`.
// Every change goes through one queue and rewrites the whole store in one read-write transaction,
// so an interruption leaves the old list whole. Storage errors are ignored: the list in memory
// stays right and is written again with the next change.
import type { DBSchema } from 'idb';
import { AppClock } from '../document/appClock';
import { isDesktopApp } from '../desktop/core';
import { samePath } from '../files/fileNames';
import type { FileRef } from '../files/fileTypes';
import { serialQueue } from '../files/serialQueue';
import { ovlaFolders } from './ovlaFolders';
import { databaseConnection, writeTogether } from './pageDatabase';
import { listSavedWorlds, sortWorlds, type SavedWorldEntry } from './worldFiles';
import { isInFolder, worldExtension } from './worldNames';

/** One recent world: `id` is its `recentId`; `name` the file name with ".ovla". */
export interface RecentWorld {
  readonly id: string;
  readonly name: string;
  readonly native?: string;
  readonly handle?: FileSystemFileHandle;
  readonly openedAt: number;
}

interface RecentSchema extends DBSchema {
  files: { key: string; value: RecentWorld };
}

export const recentDatabase = 'ovla-recent';
export const maxRecentWorlds = 8;

/** The native path, or "handle:" and the file name for a browser handle; null for a file neither names. */
export function recentId(file: FileRef): string | null {
  if (file.native) return file.native;
  if (file.handle) return `handle:${file.name}`;
  return null;
}

/** The file of an entry, for `readKnownFile`. */
export function recentFile(entry: RecentWorld): FileRef {
  return { name: entry.name, ...(entry.native && { native: entry.native }), ...(entry.handle && { handle: entry.handle }) };
}

function entryOf(file: FileRef, id: string, openedAt: number): RecentWorld {
  return { id, name: file.name, ...(file.native && { native: file.native }), ...(file.handle && { handle: file.handle }), openedAt };
}

/** A stored value that is an entry: an id, a name and a finite time; a path when present is text. */
function isEntry(value: unknown): value is RecentWorld {
  const v = value as Partial<RecentWorld> | null;
  return (
    typeof v === 'object' &&
    v !== null &&
    typeof v.id === 'string' &&
    typeof v.name === 'string' &&
    Number.isFinite(v.openedAt) &&
    (v.native === undefined || typeof v.native === 'string')
  );
}

/** Newest first, one entry per id, at most eight. */
function tidy(list: readonly RecentWorld[]): RecentWorld[] {
  const seen = new Set<string>();
  return [...list]
    .sort((a, b) => b.openedAt - a.openedAt)
    .filter((entry) => !seen.has(entry.id) && Boolean(seen.add(entry.id)))
    .slice(0, maxRecentWorlds);
}

export interface RecentWorldsOptions {
  /** The saved worlds a first desktop run seeds the list with. */
  readonly savedWorlds: () => Promise<readonly SavedWorldEntry[] | null>;
  /** The `Worlds` folder: only worlds directly in it are seeded (no gifts). */
  readonly worldsFolder: () => Promise<string>;
  readonly desktop: () => boolean;
  readonly now: () => number;
}

const defaults: RecentWorldsOptions = {
  savedWorlds: listSavedWorlds,
  worldsFolder: async () => (await ovlaFolders()).worlds,
  desktop: isDesktopApp,
  now: () => AppClock.now(),
};

/** A recent list over its own connection and queue (one per page; tests make their own). */
export function createRecentWorlds(options: Partial<RecentWorldsOptions> = {}) {
  const { savedWorlds, worldsFolder, desktop, now } = { ...defaults, ...options };
  const queue = serialQueue();
  let cached: RecentWorld[] | null = null;
  const database = databaseConnection<RecentSchema>(recentDatabase, 1, (db) => {
    if (!db.objectStoreNames.contains('files')) db.createObjectStore('files', { keyPath: 'id' });
  });

  /** Clears and refills the store in one transaction; any failure aborts it, so the old list stays. */
  async function write(list: readonly RecentWorld[]): Promise<void> {
    await writeTogether(await database(), ['files'], (tx, watch) => {
      watch(tx.objectStore('files').clear());
      // A value that cannot be stored throws here, or fails its request, and the old list stays.
      for (const entry of list) watch(tx.objectStore('files').put(entry));
    });
  }

  /** Up to eight worlds directly in `Worlds`, newest first, as opened when they were last written. */
  async function seed(): Promise<RecentWorld[]> {
    const folder = await worldsFolder();
    const worlds = ((await savedWorlds()) ?? []).filter((world) => isInFolder(world.native, folder));
    return [...worlds]
      .sort(sortWorlds)
      .slice(0, maxRecentWorlds)
      .map((world) => ({ id: world.native, name: `${world.name}${worldExtension}`, native: world.native, openedAt: world.modified }));
  }

  async function loadOnce(): Promise<RecentWorld[]> {
    const stored = await database()
      .then((db) => db.getAll('files'))
      .then(
        (values) => tidy(values.filter(isEntry)),
        () => [],
      );
    if (stored.length > 0 || !desktop()) return stored;
    const seeded = await seed().catch(() => []);
    if (seeded.length > 0) await write(seeded).catch(() => undefined);
    return seeded;
  }

  async function loaded(): Promise<RecentWorld[]> {
    cached ??= await loadOnce();
    return cached;
  }

  /** Applies a change to the loaded list, keeps it in memory and rewrites the store. */
  function change(edit: (list: readonly RecentWorld[]) => RecentWorld[]): Promise<RecentWorld[]> {
    return queue(async () => {
      const list = tidy(edit(await loaded()));
      cached = list;
      await write(list).catch(() => undefined);
      return list;
    });
  }

  return {
    /** The list: read once (seeded from `Worlds` on a first desktop run), then the cached one. */
    loadRecentWorlds: (): Promise<RecentWorld[]> => queue(loaded),

    /** The file first, opened now; an older entry of it goes. A file with no path or handle changes nothing. */
    rememberRecent(file: FileRef): Promise<RecentWorld[]> {
      const id = recentId(file);
      if (!id) return queue(loaded);
      const entry = entryOf(file, id, now());
      return change((list) => [entry, ...list.filter((e) => e.id !== id)]);
    },

    forgetRecent: (id: string): Promise<RecentWorld[]> => change((list) => list.filter((e) => e.id !== id)),

    /** Entries at the old path take the new file (keeping when they were opened), or go without one. */
    renameRecent(oldPath: string, file: FileRef | null): Promise<RecentWorld[]> {
      const id = file ? recentId(file) : null;
      return change((list) =>
        list.flatMap((entry) => {
          if (!entry.native || !samePath(entry.native, oldPath)) return [entry];
          return file && id ? [entryOf(file, id, entry.openedAt)] : [];
        }),
      );
    },
  };
}

export type RecentWorlds = ReturnType<typeof createRecentWorlds>;

/** The page's one recent list. */
export const { loadRecentWorlds, rememberRecent, forgetRecent, renameRecent } = createRecentWorlds();
