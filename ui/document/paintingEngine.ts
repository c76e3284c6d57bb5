import { AppClock, isTimeZone } from './appClock';
import { clamp, isBrushOpacity, isBrushSize } from './brushHelpers';
import { colourFinishId, defaultColour, isHexColour } from './colours';
import { baseScope, DocumentHistory, type HistoryEntry } from './documentHistory';
import { addedEntry, finishedPart, finishedStroke, sameChannel, sameFinishes, type PartMaps } from './finishing';
import { allowsOpacity, defaultWorld, isFinish, isMaterialId, isMoodId, isWorldId, localAuthor } from './materialIds';
import { readPoints } from './strokePoints';
import { applyFinish, applyPaint, finishChannel, maxFinishPaints, readPaintPoints, surfaceOf, withChannel } from './surfaces';
import type {
  GiftRecord,
  HistoryChange,
  PaintEntry,
  SceneRecord,
  SceneryMap,
  StrokePoint,
  StrokeRecord,
  StrokeStart,
  SurfaceRecord,
  SurfacesMap,
  WorldEnvelope,
  WorldFrame,
} from './types';
import { isIntegerIn, isTextOf, ownEntry } from './values';
import { WorkTimer } from './workTimer';
import { pointsIn, worldLimits } from './worldLimits';
import { readStroke, readWorld, worldBody, type StrokeBody, type WorldRead } from './worldFile';

/** One move adds at most this many points, so a jump across an absurdly large canvas cannot exhaust memory. */
const maxFillPoints = 4096;
/** The most points a stroke streamed from another painter may hold. */
export const maxRemotePoints = worldLimits.pointsPerStroke;
const frameKeys = ['width', 'height', 'world', 'scenery', 'surfaces', 'mood', 'scene'] as const;
type FrameKey = (typeof frameKeys)[number];

/** A stroke the document is drawing or streaming: its point list grows in place. */
type GrowingStroke = StrokeRecord & { readonly points: StrokePoint[] };

export type { HistoryEntry };

export interface StampOptions {
  readonly engine: string;
  readonly now: number;
  readonly zone?: string;
}

interface SavedBaseline {
  readonly strokes: readonly StrokeRecord[];
  readonly scenery: SceneryMap;
  readonly surfaces: SurfacesMap;
  readonly mood: string | null;
}

type ChangeDraft = Omit<HistoryChange, 'kind' | 'choice' | 'added' | 'removed' | 'changed'> &
  Partial<Pick<HistoryChange, 'kind' | 'choice' | 'added' | 'removed' | 'changed'>>;

const emptyMap = Object.freeze({}) as SceneryMap;
const emptySurfaces = Object.freeze({}) as SurfacesMap;

function randomSeed(): number {
  return crypto.getRandomValues(new Uint32Array(1))[0];
}

/** The keys in which two frames differ, as before and after partial frames. */
export function frameChange(before: WorldFrame, after: WorldFrame): { before: Partial<WorldFrame>; after: Partial<WorldFrame> } {
  const b: Record<string, unknown> = {};
  const a: Record<string, unknown> = {};
  for (const key of frameKeys) {
    if (before[key] !== after[key]) {
      b[key] = before[key];
      a[key] = after[key];
    }
  }
  return { before: b as Partial<WorldFrame>, after: a as Partial<WorldFrame> };
}

const isEmptyMap = (map: object) => Object.keys(map).length === 0;
const tooManyParts = (maps: PartMaps) => Object.keys(maps.scenery).length + Object.keys(maps.surfaces).length > worldLimits.sceneParts;

/** The painting as data: strokes, frame, the stroke being drawn, remote and held strokes, and per-author history. */
export class PaintingEngine {
  strokes: readonly StrokeRecord[] = [];
  active: GrowingStroke | null = null;
  world = defaultWorld;
  scene: SceneRecord | null = null;
  scenery: SceneryMap = emptyMap;
  surfaces: SurfacesMap = emptySurfaces;
  mood: string | null = null;
  width: number;
  height: number;

  created: string | undefined;
  worldId: string | undefined;
  zone: string | undefined;
  inscription: GiftRecord | undefined;
  readonly work = new WorkTimer();
  restoredUnsaved = false;

  readonly incoming = new Map<string, GrowingStroke>();
  held: StrokeRecord[] = [];

  private counter = 0;
  private readonly serials = new Map<string, number>();
  private painterName = localAuthor;
  private sizeLock = false;
  private saved: SavedBaseline = { strokes: [], scenery: emptyMap, surfaces: emptySurfaces, mood: null };

  private readonly history = new DocumentHistory();
  private strokeSurfaces = new WeakMap<StrokeRecord, SurfaceRecord>();
  private partSurfaces = new Map<string, { finish?: string; surface?: SurfaceRecord; shown: SurfaceRecord }>();

  constructor(width: number, height: number) {
    this.width = Number.isFinite(width) && width > 0 ? width : 1;
    this.height = Number.isFinite(height) && height > 0 ? height : 1;
  }

  // Derived values

  get painter(): string {
    return this.painterName;
  }

  set painter(author: string) {
    if (author !== this.painterName) this.rename(this.painterName, author);
  }

  get frame(): WorldFrame {
    const { width, height, world, scenery, surfaces, mood, scene } = this;
    return { width, height, world, scenery, surfaces, mood, scene };
  }

  get historyScope(): number {
    return this.history.scopeId;
  }

  get hasStrokeHistory(): boolean {
    const { scope, base, steps } = this.history;
    if (scope === baseScope && (base?.strokes.length ?? 0) > 0) return true;
    return steps.some((step) => (step.scope === scope || step.id === scope) && step.change.added.length > 0);
  }

  get canUndo(): boolean {
    return this.active !== null || this.history.of(this.painterName).undo.length > 0;
  }

  get canRedo(): boolean {
    return this.history.of(this.painterName).redo.length > 0;
  }

  get hasMarks(): boolean {
    return this.strokes.length > 0 || this.held.length > 0 || !isEmptyMap(this.scenery) || !isEmptyMap(this.surfaces);
  }

  get dirty(): boolean {
    if (this.restoredUnsaved || this.active) return true;
    const saved = this.saved;
    const savedAnything = saved.strokes.length > 0 || !isEmptyMap(saved.scenery) || !isEmptyMap(saved.surfaces) || saved.mood !== null;
    if (!this.hasMarks && this.mood === null && !savedAnything) return false;
    return (
      this.strokes.length !== saved.strokes.length ||
      this.strokes.some((stroke, i) => stroke !== saved.strokes[i]) ||
      this.scenery !== saved.scenery ||
      this.surfaces !== saved.surfaces ||
      this.mood !== saved.mood
    );
  }

  /** Strokes the world holds: committed, held, being drawn and streaming in. */
  get strokeCount(): number {
    return this.strokes.length + this.held.length + this.incoming.size + (this.active ? 1 : 0);
  }

  /** Points of every stroke the world holds. */
  get pointCount(): number {
    let points = pointsIn(this.strokes) + pointsIn(this.held) + (this.active?.points.length ?? 0);
    for (const stream of this.incoming.values()) points += stream.points.length;
    return points;
  }

  /** The world holds as many strokes or points as a world may: painting more adds nothing. */
  get full(): boolean {
    return this.strokeCount >= worldLimits.strokes || this.pointCount >= worldLimits.points;
  }

  get inscribed(): GiftRecord | undefined {
    return this.inscription;
  }

  /** The surface a stroke shows; the same object frame after frame. */
  strokeSurface(stroke: StrokeRecord): SurfaceRecord {
    let shown = this.strokeSurfaces.get(stroke);
    if (!shown) {
      shown = surfaceOf(stroke.finish, stroke.surface);
      this.strokeSurfaces.set(stroke, shown);
    }
    return shown;
  }

  /** The surface a scene part shows; the same object while its entries stay. */
  partSurface(id: string): SurfaceRecord {
    const finish = ownEntry(this.scenery, id);
    const surface = ownEntry(this.surfaces, id);
    const cached = this.partSurfaces.get(id);
    if (cached && cached.finish === finish && cached.surface === surface) return cached.shown;
    const shown = surfaceOf(finish, surface);
    this.partSurfaces.set(id, { finish, surface, shown });
    return shown;
  }

  // Size

  lockSize(): void {
    this.sizeLock = true;
  }

  unlockSize(): void {
    this.sizeLock = false;
  }

  get sizeLocked(): boolean {
    return this.sizeLock;
  }

  /** Takes a new canvas size unless the size is locked; sizes must be finite and positive. */
  resize(width: number, height: number): boolean {
    if (this.sizeLock || !(width > 0 && height > 0 && Number.isFinite(width) && Number.isFinite(height))) return false;
    this.width = width;
    this.height = height;
    return true;
  }

  // Local painting

  begin({
    material,
    x,
    y,
    pressure,
    startedAt,
    seed,
    colour,
    paintStyle = 'matte',
    size = 1,
    opacity = 1,
  }: StrokeStart): StrokeRecord | null {
    if (!isMaterialId(material) || !Number.isFinite(x) || !Number.isFinite(y)) return null;
    if (this.active) this.end();
    if (this.full) return null;
    const surface: SurfaceRecord | undefined =
      material === 'colour' ? { colour: { base: colourFinishId(isHexColour(colour) ? colour : defaultColour, paintStyle) } } : undefined;
    const stroke: GrowingStroke = {
      id: (this.counter += 1),
      material,
      author: this.painterName,
      serial: this.nextSerial(this.painterName),
      recipe: 1,
      seed: typeof seed === 'number' && Number.isFinite(seed) ? seed >>> 0 : randomSeed(),
      startedAt: Number.isFinite(startedAt) ? startedAt : 0,
      points: [{ x, y, time: 0, pressure: Number.isFinite(pressure) ? clamp(pressure) : 0.5, speed: 0, distance: 0 }],
      ...(isBrushSize(size) && size !== 1 ? { size } : {}),
      ...(allowsOpacity(material) && isBrushOpacity(opacity) && opacity !== 1 ? { opacity } : {}),
      ...(surface ? { surface } : {}),
    };
    this.active = stroke;
    return stroke;
  }

  append(x: number, y: number, pressure: number, now: number): void {
    const stroke = this.active;
    if (!stroke || !Number.isFinite(x) || !Number.isFinite(y)) return;
    const a = stroke.points[stroke.points.length - 1];
    const d = Math.hypot(x - a.x, y - a.y);
    if (!(d >= 2) || !Number.isFinite(d)) return;
    const s = Number.isFinite(now) ? Math.max(a.time + 1, now - stroke.startedAt) : a.time + 1;
    const c = clamp(d / Math.max(8, s - a.time) / 1.25);
    const target = Number.isFinite(pressure) ? clamp(pressure) : a.pressure;
    const room = Math.min(worldLimits.pointsPerStroke - stroke.points.length, worldLimits.points - this.pointCount);
    if (room <= 0) return;
    const n = Math.min(Math.ceil(d / 5), maxFillPoints);
    const speed = a.speed * 0.25 + c * 0.75;
    // A stroke or world that fills up stops short of the move, its points still evenly spaced.
    for (let k = 1; k <= Math.min(n, room); k += 1) {
      const u = k / n;
      stroke.points.push({
        x: a.x + (x - a.x) * u,
        y: a.y + (y - a.y) * u,
        time: a.time + (s - a.time) * u,
        pressure: a.pressure + (target - a.pressure) * u,
        speed,
        distance: a.distance + d * u,
      });
    }
  }

  end(): void {
    const stroke = this.active;
    if (!stroke) return;
    this.active = null;
    this.commit({ author: stroke.author, added: [stroke] });
  }

  cancel(): void {
    this.active = null;
  }

  /** Moves the stroke being drawn to the held list until the server confirms it. */
  hold(): StrokeRecord | null {
    const stroke = this.active;
    if (!stroke) return null;
    this.active = null;
    this.held = [...this.held, stroke];
    return stroke;
  }

  // Author operations

  clear(author = this.painterName): boolean {
    this.endOwnStroke(author);
    if (this.strokes.length === 0 && isEmptyMap(this.scenery) && isEmptyMap(this.surfaces)) return false;
    const empties = !isEmptyMap(this.scenery) || !isEmptyMap(this.surfaces);
    this.commit({
      kind: 'clear',
      choice: '',
      author,
      removed: this.strokes.map((stroke, index) => ({ stroke, index })),
      ...(empties
        ? {
            frame: {
              before: { scenery: this.scenery, surfaces: this.surfaces },
              after: { scenery: isEmptyMap(this.scenery) ? this.scenery : {}, surfaces: isEmptyMap(this.surfaces) ? this.surfaces : {} },
            },
          }
        : {}),
    });
    return true;
  }

  finish(finish: string, strokeIds: readonly number[], sceneIds: readonly string[], author = this.painterName): boolean {
    if (!isFinish(finish)) return false;
    this.endOwnStroke(author);
    const ids = new Set(strokeIds);
    const changed = this.strokes
      .filter((stroke) => ids.has(stroke.id))
      .flatMap((before) => {
        const shown = this.strokeSurface(before);
        const next = applyFinish(shown, finish);
        return next === shown ? [] : [{ before, after: finishedStroke(before, finish, next, true) }];
      });
    let maps: PartMaps = { scenery: this.scenery, surfaces: this.surfaces };
    for (const id of sceneIds) {
      if (!isTextOf(id, 1, 64)) continue;
      const shown = surfaceOf(ownEntry(maps.scenery, id), ownEntry(maps.surfaces, id));
      const next = applyFinish(shown, finish);
      if (next !== shown) maps = finishedPart(maps, id, finish, next, true);
    }
    return this.commitFinish(finish, changed, maps, false, author);
  }

  paintFinish(
    finish: string,
    strokes: readonly { readonly id: number; readonly points: unknown }[],
    parts: readonly { readonly id: string; readonly points: unknown }[],
    author = this.painterName,
  ): boolean {
    if (!isFinish(finish)) return false;
    const strokeEntries = this.readTargets(finish, strokes, (id) => isIntegerIn(id, 1, Number.MAX_SAFE_INTEGER));
    const partEntries = this.readTargets(finish, parts, (id) => isTextOf(id, 1, 64));
    if (!strokeEntries || !partEntries) return false;
    this.endOwnStroke(author);
    const channel = finishChannel(finish);
    const overfull = (surface: SurfaceRecord) => (surface[channel]?.paint?.length ?? 0) > maxFinishPaints;
    const changed: { before: StrokeRecord; after: StrokeRecord }[] = [];
    for (const before of this.strokes) {
      const entry = strokeEntries.get(before.id);
      if (!entry) continue;
      const shown = this.strokeSurface(before);
      const next = applyPaint(shown, entry);
      if (next === shown) continue;
      if (overfull(next)) return false;
      changed.push({ before, after: finishedStroke(before, finish, next, false) });
    }
    let maps: PartMaps = { scenery: this.scenery, surfaces: this.surfaces };
    for (const [id, entry] of partEntries) {
      const shown = surfaceOf(ownEntry(maps.scenery, id), ownEntry(maps.surfaces, id));
      const next = applyPaint(shown, entry);
      if (next === shown) continue;
      if (overfull(next)) return false;
      maps = finishedPart(maps, id, finish, next, false);
    }
    return this.commitFinish(finish, changed, maps, true, author);
  }

  erase(
    strokes: readonly { readonly id: number; readonly points: unknown }[],
    parts: readonly { readonly id: string; readonly points: unknown }[],
    author = this.painterName,
  ): boolean {
    return this.paintFinish('erase', strokes, parts, author);
  }

  setMood(mood: string, author = this.painterName): boolean {
    if (!isMoodId(mood)) return false;
    const next = mood === 'natural' ? null : mood;
    this.endOwnStroke(author);
    if (next === this.mood) return false;
    this.commit({ kind: 'mood', choice: mood, author, frame: { before: { mood: this.mood }, after: { mood: next } } });
    return true;
  }

  undo(author = this.painterName): void {
    if (author === this.painterName && this.active) {
      this.cancel();
      return;
    }
    if (this.history.undoLast(author)) this.replayHistory();
  }

  redo(author = this.painterName): void {
    if (author === this.painterName && this.active) return;
    if (this.history.redoLast(author)) this.replayHistory();
  }

  private get busy(): boolean {
    return this.active !== null || this.held.length > 0 || this.incoming.size > 0;
  }

  undoSteps(ids: readonly number[], author = this.painterName): boolean {
    if (this.busy || !this.history.undoChosen(ids, author)) return false;
    this.replayHistory();
    return true;
  }

  redoSteps(ids: readonly number[], author = this.painterName): boolean {
    if (this.busy || !this.history.redoChosen(ids, author)) return false;
    this.replayHistory();
    return true;
  }

  undoAll(author = this.painterName): boolean {
    return this.undoSteps(
      this.history.of(author).undo.map((change) => this.history.stepId(change)),
      author,
    );
  }

  redoAll(author = this.painterName): boolean {
    if (this.busy || !this.history.redoEverything(author)) return false;
    this.replayHistory();
    return true;
  }

  historySteps(author = this.painterName): HistoryEntry[] {
    return this.history.entries(author);
  }

  // Held and remote strokes

  release(author: string): boolean {
    const index = this.held.findIndex((stroke) => stroke.author === author);
    if (index < 0) return false;
    const stroke = this.held[index];
    this.held = this.held.filter((_, i) => i !== index);
    this.commit({ author, added: [stroke] });
    return true;
  }

  releaseAll(): void {
    while (this.held.length > 0) this.release(this.held[0].author);
  }

  beginFor(author: string, stroke: unknown, now: number, serial?: number): boolean {
    const at = Number.isFinite(now) ? now : 0;
    const body = readStroke(stroke, 9, at);
    if (!body) return false;
    if (this.strokeCount >= worldLimits.strokes || this.pointCount + body.points.length > worldLimits.points) return false;
    if (this.incoming.has(author)) this.endFor(author);
    const given = isIntegerIn(serial, 1, Number.MAX_SAFE_INTEGER) ? serial : undefined;
    if (given !== undefined && given > (this.serials.get(author) ?? 0)) this.serials.set(author, given);
    const points = [...body.points];
    this.incoming.set(author, {
      ...body,
      points,
      startedAt: at - points[points.length - 1].time,
      id: (this.counter += 1),
      author,
      serial: given ?? this.nextSerial(author),
    });
    return true;
  }

  addPointsFor(author: string, points: unknown): boolean {
    const stream = this.incoming.get(author);
    if (!stream) return false;
    if (!Array.isArray(points) || stream.points.length + points.length > worldLimits.pointsPerStroke) return false;
    if (this.pointCount + points.length > worldLimits.points) return false;
    const read = readPoints(points, stream.points[stream.points.length - 1]);
    if (!read) return false;
    stream.points.push(...read);
    return true;
  }

  endFor(author: string): boolean {
    const stream = this.incoming.get(author);
    if (!stream) return false;
    this.incoming.delete(author);
    this.commit({ author, added: [stream] });
    return true;
  }

  cancelFor(author: string): boolean {
    return this.incoming.delete(author);
  }

  strokeBy(author: string, serial: number): StrokeRecord | undefined {
    return this.strokes.find((stroke) => stroke.author === author && stroke.serial === serial);
  }

  // World files

  /** The body of a world file; `includeActive` adds the stroke being drawn (checkpoints). */
  export(includeActive = false): Record<string, unknown> {
    const strokes = [...this.strokes, ...this.held, ...(includeActive && this.active ? [this.active] : [])];
    return worldBody({ ...this.frame, strokes });
  }

  stamp(options: StampOptions, includeActive = false): Record<string, unknown> {
    const now = Number.isFinite(options.now) ? options.now : AppClock.now();
    if (!this.created) {
      this.created = new Date(now).toISOString();
      this.worldId = crypto.randomUUID();
    }
    if (this.zone === undefined && isTimeZone(options.zone)) this.zone = options.zone;
    const all = [...this.strokes, ...this.held, ...(includeActive && this.active ? [this.active] : [])];
    const contributors = [...new Set(all.map((s) => s.author).filter((a) => a !== localAuthor))].sort();
    return {
      ...this.export(includeActive),
      engine: options.engine,
      id: this.worldId,
      created: this.created,
      saved: new Date(now).toISOString(),
      ...(this.zone !== undefined ? { zone: this.zone } : {}),
      worked: Math.round(this.work.total),
      ...(contributors.length > 1 ? { contributors } : {}),
      ...(this.inscription ? { gift: this.inscription } : {}),
    };
  }

  read(file: unknown, now: number): WorldRead | null {
    return readWorld(file, now);
  }

  readStroke(stroke: unknown, version: number, now: number): StrokeBody | null {
    return readStroke(stroke, version, now);
  }

  restore(file: unknown, now: number, unsaved = false): boolean {
    const read = readWorld(file, now);
    if (!read) return false;
    this.active = null;
    this.incoming.clear();
    this.held = [];
    this.strokes = this.named(read.strokes, this.painterName);
    this.setFrame(read.frame);
    this.takeEnvelope(read.envelope);
    this.forgetHistory();
    this.restoredUnsaved = unsaved;
    return true;
  }

  replaceWith(file: unknown, now: number): boolean {
    this.end();
    return this.replaceWithRead(readWorld(file, now));
  }

  /** `replaceWith` of a world read beforehand (by `readWorldSteps`, over several tasks). */
  replaceWithRead(read: WorldRead | null): boolean {
    if (!read) return false;
    this.end();
    this.commit({
      kind: 'open-world',
      choice: read.frame.world,
      author: this.painterName,
      opened: read.frame,
      openedEnvelope: read.envelope,
      removed: this.strokes.map((stroke, index) => ({ stroke, index })),
      added: this.named(read.strokes, this.painterName),
      frame: frameChange(this.frame, read.frame),
    });
    this.takeEnvelope(read.envelope);
    this.markSaved();
    return true;
  }

  startIn(world: string, replace = false): boolean {
    this.end();
    if (!isWorldId(world)) return false;
    const marked = this.hasMarks || this.mood !== null || this.scene !== null || this.restoredUnsaved;
    if (world === this.world && !(replace && marked)) return false;
    const opened: WorldFrame = { ...this.frame, world, mood: null, scenery: {}, surfaces: {}, scene: null };
    const envelope: WorldEnvelope = { worked: 0 };
    this.commit({
      kind: 'new-world',
      choice: world,
      author: this.painterName,
      opened,
      openedEnvelope: envelope,
      removed: this.strokes.map((stroke, index) => ({ stroke, index })),
      frame: frameChange(this.frame, opened),
    });
    this.takeEnvelope(envelope);
    this.markSaved();
    return true;
  }

  join(file: unknown, now: number, host: string): boolean {
    const read = readWorld(file, now);
    if (!read) return false;
    this.active = null;
    this.strokes = this.named(read.strokes, host);
    this.setFrame(read.frame);
    this.takeEnvelope({ worked: 0 });
    this.forgetHistory();
    this.incoming.clear();
    this.held = [];
    this.lockSize();
    this.markSaved();
    return true;
  }

  forgetHistory(): void {
    this.history.forget();
    this.partSurfaces.clear();
  }

  markSaved(
    strokes: readonly StrokeRecord[] = this.strokes,
    scenery: SceneryMap = this.scenery,
    mood: string | null = this.mood,
    surfaces: SurfacesMap = this.surfaces,
  ): void {
    this.saved = { strokes, scenery, surfaces, mood };
    this.restoredUnsaved = false;
  }

  markUnsaved(): void {
    this.restoredUnsaved = true;
  }

  // History

  private nextSerial(author: string): number {
    const serial = (this.serials.get(author) ?? 0) + 1;
    this.serials.set(author, serial);
    return serial;
  }

  /** For the painter, an operation first ends the stroke being drawn. */
  private endOwnStroke(author: string): void {
    if (author === this.painterName) this.end();
  }

  private named(bodies: readonly StrokeBody[], author: string): StrokeRecord[] {
    return bodies.map((body) => ({ ...body, id: (this.counter += 1), author, serial: this.nextSerial(author) }));
  }

  private envelope(): WorldEnvelope {
    return {
      ...(this.created !== undefined ? { created: this.created } : {}),
      ...(this.worldId !== undefined ? { id: this.worldId } : {}),
      ...(this.zone !== undefined ? { zone: this.zone } : {}),
      ...(this.inscription !== undefined ? { gift: this.inscription } : {}),
      worked: this.work.total,
    };
  }

  private takeEnvelope(envelope: WorldEnvelope): void {
    this.created = envelope.created;
    this.worldId = envelope.id;
    this.zone = envelope.zone;
    this.inscription = envelope.gift;
    this.work.reset(envelope.worked);
  }

  private setFrame(frame: Partial<WorldFrame>): void {
    for (const key of frameKeys) {
      if (key in frame) (this as Record<FrameKey, unknown>)[key] = frame[key];
    }
  }

  private readTargets<K extends number | string>(
    finish: string,
    targets: readonly { readonly id: K; readonly points: unknown }[],
    validId: (id: unknown) => boolean,
  ): Map<K, PaintEntry> | null {
    const entries = new Map<K, PaintEntry>();
    for (const target of targets) {
      const points = readPaintPoints(target.points);
      if (!validId(target.id) || !points || entries.has(target.id)) return null;
      entries.set(target.id, { finish, points });
    }
    return entries;
  }

  private commitFinish(
    finish: string,
    changed: readonly { before: StrokeRecord; after: StrokeRecord }[],
    maps: PartMaps,
    painted: boolean,
    author: string,
  ): boolean {
    const partsChanged = maps.scenery !== this.scenery || maps.surfaces !== this.surfaces;
    if (changed.length === 0 && !partsChanged) return false;
    if (partsChanged && tooManyParts(maps)) return false;
    this.commit({
      kind: finish === 'erase' ? 'erase' : 'finish',
      choice: finish,
      author,
      changed,
      finish: true,
      ...(painted ? { painted: true } : {}),
      ...(partsChanged
        ? {
            frame: {
              before: { scenery: this.scenery, surfaces: this.surfaces },
              after: { scenery: maps.scenery, surfaces: maps.surfaces },
            },
          }
        : {}),
    });
    return true;
  }

  private commit(draft: ChangeDraft): void {
    if (!this.history.base) this.history.base = { strokes: this.strokes, frame: this.frame };
    const added = draft.added ?? [];
    let change: HistoryChange = {
      ...draft,
      kind: draft.kind ?? 'stroke',
      choice: draft.choice ?? added[0]?.material ?? '',
      added,
      removed: draft.removed ?? [],
      changed: draft.changed ?? [],
    };
    if (change.finish && change.frame) {
      const fill = (part: Partial<WorldFrame>) => ({ scenery: this.scenery, surfaces: this.surfaces, ...part });
      change = { ...change, frame: { before: fill(change.frame.before), after: fill(change.frame.after) } };
    }
    const step = this.history.append(change, this.width, this.height);
    if (change.opened) this.history.openScope(step, this.envelope(), change.openedEnvelope ?? { worked: 0 });
    if (change.finish) {
      for (const { before, after } of change.changed) this.history.recordStrokeVersions(after.id, before, after);
      if (change.frame) this.history.recordPartVersions(change.frame.before as PartMaps, change.frame.after as PartMaps);
    }
    this.apply(change);
    this.history.push(change);
  }

  private apply(change: HistoryChange): void {
    if (change.removed.length === 0 && change.changed.length === 0) {
      if (change.added.length > 0) this.strokes = [...this.strokes, ...change.added];
      if (change.frame) this.setFrame(change.frame.after);
      return;
    }
    const removed = new Set(change.removed.map((r) => r.stroke.id));
    const changed = new Map(change.changed.map((c) => [c.before.id, c.after]));
    this.strokes = [...this.strokes.filter((s) => !removed.has(s.id)).map((s) => changed.get(s.id) ?? s), ...change.added];
    if (change.frame) this.setFrame(change.frame.after);
  }

  /** Rebuilds the document from the base by re-applying every live change in step order. */
  replayHistory(): void {
    const { history } = this;
    const base = history.base;
    if (!base) return;
    const startScope = history.scope;
    history.keepEnvelope(this.envelope());
    const live = history.live();
    this.strokes = base.strokes;
    const touched = new Set<FrameKey>();
    for (const { change } of history.steps) {
      for (const key of frameKeys) {
        if ((change.frame && key in change.frame.after) || change.opened) touched.add(key);
      }
    }
    for (const key of touched) this.setFrame({ [key]: base.frame[key] });
    history.scope = baseScope;
    for (const step of history.steps) {
      const { change } = step;
      if (!live.has(change)) continue;
      if (change.opened) {
        history.scope = step.id;
        this.strokes = change.added;
        this.setFrame(change.opened);
      } else if (step.scope === history.scope) {
        if (change.added.length > 0 && this.strokes.length === 0) {
          this.width = step.width;
          this.height = step.height;
        }
        if (change.finish) this.reapplyFinish(change);
        else this.apply(change);
      }
    }
    if (history.scope !== startScope) this.takeEnvelope(history.envelopeOf(history.scope));
    history.sortUndoLists();
  }

  /** Re-applies a finish to the current state, so that finishes of different authors on one creation compose. */
  private reapplyFinish(change: HistoryChange): void {
    const finish = change.choice;
    const channel = finishChannel(finish);
    const whole = !change.painted;
    const finishSurface = (current: SurfaceRecord, before: SurfaceRecord, after: SurfaceRecord) => {
      const entry = addedEntry(before, after, channel);
      let next = entry ? applyPaint(current, entry) : applyFinish(current, finish);
      if (next !== current && sameChannel(next[channel], after[channel])) next = withChannel(next, channel, after[channel]);
      return next;
    };

    for (const { before, after } of change.changed) {
      const index = this.strokes.findIndex((s) => s.id === after.id);
      if (index < 0) continue;
      const current = this.strokes[index];
      const shown = this.strokeSurface(current);
      const next = finishSurface(shown, this.strokeSurface(before), this.strokeSurface(after));
      if (next === shown) continue;
      const made = finishedStroke(current, finish, next, whole);
      const versions = [after, before, ...this.history.strokeVersionsOf(after.id)];
      const version = versions.find((v) => sameFinishes(v, made)) ?? made;
      if (version === made) this.history.recordStrokeVersions(after.id, made);
      this.strokes = this.strokes.map((s, i) => (i === index ? version : s));
    }

    if (!change.frame) return;
    const recordedBefore = change.frame.before as PartMaps;
    const recordedAfter = change.frame.after as PartMaps;
    const ids = new Set([
      ...Object.keys(recordedBefore.scenery),
      ...Object.keys(recordedAfter.scenery),
      ...Object.keys(recordedBefore.surfaces),
      ...Object.keys(recordedAfter.surfaces),
    ]);
    let maps: PartMaps = { scenery: this.scenery, surfaces: this.surfaces };
    for (const id of ids) {
      const beforeFinish = ownEntry(recordedBefore.scenery, id);
      const afterFinish = ownEntry(recordedAfter.scenery, id);
      const beforeSurface = ownEntry(recordedBefore.surfaces, id);
      const afterSurface = ownEntry(recordedAfter.surfaces, id);
      if (beforeFinish === afterFinish && beforeSurface === afterSurface) continue;
      const shown = surfaceOf(ownEntry(maps.scenery, id), ownEntry(maps.surfaces, id));
      const next = finishSurface(shown, surfaceOf(beforeFinish, beforeSurface), surfaceOf(afterFinish, afterSurface));
      if (next !== shown) maps = finishedPart(maps, id, finish, next, whole);
    }
    if (maps.scenery === this.scenery && maps.surfaces === this.surfaces) return;
    maps = this.history.partVersionLike(maps);
    this.scenery = maps.scenery;
    this.surfaces = maps.surfaces;
  }

  /** Signing in: the old painter's strokes and history become the new painter's. */
  private rename(from: string, to: string): void {
    const strokes = this.history.strokes();
    for (const stroke of [...this.strokes, ...this.held, ...(this.active ? [this.active] : [])]) strokes.add(stroke);
    // Renaming keeps each record's identity, so views and history stay attached to it.
    for (const stroke of strokes) if (stroke.author === from) (stroke as { author: string }).author = to;
    this.history.renameAuthor(from, to);
    this.serials.set(to, Math.max(this.serials.get(from) ?? 0, this.serials.get(to) ?? 0));
    this.painterName = to;
  }
}
