import { afterEach, describe, expect, it, vi } from 'vitest';
import { installFakeBridge, type FakeBridge } from '../desktop/fakeBridge.js';
import { advanceProgress, progressPercent, startProgress, type DownloadProgress } from './progress';
import { checkForUpdate, UpdateCancelled } from './updateCheck';

const g = globalThis as unknown as { window?: Window };
let fake: FakeBridge | undefined;
afterEach(() => {
  fake?.uninstall();
  delete g.window;
  vi.restoreAllMocks();
});

function desktop(handlers: Parameters<typeof installFakeBridge>[1]) {
  g.window = {} as Window;
  fake = installFakeBridge(g.window, handlers);
  return fake;
}

describe('download progress', () => {
  it('follows the installer events and shows whole percents', () => {
    let p = advanceProgress(startProgress, { event: 'Started', data: { contentLength: 1000 } });
    p = advanceProgress(p, { event: 'Progress', data: { chunkLength: 300 } });
    p = advanceProgress(p, { event: 'Progress', data: { chunkLength: 212 } });
    expect(p).toEqual({ received: 512, total: 1000 });
    expect(progressPercent(p)).toBe(51);
    expect(advanceProgress(p, { event: 'Finished' })).toEqual({ received: 1000, total: 1000 });
    const unknown = advanceProgress(startProgress, { event: 'Started', data: {} });
    expect(advanceProgress(unknown, { event: 'Finished' })).toEqual({ received: 0, total: null });
  });

  it.each<[DownloadProgress, number | null]>([
    [{ received: 10, total: null }, null],
    [{ received: 10, total: 0 }, null],
    [{ received: 512, total: 1000 }, 51],
    [{ received: 1200, total: 1000 }, 100],
    [{ received: -5, total: 1000 }, 0],
  ])('%o shows %s percent', (progress, percent) => expect(progressPercent(progress)).toBe(percent));
});

describe('checkForUpdate', () => {
  it('fails outside the desktop shell and says so on the console', async () => {
    const console = vi.spyOn(globalThis.console, 'error').mockImplementation(() => undefined);
    expect(await checkForUpdate()).toEqual({ status: 'failed' });
    expect(console.mock.calls[0][0]).toBe('Ovla could not check for updates:');
  });

  it('offers the feed update with trimmed notes, reports its bytes and relaunches after install', async () => {
    const bridge = desktop({
      updates_managed_by_store: () => false,
      'plugin:updater|check': () => ({ rid: 7, version: '0.0.1-alpha-10', currentVersion: '0.0.1-alpha-3', body: '  Koi.\n', date: null }),
      'plugin:updater|download': (args, b) => {
        const id = (args.onEvent as { __channel: number }).__channel;
        b.post(id, { event: 'Started', data: { contentLength: 10 } });
        b.post(id, { event: 'Progress', data: { chunkLength: 4 } });
        b.post(id, { event: 'Progress', data: { chunkLength: 6 } });
        b.post(id, { event: 'Finished' });
        return null;
      },
      'plugin:updater|install': () => null,
      'plugin:process|restart': () => null,
      'plugin:resources|close': () => null,
    });
    const check = await checkForUpdate();
    expect(check.status).toBe('available');
    const offer = check.update!;
    expect([offer.channel, offer.version, offer.notes]).toEqual(['direct', '0.0.1-alpha-10', 'Koi.']);
    const seen: DownloadProgress[] = [];
    await offer.download((p) => seen.push(p));
    expect(seen.map((p) => p.received)).toEqual([0, 4, 10, 10]);
    await offer.install();
    await offer.dismiss();
    expect(bridge.calls.map((c) => c.cmd)).toEqual([
      'updates_managed_by_store',
      'plugin:updater|check',
      'plugin:updater|download',
      'plugin:updater|install',
      'plugin:process|restart',
      'plugin:resources|close',
    ]);
    expect(bridge.calls[1].args).toEqual({ timeout: 15000 });
    expect(bridge.calls[3].args).toEqual({ rid: 7 });
  });

  it('answers current when the feed has nothing, and failed when the check errs', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    desktop({ updates_managed_by_store: () => false, 'plugin:updater|check': () => null });
    expect(await checkForUpdate()).toEqual({ status: 'current' });
    fake?.uninstall();
    desktop({
      updates_managed_by_store: () => false,
      'plugin:updater|check': () => {
        throw 'the update server did not answer in time';
      },
    });
    expect(await checkForUpdate()).toEqual({ status: 'failed' });
  });

  it('drives the Store: steps with progress, cancellation and other outcomes', async () => {
    const outcomes = ['completed', 'cancelled', 'error'];
    const bridge = desktop({
      updates_managed_by_store: () => true,
      check_store_updates: () => 3,
      store_update_step: (args, b) => {
        b.post((args.onProgress as { __channel: number }).__channel, { received: 512, total: 1000 });
        return outcomes.shift();
      },
      dismiss_store_update: () => {
        throw 'gone';
      },
    });
    const check = await checkForUpdate();
    const offer = check.update!;
    expect([offer.channel, offer.version, offer.notes]).toEqual(['store', '', '']);
    const seen: DownloadProgress[] = [];
    await offer.download((p) => seen.push(p));
    expect(seen).toEqual([{ received: 512, total: 1000 }]);
    await expect(offer.install()).rejects.toBeInstanceOf(UpdateCancelled);
    await expect(offer.download(() => undefined)).rejects.toThrow('Microsoft Store did not complete the update.');
    await expect(offer.dismiss()).resolves.toBeUndefined();
    expect(bridge.calls.filter((c) => c.cmd === 'store_update_step').map((c) => [c.args.id, c.args.install])).toEqual([
      [3, false],
      [3, true],
      [3, false],
    ]);
  });

  it('answers current when the Store has no update', async () => {
    desktop({ updates_managed_by_store: () => true, check_store_updates: () => null });
    expect(await checkForUpdate()).toEqual({ status: 'current' });
  });
});
