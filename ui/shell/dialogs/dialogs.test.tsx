// @vitest-environment happy-dom
import { act } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { mount } from '../../../tests/fixtures/reactMount';
import type { HistoryEntry } from '../../document/paintingEngine';
import { HistoryDialog } from './HistoryDialog';
import { UnsavedChangesDialog } from './UnsavedChangesDialog';

afterEach(() => {
  document.body.innerHTML = '';
});

const step = (id: number, applied: boolean): HistoryEntry => ({ id, author: 'me', kind: 'stroke', choice: 'vine', applied });
const button = (host: HTMLElement, label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent === label)!;
const press = (target: Element, key: string, extra: KeyboardEventInit = {}) =>
  act(() => void target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...extra })));

describe('the History dialog', () => {
  it('undoes the selected applied steps and restores the undone ones, keeping the selection by id', () => {
    const onEdit = vi.fn();
    const props = { locked: false, onEdit, onClose: () => undefined };
    const { host, render } = mount(<HistoryDialog history={[step(1, true), step(2, true), step(3, false)]} {...props} />);
    expect([...host.querySelectorAll('.history-step-id')].map((n) => n.textContent)).toEqual(['3', '2', '1']);
    expect(document.activeElement?.textContent).toBe('Close');
    const boxes = () => [...host.querySelectorAll<HTMLInputElement>('input[type="checkbox"]')];
    act(() => boxes()[0].click());
    act(() => boxes()[1].click());
    expect(button(host, 'Undo selected').disabled).toBe(false);
    act(() => button(host, 'Undo selected').click());
    act(() => button(host, 'Restore selected').click());
    expect(onEdit.mock.calls).toEqual([
      ['undo', [2]],
      ['redo', [3]],
    ]);
    // Step 2 undone since: both selected steps now count as undone.
    render(<HistoryDialog history={[step(1, true), step(2, false), step(3, false)]} {...props} />);
    expect(button(host, 'Undo selected').disabled).toBe(true);
    act(() => button(host, 'Restore selected').click());
    expect(onEdit.mock.calls.at(-1)).toEqual(['redo', [3, 2]]);
  });

  it('refuses edits while painting together, and lets no key through to the page', () => {
    const pageKeys = vi.fn();
    window.addEventListener('keydown', pageKeys);
    const onClose = vi.fn();
    const { host } = mount(<HistoryDialog history={[step(1, true)]} locked onEdit={() => undefined} onClose={onClose} />);
    expect(host.textContent).toContain('While painting together, use Undo and Redo to change your own last step.');
    expect(['Undo selected', 'Restore selected', 'Undo all', 'Redo all'].map((l) => button(host, l).disabled)).toEqual([
      true,
      true,
      true,
      true,
    ]);
    expect(host.querySelector<HTMLInputElement>('input[type="checkbox"]')?.disabled).toBe(true);
    press(document.activeElement!, 'z', { ctrlKey: true });
    press(document.activeElement!, 'Escape');
    expect(pageKeys).not.toHaveBeenCalled();
    expect(onClose).toHaveBeenCalledOnce();
    window.removeEventListener('keydown', pageKeys);
  });
});

describe('the unsaved-changes dialog', () => {
  it('asks with the sentence, focuses Save, cycles Tab among its buttons and cancels on Escape', async () => {
    const answers: string[] = [];
    const { host } = mount(<UnsavedChangesDialog what="Exiting will close Ovla" onAnswer={async (a) => void answers.push(a)} />);
    expect(host.querySelector('p')?.textContent).toBe('Exiting will close Ovla, and it has changes that have not been saved.');
    expect(document.activeElement?.textContent).toBe('Save');
    press(document.activeElement!, 'Tab', { shiftKey: true });
    expect(document.activeElement?.textContent).toBe('Cancel');
    press(document.activeElement!, 'Tab');
    expect(document.activeElement?.textContent).toBe('Save');
    press(document.activeElement!, 'Escape');
    expect(answers).toEqual(['cancel']);
  });
});
