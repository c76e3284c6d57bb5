import { AppClock } from '../document/appClock';
import { fileKinds, type FileKind } from './fileTypes';

/** The last component of a path, splitting on "/" and "\" and ignoring empty components. */
export function fileNameOf(path: string): string {
  const parts = path.split(/[\\/]/).filter(Boolean);
  return parts.length ? parts[parts.length - 1] : path;
}

/** The text after the last "." of the path's file name (the whole name without one), lower-cased. */
const extensionOf = (path: string) => {
  const name = fileNameOf(path);
  return name.slice(name.lastIndexOf('.') + 1).toLowerCase();
};

/** The first kind of the list whose extension the path's file name has, or null. */
export function kindOfFileName(path: string, kinds: readonly FileKind[]): FileKind | null {
  const extension = extensionOf(path);
  return kinds.find((kind) => fileKinds[kind].extension === extension) ?? null;
}

/** The name without its extension (a leading "." starts no extension), plus the kind's extension. */
export function withKindExtension(name: string, kind: FileKind): string {
  const dot = name.lastIndexOf('.');
  return `${dot > 0 ? name.slice(0, dot) : name}.${fileKinds[kind].extension}`;
}

const twoDigits = (n: number) => String(n).padStart(2, '0');

/** ovla-YYYY-MM-DD-HHMM.ext in local time, as ovla-2026-03-03-0905.png. */
export function defaultFileName(kind: FileKind, date: Date = AppClock.date()): string {
  const day = [date.getFullYear(), twoDigits(date.getMonth() + 1), twoDigits(date.getDate())].join('-');
  return `ovla-${day}-${twoDigits(date.getHours())}${twoDigits(date.getMinutes())}.${fileKinds[kind].extension}`;
}

/** Paths compared as the product's folders are: "\" as "/", case ignored. */
export function samePath(a: string, b: string): boolean {
  return pathKey(a) === pathKey(b);
}

export const pathKey = (path: string) => path.replaceAll('\\', '/').toLowerCase();

/** The parent of a path (everything before its last separator). */
export function parentOf(path: string): string {
  const cut = Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
  return cut > 0 ? path.slice(0, cut) : path.slice(0, cut + 1);
}

/** A child of a folder, joined with the folder's own separator. */
export function childPath(folder: string, name: string): string {
  const separator = folder.includes('\\') && !folder.includes('/') ? '\\' : '/';
  return `${folder.replace(/[\\/]+$/, '')}${separator}${name}`;
}
