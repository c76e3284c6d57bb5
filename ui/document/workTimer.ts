/** The time actively worked on a document: gaps between touches, each counted up to the pause. */
export class WorkTimer {
  sum = 0;
  last: number | undefined = undefined;
  readonly pause = 120_000;

  get total(): number {
    return this.sum;
  }

  touch(t: number): void {
    if (!Number.isFinite(t)) return;
    if (this.last !== undefined) this.sum += Math.min(Math.max(0, t - this.last), this.pause);
    this.last = t;
  }

  reset(t = 0): void {
    this.sum = Number.isFinite(t) ? t : 0;
    this.last = undefined;
  }
}
