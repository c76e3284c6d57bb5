import { useEffect, useRef } from 'react';

/** Width of the fade that shows more buttons lie past a clipped end; focused buttons stay clear of it. */
export const stripFade = 28;
/** A focused button keeps its focus ring (2 px, 1 px out) clear of the fades too. */
const ringReach = 4;
/** Pixels per wheel step when the wheel counts in lines. */
const wheelLine = 20;

/** Which ends of the strip hide buttons; a pixel of slack absorbs fractional scroll positions. */
export function stripClip(scrollLeft: number, clientWidth: number, scrollWidth: number): { start: boolean; end: boolean } {
  return { start: scrollLeft > 1, end: scrollLeft + clientWidth < scrollWidth - 1 };
}

/** How far a wheel event moves the strip sideways: its larger axis, in pixels. */
export function wheelShift(event: Pick<WheelEvent, 'deltaX' | 'deltaY' | 'deltaMode'>, pageWidth: number): number {
  const delta = Math.abs(event.deltaX) > Math.abs(event.deltaY) ? event.deltaX : event.deltaY;
  const unit = event.deltaMode === 1 ? wheelLine : event.deltaMode === 2 ? pageWidth : 1;
  return delta * unit;
}

/** The scroll position that shows a button whole and clear of the fades, or null when it is already. */
export function revealedScroll(strip: { scrollLeft: number; clientWidth: number }, left: number, right: number): number | null {
  const { scrollLeft, clientWidth } = strip;
  const margin = stripFade + ringReach;
  if (left - margin < scrollLeft) return Math.max(0, left - margin);
  if (right + margin > scrollLeft + clientWidth) return right + margin - clientWidth;
  return null;
}

/**
 * The palette strip scrolls sideways under a vertical wheel, marks its clipped ends for their
 * fades (`data-clip-start`, `data-clip-end`) and brings a focused button clear of them.
 */
export function useStripScroll(shownKey: string) {
  const strip = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const node = strip.current;
    if (!node) return undefined;
    const mark = () => {
      const clip = stripClip(node.scrollLeft, node.clientWidth, node.scrollWidth);
      node.dataset.clipStart = String(clip.start);
      node.dataset.clipEnd = String(clip.end);
    };
    const onWheel = (event: WheelEvent) => {
      if (node.scrollWidth <= node.clientWidth || event.ctrlKey) return;
      event.preventDefault();
      node.scrollLeft += wheelShift(event, node.clientWidth);
    };
    const onFocus = (event: FocusEvent) => {
      const button = event.target instanceof HTMLElement ? event.target : null;
      if (!button || button.parentElement !== node) return;
      const left = button.offsetLeft;
      const next = revealedScroll(node, left, left + button.offsetWidth);
      if (next !== null) node.scrollLeft = next;
    };
    mark();
    node.addEventListener('scroll', mark, { passive: true });
    node.addEventListener('wheel', onWheel, { passive: false });
    node.addEventListener('focusin', onFocus);
    const observer = typeof ResizeObserver === 'function' ? new ResizeObserver(mark) : null;
    observer?.observe(node);
    return () => {
      node.removeEventListener('scroll', mark);
      node.removeEventListener('wheel', onWheel);
      node.removeEventListener('focusin', onFocus);
      observer?.disconnect();
    };
  }, [shownKey]);

  return strip;
}
