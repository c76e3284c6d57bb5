import type { BandPoint } from './geometry';

/** A band point that per-frame work writes into again and again. */
interface ScratchBandPoint {
  x: number;
  y: number;
  nx: number;
  ny: number;
  half: number;
}

/**
 * Band points kept across frames for a band laid along samples each frame (a growing river):
 * `take` gives a list of the asked length whose points are written with `set`, and points once
 * made are made again only when the band grows past them.
 */
export class BandPoints {
  private readonly made: ScratchBandPoint[] = [];
  private readonly list: ScratchBandPoint[] = [];

  /** The list of `count` points, to be written with `set` before use. */
  take(count: number): readonly BandPoint[] {
    while (this.made.length < count) this.made.push({ x: 0, y: 0, nx: 0, ny: 1, half: 0 });
    if (this.list.length > count) this.list.length = count;
    while (this.list.length < count) this.list.push(this.made[this.list.length]);
    return this.list;
  }

  /** Writes point `i` of the list: the place and normal of `at`, and a half-width. */
  set(i: number, at: { readonly x: number; readonly y: number; readonly nx: number; readonly ny: number }, half: number): void {
    const point = this.list[i];
    point.x = at.x;
    point.y = at.y;
    point.nx = at.nx;
    point.ny = at.ny;
    point.half = half;
  }
}
