// @vitest-environment happy-dom
import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { setLanguage } from '../common/i18n';
import type { UpdateAction } from './stages';
import { UpdateDialog } from './UpdateDialog';
import type { UpdateStage, UpdateView } from './updateController';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => {
  document.body.innerHTML = '';
  act(() => setLanguage('en'));
});

function mount(view: Partial<UpdateView> & { stage: UpdateStage }) {
  const actions = { dismiss: vi.fn(), start: vi.fn(), restart: vi.fn(), retry: vi.fn() } satisfies Record<UpdateAction, () => void>;
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  const full: UpdateView = { version: '', notes: '', progress: { received: 0, total: null }, hidden: false, ...view };
  act(() => root.render(<UpdateDialog view={full} actions={actions} />));
  const buttons = () => [...host.querySelectorAll('button')].map((b) => b.textContent);
  return { host, actions, buttons };
}

describe('the update dialog', () => {
  it('shows each stage with its texts and buttons, the last one focused', () => {
    const cases: [UpdateStage, string, string[]][] = [
      ['offer', 'Check for Updates', ['Not now', 'Update now']],
      ['downloading', 'Downloading the update', ['Cancel']],
      ['ready', 'The update is ready', ['Later', 'Install now']],
      ['installing', 'Updating Ovla', []],
      ['installed', 'Ovla has been updated', ['Close']],
      ['failed', "Couldn't update Ovla", ['Close', 'Try again']],
      ['current', 'No update available', ['OK']],
      ['unreachable', "Couldn't check for updates", ['Close', 'Try again']],
    ];
    for (const [stage, title, labels] of cases) {
      const { host, buttons } = mount({ stage });
      expect(host.querySelector('h2')?.textContent).toBe(title);
      expect(buttons()).toEqual(labels);
      if (labels.length) expect(document.activeElement?.textContent).toBe(labels.at(-1));
      document.body.innerHTML = '';
    }
  });

  it('names the version when it is known, with the notes, in both languages', () => {
    const withVersion = mount({ stage: 'offer', version: '0.0.1-alpha-10', notes: 'Brighter koi.' });
    expect(withVersion.host.textContent).toContain('Version 0.0.1-alpha-10 is ready. Would you like to update Ovla?');
    expect(withVersion.host.querySelector('.update-notes')?.textContent).toBe('Brighter koi.');
    document.body.innerHTML = '';
    expect(mount({ stage: 'offer' }).host.textContent).toContain('A new version is ready. Would you like to update Ovla?');
    document.body.innerHTML = '';
    act(() => setLanguage('zh-CN'));
    const chinese = mount({ stage: 'offer', version: '0.0.1-alpha-10' });
    expect(chinese.host.textContent).toContain('版本 0.0.1-alpha-10 已就绪');
    expect(chinese.buttons()).toEqual(['以后再说', '立即更新']);
  });

  it('runs the button actions, and Escape dismisses except while installing', () => {
    const unreachable = mount({ stage: 'unreachable' });
    act(() => unreachable.host.querySelectorAll('button')[1].click());
    expect(unreachable.actions.retry).toHaveBeenCalled();
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
    expect(unreachable.actions.dismiss).toHaveBeenCalledTimes(1);
    document.body.innerHTML = '';
    const installing = mount({ stage: 'installing' });
    act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
    expect(installing.actions.dismiss).not.toHaveBeenCalled();
  });

  it('pulses without a total and fills to the percent with one', () => {
    const pulsing = mount({ stage: 'downloading', progress: { received: 5, total: 0 } });
    const bar = pulsing.host.querySelector('[role="progressbar"]')!;
    expect(bar.getAttribute('aria-label')).toBe('Download progress');
    expect(bar.getAttribute('data-indeterminate')).toBe('true');
    document.body.innerHTML = '';
    const filled = mount({ stage: 'downloading', progress: { received: 512, total: 1000 } });
    expect(filled.host.querySelector('[role="progressbar"]')?.getAttribute('aria-valuenow')).toBe('51');
  });
});
