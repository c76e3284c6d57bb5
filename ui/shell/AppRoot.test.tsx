// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AppRoot } from './AppRoot';
import { fakeSurfaceController } from '../../tests/fixtures/fakeSurfaceController';
import { initialSurfaceState, type SurfaceState } from './surfaceState';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

function fakeSurface(init: () => Promise<void>) {
  const fake = fakeSurfaceController({ init });
  return { calls: fake.calls, create: vi.fn(fake.create), emit: (s: SurfaceState) => fake.emit(s), fake };
}

async function mount(surface: ReturnType<typeof fakeSurface>) {
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  await act(async () => root.render(<AppRoot createSurface={surface.create} brushStatus={() => undefined} />));
  return { host, unmount: () => act(() => root.unmount()) };
}

afterEach(() => {
  document.body.innerHTML = '';
  localStorage.clear();
});

describe('the root component', () => {
  it('hands the stored settings to the surface before starting it, and destroys it on unmount', async () => {
    localStorage.setItem('ovla.sound.volume', '80');
    localStorage.setItem('ovla.sound', 'off');
    localStorage.setItem('ovla.capture-watermark', 'off');
    const surface = fakeSurface(() => Promise.resolve());
    const { host, unmount } = await mount(surface);
    expect(surface.calls).toEqual(['volume 0', 'prediction true', 'resolution 1440p', 'watermark false', 'init']);
    expect(host.querySelector('main')?.dataset.ready).toBe('true');
    expect(host.querySelector('.status-line')?.textContent).toBe('Canvas ready. Choose something from the palette to paint with.');
    unmount();
    expect(surface.calls.at(-1)).toBe('destroy');
  });

  it('shows the failure alert when the canvas cannot start, and keeps the rest', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const surface = fakeSurface(() => Promise.reject(new Error('no WebGL')));
    const { host, unmount } = await mount(surface);
    expect(host.querySelector('[role="alert"]')?.textContent).toContain("Couldn't open the canvas.");
    expect(host.querySelector('.status-line')?.textContent).toBe('Canvas unavailable');
    expect(error).toHaveBeenCalledWith('Ovla could not start the painting canvas:', expect.any(Error));
    unmount();
    error.mockRestore();
  });

  it('starts normally when storage throws on every access', async () => {
    const getItem = vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    const surface = fakeSurface(() => Promise.resolve());
    const { host, unmount } = await mount(surface);
    expect(surface.calls.slice(0, 4)).toEqual(['volume 50', 'prediction true', 'resolution 1440p', 'watermark true']);
    expect(host.querySelector('main')?.dataset.ready).toBe('true');
    unmount();
    getItem.mockRestore();
  });

  it('shows how far a large world is drawn, and says so when the world is full', async () => {
    const surface = fakeSurface(() => Promise.resolve());
    const { host, unmount } = await mount(surface);
    const bar = () => host.querySelector('[role="progressbar"]');
    expect(bar()).toBeNull();
    act(() => surface.emit({ ...initialSurfaceState, preparing: 0.42 }));
    expect(bar()?.getAttribute('aria-valuenow')).toBe('42');
    expect(bar()?.textContent).toBe('Drawing the world… 42%');
    act(() => surface.emit({ ...initialSurfaceState, full: true }));
    expect(bar()).toBeNull();
    expect(host.querySelector('.notice')?.textContent).toBe(
      'This world holds all the brush strokes it can. Start a new world to keep painting.',
    );
    unmount();
  });

  it('wears the active world’s sky colour behind the canvas', async () => {
    const surface = fakeSurface(() => Promise.resolve());
    const { host, unmount } = await mount(surface);
    const main = () => host.querySelector('main')!;
    act(() => surface.emit({ ...initialSurfaceState, world: 'night' }));
    expect(main().style.background).toMatch(/#16224a|rgb\(22, 34, 74\)/);
    act(() => surface.emit({ ...initialSurfaceState, world: 'meadow' }));
    expect(main().style.background).toMatch(/#cfe6c4|rgb\(207, 230, 196\)/);
    unmount();
  });
});
