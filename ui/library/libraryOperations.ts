// What the Library's item actions do to files and the capture store: download, copy the path,
// rename and delete. Each answers what the panel shows; none throws.
import { convertImage } from '../files/convertImage';
import { exportToFile, readKnownFile, saveToFile } from '../files/fileAccess';
import type { FileRef } from '../files/fileTypes';
import { translate } from '../common/i18n';
import { convertVideo, otherVideoContainers } from '../surface/videoRecording';
import { captureStore, type CaptureStore } from './captureStore';
import { catalogForget, catalogRenamed, syncCatalog, type CatalogReading } from './catalog';
import type { LibraryWorld } from './catalogFile';
import { captureFileName, captureKind, captureName, type Capture } from './libraryItems';
import { deleteWorld, renameWorld, sortWorlds } from './worldFiles';
import { worldExtension, worldNameFrom } from './worldNames';

/** One card of the Library: a world, a new gift, or a capture. */
export type LibraryItem =
  { readonly kind: 'world'; readonly world: LibraryWorld } | { readonly kind: 'gift'; readonly world: LibraryWorld } | Capture;

export const isWorldItem = (item: LibraryItem): item is Extract<LibraryItem, { world: LibraryWorld }> =>
  item.kind === 'world' || item.kind === 'gift';

/** The name the Library shows for an item. */
export const itemName = (item: LibraryItem) => (isWorldItem(item) ? item.world.name : captureName(item));

/** The file and store operations the Library uses; tests hand in their own. */
export const libraryLayer = {
  captures: captureStore as Pick<
    CaptureStore,
    | 'listScreenshots'
    | 'listVideos'
    | 'screenshotImage'
    | 'videoFile'
    | 'renameScreenshot'
    | 'renameVideo'
    | 'deleteScreenshot'
    | 'deleteVideo'
  >,
  saveToFile,
  exportToFile,
  readKnownFile,
  convertImage,
  convertVideo,
  otherVideoContainers,
  renameWorld,
  deleteWorld,
  catalogRenamed,
  catalogForget,
  syncCatalog,
  copyText: (text: string) => navigator.clipboard.writeText(text),
};

export type LibraryLayer = typeof libraryLayer;

export const worldFileOf = (world: LibraryWorld): FileRef => ({ name: `${world.name}${worldExtension}`, native: world.native });

/**
 * The worlds of the Library, sorted; null when there is no list (a plain browser, a failed
 * synchronisation). `progress` hears of every world file read on the way.
 */
export async function libraryWorlds(layer: LibraryLayer, progress?: (reading: CatalogReading) => void): Promise<LibraryWorld[] | null> {
  const list = await layer.syncCatalog(progress).catch(() => null);
  return list ? [...list].sort(sortWorlds) : null;
}

/** Both capture lists, or null when the store cannot be read. */
export async function libraryCaptures(layer: LibraryLayer) {
  try {
    const [screenshots, videos] = await Promise.all([layer.captures.listScreenshots(), layer.captures.listVideos()]);
    return { screenshots, videos };
  } catch {
    return null;
  }
}

const missingFile = 'Missing Library file';

/** The item's bytes: a world's file, a capture's stored data. */
async function itemData(item: LibraryItem, layer: LibraryLayer): Promise<Blob> {
  if (isWorldItem(item)) {
    const read = await layer.readKnownFile(worldFileOf(item.world));
    if (read.status !== 'ok' || read.text === undefined) throw new Error(missingFile);
    return new Blob([read.text], { type: 'application/json' });
  }
  const data =
    item.kind === 'screenshot' ? await layer.captures.screenshotImage(item.record.id) : await layer.captures.videoFile(item.record.id);
  if (!data) throw new Error(missingFile);
  return data;
}

/** Reads a capture's stored data, or null. */
export const captureData = (capture: Capture, layer: LibraryLayer) => itemData(capture, layer).catch(() => null);

/** What a download came to: the notice (none when cancelled), and whether the item's data is gone. */
export interface DownloadAnswer {
  readonly notice: string | null;
  readonly missing: boolean;
}

export async function downloadItem(item: LibraryItem, layer: LibraryLayer): Promise<DownloadAnswer> {
  const failed = { notice: translate("Couldn't download that Library item."), missing: false };
  let data: Blob;
  try {
    data = await itemData(item, layer);
  } catch {
    return { ...failed, missing: true };
  }
  const [kind, name] = isWorldItem(item)
    ? (['painting', worldFileOf(item.world).name] as const)
    : [captureKind(item), captureFileName(item)];
  const result = await layer.saveToFile(kind, name, Promise.resolve(data));
  if (result.status === 'cancelled') return { notice: null, missing: false };
  if (result.status !== 'saved') return failed;
  return { notice: translate('Downloaded {{name}}', { name: result.file?.name ?? name }), missing: false };
}

export async function copyPath(world: LibraryWorld, layer: LibraryLayer): Promise<string> {
  try {
    await layer.copyText(world.native);
    return translate('Path copied');
  } catch {
    return translate("Couldn't copy the path.");
  }
}

export type ItemChangeMode = 'rename' | 'delete';

/** What a rename or delete came to: a problem for the dialog, or the notice and the world file that changed. */
export type ItemChange =
  | { readonly problem: string }
  | { readonly notice: string; readonly world?: { readonly old: LibraryWorld; readonly next: FileRef | null } };

/** Renames or deletes the item; throws only what the store or the disk threw. */
export async function changeItem(mode: ItemChangeMode, item: LibraryItem, text: string, layer: LibraryLayer): Promise<ItemChange> {
  const name = worldNameFrom(text);
  const done = (next: string) =>
    mode === 'rename' ? translate('Renamed {{name}}', { name: next }) : translate('Deleted {{name}}', { name: next });
  if (isWorldItem(item)) {
    const { world } = item;
    if (mode === 'delete') {
      await layer.deleteWorld(world.native);
      await layer.catalogForget(world.native);
      return { notice: done(world.name), world: { old: world, next: null } };
    }
    const result = await layer.renameWorld(world.native, name);
    if (result.status === 'exists') return { problem: translate('A world with that name already exists.') };
    if (result.status !== 'saved' || !result.file?.native) return { problem: translate("Couldn't rename that world.") };
    await layer.catalogRenamed(world.native, result.file.native);
    return { notice: done(name), world: { old: world, next: result.file } };
  }
  const { captures } = layer;
  const { id } = item.record;
  const screenshot = item.kind === 'screenshot';
  if (mode === 'delete') {
    await (screenshot ? captures.deleteScreenshot(id) : captures.deleteVideo(id));
    return { notice: done(captureName(item)) };
  }
  await (screenshot ? captures.renameScreenshot(id, name) : captures.renameVideo(id, name));
  return { notice: done(name) };
}
