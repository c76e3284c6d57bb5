import { Container } from 'pixi.js';
import type { BrushView } from '../../surface/brushView';

/**
 * For tests: the most times any one node's visibility changed within a single update, over
 * `frames` 16-ms frames from `from`. A view that sets each piece's visibility once a frame, to
 * what it ends as, changes none more than once: hiding and showing again would make the
 * renderer rebuild its lists for nothing. The view is destroyed after.
 */
export function mostVisibilityChangesInAnUpdate(view: BrushView, from: number, frames: number, reduced = false): number {
  const most = visibilityChangesOver(view, from, frames, reduced);
  view.destroy();
  return most;
}

/** The runs of frames a view's visibility is watched over: settled (from `settled` ms), growing, and under reduced motion. */
export function visibilityRuns(settled: number) {
  return [
    ['settled', settled, 120, false],
    ['growing', 0, 200, false],
    ['under reduced motion', 0, 100, true],
  ] as const;
}

/** Watches every node's visibility setter while the view updates, counting each node's changes an update. */
function visibilityChangesOver(view: BrushView, from: number, frames: number, reduced: boolean): number {
  const visible = Object.getOwnPropertyDescriptor(Container.prototype, 'visible')!;
  const changes = new Map<Container, number>();
  Object.defineProperty(Container.prototype, 'visible', {
    configurable: true,
    get: visible.get,
    set(this: Container, value: boolean) {
      if (visible.get!.call(this) !== value) changes.set(this, (changes.get(this) ?? 0) + 1);
      visible.set!.call(this, value);
    },
  });
  let most = 0;
  try {
    for (let k = 0; k < frames; k++) {
      changes.clear();
      view.update(from + 16 * k, (from + 16 * k) / 1000, reduced);
      for (const count of changes.values()) most = Math.max(most, count);
    }
  } finally {
    Object.defineProperty(Container.prototype, 'visible', visible);
  }
  return most;
}
