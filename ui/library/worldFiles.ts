// The user's world files in `Worlds` and `Gifts`. Every operation answers null, `failed` or an
// empty result in a plain browser; none shows anything. They run one at a time, and a new file is
// made only where no file is, so two saves (of this page or of another instance) never take the
// same new name.
import { errorText, isDesktopApp } from '../desktop/core';
import { childPath, fileNameOf, samePath } from '../files/fileNames';
import type { FileRef } from '../files/fileTypes';
import { createNewFile, fsPlugin, replaceFile } from '../files/nativeFiles';
import { serialQueue } from '../files/serialQueue';
import { ensureWorldFolders } from './ovlaFolders';
import {
  freeWorldName,
  hasWorldName,
  isWorldFileName,
  libraryFolderOf,
  numberedWorldName,
  stripWorldExtension,
  worldExtension,
  worldNameFrom,
} from './worldNames';

/** A world file as `listSavedWorlds` answers it; `modified` in ms, 0 when unknown. */
export interface SavedWorldEntry {
  readonly name: string;
  readonly native: string;
  readonly modified: number;
}

export interface WorldFileResult {
  readonly status: 'saved' | 'exists' | 'failed';
  readonly file: FileRef | null;
}

const failed: WorldFileResult = { status: 'failed', file: null };
const exists: WorldFileResult = { status: 'exists', file: null };
const savedAt = (path: string): WorldFileResult => ({ status: 'saved', file: { name: fileNameOf(path), native: path } });
/** A world file's bytes: given, or its text encoded as UTF-8. */
const utf8 = (world: string | Uint8Array) => (typeof world === 'string' ? new TextEncoder().encode(world) : world);

const oneAtATime = serialQueue();

/**
 * The names of the files ending ".ovla" directly in a folder. A link counts only when it leads to
 * a file inside the product's folder, where the shell lets the Library open, save and delete it
 * (it resolves links before it grants a path; `stat` is granted there alone).
 */
export async function worldFilesIn(folder: string): Promise<string[]> {
  const fs = await fsPlugin();
  const names: string[] = [];
  for (const entry of await fs.readDir(folder)) {
    if (!entry.isFile || !isWorldFileName(entry.name)) continue;
    if (
      entry.isSymlink &&
      !(await fs.stat(childPath(folder, entry.name)).then(
        () => true,
        () => false,
      ))
    )
      continue;
    names.push(entry.name);
  }
  return names;
}

/** The world files of `Worlds` and of `Gifts`, in one list. */
export async function listWorldFileNames(): Promise<string[]> {
  const { worlds, gifts } = await ensureWorldFolders();
  return [...(await worldFilesIn(worlds)), ...(await worldFilesIn(gifts))];
}

/** Writes a new world into `Worlds` under its numbered name (Floating Island 1); null on any error. */
export function saveNewWorld(name: string, text: string | Uint8Array): Promise<FileRef | null> {
  return writeNewWorld((names) => numberedWorldName(name, names), text);
}

/** Writes a copy of a world into `Worlds` under its own name while that is free, else numbered. */
export function importWorld(name: string, text: string | Uint8Array): Promise<FileRef | null> {
  return writeNewWorld((names) => freeWorldName(name, names), text);
}

/** How many names a new world tries when other writers keep taking the one it chose. */
const newNameTries = 100;

function writeNewWorld(nameFor: (names: string[]) => string, text: string | Uint8Array): Promise<FileRef | null> {
  if (!isDesktopApp()) return Promise.resolve(null);
  return oneAtATime(async () => {
    const { worlds } = await ensureWorldFolders();
    const bytes = utf8(text);
    const taken = await listWorldFileNames();
    for (let tries = 0; tries < newNameTries; tries += 1) {
      const fileName = `${nameFor(taken)}${worldExtension}`;
      const path = childPath(worlds, fileName);
      if (await createNewFile(path, bytes)) return savedAt(path).file;
      taken.push(fileName);
    }
    return null;
  }).catch(() => null);
}

/** The name Save As proposes for a world: its numbered name; null in a browser or on error. */
export async function nextWorldName(name: string): Promise<string | null> {
  if (!isDesktopApp()) return null;
  return listWorldFileNames().then(
    (names) => numberedWorldName(name, names),
    () => null,
  );
}

/**
 * Renames a world in `Worlds` or `Gifts` within its folder. A name any world file has is
 * `exists`, unless it is this file's own (a change of letter case alone renames it). A file is
 * never renamed over another one, also where the disk tells letter case apart.
 */
export function renameWorld(path: string, name: string): Promise<WorldFileResult> {
  if (!isDesktopApp()) return Promise.resolve(failed);
  return oneAtATime(async () => {
    const folders = await ensureWorldFolders();
    const folder = libraryFolderOf(path, folders);
    const newName = worldNameFrom(name);
    if (!folder || !newName) return failed;
    const fileName = `${newName}${worldExtension}`;
    const target = childPath(folders[folder], fileName);
    if (!samePath(target, path) && hasWorldName(newName, await listWorldFileNames())) return exists;
    if (target !== path) {
      const here = await worldFilesIn(folders[folder]);
      if (here.includes(fileName) && fileName !== fileNameOf(path)) return exists;
      await (await fsPlugin()).rename(path, target);
    }
    return savedAt(target);
  }).catch(() => failed);
}

/** Removes a world file of `Worlds` or `Gifts`; throws for any other path. */
export async function deleteWorld(path: string): Promise<void> {
  if (!isDesktopApp()) throw new Error('Not a Library world');
  await oneAtATime(async () => {
    if (!libraryFolderOf(path, await ensureWorldFolders())) throw new Error('Not a Library world');
    await (await fsPlugin()).remove(path).catch((error: unknown) => {
      throw new Error(errorText(error));
    });
  });
}

/**
 * Saves the world under a new name: in `Gifts` when the current file lies there, else in
 * `Worlds`. The new file is written whole first; only then does a current file of either folder
 * go, so a failure leaves it at its path with its content. A current file from anywhere else
 * stays. A name that differs from the current file's only in letter case writes into it.
 */
export function saveWorldAs(current: FileRef | null, name: string, text: string | Uint8Array): Promise<WorldFileResult> {
  if (!isDesktopApp()) return Promise.resolve(failed);
  return oneAtATime(async () => {
    const newName = worldNameFrom(name);
    if (!newName) return failed;
    const folders = await ensureWorldFolders();
    const old = current?.native ?? '';
    const oldFolder = old ? libraryFolderOf(old, folders) : null;
    const target = childPath(oldFolder === 'gifts' ? folders.gifts : folders.worlds, `${newName}${worldExtension}`);
    if (oldFolder && samePath(old, target)) {
      await replaceFile(old, utf8(text));
      return savedAt(old);
    }
    if (hasWorldName(newName, await listWorldFileNames())) return exists;
    if (!(await createNewFile(target, utf8(text)))) return exists;
    if (oldFolder) await (await fsPlugin()).remove(old).catch(() => undefined);
    return savedAt(target);
  }).catch(() => failed);
}

/** Made on the first sort: a collator costs milliseconds the page's start need not pay. */
let byName: Intl.Collator | null = null;

/** Newest first; equal times by name in numeric order (World 2 before World 10). */
export function sortWorlds<T extends { readonly name: string; readonly modified: number }>(a: T, b: T): number {
  return b.modified - a.modified || (byName ??= new Intl.Collator(undefined, { numeric: true })).compare(a.name, b.name);
}

/** The world files of both folders with their modification times, newest first; null in a browser or on error. */
export async function listSavedWorlds(): Promise<SavedWorldEntry[] | null> {
  if (!isDesktopApp()) return null;
  try {
    const fs = await fsPlugin();
    const { worlds, gifts } = await ensureWorldFolders();
    const entries: SavedWorldEntry[] = [];
    for (const folder of [worlds, gifts]) {
      for (const file of await worldFilesIn(folder)) {
        const native = childPath(folder, file);
        const modified = await fs.stat(native).then(
          (s) => s.mtime,
          () => 0,
        );
        entries.push({ name: stripWorldExtension(file), native, modified });
      }
    }
    return entries.sort(sortWorlds);
  } catch {
    return null;
  }
}
