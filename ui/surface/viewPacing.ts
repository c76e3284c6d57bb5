/** Milliseconds of one frame that making and destroying views may cost, the renderer's first drawing of new ones included. */
export const viewBudget = 50;
/**
 * The renderer's first drawing of a view (building its geometry) takes about this many times as
 * long as making it and its first update: 1.5 to 10 times over the first-series brushes in
 * Chromium, three to four times for most.
 */
export const firstDrawFactor = 3;

/**
 * Spreads the making and destroying of many views over frames, so that opening or leaving a large
 * world never holds the page for long: a frame does such work while the cost of its work so far
 * (heavy work it was charged with, and the views made, with their expected first drawing, or
 * destroyed) stays within the budget. The first piece of a frame is always done.
 */
export class ViewPacing {
  private cost = 0;
  private done = 0;

  constructor(
    private readonly now: () => number,
    private readonly budget = viewBudget,
  ) {}

  beginFrame(): void {
    this.cost = 0;
    this.done = 0;
  }

  /** Other work of this frame, in ms, that the views must leave room for. */
  charge(ms: number): void {
    this.cost += Math.max(0, ms);
  }

  /** Whether one more piece of view work may be done this frame. */
  may(): boolean {
    return this.done === 0 || this.cost <= this.budget;
  }

  /** Does one piece of view work, charging what it took times `factor`. */
  run<T>(work: () => T, factor = 1): T {
    const start = this.now();
    try {
      return work();
    } finally {
      this.done += 1;
      this.cost += Math.max(0, this.now() - start) * factor;
    }
  }
}
