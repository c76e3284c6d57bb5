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

  /** Whether to draw this frame: unsettled when `changed`, and settled once drawn `grown`. */
  due(changed: boolean, grown: boolean): boolean {
    if (changed) this.settled = false;
    if (this.settled) return false;
    this.settled = grown;
    return true;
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

/**
 * Lets a redraw through when any of up to four numbers (or flags) differs from those last seen,
 * without building a key each frame. `always` lets one through and forgets what was seen.
 */
export class ValuesGate {
  private readonly seen = [Number.NaN, Number.NaN, Number.NaN, Number.NaN];
  private primed = false;

  changed(a: number | boolean, b: number | boolean = 0, c: number | boolean = 0, d: number | boolean = 0): boolean {
    const s = this.seen;
    const na = +a;
    const nb = +b;
    const nc = +c;
    const nd = +d;
    if (this.primed && Object.is(na, s[0]) && Object.is(nb, s[1]) && Object.is(nc, s[2]) && Object.is(nd, s[3])) return false;
    this.primed = true;
    s[0] = na;
    s[1] = nb;
    s[2] = nc;
    s[3] = nd;
    return true;
  }

  always(): true {
    this.primed = false;
    return true;
  }
}
