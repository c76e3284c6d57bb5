// Finish-paint gestures of other painters, gathered piece by piece until the last one arrives.
import { isFinish } from '../document/materialIds';
import { readPaintPoints } from '../document/surfaces';
import type { PaintTouch } from '../document/types';
import { isIntegerIn, isRecord, isTextOf, type Fields } from '../document/values';
import { receiveLimits, targetLimits, type StrokeRef } from './paintEvents';

/** A gesture whose last piece came: its targets and their collected points. */
export interface AssembledGesture {
  readonly finish: string;
  readonly whole: boolean;
  readonly strokes: readonly (StrokeRef & { readonly points: readonly PaintTouch[] })[];
  readonly scenery: readonly { readonly id: string; readonly points: readonly PaintTouch[] }[];
}

interface Pending {
  readonly gesture: string;
  readonly finish: string;
  readonly whole: boolean;
  readonly strokes: Map<string, StrokeRef & { points: PaintTouch[] }>;
  readonly scenery: Map<string, { id: string; points: PaintTouch[] }>;
  total: number;
}

/** The points of an entry: valid paint points, or (in a whole gesture) an empty list. */
function entryPoints(value: unknown, whole: boolean): PaintTouch[] | null {
  if (whole && Array.isArray(value) && value.length === 0) return [];
  return readPaintPoints(value);
}

/** One pending gesture per author; a malformed piece drops that author's gesture. */
export class FinishAssembly {
  private readonly pending = new Map<string, Pending>();

  /** Takes one piece; answers the gesture when this was its last piece, else null. */
  take(author: string, event: Fields): AssembledGesture | null {
    const { gesture, finish, strokes, scenery } = event;
    if (!isFinish(finish) || !isTextOf(gesture, 1, receiveLimits.gestureId) || !Array.isArray(strokes) || !Array.isArray(scenery)) {
      this.pending.delete(author);
      return null;
    }
    const whole = event.whole === true;
    let pending = this.pending.get(author);
    if (pending && pending.gesture !== gesture) pending = undefined;
    else if (pending && (pending.finish !== finish || pending.whole !== whole)) {
      this.pending.delete(author);
      return null;
    }
    pending ??= { gesture, finish, whole, strokes: new Map(), scenery: new Map(), total: 0 };
    this.pending.set(author, pending);
    if (!this.add(pending, strokes, scenery)) {
      this.pending.delete(author);
      return null;
    }
    if (event.more === true) return null;
    this.pending.delete(author);
    return { finish, whole, strokes: [...pending.strokes.values()], scenery: [...pending.scenery.values()] };
  }

  drop(author: string): void {
    this.pending.delete(author);
  }

  clear(): void {
    this.pending.clear();
  }

  private add(pending: Pending, strokes: readonly unknown[], scenery: readonly unknown[]): boolean {
    const most = targetLimits(pending.finish);
    const grow = <T extends { points: PaintTouch[] }>(
      map: Map<string, T>,
      key: string,
      make: () => T,
      points: PaintTouch[],
      limit: number,
    ) => {
      const target = map.get(key) ?? make();
      if (!map.has(key) && map.size >= limit) return false;
      if (target.points.length + points.length > receiveLimits.pointsPerTarget) return false;
      pending.total += points.length;
      if (pending.total > receiveLimits.pointsPerGesture) return false;
      target.points.push(...points);
      map.set(key, target);
      return true;
    };
    for (const entry of strokes) {
      if (!isRecord(entry) || typeof entry.author !== 'string' || !isIntegerIn(entry.serial, 1, Number.MAX_SAFE_INTEGER)) return false;
      const points = entryPoints(entry.points, pending.whole);
      const { author, serial } = entry;
      if (!points || !grow(pending.strokes, `${serial}:${author}`, () => ({ author, serial, points: [] }), points, most.strokes)) {
        return false;
      }
    }
    for (const entry of scenery) {
      if (!isRecord(entry) || !isTextOf(entry.id, 1, 64)) return false;
      const points = entryPoints(entry.points, pending.whole);
      const id = entry.id;
      if (!points || !grow(pending.scenery, id, () => ({ id, points: [] }), points, most.sceneParts)) return false;
    }
    return true;
  }
}
