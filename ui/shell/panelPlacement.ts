import type { PanelPosition } from '../common/settings';

/** A panel's place and size on the window. */
export interface PanelBox {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The room kept between two panels. */
export const panelGap = 8;

const overlaps = (a: PanelBox, b: PanelBox) => a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;

/**
 * Where a panel of `size` opened at its default place `start` goes so that it covers none of the
 * `taken` boxes: down the column below what it meets, else in the next column beside it, both
 * starting at `start`; where nothing is free it stays at `start`.
 */
export function freePlace(
  start: PanelPosition,
  size: { width: number; height: number },
  taken: readonly PanelBox[],
  windowWidth: number,
  windowHeight: number,
): PanelPosition {
  let at = { ...start };
  let columnRight = 0;
  // Each box moves the panel on at most twice: below it, or past it into the next column.
  for (let step = 0; step <= 2 * taken.length; step += 1) {
    const box = { x: at.x, y: at.y, width: size.width, height: size.height };
    const met = taken.find((other) => overlaps(box, other));
    if (!met) return at;
    columnRight = Math.max(columnRight, met.x + met.width);
    const below = met.y + met.height + panelGap;
    if (below + size.height <= windowHeight) at = { x: at.x, y: below };
    else if (columnRight + panelGap + size.width <= windowWidth) {
      at = { x: columnRight + panelGap, y: start.y };
      columnRight = 0;
    } else return start;
  }
  return start;
}
