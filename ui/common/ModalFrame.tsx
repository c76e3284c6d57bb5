import { useEffect, useRef, type KeyboardEvent, type ReactNode } from 'react';

export interface ModalFrameProps {
  /** The dialog's accessible name: the id of its title. */
  labelledBy: string;
  children: ReactNode;
  /** Escape; without it Escape does nothing. */
  onEscape?: () => void;
  /** A press on the backdrop; without it the backdrop does nothing. */
  onBackdrop?: () => void;
  /** `alertdialog` for a question that must be answered. */
  role?: 'dialog' | 'alertdialog';
  className?: string;
  /** The recovery dialog stands above every other dialog. */
  above?: boolean;
  /** Keys the dialog swallows besides passing nothing to the page (History: Ctrl/Cmd+Z and Y). */
  swallow?: (event: KeyboardEvent) => boolean;
}

// A control taken out of the Tab order (tabindex -1) is no stop.
const focusable = ['button:not(:disabled)', 'input:not(:disabled)', 'select:not(:disabled)', 'textarea:not(:disabled)', '[tabindex]']
  .map((selector) => `${selector}:not([tabindex="-1"])`)
  .join(', ');

/** The elements Tab cycles among, in order. */
function stops(card: HTMLElement): HTMLElement[] {
  return [...card.querySelectorAll<HTMLElement>(focusable)];
}

/**
 * The shared modal frame: a centred card on a dim backdrop. The focus moves in when it opens
 * and returns where it was when it closes; Tab and Shift+Tab cycle within it, and no key
 * reaches the page behind.
 */
export function ModalFrame({ labelledBy, children, onEscape, onBackdrop, role = 'dialog', className, above, swallow }: ModalFrameProps) {
  const card = useRef<HTMLElement>(null);
  useEffect(() => {
    const before = document.activeElement as HTMLElement | null;
    const node = card.current;
    // A control marked to take the focus at open, else the first stop, else the card.
    if (node && !node.contains(document.activeElement)) {
      const first = node.querySelector<HTMLElement>('[data-autofocus]') ?? stops(node)[0] ?? node;
      // A card taller than the window opens at its top, with its title in view, wherever the focus starts.
      first.focus({ preventScroll: true });
    }
    return () => {
      if (before && before.isConnected && typeof before.focus === 'function') before.focus();
    };
  }, []);

  // A focused control that becomes disabled or goes would drop the focus to the page behind:
  // it moves on to the next control that still takes it, round the end, else to the card.
  useEffect(() => {
    const node = card.current;
    if (!node) return undefined;
    let held = node.contains(document.activeElement) ? (document.activeElement as HTMLElement) : null;
    let order = stops(node);
    const onFocusIn = (event: FocusEvent) => {
      held = event.target as HTMLElement;
      order = stops(node);
    };
    const observer = new MutationObserver(() => {
      if (!held || (node.contains(held) && !held.matches(':disabled'))) return;
      if (node.contains(document.activeElement) && document.activeElement !== held) return;
      const live = stops(node);
      const gone = held;
      // A control still in the dialog has its place in it; a removed one had its place in the stops of its time.
      const follows = node.contains(gone)
        ? (element: HTMLElement) => Boolean(gone.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING)
        : (element: HTMLElement) => order.indexOf(element) > order.indexOf(gone);
      const next = live.find(follows) ?? live[0] ?? node;
      held = null;
      next.focus();
    });
    node.addEventListener('focusin', onFocusIn);
    observer.observe(node, { subtree: true, childList: true, attributes: true, attributeFilter: ['disabled'] });
    return () => {
      observer.disconnect();
      node.removeEventListener('focusin', onFocusIn);
    };
  }, []);

  const onKeyDown = (event: KeyboardEvent) => {
    // The page's own listeners are on the window: nothing typed here reaches them.
    event.stopPropagation();
    if (event.key === 'Escape') {
      event.preventDefault();
      onEscape?.();
    } else if (event.key === 'Tab' && card.current) {
      const list = stops(card.current);
      if (list.length === 0) return;
      event.preventDefault();
      const at = list.indexOf(document.activeElement as HTMLElement);
      const step = event.shiftKey ? -1 : 1;
      list[(at + step + list.length) % list.length].focus();
    } else if (swallow?.(event)) {
      event.preventDefault();
    }
  };

  return (
    <div
      className={`dialog-backdrop${above ? ' dialog-above' : ''}`}
      onPointerDown={(event) => event.target === event.currentTarget && onBackdrop?.()}
      onKeyDown={onKeyDown}
    >
      <section
        ref={card}
        className={`dialog${className ? ` ${className}` : ''}`}
        role={role}
        aria-modal="true"
        aria-labelledby={labelledBy}
        tabIndex={-1}
      >
        {children}
      </section>
    </div>
  );
}
