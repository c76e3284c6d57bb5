import { isDesktopApp } from '../desktop/core';
import { childPath } from '../files/fileNames';
import { fsPlugin, ovlaRoot } from '../files/nativeFiles';

/** The product's folders under the home folder's `Ovla`, as absolute paths. */
export interface OvlaFolders {
  readonly root: string;
  readonly worlds: string;
  readonly gifts: string;
  readonly catalog: string;
  readonly previews: string;
  readonly outgoing: string;
}

export const catalogFileName = 'catalog.json';

export async function ovlaFolders(): Promise<OvlaFolders> {
  if (!isDesktopApp()) throw new Error('The Ovla folder needs the desktop app');
  const root = await ovlaRoot();
  const worlds = childPath(root, 'Worlds');
  const catalog = childPath(root, 'Catalog');
  return {
    root,
    worlds,
    gifts: childPath(worlds, 'Gifts'),
    catalog,
    previews: childPath(catalog, 'previews'),
    outgoing: childPath(root, 'Outgoing'),
  };
}

/** Makes one of the folders with its parents (the file-system plugin makes no folder on a write). */
export async function ensureFolder(which: Exclude<keyof OvlaFolders, 'root'>): Promise<string> {
  const path = (await ovlaFolders())[which];
  await (await fsPlugin()).mkdir(path, true);
  return path;
}

/** Makes `Gifts` inside `Worlds` inside `Ovla`; answers the paths of `Worlds` and `Gifts`. */
export async function ensureWorldFolders(): Promise<{ worlds: string; gifts: string }> {
  const { worlds } = await ovlaFolders();
  return { worlds, gifts: await ensureFolder('gifts') };
}
