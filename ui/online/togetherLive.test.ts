import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import WebSocket from 'ws';
import { PaintingEngine } from '../document/paintingEngine';
import type { PaintTouch } from '../document/types';
import { startOnlineService, type OnlineService } from '../../tests/service/online_service.mjs';
import { scriptedPainter } from '../../tests/service/script_client.mjs';
import { ServiceConnection, type ConnectionSocket } from './serviceConnection';
import { TogetherSession } from './togetherSession';

let service: OnlineService;
const stops: (() => void)[] = [];
beforeAll(async () => {
  service = await startOnlineService();
});
afterAll(async () => {
  stops.forEach((stop) => stop());
  await service.close();
});

/** A page's painting parts over the local service: connection, document and session, ticking like frames. */
async function painter(user: string, width = 800, height = 600) {
  const engine = new PaintingEngine(width, height);
  const connection = new ServiceConnection({
    url: `${service.origin.replace(/^http/, 'ws')}/ovla/connection`,
    factory: (url) => new WebSocket(url).on('error', () => {}) as unknown as ConnectionSocket,
  });
  const session = new TogetherSession(engine, { send: (m) => connection.send(m as { type: string }) });
  const token = service.tokenFor(user);
  connection.on('*', (m) => session.handle(m));
  connection.onState((state) =>
    state === 'open' ? connection.send({ type: 'hello', token }) : state === 'closed' && session.connectionLost(),
  );
  const timer = setInterval(() => session.tick(performance.now()), 8);
  stops.push(
    () => clearInterval(timer),
    () => connection.disconnect(),
  );
  connection.connect();
  await expect.poll(() => session.user).toBe(user);
  return { engine, session, connection };
}

type Painter = Awaited<ReturnType<typeof painter>>;

function stroke({ session }: Painter, material: string, x: number, n: number) {
  session.begin({ material, x, y: 40, pressure: 0.5, startedAt: 0, seed: x });
  for (let i = 1; i < n; i += 1) session.append(x + i * 5, 40 + (i % 7), 0.6, i * 12);
  session.end();
}

const touches = (n: number): PaintTouch[] => Array.from({ length: n }, (_, i) => ({ x: (i % 20) / 20, y: 0.5, rx: 0.2, ry: 0.2 }));
const body = ({ engine }: Painter) => JSON.stringify(engine.export());
const settled = (...ps: Painter[]) =>
  ps.every((p) => p.session.outbox.length === 0 && p.engine.held.length === 0 && p.engine.incoming.size === 0);

describe('painting together through the local service', () => {
  it('two painters paint a mixed sequence into one world, and a late third replays the same', async () => {
    const ana = await painter('ana');
    const bo = await painter('bo', 500, 400);
    stroke(ana, 'vine', 20, 900);
    expect(ana.session.invite(['bo'])).toBe(true);
    await expect.poll(() => bo.session.invitation?.from).toBe('ana');
    expect(ana.session.inviteResults.get('bo')).toBe('sent');
    expect(bo.session.accept()).toBe(true);
    await expect.poll(() => bo.session.phase).toBe('joined');
    expect([bo.engine.width, bo.engine.height]).toEqual([800, 600]);
    await expect.poll(() => bo.engine.strokes.length).toBe(1);

    stroke(bo, 'flowers', 200, 40);
    stroke(ana, 'rain', 300, 30);
    await expect.poll(() => settled(ana, bo) && ana.engine.strokes.length === 3 && bo.engine.strokes.length === 3).toBe(true);
    ana.session.undo();
    await expect.poll(() => bo.engine.strokes.length).toBe(2);
    ana.session.redo();
    const target = bo.engine.strokes.find((s) => s.author === 'ana')!;
    expect(bo.session.paintFinish('gold', [{ id: target.id, points: touches(301) }], [{ id: 'tree-1', points: touches(3) }])).toBe(true);
    expect(ana.session.setMood('dusk')).toBe(true);
    await expect.poll(() => settled(ana, bo) && bo.engine.mood === 'dusk' && ana.engine.strokes.length === 3).toBe(true);
    await expect.poll(() => body(ana) === body(bo)).toBe(true);
    expect(Object.keys(ana.engine.surfaces)).toEqual(['tree-1']);

    expect(bo.session.requestClear()).toBe(true);
    await expect.poll(() => ana.session.clearAsk?.by).toBe('bo');
    ana.session.answerClear(true);
    await expect.poll(() => [ana.session.clearResult?.status, bo.session.clearResult?.status]).toEqual(['cleared', 'cleared']);
    await expect.poll(() => [ana.engine.strokes.length, bo.engine.strokes.length]).toEqual([0, 0]);
    bo.session.undo();
    await expect.poll(() => ana.engine.strokes.length).toBe(3);
    stroke(bo, 'vine', 60, 20);
    await expect.poll(() => settled(ana, bo) && ana.engine.strokes.length === 4 && body(ana) === body(bo)).toBe(true);

    // A peer's own `clear` is refused by the service and changes nothing anywhere.
    const rogue = await scriptedPainter(service, 'rogue');
    const room = [...service.rooms.values()].find((r) => r.members.some((m) => m.user === 'ana'))!;
    ana.session.invite(['rogue']);
    const invited = await rogue.next('session.invited');
    rogue.send({ type: 'session.accept', session: invited.session });
    await rogue.next('session.replay-end');
    const before = body(ana);
    rogue.send({ type: 'paint', event: { kind: 'clear' } });
    expect(await rogue.next('error')).toMatchObject({ error: 'Only everyone together can clear the world.' });
    rogue.close();
    await expect.poll(() => ana.session.participants).toEqual(['ana', 'bo']);
    expect(body(ana)).toBe(before);
    expect(room.events.some((e) => (e as { event: { kind: string } }).event.kind === 'clear')).toBe(true);

    const cy = await painter('cy');
    ana.session.invite(['cy']);
    await expect.poll(() => cy.session.invitation).not.toBe(null);
    cy.session.accept();
    await expect.poll(() => cy.session.phase).toBe('joined');
    expect(body(cy)).toBe(body(ana));
    expect(cy.session.participants).toEqual(['ana', 'bo', 'cy']);

    // The host leaves: bo hosts the world now and may remove cy.
    ana.session.leave();
    await expect.poll(() => bo.session.host).toBe('bo');
    expect(bo.session.isHost).toBe(true);
    bo.session.remove('cy');
    await expect.poll(() => cy.session.error).toBe('You were removed from the world.');
    expect([cy.session.phase, body(cy) === body(bo)]).toEqual(['alone', true]);
  });

  it('leaves the world when the connection drops', async () => {
    const dee = await painter('dee');
    expect(dee.session.start()).toBe(true);
    await expect.poll(() => dee.session.phase).toBe('hosting');
    stroke(dee, 'vine', 20, 10);
    service.dropConnections();
    await expect.poll(() => dee.session.phase).toBe('alone');
    expect([dee.session.error, dee.engine.strokes.length]).toEqual(['The connection was lost, so you are no longer painting together.', 1]);
  });
});
