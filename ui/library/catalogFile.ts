// The catalogue file `catalog.json`: what the Library shows of each world file (notes, gift stamp,
// "new" mark, preview), and the worlds given away. Plain data and its validation; no file access.
import { isUserId } from '../document/patterns';
import type { GiftRecord, WorldNotes } from '../document/types';
import { isNumberIn, isRecord } from '../document/values';
import { readWorldNotes } from '../document/worldNotes';
import { isCatalogFileName, stripWorldExtension, type LibraryFolder } from './worldNames';

export const catalogFormat = 'ovla-catalog';
export const maxCatalogEntries = 100_000;
/** A larger `catalog.json` is not read. */
export const maxCatalogBytes = 64 * 1024 * 1024;
/** A larger world file is catalogued without reading it. */
export const maxCataloguedWorldBytes = 32 * 1024 * 1024;

export const libraryIdPattern = /^[A-Za-z0-9_-]{1,64}$/;
const previewNamePattern = /^[A-Za-z0-9_-]{1,64}\.jpg$/;
export const isPreviewName = (value: unknown): value is string => typeof value === 'string' && previewNamePattern.test(value);

/** One world file of `Worlds` or `Gifts`. */
export interface CatalogRecord {
  readonly file: string;
  readonly folder: LibraryFolder;
  readonly modified: number;
  readonly isNew?: true;
  readonly id?: string;
  readonly created?: number;
  readonly saved?: number;
  readonly zone?: string;
  readonly worked?: number;
  readonly gift?: GiftRecord;
  readonly preview?: string;
}

/** A world given away and waiting in `Outgoing`. */
export interface GivenRecord {
  readonly file: string;
  readonly id: string;
  readonly by: string;
}

export interface CatalogFile {
  readonly format: typeof catalogFormat;
  readonly version: 1;
  readonly worlds: readonly CatalogRecord[];
  readonly given: readonly GivenRecord[];
}

/** A saved world or received gift as the Library lists it. */
export interface LibraryWorld {
  readonly name: string;
  readonly native: string;
  readonly modified: number;
  readonly id?: string;
  readonly created?: number;
  readonly saved?: number;
  readonly gift?: GiftRecord;
  readonly isNew?: true;
  readonly previewFile?: string;
}

export const emptyCatalog = (): CatalogFile => ({ format: catalogFormat, version: 1, worlds: [], given: [] });

const maxTime = 8.64e15;
const timeOf = (value: unknown) => (isNumberIn(value, -maxTime, maxTime) ? value : undefined);
const dateTime = (text: string | undefined) => (text === undefined ? undefined : timeOf(Date.parse(text)));

/** The entries of an object whose values are present. */
const presentOnly = (fields: Record<string, unknown>) =>
  Object.fromEntries(Object.entries(fields).filter(([, value]) => value !== undefined));

type RecordFields = { -readonly [K in keyof CatalogRecord]?: CatalogRecord[K] | undefined } & Pick<
  CatalogRecord,
  'file' | 'folder' | 'modified'
>;

/** A record in its stored key order with only the keys that are present; "new" only with a gift stamp. */
function catalogRecord(fields: RecordFields): CatalogRecord {
  const { file, folder, modified, isNew, id, created, saved, zone, worked, gift, preview } = fields;
  return {
    file,
    folder,
    modified,
    ...presentOnly({ isNew: isNew && gift ? true : undefined, id, created, saved, zone, worked, gift, preview }),
  };
}

/** A record of a world file from its notes; `preview` names the picture to write, if the notes carry one. */
export function recordFromNotes(file: string, folder: LibraryFolder, modified: number, notes: WorldNotes, isNew = false): CatalogRecord {
  const preview = notes.preview && notes.id && isPreviewName(`${notes.id}.jpg`) ? `${notes.id}.jpg` : undefined;
  return catalogRecord({
    file,
    folder,
    modified,
    isNew: isNew || undefined,
    id: notes.id,
    created: dateTime(notes.created),
    saved: dateTime(notes.saved),
    zone: notes.zone,
    worked: notes.worked,
    gift: notes.gift,
    preview,
  });
}

/** The notes of a world file's text; text that is not a JSON object has none. */
export function notesOfText(text: string | null): WorldNotes {
  if (text === null) return {};
  try {
    return readWorldNotes(JSON.parse(text.startsWith('\ufeff') ? text.slice(1) : text));
  } catch {
    return {};
  }
}

/** The same record without its preview (one that could not be written). */
export function withoutPreview(record: CatalogRecord): CatalogRecord {
  const { preview: _preview, ...rest } = record;
  return rest;
}

const previewDataUrl = /^data:image\/jpeg;base64,([A-Za-z0-9+/]+={0,2})$/;

/** The bytes of a Base64 JPEG data URL with nothing else in it, or null. */
export function previewBytes(dataUrl: string | undefined): Uint8Array | null {
  const data = dataUrl ? previewDataUrl.exec(dataUrl)?.[1] : undefined;
  if (!data) return null;
  try {
    return Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
  } catch {
    return null;
  }
}

function readCatalogRecord(value: unknown): CatalogRecord | null {
  if (!isRecord(value) || !isCatalogFileName(value.file)) return null;
  const notes = readWorldNotes({ id: value.id, zone: value.zone, worked: value.worked, gift: value.gift });
  return catalogRecord({
    file: value.file,
    folder: value.folder === 'gifts' ? 'gifts' : 'worlds',
    modified: Math.max(0, timeOf(value.modified) ?? 0),
    isNew: value.isNew === true || undefined,
    id: notes.id,
    created: timeOf(value.created),
    saved: timeOf(value.saved),
    zone: notes.zone,
    worked: notes.worked,
    gift: notes.gift,
    preview: isPreviewName(value.preview) ? value.preview : undefined,
  });
}

export function readGivenRecord(value: unknown): GivenRecord | null {
  if (!isRecord(value) || !isCatalogFileName(value.file)) return null;
  const { file, id, by } = value;
  return typeof id === 'string' && libraryIdPattern.test(id) && isUserId(by) ? { file, id, by } : null;
}

export const fileKey = (file: string) => file.toLowerCase();

/** One entry per file name (case ignored): a later entry's content in the first one's place. */
function oneByFile<T extends { readonly file: string }>(entries: readonly T[]): T[] {
  const out: T[] = [];
  const at = new Map<string, number>();
  for (const entry of entries) {
    const index = at.get(fileKey(entry.file));
    if (index === undefined) at.set(fileKey(entry.file), out.push(entry) - 1);
    else out[index] = entry;
  }
  return out;
}

function readList<T extends { readonly file: string }>(value: unknown, read: (entry: unknown) => T | null): T[] {
  if (!Array.isArray(value)) return [];
  const records: T[] = [];
  for (const entry of value.slice(0, maxCatalogEntries)) {
    const record = read(entry);
    if (record) records.push(record);
  }
  return oneByFile(records);
}

/** A parsed catalogue, validated entry by entry; null when it is no catalogue of this version. */
export function readCatalogFile(value: unknown): CatalogFile | null {
  if (!isRecord(value) || value.format !== catalogFormat || value.version !== 1) return null;
  return {
    format: catalogFormat,
    version: 1,
    worlds: readList(value.worlds, readCatalogRecord),
    given: readList(value.given, readGivenRecord),
  };
}

/** A record as the Library lists it, with its full path in its folder. */
export function libraryWorldOf(record: CatalogRecord, native: string): LibraryWorld {
  const { id, created, saved, gift, isNew, preview } = record;
  return {
    name: stripWorldExtension(record.file),
    native,
    modified: record.modified,
    ...presentOnly({ id, created, saved, gift, isNew, previewFile: preview }),
  };
}
