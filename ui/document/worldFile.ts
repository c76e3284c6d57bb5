import { isBrushOpacity, isBrushSize } from './brushHelpers';
import { colourFinishId, defaultColour, finishPaintStyle } from './colours';
import { allowsOpacity, isColourFinish, isFinish, isMaterialId, isMoodId, isWorldId } from './materialIds';
import { readScene } from './sceneRecord';
import { arePointsInOrder, readPoints } from './strokePoints';
import { finishChannel, readSurface, surfaceChannels, surfaceOf, withChannel } from './surfaces';
import type {
  PaintEntry,
  SceneRecord,
  SceneryMap,
  StrokeRecord,
  SurfaceChannel,
  SurfaceRecord,
  SurfacesMap,
  WorldEnvelope,
  WorldFrame,
} from './types';
import { isRecord, isSeed, isTextOf } from './values';
import { worldLimits, worldOverflow } from './worldLimits';
import { readWorldNotes } from './worldNotes';
import { drained, type Steps } from './steps';
import { worldPieces } from './worldPieces';

/** A stroke as a file holds it; the document gives it an id, an author and a serial. */
export type StrokeBody = Omit<StrokeRecord, 'id' | 'author' | 'serial'>;

export interface WorldRead {
  readonly strokes: readonly StrokeBody[];
  readonly frame: WorldFrame;
  readonly envelope: WorldEnvelope;
}

/** The frame fields the body of a file is written from. */
export interface WorldContent {
  readonly width: number;
  readonly height: number;
  readonly world: string;
  readonly scene: SceneRecord | null;
  readonly strokes: readonly StrokeBody[];
  readonly scenery: SceneryMap;
  readonly surfaces: SurfacesMap;
  readonly mood: string | null;
}

export const worldFormat = 'ovla';
/** A file's clock starts this long past its last point, so that it opens fully grown. */
const grownLead = 2000;

// Version rule: the lowest version from 2 to 9 that holds the content.

const surfaceList = (surfaces: SurfacesMap) => Object.values(surfaces);
const colourFinishesOf = (surface: SurfaceRecord): string[] => [
  ...(surface.colour?.base ? [surface.colour.base] : []),
  ...(surface.colour?.paint ?? []).map((e) => e.finish),
];
const isStyled = (finish: string) => isColourFinish(finish) && finishPaintStyle(finish) !== 'matte';
const isColourChannel = (finish: string) => isFinish(finish) && finishChannel(finish) === 'colour';

/** Version rules from the highest down: the first that applies is written. */
const versionRules: readonly (readonly [number, (c: WorldContent) => boolean])[] = [
  [9, (c) => c.strokes.some((s) => s.opacity !== undefined)],
  [8, (c) => c.strokes.some((s) => s.size !== undefined)],
  [
    7,
    (c) =>
      c.strokes.some((s) => s.finish === 'erase' || s.surface?.erasure !== undefined) ||
      surfaceList(c.surfaces).some((s) => s.erasure !== undefined) ||
      Object.values(c.scenery).includes('erase'),
  ],
  [6, (c) => c.scene !== null],
  [
    5,
    (c) =>
      c.strokes.some((s) => (s.finish !== undefined && isStyled(s.finish)) || (s.surface && colourFinishesOf(s.surface).some(isStyled))) ||
      surfaceList(c.surfaces).some((s) => colourFinishesOf(s).some(isStyled)) ||
      Object.values(c.scenery).some(isStyled),
  ],
  [
    4,
    (c) =>
      c.strokes.some((s) => s.surface?.colour !== undefined || (s.finish !== undefined && isColourChannel(s.finish))) ||
      surfaceList(c.surfaces).some((s) => s.colour !== undefined) ||
      Object.values(c.scenery).some(isColourChannel),
  ],
  [3, (c) => surfaceList(c.surfaces).length > 0 || c.strokes.some((s) => s.surface !== undefined)],
];

export function worldVersion(content: WorldContent): number {
  return versionRules.find(([, applies]) => applies(content))?.[0] ?? 2;
}

// Writing: keys in their stored order, only the fields the format knows.

const writeEntry = (e: PaintEntry) => ({ finish: e.finish, points: e.points.map((t) => ({ x: t.x, y: t.y, rx: t.rx, ry: t.ry })) });

function writeSurface(surface: SurfaceRecord): object {
  const out: Record<string, object> = {};
  for (const name of surfaceChannels) {
    const channel: SurfaceChannel | undefined = surface[name];
    if (!channel) continue;
    out[name] = {
      ...(channel.base !== undefined ? { base: channel.base } : {}),
      ...(channel.paint?.length ? { paint: channel.paint.map(writeEntry) } : {}),
    };
  }
  return out;
}

// Stored points already have the file's shape (`readPoints` and the document make them so) and are
// never edited, so the body shares them; only the list is copied, as the stroke being drawn grows.
function writeStroke(s: StrokeBody): object {
  const out: Record<string, unknown> = { material: s.material, seed: s.seed, points: s.points.slice() };
  if (s.size !== undefined) out.size = s.size;
  if (s.opacity !== undefined) out.opacity = s.opacity;
  if (s.finish !== undefined) out.finish = s.finish;
  if (s.surface !== undefined) out.surface = writeSurface(s.surface);
  return out;
}

/** The body of a world file: version, frame and strokes. */
export function worldBody(content: WorldContent): Record<string, unknown> {
  const surfaces = Object.entries(content.surfaces);
  return {
    version: worldVersion(content),
    width: content.width,
    height: content.height,
    world: content.world,
    ...(content.scene ? { scene: content.scene } : {}),
    strokes: content.strokes.map(writeStroke),
    ...(Object.keys(content.scenery).length > 0 ? { scenery: { ...content.scenery } } : {}),
    ...(surfaces.length > 0 ? { surfaces: Object.fromEntries(surfaces.map(([id, s]) => [id, writeSurface(s)])) } : {}),
    ...(content.mood !== null && content.mood !== 'natural' ? { mood: content.mood } : {}),
  };
}

/** A world file written: its text, and the text's UTF-8 bytes, made alongside it. */
export type WorldText =
  { readonly ok: true; readonly text: string; readonly bytes: Uint8Array<ArrayBuffer> } | { readonly ok: false; readonly error: string };

/** What `readStroke` asks of a stroke, checked without building one. */
function strokeOpens(value: unknown, version: number): boolean {
  if (!isRecord(value) || !isSeed(value.seed) || !Array.isArray(value.points) || value.points.length === 0) return false;
  const material = version === 1 ? 'vine' : value.material;
  if (!isMaterialId(material)) return false;
  if (value.recipe !== undefined && value.recipe !== 1) return false;
  if (!arePointsInOrder(value.points)) return false;
  const { size, opacity } = value;
  if (size !== undefined && (version < 8 || !isBrushSize(size))) return false;
  if (opacity !== undefined && (version < 9 || !isBrushOpacity(opacity) || !allowsOpacity(material))) return false;
  const surface = value.surface === undefined ? undefined : readSurface(value.surface);
  if (surface === null) return false;
  return version >= 7 || !hasErasure(surface, value.finish);
}

/**
 * Whether the reader takes a plain body as it will be parsed, pausing after every stroke: the
 * strokes rule by rule as they are written, everything else through the reader itself. Holes in
 * a list are bad entries, as JSON writes them as null.
 */
function* worldOpensSteps(file: Readonly<Record<string, unknown>>, now: number): Steps<boolean> {
  const { strokes, version } = file;
  if (!Array.isArray(strokes) || worldOverflow(file) || !readWorld({ ...file, strokes: [] }, now)) return false;
  for (let i = 0; i < strokes.length; i += 1) {
    if (!strokeOpens(strokes[i], version as number)) return false;
    yield;
  }
  return true;
}

/** Characters of text encoded between two steps of `writeWorldSteps`. */
const charactersPerStep = 1 << 16;

/**
 * `writeWorldText` in steps: it pauses after every stroke checked and every stretch of text
 * written and encoded, so that a large world can be written over several tasks.
 */
export function* writeWorldSteps(body: Readonly<Record<string, unknown>>, now = 0): Steps<WorldText> {
  const file = { format: worldFormat, ...body };
  if (!(yield* worldOpensSteps(file, now))) return { ok: false, error: 'The world could not be written: it would not open again.' };
  const encoder = new TextEncoder();
  const chunks: Uint8Array[] = [];
  let text = '';
  let stretch: string[] = [];
  let length = 0;
  const encode = () => {
    const written = stretch.join('');
    chunks.push(encoder.encode(written));
    text += written;
    stretch = [];
    length = 0;
  };
  try {
    for (const piece of worldPieces(file)) {
      stretch.push(piece);
      length += piece.length;
      if (length < charactersPerStep) continue;
      encode();
      yield;
    }
  } catch {
    return { ok: false, error: 'The world could not be written.' };
  }
  encode();
  return { ok: true, text, bytes: yield* joinedSteps(chunks) };
}

/** Chunks of bytes copied into one buffer, pausing after every few: filling a large buffer takes a while. */
function* joinedSteps(chunks: readonly Uint8Array[]): Steps<Uint8Array<ArrayBuffer>> {
  const bytes = new Uint8Array(chunks.reduce((sum, chunk) => sum + chunk.length, 0));
  let at = 0;
  for (let i = 0; i < chunks.length; i += 1) {
    bytes.set(chunks[i], at);
    at += chunks[i].length;
    if (i % 16 === 15) yield;
  }
  return bytes;
}

/**
 * The text of a world file from a plain body (records, lists, texts, numbers), checked to open
 * again; a body that would not open is reported, never handed out.
 */
export function writeWorldText(body: Readonly<Record<string, unknown>>, now = 0): WorldText {
  return drained(writeWorldSteps(body, now));
}

// Reading.

const hasErasure = (surface: SurfaceRecord | undefined, finish: unknown) => finish === 'erase' || surface?.erasure !== undefined;

/** One stroke of a file of the given version, or null when that version could not hold it. */
export function readStroke(value: unknown, version: number, now: number): StrokeBody | null {
  if (!isRecord(value) || !isSeed(value.seed) || !Array.isArray(value.points)) return null;
  if (value.points.length === 0 || value.points.length > worldLimits.pointsPerStroke) return null;
  const material = version === 1 ? 'vine' : value.material;
  if (!isMaterialId(material)) return null;
  if (value.recipe !== undefined && value.recipe !== 1) return null;
  const points = readPoints(value.points);
  if (!points) return null;
  const { size, opacity } = value;
  if (size !== undefined && (version < 8 || !isBrushSize(size))) return null;
  if (opacity !== undefined && (version < 9 || !isBrushOpacity(opacity) || !allowsOpacity(material))) return null;
  let surface: SurfaceRecord | undefined;
  if (value.surface !== undefined) {
    surface = readSurface(value.surface) ?? undefined;
    if (!surface) return null;
  }
  if (version < 7 && hasErasure(surface, value.finish)) return null;
  const finish = isFinish(value.finish) ? value.finish : undefined;
  if (material === 'colour' && !surfaceOf(finish, surface).colour?.base) {
    surface = withChannel(surface ?? {}, 'colour', { ...surface?.colour, base: colourFinishId(defaultColour) });
  }
  return {
    material,
    recipe: 1,
    seed: value.seed,
    startedAt: now - points[points.length - 1].time - grownLead,
    points,
    ...(size !== undefined && size !== 1 ? { size } : {}),
    ...(opacity !== undefined && opacity !== 1 ? { opacity } : {}),
    ...(finish !== undefined ? { finish } : {}),
    ...(surface !== undefined ? { surface } : {}),
  };
}

function readScenery(value: unknown, version: number): SceneryMap | null {
  if (!isRecord(value)) return {};
  const kept: [string, string][] = [];
  for (const [id, finish] of Object.entries(value)) {
    if (finish === 'erase' && version < 7) return null;
    if (id.length <= 64 && isFinish(finish)) kept.push([id, finish]);
  }
  return Object.fromEntries(kept);
}

function readSurfaces(value: unknown, version: number): SurfacesMap | null {
  if (value === undefined) return {};
  if (!isRecord(value)) return null;
  const kept: [string, SurfaceRecord][] = [];
  for (const [id, entry] of Object.entries(value)) {
    const surface = isTextOf(id, 1, 64) ? readSurface(entry) : null;
    if (!surface || (version < 7 && surface.erasure)) return null;
    kept.push([id, surface]);
  }
  return Object.fromEntries(kept);
}

function parsed(file: unknown): unknown {
  if (typeof file !== 'string') return file;
  try {
    return JSON.parse(file.startsWith('\ufeff') ? file.slice(1) : file);
  } catch {
    return undefined;
  }
}

/**
 * A world file (text or parsed) as strokes, frame and envelope, or null when it is refused; a world
 * past `worldLimits` is refused before any of its entries is read. Never throws.
 */
export function readWorld(file: unknown, now: number): WorldRead | null {
  return drained(readWorldSteps(file, now));
}

/** Strokes read between two steps of `readWorldSteps`. */
const strokesPerStep = 250;

/**
 * `readWorld` in steps: it pauses after every few hundred strokes, so that a large world can be
 * read over several tasks; what it returns is `readWorld`'s answer.
 */
export function* readWorldSteps(file: unknown, now: number): Steps<WorldRead | null> {
  const value = parsed(file);
  if (!isRecord(value)) return null;
  const { version, width, height } = value;
  if (typeof version !== 'number' || !Number.isInteger(version) || version < 1 || version > 9) return null;
  if (typeof width !== 'number' || typeof height !== 'number' || !(width > 0 && height > 0)) return null;
  if (!Number.isFinite(width) || !Number.isFinite(height) || !Array.isArray(value.strokes)) return null;
  if (worldOverflow(value)) return null;
  const strokes: StrokeBody[] = [];
  for (const entry of value.strokes) {
    const stroke = readStroke(entry, version, now);
    if (!stroke) return null;
    if (strokes.push(stroke) % strokesPerStep === 0) yield;
  }
  const scenery = readScenery(value.scenery, version);
  const surfaces = readSurfaces(value.surfaces, version);
  if (!scenery || !surfaces) return null;
  let scene: SceneRecord | null = null;
  if (value.scene !== undefined) {
    scene = readScene(value.scene);
    if (!scene) return null;
  }
  const mood = isMoodId(value.mood) && value.mood !== 'natural' ? value.mood : null;
  const world = isWorldId(value.world) ? value.world : 'blank';
  const notes = readWorldNotes(value);
  const envelope: WorldEnvelope = {
    ...(notes.created !== undefined ? { created: notes.created } : {}),
    ...(notes.id !== undefined ? { id: notes.id } : {}),
    ...(notes.zone !== undefined ? { zone: notes.zone } : {}),
    ...(notes.gift !== undefined ? { gift: notes.gift } : {}),
    worked: notes.worked ?? 0,
  };
  return { strokes, frame: { width, height, world, scenery, surfaces, mood, scene }, envelope };
}
