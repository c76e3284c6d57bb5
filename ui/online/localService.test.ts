import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import WebSocket from 'ws';
import { startOnlineService, type OnlineService } from '../../tests/service/online_service.mjs';
import { ServiceConnection, type ConnectionMessage, type ConnectionSocket } from './serviceConnection';

let service: OnlineService;
beforeAll(async () => {
  service = await startOnlineService();
});
afterAll(() => service.close());

describe('the local service', () => {
  it.each([
    ['ovla://localhost', true],
    ['http://127.0.0.1:4173', true],
    ['http://localhost:1420', true],
    ['https://evil.example', false],
  ])('answers a preflight from %s: %s', async (origin, allowed) => {
    const answer = await fetch(`${service.origin}/ovla/gifts`, {
      method: 'OPTIONS',
      headers: { Origin: origin, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'authorization,content-type' },
    });
    expect(answer.status).toBe(allowed ? 204 : 403);
    expect(answer.headers.get('access-control-allow-origin')).toBe(allowed ? origin : null);
    if (allowed) expect(answer.headers.get('access-control-allow-headers')).toMatch(/Authorization, Content-Type/);
  });

  it('never gives a gift the id "sent" and keeps its tokens well under 1,280 units', () => {
    const ids = Array.from({ length: 200 }, () => service.preloadGift({ from: 'p', to: 'q', world: {} }));
    expect(ids.every((id) => /^[A-Za-z0-9_-]{1,64}$/.test(id) && id !== 'sent')).toBe(true);
    expect(service.tokenFor('q').length).toBeLessThan(100);
  });
});

describe('ServiceConnection on the local service', () => {
  const connect = () => {
    const connection = new ServiceConnection({
      url: `${service.origin.replace(/^http/, 'ws')}/ovla/connection`,
      factory: (url) => new WebSocket(url).on('error', () => {}) as unknown as ConnectionSocket,
    });
    const heard: ConnectionMessage[] = [];
    connection.on('*', (m) => heard.push(m));
    return { connection, heard };
  };

  it('answers hello with signed-in for a good token and a sign-in error for another', async () => {
    const { connection, heard } = connect();
    const token = service.tokenFor('ana');
    connection.onState((state) => state === 'open' && connection.send({ type: 'hello', token }));
    connection.connect();
    await expect.poll(() => heard).toEqual([{ type: 'signed-in', user: 'ana' }]);
    service.preloadGift({ from: 'bo', to: 'ana', world: {} });
    await expect.poll(() => heard.at(-1)).toEqual({ type: 'gift-waiting' });
    connection.send({ type: 'hello', token: 'stale' });
    await expect.poll(() => heard.at(-1)?.type).toBe('error');
    expect(String(heard.at(-1)?.error)).toMatch(/sign-in/i);
    connection.disconnect();
  });

  it('opens again after the service drops it', async () => {
    const { connection } = connect();
    const states: string[] = [];
    connection.onState((s) => states.push(s));
    connection.connect();
    await expect.poll(() => connection.state).toBe('open');
    service.dropConnections();
    await expect.poll(() => states.filter((s) => s === 'open').length, { timeout: 5000 }).toBe(2);
    connection.disconnect();
  });
});
