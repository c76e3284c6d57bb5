import { PaintingEngine } from '../document/paintingEngine';
import type { RecoveryCheckpoint } from '../surface/surfaceTypes';

/** A checkpoint as the recovery store keeps it: the surface's checkpoint and the session that wrote it. */
export interface StoredCheckpoint extends RecoveryCheckpoint {
  readonly session?: string;
}

/** The file a checkpoint names: an object with a text `name` and, when present, a text `native`. */
function isFileNote(file: unknown): boolean {
  if (file === null) return true;
  if (typeof file !== 'object') return false;
  const { name, native } = file as { name?: unknown; native?: unknown };
  return typeof name === 'string' && (native === undefined || typeof native === 'string');
}

/** Whether the world-file text restores into a scratch document. */
function restores(text: string): boolean {
  try {
    return new PaintingEngine(1, 1).restore(JSON.parse(text), 0);
  } catch {
    return false;
  }
}

/**
 * The stored value as a checkpoint, or null when it is not one (it is then set aside, never
 * deleted). `knownText` is a text already seen to restore, so a checkpoint the store wrote itself
 * is not parsed again.
 */
export function readCheckpoint(value: unknown, knownText?: string): StoredCheckpoint | null {
  if (typeof value !== 'object' || value === null) return null;
  const v = value as Record<string, unknown>;
  if (v.version !== 1 || !Number.isFinite(v.savedAt) || typeof v.dirty !== 'boolean' || typeof v.text !== 'string') return null;
  if (v.session !== undefined && (typeof v.session !== 'string' || v.session === '')) return null;
  if (!('file' in v) || !isFileNote(v.file)) return null;
  if (v.text !== knownText && !restores(v.text)) return null;
  return value as StoredCheckpoint;
}
