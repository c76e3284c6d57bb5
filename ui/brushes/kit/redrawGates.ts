/** A layer that only grows: drawn until settled, then left alone until something unsettles it. */
export class SettleGate {
  private settled = false;

  get open(): boolean {
    return !this.settled;
  }

  unsettle(): void {
    this.settled = false;
  }

  settle(): void {
    this.settled = true;
  }
}

/** Lets a redraw through at most once per interval of the clock (and whenever the clock runs back). */
export class ThrottleGate {
  private last: number | null = null;

  constructor(private readonly intervalMs: number) {}

  due(clock: number): boolean {
    if (this.last !== null && clock >= this.last && clock - this.last < this.intervalMs) return false;
    this.last = clock;
    return true;
  }

  reset(): void {
    this.last = null;
  }
}

/** Lets a redraw through when a key (usually a point count) differs from the key last seen. */
export class KeyGate<K = number> {
  private seen: K | undefined;
  private primed = false;

  changed(key: K): boolean {
    if (this.primed && Object.is(key, this.seen)) return false;
    this.primed = true;
    this.seen = key;
    return true;
  }
}
