// The files of gifts: reading a world to give, moving it out to `Outgoing`, and writing a received
// gift into `Gifts`. Desktop only: in a plain browser every operation answers nothing.
import type { GiftRecord } from '../document/types';
import { isDesktopApp } from '../desktop/core';
import { childPath, fileNameOf } from '../files/fileNames';
import { fsPlugin, readNativeText, replaceFile } from '../files/nativeFiles';
import { serialQueue } from '../files/serialQueue';
import { catalogAddGift, catalogAddGiven, catalogForget, catalogGivenBy, catalogRemoveGiven, readCatalog } from '../library/catalog';
import { libraryIdPattern, maxCataloguedWorldBytes } from '../library/catalogFile';
import { ensureFolder } from '../library/ovlaFolders';
import { listWorldFileNames } from '../library/worldFiles';
import {
  freeWorldName,
  isWorldFileName,
  numberedWorldName,
  stripWorldExtension,
  worldExtension,
  worldNameFrom,
} from '../library/worldNames';

export interface GiftFiles {
  readWorld(path: string): Promise<string | null>;
  moveOut(path: string, id: string, giver: string): Promise<boolean>;
  outgoing(giver: string): Promise<readonly { file: string; id: string }[]>;
  removeOutgoing(file: string): Promise<boolean>;
  inscriptions(): Promise<readonly GiftRecord[] | null>;
  /** Writes a received gift under a free name; answers the base name, or null. */
  saveGift(naming: { readonly name?: string; readonly builtIn: string }, text: string): Promise<string | null>;
}

const utf8 = (text: string) => new TextEncoder().encode(text);
/** The world-file limit applies to what is given and what is received. */
export const maxGiftWorldBytes = maxCataloguedWorldBytes;
const oneAtATime = serialQueue();

async function worldFilesIn(folder: string): Promise<string[]> {
  const entries = await (await fsPlugin()).readDir(folder);
  return entries.filter((entry) => entry.isFile && isWorldFileName(entry.name)).map((entry) => entry.name);
}

/** The base name a received gift gets among the given file names. */
export function giftBaseName(naming: { readonly name?: string; readonly builtIn: string }, fileNames: readonly string[]): string {
  const named = naming.name === undefined ? '' : worldNameFrom(naming.name);
  return named ? freeWorldName(named, fileNames) : numberedWorldName(naming.builtIn, fileNames);
}

export const desktopGiftFiles: GiftFiles = {
  async readWorld(path) {
    if (!isDesktopApp()) return null;
    return readNativeText(path, maxGiftWorldBytes).catch(() => null);
  },

  moveOut(path, id, giver) {
    if (!isDesktopApp() || !libraryIdPattern.test(id)) return Promise.resolve(false);
    return oneAtATime(async () => {
      const fs = await fsPlugin();
      const outgoing = await ensureFolder('outgoing');
      const name = freeWorldName(stripWorldExtension(fileNameOf(path)), await worldFilesIn(outgoing));
      const target = childPath(outgoing, `${name}${worldExtension}`);
      await fs.rename(path, target);
      await catalogAddGiven(fileNameOf(target), id, giver);
      await catalogForget(path);
      return true;
    }).catch(() => false);
  },

  async outgoing(giver) {
    if (!isDesktopApp()) return [];
    return catalogGivenBy(giver).catch(() => []);
  },

  removeOutgoing(file) {
    if (!isDesktopApp()) return Promise.resolve(false);
    return oneAtATime(async () => {
      const fs = await fsPlugin();
      const path = childPath(await ensureFolder('outgoing'), file);
      if (await fs.exists(path)) await fs.remove(path);
      await catalogRemoveGiven(file);
      return true;
    }).catch(() => false);
  },

  async inscriptions() {
    if (!isDesktopApp()) return null;
    try {
      return (await readCatalog()).worlds.flatMap((record) => (record.gift ? [record.gift] : []));
    } catch {
      return null;
    }
  },

  saveGift(naming, text) {
    if (!isDesktopApp()) return Promise.resolve(null);
    return oneAtATime(async () => {
      const fs = await fsPlugin();
      const gifts = await ensureFolder('gifts');
      const base = giftBaseName(naming, await listWorldFileNames());
      const file = `${base}${worldExtension}`;
      const path = childPath(gifts, file);
      await replaceFile(path, utf8(text));
      // Only a gift read back whole counts as received.
      if ((await fs.readTextFile(path).catch(() => null)) !== text) {
        await fs.remove(path).catch(() => undefined);
        return null;
      }
      await catalogAddGift(file, text);
      return base;
    }).catch(() => null);
  },
};
