type Wind = { readonly x: number; readonly y: number };

/** The wind each piece was last laid by: a view lays its pieces again only when one of them changes. */
export class LaidWinds {
  private values: number[] = [];

  /** Forgets the winds, for `count` pieces laid in calm. */
  reset(count: number): void {
    this.values = new Array<number>(2 * count).fill(0);
  }

  /** Takes the wind at each piece's place; true when any differs from the one it was laid by. */
  take(places: readonly { readonly x: number; readonly y: number }[], windAt: (x: number, y: number) => Wind): boolean {
    const values = this.values;
    let changed = false;
    for (let i = 0; i < places.length; i++) {
      const wind = windAt(places[i].x, places[i].y);
      if (wind.x === values[2 * i] && wind.y === values[2 * i + 1]) continue;
      values[2 * i] = wind.x;
      values[2 * i + 1] = wind.y;
      changed = true;
    }
    return changed;
  }

  x(index: number): number {
    return this.values[2 * index];
  }

  y(index: number): number {
    return this.values[2 * index + 1];
  }
}
