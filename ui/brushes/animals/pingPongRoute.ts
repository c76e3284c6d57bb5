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
  const route = pingPongRoute(n);
  const at = (i: number) => route[((i % route.length) + route.length) % route.length];
  const legOf = (i: number) => (at(i) === at(i + 1) ? 0 : travel(at(i), at(i + 1)));
  const round = route.reduce((sum, stop, i) => sum + stay(stop) + legOf(i), 0);
  let left = round > 0 ? ((t % round) + round) % round : 0;
  for (let k = 0; k < route.length; k++) {
    const i = start + k;
    const step = { from: at(i), to: at(i + 1), before: at(i - 1) };
    if (left < stay(at(i))) return { ...step, waited: left, u: null };
    left -= stay(at(i));
    const leg = legOf(i);
    if (left < leg) return { ...step, waited: stay(at(i)), u: left / leg };
    left -= leg;
  }
  return { from: at(start), to: at(start + 1), before: at(start - 1), waited: 0, u: null };
}
