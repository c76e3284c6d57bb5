// @vitest-environment happy-dom
import { act } from 'react';
import { mount as mountNode } from '../../tests/fixtures/reactMount';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LibraryWorld } from '../library/catalogFile';
import { GiftDialog } from './GiftDialog';
import { GiftNote, giftDate } from './GiftNote';
import { ReportDialog } from './ReportDialog';
import type { sendReport } from './reports';

afterEach(() => {
  document.body.innerHTML = '';
});

const mount = (node: React.ReactNode) => mountNode(node).host;
const button = (host: HTMLElement, label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent === label)!;
const press = (key: string, extra: KeyboardEventInit = {}) =>
  act(() => void document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...extra })));
const type = (field: HTMLInputElement | HTMLTextAreaElement, text: string) =>
  act(() => {
    const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value')!.set!;
    setter.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
const settle = () => act(async () => new Promise((r) => setTimeout(r, 0)));

describe('the report dialog', () => {
  it('focuses the title, keeps the hidden field out of Tab, and thanks once sent', async () => {
    const send = vi.fn<typeof sendReport>(async () => ({ ok: true }));
    const host = mount(<ReportDialog kind="feature" version="0.0.1-alpha-3" onClose={() => {}} send={send} />);
    expect(host.querySelector('h2')?.textContent).toBe('Request a Feature');
    const [title, email, website] = [...host.querySelectorAll('input')];
    expect(document.activeElement).toBe(title);
    expect(website.closest('[aria-hidden="true"]')).not.toBeNull();
    const stops: Element[] = [];
    for (let k = 0; k < 6; k += 1) {
      stops.push(document.activeElement!);
      press('Tab');
    }
    expect(stops).not.toContain(website);
    expect(stops).toContain(email);
    type(title, 'Snow brush');
    type(host.querySelector('textarea')!, 'Snow that settles');
    await act(async () => button(host, 'Send').click());
    await settle();
    expect(send).toHaveBeenCalledWith('feature', { title: 'Snow brush', description: 'Snow that settles', email: '' }, '0.0.1-alpha-3', '');
    expect(host.textContent).toContain('Thank you. Your request was sent.');
    expect(document.activeElement?.textContent).toBe('Close');
  });

  it('a failed send returns to the form with the error and the form unchanged', async () => {
    const send = vi.fn<typeof sendReport>(async () => ({ ok: false, error: '<b>Service says no</b>' }));
    const host = mount(<ReportDialog kind="bug" version="1" onClose={() => {}} send={send} />);
    type(host.querySelector('input')!, 'Koi vanish');
    await act(async () => button(host, 'Send').click());
    await settle();
    expect(host.querySelector('[role="alert"]')?.textContent).toBe('<b>Service says no</b>');
    expect(host.querySelector('b')).toBeNull();
    expect(host.querySelector('input')!.value).toBe('Koi vanish');
  });
});

const lake: LibraryWorld = { name: 'Lake', native: '/h/Ovla/Worlds/Lake.ovla', modified: 1 };
const pond: LibraryWorld = { name: 'Pond', native: '/h/Ovla/Worlds/Pond.ovla', modified: 2 };

describe('the Gift a World dialog', () => {
  it('goes from the world to the person to the confirmation, checking the id', async () => {
    const onSend = vi.fn(async () => null);
    const host = mount(<GiftDialog worlds={[lake, pond]} onSend={onSend} onClose={() => {}} />);
    expect([...host.querySelectorAll('.gift-worlds button')].map((b) => b.textContent)).toEqual(['Pond', 'Lake']);
    act(() => (host.querySelector('.gift-worlds button') as HTMLButtonElement).click());
    expect(host.querySelector('textarea')!.value).toBe('A world for you.');
    const next = () => act(() => button(host, 'Next').click());
    next();
    expect(host.querySelector('[role="alert"]')?.textContent).toBe("Enter the ID of the person you're giving it to.");
    type(host.querySelector('input')!, 'not an id!');
    next();
    expect(host.querySelector('[role="alert"]')?.textContent).toBe('"not an id!" isn\'t a user ID.');
    type(host.querySelector('input')!, ' bo ');
    next();
    expect(host.textContent).toContain('Pond will leave your library once bo has it.');
    await act(async () => button(host, 'Send').click());
    expect(onSend).toHaveBeenCalledWith(pond, 'bo', 'A world for you.');
  });

  it.each([
    ['empty', 'world', 'There is nothing painted in that world yet.'],
    ['waiting', 'person', 'They have too many gifts waiting. Please try again later.'],
  ] as const)('a %s problem shows its text on the %s step', async (problem, step, text) => {
    const host = mount(<GiftDialog worlds={[lake]} chosen={lake} onSend={async () => problem} onClose={() => {}} />);
    type(host.querySelector('input')!, 'bo');
    act(() => button(host, 'Next').click());
    await act(async () => button(host, 'Send').click());
    await settle();
    expect(host.querySelector('[role="alert"]')?.textContent).toBe(text);
    expect(!!host.querySelector('.gift-worlds')).toBe(step === 'world');
  });

  it('does not close while sending', async () => {
    let answer: (problem: null) => void = () => {};
    const onClose = vi.fn();
    const host = mount(<GiftDialog worlds={[lake]} chosen={lake} onSend={() => new Promise((r) => (answer = r))} onClose={onClose} />);
    type(host.querySelector('input')!, 'bo');
    act(() => button(host, 'Next').click());
    act(() => button(host, 'Send').click());
    expect(button(host, 'Sending…').disabled).toBe(true);
    press('Escape');
    expect(onClose).not.toHaveBeenCalled();
    await act(async () => answer(null));
  });
});

describe('the gift note', () => {
  it('names the sender, the long date and the message as text', () => {
    const host = mount(<GiftNote gift={{ from: 'ana', to: 'bo', sentAt: '2026-03-03T09:05:00Z', message: '<i>for you</i>' }} />);
    expect(host.textContent).toBe(`A gift from ana · ${giftDate('2026-03-03T09:05:00Z', 'en')}<i>for you</i>`);
    expect(giftDate('2026-03-03T09:05:00Z', 'en', 'UTC')).toBe('March 3, 2026');
    expect(giftDate('never', 'en')).toBe('');
  });
});
