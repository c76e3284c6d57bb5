import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startOnlineService, type OnlineService } from '../../tests/service/online_service.mjs';
import { scriptedPainter, type Heard, type ScriptedPainter } from '../../tests/service/script_client.mjs';

// Small caps so that a test fills a world: 40 events, or 6,000 characters.
const mostEvents = 40;
const mostChars = 6_000;
let service: OnlineService;
let charService: OnlineService;
beforeAll(async () => {
  [service, charService] = await Promise.all([
    startOnlineService({ together: { mostEvents } }),
    startOnlineService({ together: { mostChars } }),
  ]);
});
const painters: ScriptedPainter[] = [];
afterAll(async () => {
  painters.forEach((p) => p.close());
  await Promise.all([service.close(), charService.close()]);
});

async function painter(user: string, on = service) {
  const p = await scriptedPainter(on, user);
  painters.push(p);
  return p;
}

async function started(host: ScriptedPainter) {
  host.send({ type: 'session.start', world: 'lake', width: 900, height: 600 });
  return (await host.next('session.started')).session as string;
}

async function joined(host: ScriptedPainter, guest: ScriptedPainter, session: string) {
  const invited = guest.next('session.invited');
  host.send({ type: 'session.invite', session, users: [guest.user] });
  await invited;
  const ended = guest.next('session.replay-end');
  guest.send({ type: 'session.accept', session });
  await ended;
}

const isPaint = (m: Heard, kind: string) => m.type === 'paint' && (m.event as { kind?: string }).kind === kind;

const closeOf = (p: ScriptedPainter) =>
  new Promise<[number, string]>((resolve) => p.socket.once('close', (code, reason) => resolve([code, String(reason)])));

const stroke = (serial: number, points = 4) => {
  const at = Array.from({ length: points }, (_, i) => ({ x: 10 + i, y: 20, pressure: 0.5, time: i * 16 }));
  return { kind: 'begin', serial, stroke: { material: 'vine', seed: serial, recipe: 0, points: at } };
};

describe('frames the local service will not take', () => {
  const deep = (depth: number) => '['.repeat(depth) + ']'.repeat(depth);
  it.each([
    ['a frame over 1 MiB', `{"type":"paint","event":{"kind":"points","points":"${'a'.repeat(1024 * 1024)}"}}`, 1009, ''],
    [
      'a paint event nested 5,000 deep',
      `{"type":"paint","event":{"kind":"points","points":${deep(5000)}}}`,
      1008,
      'Message nested too deeply',
    ],
    ['a hello nested 40 deep', `{"type":"hello","token":${deep(40)}}`, 1008, 'Message nested too deeply'],
  ])('%s closes that connection only, and nothing of it is kept', async (_case, frame, code, reason) => {
    const [ana, bo] = await Promise.all([painter(`ana-${code}-${reason.length}-${frame.length}`), painter(`bo-${frame.length}`)]);
    const session = await started(ana);
    await joined(ana, bo, session);
    const closed = closeOf(bo);
    bo.socket.send(frame);
    expect(await closed).toEqual([code, reason]);
    expect(await ana.next('session.participant-left')).toMatchObject({ user: bo.user });

    // The service lives on: the painter left in the world paints, and a new painter can come in.
    ana.send({ type: 'paint', event: { kind: 'undo' } });
    expect(await ana.next('paint')).toMatchObject({ author: ana.user, event: { kind: 'undo' }, seq: 1 });
    const cy = await painter(`cy-${frame.length}`);
    await joined(ana, cy, session);
    expect(cy.heard.filter((m) => m.type === 'paint').map((m) => m.event)).toEqual([{ kind: 'undo' }]);
    ana.send({ type: 'session.leave' });
    cy.send({ type: 'session.leave' });
  });

  it('takes a deep but real paint event', async () => {
    const ana = await painter('ana-real');
    await started(ana);
    const event = {
      kind: 'finish-paint',
      gesture: 'g',
      finish: 'gold',
      strokes: [{ author: 'ana-real', serial: 1, points: [{ x: 1, y: 2 }] }],
      scenery: [],
    };
    ana.send({ type: 'paint', event });
    expect(await ana.next('paint')).toMatchObject({ event });
    ana.send({ type: 'session.leave' });
  });
});

describe('what a shared world keeps', () => {
  /** Paints strokes of `points` points (begin, one points event, end) until the service refuses one. */
  async function paintUntilFull(p: ScriptedPainter, points: number) {
    for (let serial = 1; serial < 1000; serial += 1) {
      const refused = p.next((m) => m.type === 'error' || (isPaint(m, 'begin') && m.author === p.user));
      p.send({ type: 'paint', event: stroke(serial, points) });
      if ((await refused).type === 'error') return { serial, error: (await refused).error };
      const ended = p.next((m) => isPaint(m, 'end'));
      p.send({ type: 'paint', event: { kind: 'points', points: stroke(serial, points).stroke.points } });
      p.send({ type: 'paint', event: { kind: 'end' } });
      await ended;
    }
    throw new Error('the world took every stroke');
  }

  it.each([
    ['events', () => service, (room: { events: unknown[] }) => room.events.length <= mostEvents],
    ['characters', () => charService, (room: { chars: number }) => room.chars <= mostChars],
  ])('refuses new strokes near its cap of %s, keeps every stroke whole and replays all of it', async (cap, on, within) => {
    const [ana, bo] = await Promise.all([painter(`ana-full-${cap}`, on()), painter(`bo-full-${cap}`, on())]);
    const session = await started(ana);
    await joined(ana, bo, session);
    // bo begins a stroke early and finishes it once the world is full.
    const boBegan = ana.next((m) => m.type === 'paint' && m.author === bo.user);
    bo.send({ type: 'paint', event: stroke(1) });
    await boBegan;

    const { error } = await paintUntilFull(ana, 8);
    expect(error).toMatch(/full/);
    // A step is refused as a stroke is; what carries on ana's refused stroke is refused quietly.
    ana.send({ type: 'paint', event: { kind: 'points', points: stroke(1).stroke.points } });
    ana.send({ type: 'paint', event: { kind: 'mood', mood: 'dusk' } });
    expect((await ana.next('error')).error).toMatch(/full/);
    const boEnded = ana.next((m) => isPaint(m, 'end') && m.author === bo.user);
    bo.send({ type: 'paint', event: { kind: 'points', points: stroke(1).stroke.points } });
    bo.send({ type: 'paint', event: { kind: 'end' } });
    await boEnded;

    const room = on().rooms.get(session)!;
    expect(within(room as never)).toBe(true);
    const kept = room.events as { author: string; event: { kind: string } }[];
    expect(kept.some((e) => e.event.kind === 'mood')).toBe(false);
    // Every kept stroke is whole: each painter's begins and ends pair up.
    for (const who of [ana.user, bo.user]) {
      const kinds = kept.filter((e) => e.author === who && e.event.kind !== 'points').map((e) => e.event.kind);
      expect(kinds.join(' ')).toMatch(/^(begin end ?)+$/);
    }
    const cy = await painter(`cy-full-${cap}`, on());
    await joined(ana, cy, session);
    expect(cy.heard.filter((m) => m.type === 'paint').map((m) => m.seq)).toEqual(kept.map((_, i) => i + 1));
    for (const p of [ana, bo, cy]) p.send({ type: 'session.leave' });
  });
});
