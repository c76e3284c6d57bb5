import { afterEach, describe, expect, it, vi } from 'vitest';
import type { DownloadProgress } from './progress';
import { UpdateCancelled, type UpdateCheck, type UpdateOffer } from './updateCheck';
import { UpdateController, type UpdateOptions } from './updateController';

function deferred<T = void>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((ok, fail) => {
    resolve = ok;
    reject = fail;
  });
  return { promise, resolve, reject };
}

// An offer whose download and install finish when the test says.
function fakeOffer(channel: 'store' | 'direct', version = channel === 'direct' ? '0.0.1-alpha-10' : '') {
  const downloads: ReturnType<typeof deferred<void>>[] = [];
  const installs: ReturnType<typeof deferred<void>>[] = [];
  let report: (p: DownloadProgress) => void = () => undefined;
  const offer: UpdateOffer = {
    channel,
    version,
    notes: channel === 'direct' ? 'Brighter koi.' : '',
    download: vi.fn((onProgress) => {
      report = onProgress;
      const d = deferred<void>();
      downloads.push(d);
      return d.promise;
    }),
    install: vi.fn(() => {
      const d = deferred<void>();
      installs.push(d);
      return d.promise;
    }),
    dismiss: vi.fn(() => Promise.resolve()),
  };
  return { offer, downloads, installs, progress: (p: DownloadProgress) => report(p) };
}

function setup(checks: UpdateCheck[] | (() => Promise<UpdateCheck>), overrides: Partial<UpdateOptions> = {}) {
  const said: [string, boolean | undefined][] = [];
  const guards: (() => void)[] = [];
  const options: UpdateOptions = {
    auto: false,
    current: '0.0.1-alpha-3',
    say: (text, hold) => said.push([text, hold]),
    clear: vi.fn(),
    confirmRestart: (proceed) => guards.push(proceed),
    isDirty: () => false,
    ...overrides,
  };
  const check = vi.fn(Array.isArray(checks) ? () => Promise.resolve(checks.shift()!) : checks);
  const controller = new UpdateController(check, () => options);
  const stage = () => controller.getSnapshot().view?.stage ?? null;
  return { controller, check, said, guards, options, stage };
}

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

afterEach(() => vi.restoreAllMocks());

describe('UpdateController checks', () => {
  it('shows nothing after a silent check and the outcome after a manual one', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { controller, said, options, stage } = setup([{ status: 'current' }, { status: 'current' }, { status: 'failed' }]);
    await controller.check(false);
    expect(stage()).toBeNull();
    await controller.check(true);
    expect(said).toEqual([['Checking for updates…', true]]);
    expect(options.clear).toHaveBeenCalledTimes(1);
    expect(controller.getSnapshot().view).toMatchObject({ stage: 'current', version: '0.0.1-alpha-3', hidden: false });
    controller.retry();
    await flush();
    expect(stage()).toBe('unreachable');
  });

  it('lets a manual check join the running silent one, shown as manual', async () => {
    const answer = deferred<UpdateCheck>();
    const { controller, check, stage } = setup(() => answer.promise);
    const silent = controller.check(false);
    const manual = controller.check(true);
    answer.resolve({ status: 'current' });
    await Promise.all([silent, manual]);
    expect(check).toHaveBeenCalledTimes(1);
    expect(stage()).toBe('current');
  });

  it('shows a pending offer again on a manual check without asking the service', async () => {
    const { offer } = fakeOffer('direct');
    const { controller, check } = setup([{ status: 'available', update: offer }], { auto: true });
    await controller.check(false);
    expect(controller.getSnapshot().view).toMatchObject({ stage: 'downloading', hidden: true });
    await controller.check(true);
    expect(controller.getSnapshot().view).toMatchObject({ stage: 'downloading', hidden: false });
    expect(check).toHaveBeenCalledTimes(1);
  });
});

describe('UpdateController downloads and installs', () => {
  it('offers, downloads with progress, then installs through the guard', async () => {
    const { offer, downloads, installs, progress } = fakeOffer('direct');
    const { controller, guards, stage } = setup([{ status: 'available', update: offer }]);
    await controller.check(true);
    expect(controller.getSnapshot().view).toMatchObject({ stage: 'offer', version: '0.0.1-alpha-10', notes: 'Brighter koi.' });
    controller.start();
    expect(controller.getSnapshot().view).toMatchObject({ stage: 'downloading', progress: { received: 0, total: null } });
    progress({ received: 512, total: 1000 });
    expect(controller.getSnapshot().view?.progress).toEqual({ received: 512, total: 1000 });
    downloads[0].resolve();
    await flush();
    expect(stage()).toBe('ready');
    expect(guards).toHaveLength(1);
    guards[0]();
    expect(stage()).toBe('installing');
    controller.dismiss();
    expect(stage()).toBe('installing');
    expect(offer.install).toHaveBeenCalledTimes(1);
    installs[0].resolve();
  });

  it('updates automatically unless the world has unsaved changes', async () => {
    for (const dirty of [false, true]) {
      const { offer, downloads } = fakeOffer('direct');
      const { controller, said, guards, stage } = setup([{ status: 'available', update: offer }], { auto: true, isDirty: () => dirty });
      await controller.check(false);
      downloads[0].resolve();
      await flush();
      if (dirty) {
        expect(controller.getSnapshot().view).toMatchObject({ stage: 'ready', hidden: false });
        expect(offer.install).not.toHaveBeenCalled();
      } else {
        expect(said).toEqual([['Updating Ovla to version 0.0.1-alpha-10…', undefined]]);
        expect(stage()).toBe('installing');
        expect(offer.install).toHaveBeenCalledTimes(1);
      }
      expect(guards).toHaveLength(0);
    }
  });

  it('fails a manual download visibly and an automatic one silently', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    for (const auto of [false, true]) {
      const { offer, downloads } = fakeOffer('direct');
      const { controller, stage } = setup([{ status: 'available', update: offer }], { auto });
      await controller.check(false);
      if (!auto) controller.start();
      downloads[0].reject('the update package could not be downloaded (status 500)');
      await flush();
      expect(stage()).toBe(auto ? null : 'failed');
      expect(console.error).toHaveBeenLastCalledWith(
        'Ovla could not download the update:',
        'the update package could not be downloaded (status 500)',
      );
      if (!auto) {
        controller.start();
        expect(stage()).toBe('downloading');
      }
    }
  });

  it('goes back to the offer when the Store download is cancelled, and installs to the end', async () => {
    const { offer, downloads, installs } = fakeOffer('store');
    const { controller, guards, stage } = setup([{ status: 'available', update: offer }]);
    await controller.check(false);
    expect(controller.getSnapshot().view).toMatchObject({ stage: 'offer', version: '' });
    controller.start();
    downloads[0].reject(new UpdateCancelled());
    await flush();
    expect(controller.getSnapshot().view).toMatchObject({ stage: 'offer', progress: { received: 0, total: null } });
    controller.start();
    downloads[1].resolve();
    await flush();
    guards[0]();
    installs[0].reject(new UpdateCancelled());
    await flush();
    expect(stage()).toBe('ready');
    controller.restart();
    guards[1]();
    installs[1].resolve();
    await flush();
    expect(stage()).toBe('installed');
    expect(offer.dismiss).toHaveBeenCalledTimes(1);
    controller.dismiss();
    expect(stage()).toBeNull();
  });

  it('cancelling a download dismisses the offer; its late answer changes nothing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    for (const late of ['resolve', 'reject'] as const) {
      const { offer, downloads } = fakeOffer('store');
      const { controller, guards, stage } = setup([{ status: 'available', update: offer }]);
      await controller.check(true);
      controller.start();
      controller.dismiss();
      expect(stage()).toBeNull();
      expect(offer.dismiss).toHaveBeenCalledTimes(1);
      if (late === 'resolve') downloads[0].resolve();
      else downloads[0].reject('Microsoft Store did not complete the update.');
      await flush();
      expect(stage()).toBeNull();
      expect(guards).toHaveLength(0);
    }
  });
});
