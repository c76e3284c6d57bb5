import { describe, expect, it } from 'vitest';
import { revealedScroll, stripClip, stripFade, wheelShift } from './useStripScroll';

describe('the palette strip scroll', () => {
  it.each([
    [0, 400, 400, { start: false, end: false }],
    [0, 400, 700, { start: false, end: true }],
    [0.5, 400, 700, { start: false, end: true }],
    [150, 400, 700, { start: true, end: true }],
    [299.6, 400, 700, { start: true, end: false }],
  ])('at %d of %d in %d it marks its clipped ends', (scrollLeft, clientWidth, scrollWidth, clip) => {
    expect(stripClip(scrollLeft, clientWidth, scrollWidth)).toEqual(clip);
  });

  it.each([
    [{ deltaX: 0, deltaY: 100, deltaMode: 0 }, 100],
    [{ deltaX: 0, deltaY: -3, deltaMode: 1 }, -60],
    [{ deltaX: 0, deltaY: 1, deltaMode: 2 }, 400],
    [{ deltaX: 30, deltaY: 5, deltaMode: 0 }, 30],
  ])('turns the wheel %o into a sideways shift of %d pixels', (event, shift) => {
    expect(wheelShift(event, 400)).toBe(shift);
  });

  it('brings a focused button clear of the fades, and leaves one that is', () => {
    const strip = { scrollLeft: 100, clientWidth: 400 };
    expect(revealedScroll(strip, 200, 230)).toBeNull();
    expect(revealedScroll(strip, 110, 140)).toBeLessThan(110 - stripFade);
    expect(revealedScroll(strip, 480, 510)! + 400).toBeGreaterThan(510 + stripFade);
    expect(revealedScroll(strip, 10, 40)).toBe(0);
  });
});
