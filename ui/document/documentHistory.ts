import { samePartMaps, type PartMaps } from './finishing';
import type { AuthorHistory, HistoryChange, HistoryKind, HistoryStep, StrokeRecord, WorldEnvelope, WorldFrame } from './types';

/** The scope of changes made before any world was opened or started. */
export const baseScope = 0;

export interface HistoryEntry {
  readonly id: number;
  readonly author: string;
  readonly kind: HistoryKind;
  readonly choice: string;
  readonly applied: boolean;
}

/**
 * The numbered steps of a document, each author's undo and redo lists, the scopes opened by
 * opening or starting worlds with their envelopes, and the versions finishes made of strokes
 * and scene parts (so that replay re-uses equal objects).
 */
export class DocumentHistory {
  steps: HistoryStep[] = [];
  scope = baseScope;
  base: { readonly strokes: readonly StrokeRecord[]; readonly frame: WorldFrame } | null = null;
  private authors = new Map<string, AuthorHistory>();
  private stepOf = new Map<HistoryChange, HistoryStep>();
  private stepCounter = 0;
  private baselineId = -1;
  private envelopes = new Map<number, WorldEnvelope>();
  private strokeVersions = new Map<number, StrokeRecord[]>();
  private partVersions: PartMaps[] = [];

  /** The current scope, or the baseline's id in the base scope; it changes when history is forgotten. */
  get scopeId(): number {
    return this.scope === baseScope ? this.baselineId : this.scope;
  }

  of(author: string): AuthorHistory {
    let history = this.authors.get(author);
    if (!history) {
      history = { undo: [], redo: [] };
      this.authors.set(author, history);
    }
    return history;
  }

  stepId(change: HistoryChange): number {
    return this.stepOf.get(change)?.id ?? 0;
  }

  /** Numbers a change made in the current scope at the given document size. */
  append(change: HistoryChange, width: number, height: number): HistoryStep {
    const step: HistoryStep = { id: (this.stepCounter += 1), scope: this.scope, width, height, change };
    this.steps.push(step);
    this.stepOf.set(change, step);
    return step;
  }

  /** A world opened or started by `step`: the current world's envelope is kept under its scope. */
  openScope(step: HistoryStep, current: WorldEnvelope, opened: WorldEnvelope): void {
    this.envelopes.set(this.scope, current);
    this.envelopes.set(step.id, opened);
    this.scope = step.id;
  }

  keepEnvelope(envelope: WorldEnvelope): void {
    this.envelopes.set(this.scope, envelope);
  }

  envelopeOf(scope: number): WorldEnvelope {
    return this.envelopes.get(scope) ?? { worked: 0 };
  }

  /** A committed change: on its author's undo list, and that author's redo list emptied. */
  push(change: HistoryChange): void {
    const history = this.of(change.author);
    history.undo.push(change);
    history.redo.splice(0);
  }

  /** Every change still in some author's undo list. */
  live(): Set<HistoryChange> {
    return new Set([...this.authors.values()].flatMap((h) => h.undo));
  }

  sortUndoLists(): void {
    for (const history of this.authors.values()) history.undo.sort((a, b) => this.stepId(a) - this.stepId(b));
  }

  undoLast(author: string): boolean {
    const history = this.of(author);
    const change = history.undo.pop();
    if (change) history.redo.push([change]);
    return change !== undefined;
  }

  redoLast(author: string): boolean {
    const history = this.of(author);
    const group = history.redo.pop();
    if (group) history.undo.push(...group);
    return group !== undefined;
  }

  /** Moves the chosen applied steps to redo as one group; false unless every id is the author's applied step. */
  undoChosen(ids: readonly number[], author: string): boolean {
    const history = this.of(author);
    const chosen = this.choose(history.undo, ids);
    if (!chosen) return false;
    history.undo.splice(0, history.undo.length, ...history.undo.filter((change) => !chosen.includes(change)));
    history.redo.push(chosen);
    return true;
  }

  /** Takes the chosen steps out of their redo groups onto the undo list; false unless every id is the author's undone step. */
  redoChosen(ids: readonly number[], author: string): boolean {
    const history = this.of(author);
    const chosen = this.choose(history.redo.flat(), ids);
    if (!chosen) return false;
    const groups = history.redo.map((group) => group.filter((change) => !chosen.includes(change))).filter((g) => g.length > 0);
    history.redo.splice(0, history.redo.length, ...groups);
    history.undo.push(...chosen);
    return true;
  }

  redoEverything(author: string): boolean {
    const history = this.of(author);
    if (history.redo.length === 0) return false;
    history.undo.push(...history.redo.flat());
    history.redo.splice(0);
    return true;
  }

  private choose(changes: readonly HistoryChange[], ids: readonly number[]): HistoryChange[] | null {
    const wanted = new Set(ids);
    const chosen = changes.filter((change) => wanted.has(this.stepId(change)));
    return ids.length > 0 && chosen.length === wanted.size ? chosen : null;
  }

  /** The author's steps still undoable or redoable, in step order. */
  entries(author: string): HistoryEntry[] {
    const history = this.of(author);
    const applied = new Set(history.undo);
    const undone = new Set(history.redo.flat());
    return this.steps
      .filter((step) => applied.has(step.change) || undone.has(step.change))
      .map((step) => ({ id: step.id, author, kind: step.change.kind, choice: step.change.choice, applied: applied.has(step.change) }));
  }

  recordStrokeVersions(id: number, ...versions: StrokeRecord[]): void {
    const list = this.strokeVersions.get(id) ?? [];
    for (const version of versions) if (!list.includes(version)) list.push(version);
    this.strokeVersions.set(id, list);
  }

  strokeVersionsOf(id: number): readonly StrokeRecord[] {
    return this.strokeVersions.get(id) ?? [];
  }

  recordPartVersions(...versions: PartMaps[]): void {
    this.partVersions.push(...versions);
  }

  /** An earlier pair of scene part maps equal to these, else these (then recorded). */
  partVersionLike(maps: PartMaps): PartMaps {
    const earlier = this.partVersions.find((pair) => samePartMaps(pair, maps));
    if (earlier) return earlier;
    this.partVersions.push(maps);
    return maps;
  }

  /** Every stroke record the history holds. */
  strokes(): Set<StrokeRecord> {
    const all = new Set<StrokeRecord>(this.base?.strokes ?? []);
    for (const { change } of this.steps) {
      change.added.forEach((s) => all.add(s));
      change.removed.forEach((r) => all.add(r.stroke));
      change.changed.forEach((c) => all.add(c.before).add(c.after));
    }
    for (const versions of this.strokeVersions.values()) versions.forEach((s) => all.add(s));
    return all;
  }

  /** The old author's changes and lists become the new author's. */
  renameAuthor(from: string, to: string): void {
    for (const { change } of this.steps) if (change.author === from) change.author = to;
    const old = this.of(from);
    const next = this.of(to);
    next.undo.push(...old.undo);
    next.redo.push(...old.redo);
    this.authors.delete(from);
  }

  /** Empties everything and opens a fresh baseline. */
  forget(): void {
    this.authors = new Map();
    this.steps = [];
    this.stepOf = new Map();
    this.scope = baseScope;
    this.baselineId -= 1;
    this.envelopes = new Map();
    this.base = null;
    this.strokeVersions = new Map();
    this.partVersions = [];
  }
}
