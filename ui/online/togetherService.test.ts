import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startOnlineService, type OnlineService } from '../../tests/service/online_service.mjs';
import { scriptedPainter, type ScriptedPainter } from '../../tests/service/script_client.mjs';

let service: OnlineService;
beforeAll(async () => {
  service = await startOnlineService({ together: { clearWait: 300, mostPainters: 3 } });
});
afterAll(() => service.close());

const painters: ScriptedPainter[] = [];
async function painter(user: string) {
  const p = await scriptedPainter(service, user);
  painters.push(p);
  return p;
}
afterAll(() => painters.forEach((p) => p.close()));

/** A host with a started world and guests who joined it. */
async function world(host: ScriptedPainter, ...guests: ScriptedPainter[]) {
  host.send({
    type: 'session.start',
    world: 'lake',
    mood: null,
    width: 900,
    height: 600,
    finishVersion: 1,
    brushSizeVersion: 1,
    brushOpacityVersion: 1,
  });
  const { session } = await host.next('session.started');
  for (const guest of guests) {
    const invited = guest.next('session.invited');
    host.send({ type: 'session.invite', session, users: [guest.user] });
    expect(await invited).toMatchObject({ session, from: host.user, world: 'lake' });
    const ended = guest.next('session.replay-end');
    guest.send({ type: 'session.accept', session, finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1 });
    await ended;
  }
  return session as string;
}

describe('painting together on the local service', () => {
  it('starts a world, answers every invitation with a status and replays the past to a late guest', async () => {
    const [ana, bo, cy, dee] = await Promise.all(['ana', 'bo', 'cy', 'dee'].map(painter));
    const session = await world(ana, bo);
    service.addUser('gone');
    const results: unknown[] = [];
    const wanted = ['nobody-here', 'gone', 'bo', 'not an id', 'cy'];
    const all = ana.next((m) => m.type === 'session.invite-result' && (results.push([m.user, m.status]), results.length === wanted.length));
    ana.send({ type: 'session.invite', session, users: wanted });
    await all;
    expect(results).toEqual([
      ['nobody-here', 'not-found'],
      ['gone', 'offline'],
      ['bo', 'already-in'],
      ['not an id', 'not-found'],
      ['cy', 'sent'],
    ]);
    // Two painters and cy's open invitation fill a world of three.
    ana.send({ type: 'session.invite', session, users: ['dee'] });
    expect(await ana.next('session.invite-result')).toMatchObject({ user: 'dee', status: 'full' });

    const echoes = [ana.next('paint'), bo.next('paint')];
    bo.send({ type: 'paint', event: { kind: 'undo' } });
    const [atAna, atBo] = await Promise.all(echoes);
    expect(atBo).toEqual({ type: 'paint', session, author: 'bo', event: { kind: 'undo' }, seq: 1, replay: false });
    expect(atAna).toEqual(atBo);
    ana.send({ type: 'paint', event: { kind: 'mood', mood: 'dusk' } });
    expect(await bo.next('paint')).toMatchObject({ author: 'ana', seq: 2 });

    const joined = cy.next('session.joined');
    cy.send({ type: 'session.accept', session });
    expect(await joined).toMatchObject({
      session,
      host: 'ana',
      participants: ['ana', 'bo', 'cy'],
      frame: { width: 900, height: 600, world: 'lake', finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1 },
    });
    await cy.next('session.replay-end', { past: true });
    expect(cy.heard.filter((m) => m.type === 'paint').map((m) => [m.seq, m.author, m.replay])).toEqual([
      [1, 'bo', true],
      [2, 'ana', true],
    ]);
    expect(await ana.next('session.participant-joined', { past: true })).toMatchObject({ user: 'bo' });
    dee.send({ type: 'session.accept', session });
    expect(await dee.next('error')).toMatchObject({ error: 'That world is no longer open.' });
    for (const p of [ana, bo, cy]) p.send({ type: 'session.leave' });
  });

  it('tells the host of a declined invitation and refuses a painter’s own clear', async () => {
    const [eve, fay] = await Promise.all(['eve', 'fay'].map(painter));
    const session = await world(eve);
    const invited = fay.next('session.invited');
    eve.send({ type: 'session.invite', session, users: ['fay'] });
    await invited;
    fay.send({ type: 'session.decline', session });
    expect(await eve.next((m) => m.type === 'session.invite-result' && m.status === 'declined')).toMatchObject({ user: 'fay' });
    eve.send({ type: 'paint', event: { kind: 'clear' } });
    expect(await eve.next('error')).toMatchObject({ error: 'Only everyone together can clear the world.' });
    expect(service.rooms.get(session)?.events).toEqual([]);
    eve.send({ type: 'session.leave' });
  });

  it('hands the world to the next painter when the host leaves, and removes on the host’s word', async () => {
    const [gus, hal, ivy] = await Promise.all(['gus', 'hal', 'ivy'].map(painter));
    const session = await world(gus, hal, ivy);
    const left = [hal.next('session.participant-left'), ivy.next('session.participant-left')];
    gus.close();
    for (const message of await Promise.all(left))
      expect(message).toEqual({ type: 'session.participant-left', session, user: 'gus', host: 'hal' });
    ivy.send({ type: 'session.remove', user: 'hal' });
    const removed = ivy.next('session.removed');
    hal.send({ type: 'session.remove', user: 'ivy' });
    expect(await removed).toEqual({ type: 'session.removed', session });
    expect(service.rooms.get(session)?.members.map((m) => m.user)).toEqual(['hal']);
    hal.send({ type: 'session.leave' });
    await expect.poll(() => service.rooms.has(session)).toBe(false);
  });

  it.each([
    ['everyone agrees', [true], 'cleared', 'jo'],
    ['one keeps it', [false], 'refused', 'kai'],
    ['nobody answers in time', [], 'timed-out', undefined],
  ])('runs the clear vote: %s', async (_case, answers, status, by) => {
    const [jo, kai] = await Promise.all([painter(`jo-${status}`), painter(`kai-${status}`)]);
    const session = await world(jo, kai);
    jo.send({ type: 'session.clear-request' });
    const asked = await kai.next('session.clear-asked');
    expect(asked).toMatchObject({ session, by: jo.user, id: expect.any(Number) });
    const result = kai.next('session.clear-result', { timeout: 2000 });
    for (const yes of answers) kai.send({ type: 'session.clear-answer', id: asked.id, yes });
    expect(await result).toEqual({ type: 'session.clear-result', session, status, ...(by ? { by: `${by}-${status}` } : {}) });
    const cleared = kai.heard.filter((m) => m.type === 'paint');
    expect(cleared.map((m) => [m.author, m.event])).toEqual(status === 'cleared' ? [[jo.user, { kind: 'clear' }]] : []);
    jo.send({ type: 'session.leave' });
    kai.send({ type: 'session.leave' });
  });
});
