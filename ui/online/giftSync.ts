import type { GiftClient } from './giftClient';
import type { GiftFiles } from './giftFiles';
import { cleanUpGiven, receiveGifts, type ReceivedGift } from './gifts';

/** How often gifts are looked for while a token is held. */
export const giftSyncInterval = 180_000;

export type GiftsHeard = (received: readonly ReceivedGift[], cleaned: number) => void;

/**
 * Runs gift passes one at a time: clean up delivered worlds, then receive waiting gifts. Calls
 * during a pass fold into one more pass after it. Every failure is silent; the next pass retries.
 */
export class GiftSync {
  private running: Promise<void> | null = null;
  private again = false;

  constructor(
    private readonly client: GiftClient,
    private readonly files: GiftFiles,
    private readonly user: () => string | null,
    private readonly labelOf: (world: unknown) => string,
    private readonly heard: GiftsHeard,
  ) {}

  run(): Promise<void> {
    if (this.running) {
      this.again = true;
      return this.running;
    }
    const running = this.passes().finally(() => {
      if (this.running === running) this.running = null;
    });
    this.running = running;
    return running;
  }

  private async passes(): Promise<void> {
    do {
      this.again = false;
      await this.pass().catch(() => undefined);
    } while (this.again);
  }

  private async pass(): Promise<void> {
    const user = this.user();
    const cleaned = user ? await cleanUpGiven(this.client, this.files, user) : 0;
    const received = await receiveGifts(this.client, this.files, this.labelOf);
    if (received.length > 0 || cleaned > 0) this.heard(received, cleaned);
  }
}
