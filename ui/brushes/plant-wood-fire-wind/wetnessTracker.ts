/** Milliseconds between steps, the share of the way each step moves, and the gap below which it snaps. */
const stepMs = 100;
const stepShare = 0.35;
const snapBelow = 0.03;

/**
 * Shown wetness per piece, moving toward the moisture under it in steps of the stroke clock: every
 * 100 ms 35 % of the way, snapping once within 0.03. A piece starts at the moisture it finds.
 */
export class WetnessTracker {
  private readonly shown: number[] = [];
  private readonly target: number[] = [];
  private lastStep: number | null = null;

  get count(): number {
    return this.shown.length;
  }

  value(index: number): number {
    return this.shown[index] ?? 0;
  }

  /** Keeps the first `count` entries and adds entries at the moisture of their places. */
  resize(count: number, moistureOf: (index: number) => number): void {
    this.shown.length = Math.min(this.shown.length, count);
    this.target.length = this.shown.length;
    for (let i = this.shown.length; i < count; i++) {
      const moisture = moistureOf(i);
      this.shown.push(moisture);
      this.target.push(moisture);
    }
  }

  /** New targets for every entry, from a new environment. */
  retarget(moistureOf: (index: number) => number): void {
    for (let i = 0; i < this.target.length; i++) this.target[i] = moistureOf(i);
  }

  /** Steps toward the targets for the 100 ms steps passed since the last call (at once when `snap`); true when a value moved. */
  advance(clock: number, snap: boolean): boolean {
    const step = Math.floor(clock / stepMs);
    const steps = snap ? Infinity : Math.max(0, step - (this.lastStep ?? step));
    this.lastStep = step;
    if (steps === 0) return false;
    let moved = false;
    for (let i = 0; i < this.shown.length; i++) {
      let value = this.shown[i];
      const target = this.target[i];
      for (let k = 0; k < steps && value !== target; k++) {
        value += (target - value) * stepShare;
        if (Math.abs(target - value) < snapBelow) value = target;
      }
      moved ||= value !== this.shown[i];
      this.shown[i] = value;
    }
    return moved;
  }
}
