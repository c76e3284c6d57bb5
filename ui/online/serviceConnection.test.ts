import { describe, expect, it } from 'vitest';
import { resolveServiceBase, serviceAddresses, carriesSecrets } from './serviceBase';
import { reconnectDelay, ServiceConnection, type ConnectionSocket } from './serviceConnection';

class FakeSocket implements ConnectionSocket {
  readyState = 0;
  onopen: ConnectionSocket['onopen'] = null;
  onmessage: ConnectionSocket['onmessage'] = null;
  onerror: ConnectionSocket['onerror'] = null;
  onclose: ConnectionSocket['onclose'] = null;
  sent: string[] = [];
  closed = false;
  send(text: string) {
    this.sent.push(text);
  }
  close() {
    this.closed = true;
  }
  opens() {
    this.readyState = 1;
    this.onopen?.({});
  }
  drops() {
    this.readyState = 3;
    this.onclose?.({});
  }
}

function harness() {
  const sockets: FakeSocket[] = [];
  const pending = new Map<number, { callback: () => void; ms: number }>();
  let next = 0;
  const connection = new ServiceConnection({
    url: 'ws://127.0.0.1:1/ovla/connection',
    factory: () => {
      const socket = new FakeSocket();
      sockets.push(socket);
      return socket;
    },
    timers: {
      set: (callback, ms) => (pending.set(++next, { callback, ms }), next),
      clear: (handle) => void pending.delete(handle as number),
    },
  });
  const fire = () => {
    const [[id, timer]] = [...pending];
    pending.delete(id);
    timer.callback();
    return timer.ms;
  };
  return { connection, sockets, pending, fire, last: () => sockets[sockets.length - 1] };
}

describe('service addresses', () => {
  it.each([
    ['https://svc.example//', false, 'https://svc.example'],
    ['  http://127.0.0.1:9000/ ', false, 'http://127.0.0.1:9000'],
    ['', true, 'http://127.0.0.1:8787'],
    [undefined, false, 'https://service.ovla.app'],
  ])('%j (development %s) resolves to %s', (setting, development, base) => {
    expect(resolveServiceBase(setting, development)).toBe(base);
  });

  it('derives every address from the base; https gives wss', () => {
    expect(serviceAddresses('https://svc.example')).toEqual({
      reports: 'https://svc.example/ovla/report-issue',
      accounts: 'https://svc.example/ovla/accounts',
      gifts: 'https://svc.example/ovla/gifts',
      connection: 'wss://svc.example/ovla/connection',
    });
  });

  it.each([
    ['https://svc.example/x', true],
    ['wss://svc.example/x', true],
    ['http://127.0.0.1:8787/x', true],
    ['ws://localhost:8787/x', true],
    ['http://[::1]:8787/x', true],
    ['http://svc.example/x', false],
    ['ws://10.0.0.2/x', false],
    ['ftp://127.0.0.1/x', false],
    ['not a url', false],
  ])('the token may travel to %s: %s', (address, allowed) => {
    expect(carriesSecrets(address)).toBe(allowed);
  });
});

describe('ServiceConnection', () => {
  it('waits 1, 2, 4, 8, 16 and then 30 seconds between reopens, reset by a good open', () => {
    expect([1, 2, 3, 4, 5, 6, 7, 20].map(reconnectDelay)).toEqual([1000, 2000, 4000, 8000, 16000, 30000, 30000, 30000]);
    const { connection, fire, last, sockets } = harness();
    connection.connect();
    const waits: number[] = [];
    for (let k = 0; k < 6; k += 1) {
      last().drops();
      waits.push(fire());
    }
    expect(waits).toEqual([1000, 2000, 4000, 8000, 16000, 30000]);
    last().opens();
    last().drops();
    expect(fire()).toBe(1000);
    expect(sockets).toHaveLength(8);
  });

  it('reports each state once and sends only while open', () => {
    const { connection, last } = harness();
    const states: string[] = [];
    connection.onState((s) => states.push(s));
    expect(connection.send({ type: 'hello' })).toBe(false);
    connection.connect();
    connection.connect();
    last().opens();
    expect(connection.send({ type: 'hello', token: 't' })).toBe(true);
    expect(last().sent).toEqual(['{"type":"hello","token":"t"}']);
    connection.disconnect();
    expect(states).toEqual(['connecting', 'open', 'closed']);
    expect(last().closed).toBe(true);
  });

  it('a disconnect cancels the pending reopen; an old socket closing later changes nothing', () => {
    const { connection, pending, last, sockets } = harness();
    connection.connect();
    const first = last();
    first.drops();
    expect(pending.size).toBe(1);
    connection.disconnect();
    expect(pending.size).toBe(0);
    connection.connect();
    last().opens();
    first.onclose?.({});
    expect(connection.state).toBe('open');
    expect(sockets).toHaveLength(2);
  });

  it('a factory that throws counts as a drop', () => {
    const pending: number[] = [];
    const connection = new ServiceConnection({
      url: 'ws://127.0.0.1:1/x',
      factory: () => {
        throw new Error('no sockets here');
      },
      timers: { set: (_cb, ms) => pending.push(ms), clear: () => {} },
    });
    connection.connect();
    expect(connection.state).toBe('closed');
    expect(pending).toEqual([1000]);
  });

  it('hands frames to their type, then to "*", and drops malformed ones', () => {
    const { connection, last } = harness();
    const heard: string[] = [];
    connection.on('x', (m) => heard.push(`x:${m.type}`));
    connection.on('*', (m) => heard.push(`*:${m.type}`));
    const gone = connection.on('y', () => heard.push('y'));
    gone();
    connection.connect();
    last().opens();
    for (const data of ['[]', '{"type": 5}', 'not json', new ArrayBuffer(2), '{"type":"x"}', '{"type":"y"}']) {
      last().onmessage?.({ data });
    }
    expect(heard).toEqual(['x:x', '*:x', '*:y']);
  });
});
