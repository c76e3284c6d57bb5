import 'fake-indexeddb/auto';
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import WebSocket from 'ws';
import { startOnlineService, type OnlineService } from '../../tests/service/online_service.mjs';
import { exportedWorld, fakeSurfaceController } from '../../tests/fixtures/fakeSurfaceController';
import { fakeDesktop, worldsFolder, type FakeDesktop } from '../files/fakeDesktop';
import { AccountSession, type SignInEnvironment, type TokenStore } from '../online/accountSession';
import { PaintingEngine } from '../document/paintingEngine';
import { OnlineHub, type OnlineOptions } from '../online/onlineHub';
import type { TogetherSession } from '../online/togetherSession';
import { pageFetch } from '../online/serviceRequest';
import { ServiceConnection, type ConnectionSocket } from '../online/serviceConnection';
import { createOnlineFlows, type GiftDialogState } from './onlineFlows';
import { createWorldFlows } from './worldFlows';

let service: OnlineService;
let desktop: FakeDesktop;
beforeAll(async () => {
  service = await startOnlineService();
});
afterAll(() => service.close());
afterEach(() => desktop?.uninstall());

const worldText = JSON.stringify({ format: 'ovla-world', world: 'lake', strokes: [{ id: 's0', material: 'vine', seed: 1, points: [] }] });

/** The root's online parts over the local service, a fake surface and a fake desktop. */
function setup({
  stored = null as string | null,
  approveAs = 'ana',
  every = undefined as OnlineOptions['every'],
  browser = 'approve' as 'approve' | 'refuse' | 'wait',
} = {}) {
  desktop = fakeDesktop();
  let kept = stored;
  const store: TokenStore = {
    load: async () => kept,
    save: async (token) => ((kept = token), null),
    delete: async () => ((kept = null), null),
  };
  const environment: SignInEnvironment = {
    openBrowser: async (url) => {
      const id = new URL(url).searchParams.get('id')!;
      if (browser !== 'wait') setTimeout(() => (browser === 'approve' ? service.approve(id, approveAs) : service.refuse(id)), 20);
      return true;
    },
    request: pageFetch,
    sleep: (ms, signal) => new Promise((r) => (signal.aborted ? r() : setTimeout(r, 30))),
    now: () => 0,
  };
  const notices: { text: string; hold?: boolean }[] = [];
  const connection = new ServiceConnection({
    url: `${service.origin.replace('http', 'ws')}/ovla/connection`,
    // A browser socket closed while connecting is quiet; this one reports it as an error event.
    factory: (url) => new WebSocket(url, { headers: { Origin: 'ovla://localhost' } }).on('error', () => {}) as unknown as ConnectionSocket,
  });
  const hub = new OnlineHub({
    connection,
    account: new AccountSession({ environment, api: `${service.origin}/ovla/accounts`, store, available: () => true }),
    giftsBase: `${service.origin}/ovla/gifts`,
    labelOf: () => 'World',
    notice: (text) => notices.push({ text }),
    onGifts: (received) => notices.push({ text: `gifts from ${received.map((r) => r.from).join(' ')}` }),
    every,
  });
  const surface = fakeSurfaceController();
  const seen = { gift: undefined as GiftDialogState | null | undefined, worldsChanged: 0, invite: false };
  const worlds = createWorldFlows({
    surface: () => surface.controller,
    ready: () => true,
    notice: (text) => notices.push({ text }),
    ask: () => {},
    showOpenWorlds: () => {},
    showSaveAs: () => {},
    showRecent: () => {},
    recent: () => [],
    worldsChanged: () => (seen.worldsChanged += 1),
    closeWindow: async () => {},
  });
  // The window's one notice, as the root shows it: each replaces the one before.
  const window = { shown: null as { id: number; text: string } | null };
  const flows = createOnlineFlows(hub, worlds, {
    notice: (text, hold) => {
      notices.push({ text, hold });
      window.shown = { id: notices.length, text };
      return notices.length;
    },
    clearNotice: (id) => {
      if (window.shown?.id === id) window.shown = null;
    },
    showGift: (state) => (seen.gift = state),
    showInvite: (open) => (seen.invite = open),
    scope: () => surface.controller.engine.historyScope,
  });
  return { hub, flows, worlds, surface, notices, seen, stored: () => kept, shown: () => window.shown?.text ?? null };
}

describe('the sign-in and sign-out flows', () => {
  it('hold the browser notice, sign in, keep the token and greet the service with it', async () => {
    const { hub, flows, notices, stored } = setup();
    const stop = hub.start();
    expect(await flows.signIn()).toBe(true);
    expect(notices.map((n) => n.text)).toEqual(['Finish signing in in your browser', 'Signed in as ana']);
    expect(notices[0].hold).toBe(true);
    expect(service.hasToken(stored()!)).toBe(true);
    await expect.poll(() => hub.connection.state).toBe('open');
    await expect.poll(() => hub.user()).toBe('ana');
    await flows.signOut();
    expect(hub.connection.state).toBe('closed');
    expect(stored()).toBeNull();
    expect(notices.at(-1)?.text).toBe('Signed out');
    stop();
  });

  it.each([
    ['cancelled by pressing Sign in again', 'wait', null],
    ['turned down in the browser', 'refuse', 'Signing in was turned down in the browser.'],
  ] as const)('take the browser notice away when the sign-in ends %s', async (_how, browser, last) => {
    const { hub, flows, notices, shown } = setup({ browser });
    const signing = flows.signIn();
    expect(shown()).toBe('Finish signing in in your browser');
    if (browser === 'wait') expect(await flows.signIn()).toBe(false);
    expect(await signing).toBe(false);
    expect(shown()).toBe(last);
    expect(notices.at(-1)?.text).toBe(last ?? 'Finish signing in in your browser');
    expect(hub.account.signingIn).toBe(false);
  });

  it('a stored token the service refuses signs out, and its notice shows last', async () => {
    const { hub, notices, stored } = setup({ stored: 'stale-token' });
    hub.connection.on('*', (message) => message.type === 'error' && notices.push({ text: 'a together error' }));
    const stop = hub.start();
    await expect.poll(() => stored()).toBeNull();
    await expect.poll(() => notices.at(-1)?.text).toBe('Your sign-in has run out. Sign in again in Settings.');
    expect(notices.map((n) => n.text)).toEqual(['a together error', 'Your sign-in has run out. Sign in again in Settings.']);
    expect(hub.connection.state).toBe('closed');
    stop();
  });

  it('a stored token the service accepts is confirmed on the connection', async () => {
    const { hub } = setup({ stored: service.tokenFor('bo') });
    const stop = hub.start();
    expect(hub.user()).toBeNull();
    await expect.poll(() => hub.user()).toBe('bo');
    stop();
  });
});

describe('the invite flow', () => {
  it('signs in first, opens the dialog only with a together client, and not once the world it was for is gone', async () => {
    const { hub, flows, seen, surface } = setup();
    const stop = hub.start();
    await flows.invite();
    expect([seen.invite, hub.account.token() !== null]).toEqual([false, true]);
    const session = hub.together(new PaintingEngine(800, 600), { send: (m) => hub.connection.send(m as { type: string }) });
    await expect.poll(() => session.user).toBe('ana');
    const scope = surface.controller.engine.historyScope;
    surface.controller.newPainting('lake');
    await flows.invite(scope);
    expect(seen.invite).toBe(false);
    await flows.invite(surface.controller.engine.historyScope);
    expect(seen.invite).toBe(true);
    await flows.signOut();
    expect(session.user).toBeNull();
    stop();
  });
});

describe('the join flow', () => {
  it('lets go of the open file as the join starts, so a Save before the shared world arrives makes a new file', async () => {
    const { hub, flows, worlds, surface } = setup();
    const native = `${worldsFolder}/Lake.ovla`;
    desktop.fs.put(native, worldText);
    worlds.openFile.set({ name: 'Lake.ovla', native });
    const accept = vi.fn();
    hub.session = { accept } as unknown as TogetherSession;
    flows.join();
    expect(accept).toHaveBeenCalledOnce();
    expect(worlds.openFile.file).toBeNull();
    surface.controller.exportPaintingWithNotes = async () => exportedWorld(worldText.replace('"s0"', '"s1"'));
    expect(await worlds.save()).toBe(true);
    expect(desktop.fs.text(native)).toBe(worldText);
    expect(worlds.openFile.file?.native).not.toBe(native);
  });
});

describe('the gift passes', () => {
  it('run every 180 seconds while a token is held', async () => {
    const repeats: { callback: () => void; ms: number }[] = [];
    const { hub, flows } = setup({ every: (callback, ms) => (repeats.push({ callback, ms }), () => {}) });
    const stop = hub.start();
    expect(repeats.map((r) => r.ms)).toEqual([180_000]);
    const passes = vi.spyOn(hub, 'runGifts');
    repeats[0].callback();
    expect(passes).not.toHaveBeenCalled();
    await flows.signIn();
    passes.mockClear();
    repeats[0].callback();
    expect(passes).toHaveBeenCalledTimes(1);
    stop();
  });

  it('bring waiting gifts in once the service confirms the token', async () => {
    service.preloadGift({ from: 'zed', to: 'gus', name: 'Dune', world: JSON.parse(worldText) });
    const { hub, notices } = setup({ stored: service.tokenFor('gus') });
    const stop = hub.start();
    await expect.poll(() => notices.some((n) => n.text === 'gifts from zed')).toBe(true);
    expect(desktop.fs.text(`${worldsFolder}/Gifts/Dune.ovla`)).toContain('"from":"zed"');
    stop();
  });
});

describe('the gift flow', () => {
  it('signs in first, saves the open world, gives it and leaves an empty island', async () => {
    const { hub, flows, worlds, surface, notices, seen } = setup();
    service.addUser('cy');
    const stop = hub.start();
    const native = `${worldsFolder}/Lake.ovla`;
    desktop.fs.put(native, worldText);
    surface.controller.exportPaintingWithNotes = async () => exportedWorld(worldText.replace('"s0"', '"s1"'));
    worlds.openFile.set({ name: 'Lake.ovla', native });
    await flows.gift({ name: 'Lake', native, modified: 0 });
    expect(seen.gift).toEqual({ chosen: { name: 'Lake', native, modified: 0 } });
    expect(await flows.sendGift({ name: 'Lake', native, modified: 0 }, ' cy ', 'Enjoy')).toBeNull();
    expect(seen.gift).toBeNull();
    const given = [...service.gifts.values()].at(-1)!;
    expect(given.world).toContain('"s1"');
    expect(surface.calls).toContain('startFresh island');
    expect(worlds.openFile.file).toBeNull();
    expect(desktop.fs.text(native)).toBeUndefined();
    expect(notices.at(-1)?.text).toBe('Gave Lake to cy');
    stop();
  });

  it('hands a problem back to the dialog and keeps the world', async () => {
    const { hub, flows, seen } = setup({ stored: service.tokenFor('ana') });
    const stop = hub.start();
    await expect.poll(() => hub.user()).toBe('ana');
    const native = `${worldsFolder}/Lake.ovla`;
    desktop.fs.put(native, worldText);
    await flows.gift();
    expect(seen.gift).toEqual({});
    expect(await flows.sendGift({ name: 'Lake', native, modified: 0 }, 'ANA', '')).toBe('self');
    expect(desktop.fs.text(native)).toBe(worldText);
    stop();
  });
});
