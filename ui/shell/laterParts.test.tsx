// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import '../common/i18n';
import { ContextMenuProvider } from '../common/ContextMenuProvider';
import { LibraryLoading } from './laterParts';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

let root: Root;
let host: HTMLElement;

beforeEach(() => {
  host = document.createElement('div');
  host.id = 'root';
  document.body.appendChild(host);
  root = createRoot(host);
});

afterEach(() => {
  act(() => root.unmount());
  host.remove();
});

describe('the Library while its code loads', () => {
  it('answers a right click on its frame with the menu that offers nothing', async () => {
    await act(async () =>
      root.render(
        <ContextMenuProvider>
          <LibraryLoading />
        </ContextMenuProvider>,
      ),
    );
    const title = host.querySelector('.library-header h2')!;
    await act(async () =>
      title.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true, clientX: 20, clientY: 20 })),
    );
    const menu = document.querySelector('.context-menu');
    expect(menu?.textContent).toBe('No actions available');
  });
});
