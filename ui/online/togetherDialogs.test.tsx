// @vitest-environment happy-dom
import { act, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { mount as mountNode } from '../../tests/fixtures/reactMount';
import { PaintingEngine } from '../document/paintingEngine';
import { InviteDialog, readInvitees } from './InviteDialog';
import type { ConnectionMessage } from './serviceConnection';
import { TogetherPanel } from './TogetherPanel';
import { ClearPrompt, InvitationPrompt } from './TogetherPrompts';
import { quietSnapshot, togetherNotices, type TogetherView } from './togetherNotices';
import { TogetherSession } from './togetherSession';
import { useTogether } from './useTogether';

afterEach(() => {
  document.body.innerHTML = '';
});

const mount = (node: React.ReactNode) => mountNode(node).host;
const button = (host: HTMLElement, label: string) => [...host.querySelectorAll('button')].find((b) => b.textContent === label)!;
const click = (element: HTMLElement) => act(() => element.click());
const press = (key: string) =>
  act(() => void document.activeElement!.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true })));
const type = (field: HTMLTextAreaElement, text: string) =>
  act(() => {
    Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')!.set!.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });

describe('reading the people to invite', () => {
  it.each([
    ['u1, u1;u2  u3', { ids: ['u1', 'u2', 'u3'] }],
    ['  ,; ', { problem: 'Enter the user ID of someone to invite.' }],
    ['a b c d e f g h i', { problem: 'You can invite up to 8 people at a time.' }],
    ['a b c d e f g h a', { ids: ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'] }],
    [`ok ${'x'.repeat(41)}! other!`, { problem: `"${'x'.repeat(40)}" isn't a user ID.` }],
  ])('%j', (text, expected) => {
    expect(readInvitees(text)).toEqual(expected);
  });
});

/** The Invite dialog over a real session whose link records what it sends. */
function InviteHost({ session }: { session: TogetherSession }) {
  const together = useTogether(session)!;
  const [open, setOpen] = useState(true);
  return open ? (
    <InviteDialog
      sharing={together.phase === 'starting'}
      results={together.inviteResults}
      error={together.error}
      onInvite={(ids) => together.invite(ids)}
      onClose={() => setOpen(false)}
    />
  ) : null;
}

describe('the Invite Others dialog', () => {
  it('shows Sharing… while the world starts for the invitation, then each person’s answer', () => {
    const sent: ConnectionMessage[] = [];
    const session = new TogetherSession(new PaintingEngine(800, 600), { send: (m) => sent.push(m as ConnectionMessage) > 0 });
    session.signedIn('ana');
    const host = mount(<InviteHost session={session} />);
    const field = host.querySelector('textarea')!;
    expect(document.activeElement).toBe(field);
    click(button(host, 'Invite'));
    expect(host.querySelector('[role="alert"]')?.textContent).toBe('Enter the user ID of someone to invite.');
    type(field, 'bo, cy');
    click(button(host, 'Invite'));
    expect(sent.map((m) => m.type)).toEqual(['session.start']);
    expect(button(host, 'Sharing…').disabled).toBe(true);
    expect(host.querySelector('[role="alert"]')).toBeNull();
    act(() => session.handle({ type: 'session.started', session: 's', finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1 }));
    expect(sent.at(-1)).toEqual({ type: 'session.invite', session: 's', users: ['bo', 'cy'] });
    act(() => {
      session.handle({ type: 'session.invite-result', session: 's', user: 'bo', status: 'sent' });
      session.handle({ type: 'session.invite-result', session: 's', user: 'cy', status: 'moon' });
    });
    const rows = [...host.querySelectorAll('[aria-label="Invitations"] li')];
    expect(rows.map((r) => [r.getAttribute('data-status'), r.textContent])).toEqual([
      ['sent', 'bo Invited'],
      ['moon', 'cy moon'],
    ]);
    expect(button(host, 'Invite').disabled).toBe(false);
    press('Escape');
    expect(host.querySelector('[role="dialog"]')).toBeNull();
  });
});

describe('the painting-together prompts', () => {
  it('asks to join with the yes button focused; Escape declines', () => {
    const onJoin = vi.fn();
    const onDecline = vi.fn();
    const host = mount(<InvitationPrompt invitation={{ session: 's', from: 'bo', world: 'lake' }} onJoin={onJoin} onDecline={onDecline} />);
    expect(host.querySelector('[role="alertdialog"] h2')?.textContent).toBe('Paint together?');
    expect(host.querySelector('p')?.textContent).toBe(
      'bo invited you to paint together in their world. Joining replaces what is on your canvas with theirs.',
    );
    expect(document.activeElement).toBe(button(host, 'Join'));
    click(button(host, 'Join'));
    press('Escape');
    expect([onJoin.mock.calls.length, onDecline.mock.calls.length]).toEqual([1, 1]);
  });

  it('asks whether to clear the world and answers as pressed', () => {
    const onAnswer = vi.fn();
    const host = mount(<ClearPrompt ask={{ id: 3, by: 'cy' }} onAnswer={onAnswer} />);
    expect(host.querySelector('p')?.textContent).toBe(
      'cy would like to clear the world. It is cleared only if everyone agrees, and cy can bring it back with undo.',
    );
    click(button(host, 'Keep'));
    click(button(host, 'Agree'));
    expect(onAnswer.mock.calls).toEqual([[false], [true]]);
  });
});

describe('the painting-together panel', () => {
  it.each([
    ['the host', 'ana', ['ana (you) · host', 'bo', 'cy'], ['Remove bo', 'Remove cy']],
    ['a guest', 'bo', ['ana · host', 'bo (you)', 'cy'], []],
  ])('lists the painters for %s', (_case, user, rows, removes) => {
    const onRemove = vi.fn();
    const host = mount(
      <TogetherPanel user={user} host="ana" participants={['ana', 'bo', 'cy']} joining={false} onRemove={onRemove} onLeave={() => {}} />,
    );
    expect(host.querySelector('aside')?.getAttribute('aria-label')).toBe('Painting together');
    expect([...host.querySelectorAll('li > span')].map((s) => s.textContent)).toEqual(rows);
    expect([...host.querySelectorAll('li button')].map((b) => b.getAttribute('aria-label'))).toEqual(removes);
    if (removes.length) click(host.querySelector<HTMLButtonElement>('li button')!);
    expect(onRemove.mock.calls).toEqual(removes.length ? [['bo']] : []);
    expect(button(host, 'Leave world')).toBeDefined();
  });

  it('says the painter is still arriving while joining', () => {
    const host = mount(<TogetherPanel user="bo" host="ana" participants={['ana', 'bo']} joining onRemove={() => {}} onLeave={() => {}} />);
    expect(host.querySelector('h2')?.textContent).toBe('Painting together (arriving…)');
  });
});

describe('the notices of painting together', () => {
  const view = (over: Partial<TogetherView>): TogetherView => ({
    user: 'ana',
    host: 'ana',
    inSession: true,
    people: ['ana'],
    error: null,
    clearResult: null,
    phase: 'hosting',
    ...over,
  });
  it('names who joins, who leaves, errors and clear results, in order', () => {
    const steps: [Partial<TogetherView>, string[]][] = [
      [{ phase: 'starting', inSession: false, people: [] }, []],
      [{}, []],
      [{ people: ['ana', 'bo'] }, ['bo joined']],
      [{ people: ['ana', 'cy'], error: 'Trouble.' }, ['cy joined', 'bo left', 'Trouble.']],
      [{ people: ['ana', 'cy'], error: 'Trouble.', clearResult: { status: 'refused', by: 'cy' } }, ['cy would like to keep the world']],
      [{ people: ['ana', 'cy'], clearResult: { status: 'refused' } }, ['Someone would like to keep the world']],
      [{ people: ['ana', 'cy'], clearResult: { status: 'timed-out' } }, ['Nobody answered, so the world was kept']],
      [{ phase: 'alone', inSession: false, people: ['ana', 'cy'] }, []],
      [{ phase: 'joining', host: 'dee', people: ['dee', 'ana'] }, ['Painting together with dee. Save keeps a copy.']],
    ];
    let snapshot = quietSnapshot;
    const heard = steps.map(([over]) => {
      const next = togetherNotices(snapshot, view(over));
      snapshot = next.snapshot;
      return next.notices;
    });
    expect(heard).toEqual(steps.map(([, notices]) => notices));
  });
});
