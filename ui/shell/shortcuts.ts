import { useEffect, useRef } from 'react';

/** The window-level shortcuts the shell handles; Undo and Redo belong to the painting surface. */
export type ShortcutAction = 'save' | 'saveAs' | 'open' | 'screenshot';

/** Keys (lower case) with Shift held or not, to their action. */
const shortcuts: readonly { key: string; shift: boolean; action: ShortcutAction }[] = [
  { key: 's', shift: false, action: 'save' },
  { key: 's', shift: true, action: 'saveAs' },
  { key: 'o', shift: false, action: 'open' },
  { key: 'p', shift: true, action: 'screenshot' },
];

type KeyInput = Pick<KeyboardEvent, 'key' | 'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey' | 'target'>;

/** Whether the focus is where typing goes: an input, a text area, a list box or editable text. */
export function isTextTarget(target: EventTarget | null): boolean {
  const element = target as HTMLElement | null;
  if (!element || typeof element.tagName !== 'string') return false;
  return element.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(element.tagName);
}

/** The action of a key press: only with Ctrl or Cmd, without Alt, never while typing. */
export function shortcutOf(event: KeyInput): ShortcutAction | null {
  if (!(event.ctrlKey || event.metaKey) || event.altKey || isTextTarget(event.target)) return null;
  const key = event.key.toLowerCase();
  return shortcuts.find((s) => s.key === key && s.shift === event.shiftKey)?.action ?? null;
}

/**
 * Listens for the shortcuts on the window and runs the latest handler of each; a handled key
 * has its default prevented. An action without a handler is left to the page.
 */
export function useShortcuts(handlers: Partial<Record<ShortcutAction, () => void>>): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const action = shortcutOf(event);
      const run = action ? latest.current[action] : undefined;
      if (!run) return;
      event.preventDefault();
      run();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
}
