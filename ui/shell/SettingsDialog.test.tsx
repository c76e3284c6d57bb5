// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { i18n, setLanguage } from '../common/i18n';
import { loudnessLabel, SettingsDialog } from './SettingsDialog';
import type { SurfaceController } from './surfaceState';
import { useSettings } from './useSettings';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => {
  document.body.innerHTML = '';
  localStorage.clear();
  setLanguage('en');
});

function mountDialog(surface: Partial<SurfaceController>) {
  function Host() {
    const { values, change } = useSettings(() => surface as SurfaceController);
    return <SettingsDialog values={values} onChange={change} directUpdates={false} onClose={() => undefined} />;
  }
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  act(() => root.render(<Host />));
  return { host, unmount: () => act(() => root.unmount()) };
}

describe('the Settings dialog', () => {
  it('stores each change and tells the surface', () => {
    localStorage.setItem('ovla.sound.volume', '80');
    localStorage.setItem('ovla.sound', 'off');
    const surface = { setVolume: vi.fn(), setCaptureWatermark: vi.fn() };
    const { host, unmount } = mountDialog(surface);
    const slider = host.querySelector<HTMLInputElement>('input[type="range"]')!;
    expect(slider.value).toBe('0');
    expect(host.textContent).toContain('Sound muted');
    act(() => {
      const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!;
      setter.call(slider, '30');
      slider.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect([localStorage.getItem('ovla.sound.volume'), localStorage.getItem('ovla.sound')]).toEqual(['30', 'on']);
    expect(surface.setVolume).toHaveBeenLastCalledWith(30, true);
    const watermark = [...host.querySelectorAll('[role="switch"]')].find((b) => b.textContent?.startsWith('Watermark'))!;
    expect(watermark.getAttribute('aria-checked')).toBe('true');
    act(() => (watermark as HTMLButtonElement).click());
    expect(localStorage.getItem('ovla.capture-watermark')).toBe('off');
    expect(surface.setCaptureWatermark).toHaveBeenCalledWith(false);
    expect(host.textContent).not.toContain('Update automatically');
    unmount();
  });

  it('switches the language at once and remembers it', () => {
    const { host, unmount } = mountDialog({});
    const select = host.querySelector('select')!;
    act(() => {
      select.value = 'zh-CN';
      select.dispatchEvent(new Event('change', { bubbles: true }));
    });
    expect(i18n.language).toBe('zh-CN');
    expect(document.documentElement.lang).toBe('zh-CN');
    expect(localStorage.getItem('ovla.language')).toBe('zh-CN');
    expect(host.querySelector('h2')?.textContent).toBe('设置');
    unmount();
  });

  it('reads the loudness in words at its marks', () => {
    const t = (text: string, params?: Record<string, unknown>) => text.replace('{{level}}', String(params?.level));
    expect([0, 50, 100, 37].map((v) => loudnessLabel(v, t))).toEqual(['Sound muted', 'Normal', 'Maximum', '37%']);
  });
});

describe('the Settings account row', () => {
  const render = (account: Parameters<typeof SettingsDialog>[0]['account']) => {
    const host = document.createElement('div');
    document.body.append(host);
    const values = {
      volume: 50,
      textPrediction: true,
      outputResolution: '1080p',
      captureWatermark: true,
      development: false,
      autoUpdate: true,
    };
    act(() =>
      createRoot(host).render(
        <SettingsDialog values={values as never} onChange={() => {}} directUpdates={false} account={account} onClose={() => {}} />,
      ),
    );
    return host;
  };
  const row = (host: HTMLElement) => host.querySelector('.settings-account')?.textContent ?? null;
  const actions = { onSignIn: vi.fn(), onSignOut: vi.fn() };

  it.each([
    [{ available: false, user: null, signingIn: false }, null],
    [{ available: true, user: null, signingIn: false }, 'AccountSign in to paint together with othersSign in'],
    [{ available: true, user: null, signingIn: true }, 'AccountSign in to paint together with othersSigning in… (cancel)'],
    [{ available: true, user: 'ana', signingIn: false }, 'AccountSigned in as anaSign out'],
  ])('%j shows %j', (view, text) => {
    expect(row(render({ ...view, ...actions }))).toBe(text);
  });
});
