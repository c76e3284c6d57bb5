import type { Graphics } from 'pixi.js';
/** A wind vector as the environment gives it. */
export interface Wind {
  readonly x: number;
  readonly y: number;
}

/** A piece's offset from its sample: `across` the path and `along` it, `vertical` of each in y. */
export function offsetAcross(angle: number, across: number, along: number, vertical: number): [number, number] {
  const cos = Math.cos(angle);
  const sin = Math.sin(angle);
  return [-sin * across + cos * along, vertical * (cos * across + sin * along)];
}

/** A fallen piece lies still when nothing of its own stirs it and the wind at it is exactly calm. */
export function lyingStill(fallen: boolean, stirredByItself: boolean, wind: Wind): boolean {
  return fallen && !stirredByItself && wind.x === 0 && wind.y === 0;
}

/** Clears a layer drawn every frame only when it holds something: an empty layer stays untouched. */
export function clearDrawn(g: Graphics): void {
  if (g.context.instructions.length > 0) g.clear();
}

/** A sample with the draws it took for itself. */
export interface SampleDraws<S> {
  readonly sample: S;
  /** The sample's own draws, taken before its pieces'. */
  readonly n: readonly number[];
}

/**
 * Pieces dropped along the samples in draw order: each sample takes `sampleDraws` draws, then
 * `count` pieces take `pieceDraws` each, until `most` pieces exist.
 */
export function dropAlong<S, P>(
  samples: readonly S[],
  r: () => number,
  rule: {
    readonly most: number;
    readonly sampleDraws: number;
    readonly pieceDraws: number;
    readonly count: (at: SampleDraws<S>) => number;
    readonly piece: (at: SampleDraws<S>, l: number[]) => P;
  },
): P[] {
  const draws = (n: number) => Array.from({ length: n }, () => r());
  const pieces: P[] = [];
  for (const sample of samples) {
    if (pieces.length >= rule.most) break;
    const at = { sample, n: draws(rule.sampleDraws) };
    const count = rule.count(at);
    for (let k = 0; k < count && pieces.length < rule.most; k++) pieces.push(rule.piece(at, draws(rule.pieceDraws)));
  }
  return pieces;
}
