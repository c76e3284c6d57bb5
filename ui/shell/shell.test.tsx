// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CanvasFailure } from './CanvasFailure';
import { Notice } from './Notice';
import { noticeMilliseconds, useNotice } from './notices';
import { statusLine, type StatusInput } from './statusLine';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const idle: StatusInput = { moving: false, paused: false, erasing: false, drawing: false, dirty: false, count: 0, material: null };
const ready = { ready: true, failed: false, brushStatus: (id: string) => (id === 'branch' ? 'A branch is growing' : undefined) };

describe('status line', () => {
  it('reads the world sentence and the canvas sentence', () => {
    const cases: [Partial<StatusInput>, Partial<typeof ready>, string][] = [
      [{}, { failed: true }, 'Canvas unavailable'],
      [{}, { ready: false }, 'Preparing canvas'],
      [{ moving: true }, {}, 'World paused while moving the view.  Move ready. Drag left or right to bring offscreen artwork into view.'],
      [{ paused: true, count: 1 }, {}, 'World paused. Editing is available. Resume from Edit when ready.  1 brush stroke, saved to a file'],
      [{ erasing: true, drawing: true }, {}, 'Erasing'],
      [{ erasing: true }, {}, 'Eraser ready. Drag across objects to erase.'],
      [{ drawing: true, material: 'branch', count: 3 }, {}, 'A branch is growing'],
      [{ count: 12, dirty: true }, {}, '12 brush strokes, not saved to a file'],
      [{}, {}, 'Canvas ready. Choose something from the palette to paint with.'],
    ];
    for (const [state, context, expected] of cases) {
      expect(statusLine({ ...idle, ...state }, { ...ready, ...context })).toBe(expected);
    }
  });
});

function mount(element: React.ReactNode) {
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  act(() => root.render(element));
  return { host, unmount: () => act(() => root.unmount()) };
}

afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = '';
});

describe('notices', () => {
  it('show one at a time; a replaced notice keeps the new one a full 3500 ms', () => {
    vi.useFakeTimers();
    let show: (text: string, hold?: boolean) => void = () => undefined;
    function Host() {
      const { notice, showNotice } = useNotice();
      show = showNotice;
      return <Notice notice={notice} />;
    }
    const { host, unmount } = mount(<Host />);
    act(() => show('Saved Island'));
    act(() => vi.advanceTimersByTime(3000));
    act(() => show('Saved Harbour'));
    act(() => vi.advanceTimersByTime(noticeMilliseconds - 1));
    expect(host.textContent).toBe('Saved Harbour');
    expect(host.querySelector('[role="status"]')?.getAttribute('aria-live')).toBe('polite');
    act(() => vi.advanceTimersByTime(1));
    expect(host.textContent).toBe('');
    act(() => show('Held', true));
    act(() => vi.advanceTimersByTime(60_000));
    expect(host.textContent).toBe('Held');
    unmount();
  });

  it('render outside text as text, never as markup', () => {
    const { host, unmount } = mount(<Notice notice={{ id: 1, text: '<img src=x onerror=alert(1)>', hold: true }} />);
    expect(host.querySelector('img')).toBeNull();
    expect(host.textContent).toBe('<img src=x onerror=alert(1)>');
    unmount();
  });
});

describe('canvas failure', () => {
  it('offers to try again', () => {
    const reload = vi.fn();
    const { host, unmount } = mount(<CanvasFailure reload={reload} />);
    expect(host.querySelector('[role="alert"]')?.textContent).toContain("Couldn't open the canvas.");
    act(() => host.querySelector('button')!.click());
    expect(reload).toHaveBeenCalledOnce();
    unmount();
  });
});
