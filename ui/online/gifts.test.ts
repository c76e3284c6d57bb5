import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import capability from '../../config/capabilities/main.json';
import { startOnlineService, type OnlineService } from '../../tests/service/online_service.mjs';
import { installFakeBridge, type FakeBridge } from '../desktop/fakeBridge.js';
import { fakeFileSystem, fileScopesOf, type FakeFileSystem } from '../desktop/fakeFileSystem.js';
import { giftsFolder, home, worldsFolder } from '../files/fakeDesktop';
import { GiftClient } from './giftClient';

let service: OnlineService;
beforeAll(async () => {
  service = await startOnlineService();
});
afterAll(() => service.close());

const g = globalThis as unknown as { window?: object };
let bridge: FakeBridge | null = null;
afterEach(() => {
  bridge?.uninstall();
  bridge = null;
  delete g.window;
});

const preview = 'data:image/jpeg;base64,AAAA';
const world = (strokes = 1, extra: Record<string, unknown> = {}) => ({
  format: 'ovla-world',
  world: 'lake',
  strokes: Array.from({ length: strokes }, (_, k) => ({ id: `s${k}`, material: 'vine', seed: k, points: [] })),
  ...extra,
});

/** One user's computer: its own files; `use` makes it the page's desktop with fresh page modules. */
function profile(user: string) {
  const fs: FakeFileSystem = fakeFileSystem({ home, scopes: fileScopesOf(capability) });
  const token = service.tokenFor(user);
  return {
    user,
    fs,
    async use() {
      bridge?.uninstall();
      g.window ??= {};
      bridge = installFakeBridge(g.window, fs.handlers);
      vi.resetModules();
      const gifts = await import('./gifts');
      const { desktopGiftFiles } = await import('./giftFiles');
      const { GiftSync } = await import('./giftSync');
      const { setLanguage } = await import('../common/i18n');
      const client = new GiftClient(`${service.origin}/ovla/gifts`, () => token);
      const label = () => 'Floating Island';
      return {
        ...gifts,
        setLanguage,
        client,
        files: desktopGiftFiles,
        give: (name: string, to: string, message = '') =>
          gifts.giveWorld(client, desktopGiftFiles, { world: { name, native: `${worldsFolder}/${name}.ovla` }, to, message, self: user }),
        receive: () => gifts.receiveGifts(client, desktopGiftFiles, label),
        sync: (heard = vi.fn()) => new GiftSync(client, desktopGiftFiles, () => user, label, heard),
        catalog: async () => JSON.parse(fs.text(`${home}/Ovla/Catalog/catalog.json`) ?? '{}'),
      };
    },
  };
}

describe('a gift from one profile to another', () => {
  it('lands in Gifts with its note, is confirmed after the read-back, and the giver’s copy leaves', async () => {
    const ana = profile('ana');
    const bo = profile('bo');
    ana.fs.put(
      `${worldsFolder}/Lake.ovla`,
      JSON.stringify(world(2, { preview, gift: { from: 'x', to: 'ana', sentAt: '2026-01-01T00:00:00Z', message: 'old' } })),
    );

    const a = await ana.use();
    await a.client.sent(); // nothing yet
    const given = await a.give('Lake', ' BO ', '   ');
    expect(given).toMatchObject({ ok: true, moved: true });
    expect(ana.fs.text(`${worldsFolder}/Lake.ovla`)).toBeUndefined();
    expect(ana.fs.text(`${home}/Ovla/Outgoing/Lake.ovla`)).toBeDefined();
    expect((await a.catalog()).given).toEqual([{ file: 'Lake.ovla', id: given.ok && given.id, by: 'ana' }]);
    const sent = service.gifts.get(given.ok ? given.id : '')!;
    expect(JSON.parse(sent.world).gift).toBeUndefined();
    expect(sent).toMatchObject({ message: 'A world for you.', status: 'waiting' });

    const b = await bo.use();
    const heard = vi.fn();
    await b.sync(heard).run();
    const received = JSON.parse(bo.fs.text(`${giftsFolder}/Lake.ovla`)!);
    expect(received.gift).toMatchObject({ from: 'ana', to: 'bo', message: 'A world for you.' });
    expect(received.preview).toBe(preview);
    expect(sent.status).toBe('delivered');
    expect(heard).toHaveBeenCalledWith([{ id: sent.id, from: 'ana' }], 0);
    const record = (await b.catalog()).worlds.find((r: { file: string }) => r.file === 'Lake.ovla');
    expect(record).toMatchObject({ folder: 'gifts', isNew: true, gift: { from: 'ana' } });

    const again = await ana.use();
    expect(await again.cleanUpGiven(again.client, again.files, 'ana')).toBe(1);
    expect(ana.fs.text(`${home}/Ovla/Outgoing/Lake.ovla`)).toBeUndefined();
    expect((await again.catalog()).given).toEqual([]);
  });

  it('names two gifts called Lake Lake and Lake 1, and confirms a held gift without saving it twice', async () => {
    const cy = profile('cy');
    const ids = [1, 2].map((k) =>
      service.preloadGift({
        from: 'ana',
        to: 'cy',
        name: 'Lake',
        sentAt: `2026-02-0${k}T10:00:00.000Z`,
        message: `gift ${k}`,
        world: world(),
      }),
    );
    const c = await cy.use();
    expect(await c.receive()).toEqual(ids.map((id) => ({ id, from: 'ana' })));
    expect(cy.fs.text(`${giftsFolder}/Lake.ovla`)).toContain('gift 1');
    expect(cy.fs.text(`${giftsFolder}/Lake 1.ovla`)).toContain('gift 2');
    // The same gift again (the confirmation was lost): only confirmed.
    const held = service.preloadGift({
      from: 'ana',
      to: 'cy',
      name: 'Lake',
      sentAt: '2026-02-01T10:00:00.000Z',
      message: 'gift 1',
      world: world(),
    });
    expect(await c.receive()).toEqual([]);
    expect(service.gifts.get(held)!.status).toBe('delivered');
    expect(cy.fs.text(`${giftsFolder}/Lake 2.ovla`)).toBeUndefined();
  });

  it('refuses or cleans a hostile gift and writes nothing outside Gifts', async () => {
    const dee = profile('dee');
    const hostile = [
      { id: 'bad.id', name: 'Dotted' },
      { name: 'CON\u0007\u001b..' },
      { name: '\u0000\u0001' },
      { name: 'Huge', world: world(1, { padding: 'x'.repeat(40 * 1024 * 1024) }) },
      { name: 'Broken', world: 'not json' },
    ].map((gift, k) => service.preloadGift({ from: 'eve', to: 'dee', sentAt: `2026-03-0${k + 1}T00:00:00.000Z`, world: world(), ...gift }));
    const d = await dee.use();
    const before = new Set(dee.fs.files.keys());
    const received = await d.receive();
    expect(received.map((r) => r.id)).toEqual([hostile[1], hostile[2]]);
    const written = [...dee.fs.files.keys()].filter((path) => !before.has(path) && dee.fs.files.get(path) !== 'dir');
    expect(written.sort()).toEqual([
      `${home}/Ovla/Catalog/catalog.json`,
      `${giftsFolder}/CON_.ovla`,
      `${giftsFolder}/Floating Island 1.ovla`,
    ]);
    for (const id of [hostile[0], hostile[3], hostile[4]]) expect(service.gifts.get(id)!.status).toBe('waiting');
  });
});

describe('receiving', () => {
  it('knows a held gift by its default message in either language', async () => {
    const eve = profile('eve');
    const e = await eve.use();
    const sentAt = '2026-04-01T00:00:00.000Z';
    service.preloadGift({ from: 'ana', to: 'eve', name: 'Bay', sentAt, message: ' ', world: world() });
    expect(await e.receive()).toHaveLength(1);
    expect(JSON.parse(eve.fs.text(`${giftsFolder}/Bay.ovla`)!).gift.message).toBe('A world for you.');
    e.setLanguage('zh-CN');
    const again = service.preloadGift({ from: 'ana', to: 'eve', name: 'Bay', sentAt, message: '送你一个世界。', world: world() });
    expect(await e.receive()).toEqual([]);
    expect(service.gifts.get(again)!.status).toBe('delivered');
    e.setLanguage('en');
  });

  it('does not confirm a gift whose file could not be written whole', async () => {
    const fay = profile('fay');
    const f = await fay.use();
    const id = service.preloadGift({ from: 'ana', to: 'fay', name: 'Cove', world: world() });
    fay.fs.fail({ command: 'write_file', path: /Gifts/, afterBytes: 10, times: 1 });
    expect(await f.receive()).toEqual([]);
    expect(service.gifts.get(id)!.status).toBe('waiting');
    expect(fay.fs.text(`${giftsFolder}/Cove.ovla`)).toBeUndefined();
    expect(await f.receive()).toEqual([{ id, from: 'ana' }]);
    expect(service.gifts.get(id)!.status).toBe('delivered');
  });
});

describe('giving', () => {
  it.each([
    ['no giver', 'signin', { self: null }],
    ['a recipient that is no user id', 'unknown', { to: 'a b' }],
    ['oneself in another case', 'self', { to: 'ANA' }],
    ['a world without strokes', 'empty', { name: 'Empty' }],
    ['a file that is not a world', 'failed', { name: 'Junk' }],
    ['an unknown recipient', 'unknown', { to: 'nobody-here' }],
  ])('%s answers %s', async (_case, problem, change) => {
    const ana = profile('ana');
    ana.fs.put(`${worldsFolder}/Lake.ovla`, JSON.stringify(world()));
    ana.fs.put(`${worldsFolder}/Empty.ovla`, JSON.stringify(world(0)));
    ana.fs.put(`${worldsFolder}/Junk.ovla`, '[1, 2]');
    const a = await ana.use();
    service.addUser('bo');
    const { name = 'Lake', ...rest } = change as { name?: string };
    const answer = await a.giveWorld(a.client, a.files, {
      world: { name, native: `${worldsFolder}/${name}.ovla` },
      to: 'bo',
      message: '',
      self: 'ana',
      ...rest,
    });
    expect(answer).toEqual({ ok: false, problem });
    expect(ana.fs.text(`${worldsFolder}/${name}.ovla`)).toBeDefined();
  });

  it('gives a world of exactly 8,388,608 bytes and refuses one byte more', async () => {
    const ana = profile('ana');
    service.addUser('bo');
    const base = JSON.stringify(world(1, { pad: '' }));
    const exact = JSON.stringify(world(1, { pad: 'x'.repeat(8_388_608 - base.length) }));
    ana.fs.put(`${worldsFolder}/Exact.ovla`, exact);
    ana.fs.put(`${worldsFolder}/Over.ovla`, JSON.stringify(world(1, { pad: 'x'.repeat(8_388_609 - base.length) })));
    const a = await ana.use();
    expect(await a.give('Over', 'bo')).toEqual({ ok: false, problem: 'big' });
    expect(await a.give('Exact', 'bo')).toMatchObject({ ok: true });
  });

  it.each([
    [409, 'waiting', {}],
    [413, 'big', {}],
    [429, 'limit', {}],
    [401, 'signin', {}],
    [400, 'self', { error: 'You cannot give to YOURSELF' }],
    [500, 'failed', { error: 'boom' }],
    [0, 'offline', undefined],
  ])('a give answered %i is %s, and the world stays', async (status, problem, body) => {
    const ana = profile('ana');
    service.addUser('bo');
    ana.fs.put(`${worldsFolder}/Lake.ovla`, JSON.stringify(world()));
    const a = await ana.use();
    service.fail('POST', '/ovla/gifts', status, body);
    expect(await a.give('Lake', 'bo')).toEqual({ ok: false, problem });
    expect(ana.fs.text(`${worldsFolder}/Lake.ovla`)).toBeDefined();
  });
});

describe('GiftSync', () => {
  it('folds three calls during a pass into exactly one more pass', async () => {
    let passes = 0;
    let release = () => {};
    const client = {
      waiting: async () => {
        passes += 1;
        if (passes === 1) await new Promise<void>((r) => (release = r));
        return { ok: true, value: [] };
      },
    } as unknown as GiftClient;
    const { GiftSync } = await import('./giftSync');
    const files = { outgoing: async () => [], inscriptions: async () => [] } as never;
    const sync = new GiftSync(
      client,
      files,
      () => null,
      () => 'World',
      () => {},
    );
    const first = sync.run();
    await vi.waitFor(() => expect(passes).toBe(1));
    sync.run();
    sync.run();
    const third = sync.run();
    release();
    await Promise.all([first, third]);
    expect(passes).toBe(2);
  });
});
