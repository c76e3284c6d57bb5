import { invoke } from './core';

/** One entry of a folder listing. */
export interface DirEntry {
  name: string;
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
}

/** What `stat` reports; `mtime` in milliseconds. */
export interface FileStat {
  size: number;
  mtime: number;
  isFile: boolean;
  isDirectory: boolean;
  isSymlink: boolean;
}

export const exists = (path: string) => invoke<boolean>('plugin:fs|exists', { path });
export const mkdir = (path: string, recursive = true) => invoke<null>('plugin:fs|mkdir', { path, recursive });
export const readDir = (path: string) => invoke<DirEntry[]>('plugin:fs|read_dir', { path });
export const readFile = async (path: string) => new Uint8Array(await invoke<ArrayBuffer>('plugin:fs|read_file', { path }));
export const readTextFile = (path: string) => invoke<string>('plugin:fs|read_text_file', { path });
export const remove = (path: string) => invoke<null>('plugin:fs|remove', { path });
export const rename = (oldPath: string, newPath: string) => invoke<null>('plugin:fs|rename', { oldPath, newPath });
export const stat = (path: string) => invoke<FileStat>('plugin:fs|stat', { path });
/** How a write meets a file already there: `createNew` leaves it and refuses with "file exists: " and the path. */
export interface WriteFileOptions {
  createNew?: boolean;
}

/** Replaces the file whole (or makes it, with `createNew`); the bytes cross the bridge as raw bytes. */
export const writeFile = (path: string, data: Uint8Array, options: WriteFileOptions = {}) =>
  invoke<null>('plugin:fs|write_file', options.createNew ? { path, data, createNew: true } : { path, data });
