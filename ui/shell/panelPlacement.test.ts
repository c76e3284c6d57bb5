import { describe, expect, it } from 'vitest';
import { freePlace, type PanelBox } from './panelPlacement';

const edit: PanelBox = { x: 12, y: 40, width: 216, height: 170 };
const library: PanelBox = { x: 12, y: 40, width: 320, height: 742 };
// A panel's own box as measured where it stands: only its size counts.
const size = { x: 12, y: 140, width: 216, height: 150 };

describe('a panel opened at its default place', () => {
  it.each([
    ['stays there when nothing is in the way', { x: 12, y: 140 }, [], { x: 12, y: 140 }],
    ['goes below a panel it would cover', { x: 12, y: 140 }, [edit], { x: 12, y: 218 }],
    ['goes below every panel of its column in turn', { x: 12, y: 40 }, [edit, { ...edit, y: 218 }], { x: 12, y: 396 }],
    ['goes beside a panel that fills its column', { x: 12, y: 40 }, [library], { x: 340, y: 40 }],
    ['goes beside, then below, what stands there', { x: 12, y: 40 }, [library, { ...edit, x: 340 }], { x: 340, y: 218 }],
    ['ignores panels it does not meet', { x: 12, y: 140 }, [{ ...edit, x: 600 }], { x: 12, y: 140 }],
  ] as const)('%s', (_what, start, taken, place) => {
    expect(freePlace(start, size, taken, 1280, 800)).toEqual(place);
  });

  it.each([
    ['a window too small to keep them apart', 300, 300],
    ['a window only as wide as one column', 230, 800],
  ])('stays at its default place in %s', (_what, width, height) => {
    expect(freePlace({ x: 12, y: 40 }, size, [library], width, height)).toEqual({ x: 12, y: 40 });
  });
});
