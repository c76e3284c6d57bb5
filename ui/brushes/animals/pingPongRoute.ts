/** The stops 0 .. n - 1 and back down to 1, after which the route repeats; just 0 .. n - 1 for n <= 2. */
export function pingPongRoute(n: number): number[] {
  const out = Array.from({ length: Math.max(0, n) }, (_, i) => i);
  if (n <= 2) return out;
  for (let i = n - 2; i >= 1; i--) out.push(i);
  return out;
}

/** Where a visitor is on a ping-pong route at time t: staying at a stop (for `waited` s) or travelling to the next (progress u). */
export interface RouteStep {
  readonly from: number;
  readonly to: number;
  /** The stop the visitor came from before `from`. */
  readonly before: number;
  readonly waited: number;
  readonly u: number | null;
}

/** A route step written again each frame. */
export interface RouteStepRecord {
  from: number;
  to: number;
  before: number;
  waited: number;
  u: number | null;
}

/**
 * The ping-pong route of n stops, laid out once: at each stop a visitor stays `stay(stop)`
 * seconds, then travels `travel(from, to)` seconds to the next; the round repeats. `stepInto`
 * finds where a visitor starting at a stop index is at a time, without new records.
 */
export class PingPongWalk {
  private readonly route: number[];
  /** Seconds staying at each route index and travelling on from it. */
  private readonly stays: number[];
  private readonly legs: number[];
  private readonly round: number;

  constructor(n: number, stay: (stop: number) => number, travel: (from: number, to: number) => number) {
    const route = pingPongRoute(n);
    this.route = route;
    this.stays = route.map((stop) => stay(stop));
    this.legs = route.map((_, i) => (this.at(i) === this.at(i + 1) ? 0 : travel(this.at(i), this.at(i + 1))));
    this.round = route.reduce((sum, _, i) => sum + this.stays[i] + this.legs[i], 0);
  }

  private at(i: number): number {
    const length = this.route.length;
    return this.route[((i % length) + length) % length];
  }

  private index(i: number): number {
    const length = this.route.length;
    return ((i % length) + length) % length;
  }

  /** Where a visitor from route index `start` is at time t, written into `out`. */
  stepInto(start: number, t: number, out: RouteStepRecord): RouteStepRecord {
    const round = this.round;
    let left = round > 0 ? ((t % round) + round) % round : 0;
    for (let k = 0; k < this.route.length; k++) {
      const i = start + k;
      out.from = this.at(i);
      out.to = this.at(i + 1);
      out.before = this.at(i - 1);
      const stay = this.stays[this.index(i)];
      if (left < stay) {
        out.waited = left;
        out.u = null;
        return out;
      }
      left -= stay;
      const leg = this.legs[this.index(i)];
      if (left < leg) {
        out.waited = stay;
        out.u = left / leg;
        return out;
      }
      left -= leg;
    }
    out.from = this.at(start);
    out.to = this.at(start + 1);
    out.before = this.at(start - 1);
    out.waited = 0;
    out.u = null;
    return out;
  }
}

/**
 * Walks the ping-pong route of n stops from index `start`: at each stop the visitor stays
 * `stay(stop)` seconds, then travels `travel(from, to)` seconds to the next; the round repeats.
 */
export function routeStepAt(
  n: number,
  start: number,
  t: number,
  stay: (stop: number) => number,
  travel: (from: number, to: number) => number,
): RouteStep {
  return new PingPongWalk(n, stay, travel).stepInto(start, t, { from: 0, to: 0, before: 0, waited: 0, u: null });
}
