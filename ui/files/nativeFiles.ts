// The desktop side of the file layer: the shell's file-system, path and dialog plugins, loaded on
// first use. The shell writes every file through a temporary file of its own beside it and
// renames that into place, so a write that fails or is cut short leaves the old file whole, and
// two writes of one file at once leave one of them whole.
import { errorText } from '../desktop/core';
import { childPath, parentOf } from './fileNames';
import { keyedQueue } from './serialQueue';

export const fsPlugin = () => import('../desktop/fs');
export const dialogPlugin = () => import('../desktop/dialog');
const pathPlugin = () => import('../desktop/path');

let home: Promise<string> | null = null;

/** The user's home folder, asked once (again after a failure). */
export function homeFolder(): Promise<string> {
  home ??= pathPlugin().then((path) => path.homeDir());
  home.catch(() => {
    home = null;
  });
  return home;
}

/** The product's own folder, `Ovla` in the home folder. */
export const ovlaRoot = async () => childPath(await homeFolder(), 'Ovla');

const separators = (path: string) => path.replaceAll('\\', '/');

/** Whether a path lies below a folder (the folder as the product spells it). */
export function isBelow(path: string, folder: string): boolean {
  return separators(path).startsWith(`${separators(folder).replace(/\/+$/, '')}/`);
}

const writes = keyedQueue();

/** Below `Ovla` a file's folder is made before it is written; a path the user picked has its own. */
async function writeInFolder(path: string, write: (fs: Awaited<ReturnType<typeof fsPlugin>>) => Promise<unknown>): Promise<void> {
  const fs = await fsPlugin();
  if (isBelow(path, await ovlaRoot())) await fs.mkdir(parentOf(path), true);
  await write(fs);
}

/** Writes the bytes to the path in place of what was there, one write at a time per path. */
export function replaceFile(path: string, bytes: Uint8Array): Promise<void> {
  return writes(separators(path), () => writeInFolder(path, (fs) => fs.writeFile(path, bytes)));
}

/** Whether the shell refused a new file because the path already names one. */
const isTaken = (error: unknown) => errorText(error).startsWith('file exists: ');

/**
 * Writes the bytes as a new file: true once written, false when the path already names a file
 * (made by another instance meanwhile, too), which is left as it was.
 */
export function createNewFile(path: string, bytes: Uint8Array): Promise<boolean> {
  return writes(separators(path), () =>
    writeInFolder(path, (fs) => fs.writeFile(path, bytes, { createNew: true })).then(
      () => true,
      (error: unknown) => {
        if (isTaken(error)) return false;
        throw error;
      },
    ),
  );
}

/** Writes a blob's bytes to a native path (through `replaceFile`). */
export async function writeNativeFile(path: string, blob: Blob): Promise<void> {
  await replaceFile(path, new Uint8Array(await blob.arrayBuffer()));
}

/** Refuses a file larger than `limit` bytes; a size that cannot be asked (outside the scopes of `stat`) leaves the read to the plugin. */
async function refuseLarger(fs: Awaited<ReturnType<typeof fsPlugin>>, path: string, limit: number): Promise<void> {
  const size = await fs.stat(path).then(
    (s) => s.size,
    () => 0,
  );
  if (size > limit) throw new Error(`${path} is too large to open (${size} bytes)`);
}

/** The text of a file, refused unread when it is larger than `limit` bytes. */
export async function readNativeText(path: string, limit: number): Promise<string> {
  const fs = await fsPlugin();
  await refuseLarger(fs, path, limit);
  return fs.readTextFile(path);
}

/** The bytes of a file, refused unread when it is larger than `limit` bytes: they cross the bridge as they are, with nothing to decode. */
export async function readNativeBytes(path: string, limit: number): Promise<Uint8Array> {
  const fs = await fsPlugin();
  await refuseLarger(fs, path, limit);
  return fs.readFile(path);
}
