/** Answers are heard only this long after the last painting, */
const answerWindow = 6000;
/** and not within this hush after the world changed or was laid out again. */
const answerHush = 1200;

/**
 * Counts the answers a world's scenery gives to painting and tells when a new one should sound:
 * the count grew, the hush is over and the painter painted within the last six seconds.
 */
export class WorldAnswers {
  private world = '';
  private count = 0;
  private quietUntil = 0;
  private lastPainting = -Infinity;

  hush(now: number): void {
    this.quietUntil = now + answerHush;
  }

  /** How many new answers to sound this frame (0 for none). */
  hear(world: string, count: number, painting: boolean, now: number): number {
    if (painting) this.lastPainting = now;
    if (world !== this.world) {
      this.world = world;
      this.count = count;
      this.hush(now);
      return 0;
    }
    const growth = count - this.count;
    this.count = count;
    return growth > 0 && now > this.quietUntil && now - this.lastPainting < answerWindow ? growth : 0;
  }
}
