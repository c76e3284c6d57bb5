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
