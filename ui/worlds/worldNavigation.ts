import type { StrokeRecord } from '../document/types';

type StrokeId = StrokeRecord['id'];

/** The clock of one stroke: how far it lags the page clock, and when it stopped. */
interface StrokeClock {
  offset: number;
  heldAt: number | null;
}

/**
 * The world clock and the horizontal pan of the view. All times are page-clock milliseconds;
 * time that passes while the world is held (paused, or the view being moved) does not count.
 */
export class WorldNavigation {
  startedAt: number;
  pausedAt: number | null = null;
  stoppedFor = 0;
  editingPaused = false;
  moving = false;
  panX = 0;
  private readonly strokes = new Map<StrokeId, StrokeClock>();

  constructor(now: number) {
    this.startedAt = now;
  }

  /** Held for either reason: the user paused or is moving the view. */
  get paused(): boolean {
    return this.pausedAt !== null;
  }

  /** The view is shifted away from the centre. */
  get panned(): boolean {
    return this.panX !== 0;
  }

  /** World time in seconds. */
  time(now: number): number {
    return ((this.pausedAt ?? now) - this.startedAt - this.stoppedFor) / 1000;
  }

  pause(now: number): void {
    this.editingPaused = true;
    this.hold(now);
  }

  resume(now: number): void {
    this.editingPaused = false;
    this.moving = false;
    this.release(now);
  }

  move(now: number): void {
    this.moving = true;
    this.hold(now);
  }

  edit(now: number): void {
    this.moving = false;
    if (!this.editingPaused) this.release(now);
  }

  hold(now: number): void {
    if (this.pausedAt !== null) return;
    this.pausedAt = now;
    for (const clock of this.strokes.values()) clock.heldAt = now;
  }

  release(now: number): void {
    if (this.pausedAt === null) return;
    this.panX = 0;
    this.stoppedFor += now - this.pausedAt;
    this.pausedAt = null;
    for (const clock of this.strokes.values()) {
      if (clock.heldAt === null) continue;
      clock.offset += now - clock.heldAt;
      clock.heldAt = null;
    }
  }

  /** Pans by a pointer movement of dx screen pixels at the world layer's scale, in move mode only. */
  drag(dx: number, scale: number): void {
    if (!this.moving || !Number.isFinite(dx) || !(scale > 0)) return;
    this.panX += dx / scale;
  }

  centre(): void {
    this.panX = 0;
  }

  /** The clock of one stroke; a live stroke (being drawn or arriving) keeps running while held. */
  strokeTime(id: StrokeId, now: number, live: boolean): number {
    let clock = this.strokes.get(id);
    if (!clock) {
      clock = { offset: 0, heldAt: null };
      this.strokes.set(id, clock);
    }
    if (this.pausedAt !== null && !live && clock.heldAt === null) clock.heldAt = now;
    return (clock.heldAt ?? now) - clock.offset;
  }

  /** Forgets the clocks of strokes that are gone. */
  retain(ids: ReadonlySet<StrokeId>): void {
    for (const id of this.strokes.keys()) if (!ids.has(id)) this.strokes.delete(id);
  }

  reset(now: number): void {
    this.moving = false;
    this.editingPaused = false;
    this.panX = 0;
    this.pausedAt = null;
    this.stoppedFor = 0;
    this.startedAt = now;
    this.strokes.clear();
  }
}
