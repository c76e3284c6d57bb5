/**
 * A periodic noise of period 1 through the given values, evenly spaced and blended by a
 * cosine between neighbours, the last wrapping round to the first.
 */
export function periodicNoise(values: readonly number[]): (q: number) => number {
  const n = values.length;
  return (q) => {
    if (n === 0) return 0;
    const position = (((q % 1) + 1) % 1) * n;
    const i = Math.floor(position) % n;
    const f = position - Math.floor(position);
    const a = values[i];
    const b = values[(i + 1) % n];
    return a + ((b - a) * (1 - Math.cos(Math.PI * f))) / 2;
  };
}
