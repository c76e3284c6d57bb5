import { useCallback, useEffect, useLayoutEffect, useRef, useState, type FocusEvent, type PointerEvent } from 'react';

interface Tip {
  readonly text: string;
  readonly element: Element;
  readonly x: number;
  readonly bottom: number;
}

const margin = 12;

function tipOf(target: EventTarget | null): Tip | null {
  const element = target instanceof Element ? target.closest('[data-tooltip]') : null;
  const text = element?.getAttribute('data-tooltip');
  if (!element || !text) return null;
  const box = element.getBoundingClientRect();
  return { text, element, x: box.left + box.width / 2, bottom: window.innerHeight - box.top + 6 };
}

/** The bar's one tooltip: above the pointed or focused element, kept inside the window. */
export function useTooltip(trayOpen: boolean) {
  const [tip, setTip] = useState<Tip | null>(null);
  const node = useRef<HTMLDivElement>(null);
  const [shift, setShift] = useState(0);

  useEffect(() => {
    if (trayOpen) setTip(null);
  }, [trayOpen]);
  useEffect(() => {
    const hide = () => setTip(null);
    window.addEventListener('resize', hide);
    return () => window.removeEventListener('resize', hide);
  }, []);
  useLayoutEffect(() => {
    const width = node.current?.getBoundingClientRect().width ?? 0;
    if (!tip) return;
    const left = tip.x - width / 2;
    const right = tip.x + width / 2;
    setShift(left < margin ? margin - left : right > window.innerWidth - margin ? window.innerWidth - margin - right : 0);
  }, [tip]);

  const show = useCallback(
    (event: PointerEvent | FocusEvent) => {
      if (trayOpen) return;
      const next = tipOf(event.target);
      if (next) setTip((current) => (current?.element === next.element ? current : next));
    },
    [trayOpen],
  );
  /** The tooltip goes when the pointer or focus leaves for something outside its element. */
  const leave = useCallback((to: EventTarget | null) => {
    setTip((current) => (current && !(to instanceof Node && current.element.contains(to)) ? null : current));
  }, []);

  const element = tip && (
    <div ref={node} className="palette-tooltip" role="tooltip" style={{ left: tip.x + shift, bottom: tip.bottom }}>
      {tip.text}
    </div>
  );
  return {
    element,
    leave,
    handlers: {
      onPointerOver: show,
      onFocus: show,
      onPointerOut: (event: PointerEvent) => leave(event.relatedTarget),
    },
  };
}
