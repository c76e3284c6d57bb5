// The desktop side of the file layer: the shell's file-system, path and dialog plugins, loaded on
// first use. Inside the product's folder, where rename is granted, a file is replaced through a
// temporary file beside it, so a write that fails or is cut short leaves the old file whole.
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

/** The temporary file a replacement is written to before it takes the target's place. */
export const temporaryOf = (path: string) => `${path}.tmp`;

const writes = keyedQueue();

/**
 * Writes the bytes to the path, one write at a time per path. Below `Ovla` the parent folder is
 * made first and the bytes go through `temporaryOf(path)`, renamed over the target once whole;
 * elsewhere (a path the user picked) they are written directly.
 */
export function replaceFile(path: string, bytes: Uint8Array): Promise<void> {
  return writes(separators(path), async () => {
    const fs = await fsPlugin();
    if (!isBelow(path, await ovlaRoot())) {
      await fs.writeFile(path, bytes);
      return;
    }
    await fs.mkdir(parentOf(path), true);
    const temporary = temporaryOf(path);
    try {
      await fs.writeFile(temporary, bytes);
      await fs.rename(temporary, path);
    } catch (error) {
      await fs.remove(temporary).catch(() => undefined);
      throw error;
    }
  });
}

/** Writes a blob's bytes to a native path (through `replaceFile`). */
export async function writeNativeFile(path: string, blob: Blob): Promise<void> {
  await replaceFile(path, new Uint8Array(await blob.arrayBuffer()));
}

/**
 * The text of a file, refused unread when it is larger than `limit` bytes. A size that cannot be
 * asked (outside the scopes of `stat`) leaves the read to the plugin.
 */
export async function readNativeText(path: string, limit: number): Promise<string> {
  const fs = await fsPlugin();
  const size = await fs.stat(path).then(
    (s) => s.size,
    () => 0,
  );
  if (size > limit) throw new Error(`${path} is too large to open (${size} bytes)`);
  return fs.readTextFile(path);
}
