import { mixColour } from '../../document/brushHelpers';
import type { Drawing } from '../kit/drawnPieces';

/** A fold or fibre of bark running up a trunk between two heights. */
export interface Fibre {
  readonly across: number;
  readonly from: number;
  readonly to: number;
  readonly wave: number;
  readonly deep: number;
}

export function fibresOf(
  r: () => number,
  count: number,
  rule: {
    readonly across: number;
    readonly from: number;
    readonly to: readonly [number, number];
    readonly wave: readonly [number, number];
    readonly deep: readonly [number, number];
  },
): Fibre[] {
  return Array.from({ length: count }, () => ({
    across: rule.across * (2 * r() - 1),
    from: rule.from * r(),
    to: rule.to[0] + rule.to[1] * r(),
    wave: rule.wave[0] + rule.wave[1] * r(),
    deep: rule.deep[0] + rule.deep[1] * r(),
  }));
}

/**
 * A trunk of a given half-width at each fraction up its height: the bark tone with a faint white
 * rim, a light band on its left and a dark one on its right, its folds as wavy vertical lines.
 */
export function paintFibrousTrunk(
  g: Drawing,
  height: number,
  halfAt: (f: number) => number,
  tones: readonly [number, number, number],
  fibres: readonly Fibre[],
  phase: number,
): void {
  const [body, dark, light] = tones;
  const rows = 12;
  const side = (sign: number, share = 1) =>
    Array.from({ length: rows + 1 }, (_, k) => [sign * share * halfAt(k / rows), (-height * k) / rows]);
  const left = side(-1).flat();
  const right = side(1).reverse().flat();
  g.poly([...left, ...right]).stroke({ color: 0xffffff, width: 2, alpha: 0.16 });
  g.poly([...left, ...right]).fill({ color: body });
  g.poly([...left, ...side(-0.55).reverse().flat()]).fill({ color: light, alpha: 0.35 });
  g.poly([...side(0.5).flat(), ...right]).fill({ color: dark, alpha: 0.4 });
  for (const fibre of fibres) {
    const points: number[] = [];
    for (let k = 0; k <= 8; k++) {
      const f = fibre.from + ((fibre.to - fibre.from) * k) / 8;
      points.push(fibre.across * halfAt(f) + 0.8 * Math.sin(f * 12 * fibre.wave + phase), -height * f);
    }
    g.poly(points, false).stroke({ color: mixColour(body, dark, 0.6), width: 0.6 + 0.6 * fibre.deep, alpha: 0.6 });
  }
}
