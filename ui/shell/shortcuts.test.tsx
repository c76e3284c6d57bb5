// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { describe, expect, it, vi } from 'vitest';
import { shortcutOf, useShortcuts, type ShortcutAction } from './shortcuts';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const body = () => document.body;

describe('the shortcut rules', () => {
  it('take Ctrl or Cmd, never Alt, letters in either case, and never while typing', () => {
    const input = document.createElement('input');
    const area = document.createElement('textarea');
    const editable = document.createElement('div');
    editable.contentEditable = 'true';
    Object.defineProperty(editable, 'isContentEditable', { value: true });
    const cases: [Partial<KeyboardEvent>, ShortcutAction | null][] = [
      [{ key: 's', ctrlKey: true }, 'save'],
      [{ key: 's', metaKey: true }, 'save'],
      [{ key: 'S', ctrlKey: true, shiftKey: true }, 'saveAs'],
      [{ key: 'o', ctrlKey: true }, 'open'],
      [{ key: 'O', ctrlKey: true }, 'open'],
      [{ key: 'P', metaKey: true, shiftKey: true }, 'screenshot'],
      [{ key: 'p', ctrlKey: true }, null],
      [{ key: 's' }, null],
      [{ key: 's', shiftKey: true }, null],
      [{ key: 's', ctrlKey: true, altKey: true }, null],
      [{ key: 'z', ctrlKey: true }, null],
      [{ key: 's', ctrlKey: true, target: input }, null],
      [{ key: 's', ctrlKey: true, target: area }, null],
      [{ key: 'o', metaKey: true, target: editable }, null],
    ];
    const base = { key: '', ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, target: body() };
    expect(cases.map(([event]) => shortcutOf({ ...base, ...event }))).toEqual(cases.map(([, action]) => action));
  });

  it('run the latest handler and prevent the default only of a handled key', () => {
    const save = vi.fn();
    const later = vi.fn();
    function Listener({ onSave }: { onSave: () => void }) {
      useShortcuts({ save: onSave });
      return null;
    }
    const host = document.createElement('div');
    const root = createRoot(host);
    act(() => root.render(<Listener onSave={save} />));
    act(() => root.render(<Listener onSave={later} />));
    const press = (init: KeyboardEventInit) => {
      const event = new KeyboardEvent('keydown', { ...init, cancelable: true, bubbles: true });
      window.dispatchEvent(event);
      return event.defaultPrevented;
    };
    expect(press({ key: 's', ctrlKey: true })).toBe(true);
    expect(press({ key: 'o', ctrlKey: true })).toBe(false);
    expect(save).not.toHaveBeenCalled();
    expect(later).toHaveBeenCalledOnce();
    act(() => root.unmount());
    expect(press({ key: 's', ctrlKey: true })).toBe(false);
  });
});
