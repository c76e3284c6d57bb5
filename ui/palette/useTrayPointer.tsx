import { useLayoutEffect, useRef, useState } from 'react';

/** The x of the tray's pointer: under the anchor button, kept there while the bar or tray resizes. */
export function useTrayPointer(anchor: HTMLElement | null, bar: HTMLElement | null) {
  const tray = useRef<HTMLDivElement>(null);
  const [x, setX] = useState<number | null>(null);
  useLayoutEffect(() => {
    const node = tray.current;
    if (!node || !anchor) return undefined;
    const place = () => {
      const a = anchor.getBoundingClientRect();
      setX(a.left + a.width / 2 - node.getBoundingClientRect().left);
    };
    place();
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(place);
    observer.observe(node);
    if (bar) observer.observe(bar);
    return () => observer.disconnect();
  }, [anchor, bar]);
  return { tray, pointer: x === null ? null : <span className="palette-tray-pointer" style={{ left: x }} aria-hidden="true" /> };
}
