/** The stops 0 .. n - 1 and back down to 1, after which the route repeats; just 0 .. n - 1 for n <= 2. */
export function pingPongRoute(n: number): number[] {
  const out = Array.from({ length: Math.max(0, n) }, (_, i) => i);
  if (n <= 2) return out;
  for (let i = n - 2; i >= 1; i--) out.push(i);
  return out;
}
