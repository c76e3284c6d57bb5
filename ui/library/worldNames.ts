// How world files are named: names the user types or that come from disk are cleaned so that a
// write cannot fail or reach a device, cut to 80 characters, and new worlds are numbered.
import { parentOf, samePath } from '../files/fileNames';

export const worldExtension = '.ovla';
const maxNameLength = 80;

/** Characters no file name may hold: the separators, wildcards and quotes, and control characters. */
const forbidden = /[\\/:*?"<>|\u0000-\u001f]+/g;
/** A surrogate without its partner: no file system can spell it. */
const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
/** Windows device names, which stay devices whatever extension follows them. */
const deviceName = /^(con|prn|aux|nul|conin\$|conout\$|com[0-9¹²³]|lpt[0-9¹²³])(?=\s*(\.|$))/i;

/** Dots and blanks at either end: a leading dot hides the file, Windows drops trailing ones. */
const trimmed = (name: string) => name.replace(/^[\s.]+|[\s.]+$/g, '');

/**
 * Removes the characters file names cannot hold, collapses white space to one blank, trims blanks
 * and dots at either end and turns a device name (CON, NUL.txt) into a plain name (CON_, NUL_.txt).
 */
export function cleanWorldName(text: string): string {
  const blanks = (t: string) => t.replace(/\s+/g, ' ');
  const plain = trimmed(blanks(blanks(text.replace(loneSurrogate, '')).replace(forbidden, '')));
  return plain.replace(deviceName, '$1_');
}

/** A name the user typed, cleaned and cut to 80 characters (never inside a character pair); '' is no name. */
export function worldNameFrom(text: string): string {
  let cut = cleanWorldName(text).slice(0, maxNameLength);
  if (/[\uD800-\uDBFF]$/.test(cut)) cut = cut.slice(0, -1);
  return cleanWorldName(cut);
}

const lower = (text: string) => text.toLowerCase();

/** Drops a trailing ".ovla" in any case. */
export function stripWorldExtension(name: string): string {
  return lower(name).endsWith(worldExtension) ? name.slice(0, -worldExtension.length) : name;
}

export const isWorldFileName = (name: string) => lower(name).endsWith(worldExtension);

/** base + " " + the smallest number from 1 that no file name (with its number as digits) takes. */
export function numberedWorldName(base: string, fileNames: readonly string[]): string {
  const name = worldNameFrom(base) || 'World';
  const prefix = `${lower(name)} `;
  const taken = new Set<number>();
  for (const file of fileNames) {
    const stem = lower(stripWorldExtension(file));
    if (stem.startsWith(prefix) && /^\d+$/.test(stem.slice(prefix.length))) taken.add(Number(stem.slice(prefix.length)));
  }
  let n = 1;
  while (taken.has(n)) n += 1;
  return `${name} ${n}`;
}

/** The cleaned name itself while no world file has it (case ignored), else its numbered form. */
export function freeWorldName(name: string, fileNames: readonly string[]): string {
  const clean = worldNameFrom(name) || 'World';
  const used = fileNames.some((file) => lower(stripWorldExtension(file)) === lower(clean));
  return used ? numberedWorldName(clean, fileNames) : clean;
}

/** Whether any of the file names is the world name's file (case ignored). */
export const hasWorldName = (name: string, fileNames: readonly string[]) =>
  fileNames.some((file) => lower(stripWorldExtension(file)) === lower(name));

/** Whether the path's parent is the folder (trailing separators of the folder ignored). */
export function isInFolder(path: string, folder: string): boolean {
  return samePath(parentOf(path), folder.replace(/(.)[\\/]+$/, '$1'));
}

export type LibraryFolder = 'worlds' | 'gifts';

/** "worlds" for a path directly in `Worlds`, "gifts" directly in `Gifts`, else null. */
export function libraryFolderOf(path: string, folders: { readonly worlds: string; readonly gifts: string }): LibraryFolder | null {
  if (isInFolder(path, folders.worlds)) return 'worlds';
  if (isInFolder(path, folders.gifts)) return 'gifts';
  return null;
}

/**
 * A file name the catalogue can hold: at most 255 characters ending ".ovla", with a name part
 * that is not empty, holds none of the forbidden characters, does not start with "." and has no
 * blank at either end.
 */
export function isCatalogFileName(value: unknown): value is string {
  if (typeof value !== 'string' || value.length > 255 || !isWorldFileName(value)) return false;
  const name = value.slice(0, -worldExtension.length);
  return name !== '' && !new RegExp(forbidden.source).test(name) && !name.startsWith('.') && name.trim() === name;
}
