// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { fakeDesktop, previewsFolder, type FakeDesktop } from '../files/fakeDesktop';
import { WorldPreview } from './WorldPreview';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const name = '5f0c2a7e-3b1d-4c8e-9a6f-2d4b8e1c7a90.jpg';
let desktop: FakeDesktop;
let observed: { callback: IntersectionObserverCallback; options?: IntersectionObserverInit }[];
let made: string[];

beforeEach(() => {
  desktop = fakeDesktop();
  desktop.fs.put(`${previewsFolder}/${name}`, new Uint8Array([255, 216]));
  observed = [];
  made = [];
  vi.stubGlobal(
    'IntersectionObserver',
    class {
      constructor(callback: IntersectionObserverCallback, options?: IntersectionObserverInit) {
        observed.push({ callback, options });
      }
      observe() {}
      disconnect() {}
    },
  );
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => {
    made.push(`blob:preview-${made.length}`);
    return made[made.length - 1];
  });
  vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => undefined);
});
afterEach(() => {
  desktop.uninstall();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  document.body.innerHTML = '';
});

const settle = () => act(async () => new Promise((r) => setTimeout(r, 10)));
/** Waits until the check holds (a dynamic import may take a while the first time). */
async function until(check: () => boolean) {
  for (let i = 0; i < 200 && !check(); i += 1) await settle();
  expect(check()).toBe(true);
}

describe('a world preview', () => {
  it('reads its picture only near the viewport, reloads for a new version and revokes what it made', async () => {
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    await act(async () => root.render(<WorldPreview file={name} version={1} className="card-preview" />));
    const box = host.querySelector('.card-preview') as HTMLElement;
    expect(box.getAttribute('aria-hidden')).toBe('true');
    expect(observed[0].options?.rootMargin).toBe('160px');
    await settle();
    expect(desktop.commands()).not.toContain('fs|read_file');

    act(() => observed[0].callback([{ isIntersecting: true } as IntersectionObserverEntry], {} as IntersectionObserver));
    await until(() => box.style.backgroundImage.includes('blob:preview-0'));
    await act(async () => root.render(<WorldPreview file={name} version={2} className="card-preview" />));
    await until(() => box.style.backgroundImage.includes('blob:preview-1'));
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:preview-0');
    act(() => root.unmount());
    expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:preview-1');
  });

  it('loads at once where the viewport cannot be observed, and shows nothing for a missing picture', async () => {
    vi.unstubAllGlobals();
    vi.stubGlobal('IntersectionObserver', undefined);
    const host = document.createElement('div');
    document.body.append(host);
    const root = createRoot(host);
    await act(async () => root.render(<WorldPreview file="gone.jpg" version={1} />));
    await until(() => desktop.commands().includes('fs|read_file'));
    await settle();
    expect(host.firstElementChild?.getAttribute('data-preview')).toBe('none');
    await act(async () => root.render(<WorldPreview file={name} version={1} />));
    await until(() => host.firstElementChild?.getAttribute('data-preview') === 'shown');
    act(() => root.unmount());
  });
});
