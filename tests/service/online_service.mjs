// A local stand-in of Ovla's online service: real HTTP and WebSocket on 127.0.0.1, all in memory.
// It speaks what the page expects of the real service (sign-in, gifts, issue reports, the
// connection) and offers hooks for tests: approve, refuse or expire a sign-in, preload gifts,
// force error answers.
//
//   node tests/service/online_service.mjs [--port 8787]     (npm run service)
//
// Prints "listening PORT" once ready. The sign-in page it shows in the browser asks for a user id.
import { randomBytes } from 'node:crypto';
import { createServer } from 'node:http';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { WebSocketServer } from 'ws';
import { togetherRooms } from './together_rooms.mjs';

const userIdPattern = /^[A-Za-z0-9_.-]{1,40}$/;
const maxWorldBytes = 8 * 1024 * 1024;
/** Beyond the world itself, the offer's name, message and preview. */
const maxBodyBytes = maxWorldBytes + 1024 * 1024;
const maxWaitingGifts = 20;
const maxReportBytes = 64 * 1024;
/** The largest connection frame, and the deepest nesting of its JSON: a paint event needs 6. */
const maxFrameBytes = 1024 * 1024;
const maxFrameNesting = 32;

/** Origins of the page: the desktop shell's own, and loopback pages (development server, tests). */
export function isPageOrigin(origin) {
  if (origin === 'ovla://localhost') return true;
  try {
    const { protocol, hostname } = new URL(origin);
    return protocol === 'http:' && ['127.0.0.1', 'localhost', '[::1]'].includes(hostname);
  } catch {
    return false;
  }
}

/** Whether `value` nests objects and lists more than `most` deep; walks without recursion. */
function nestsDeeperThan(value, most) {
  const stack = [[value, 0]];
  while (stack.length > 0) {
    const [item, depth] = stack.pop();
    if (typeof item !== 'object' || item === null) continue;
    if (depth >= most) return true;
    for (const child of Object.values(item)) stack.push([child, depth + 1]);
  }
  return false;
}

/** A random id of the library id shape; "sent" is a path of its own and never an id. */
function newId() {
  let id;
  do id = randomBytes(12).toString('base64url');
  while (id === 'sent');
  return id;
}

const escapeHtml = (text) =>
  String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);

function signInPage(id, message = '') {
  return `<!doctype html><meta charset="utf-8"><title>Ovla World</title>
<body style="font:16px system-ui;max-width:28em;margin:4em auto">
<h1>Sign in to Ovla World</h1><p>${escapeHtml(message)}</p>
<form method="post" action="/ovla/accounts/sign-in/answer">
<input type="hidden" name="id" value="${escapeHtml(id)}">
<label>User ID <input name="user" required pattern="[A-Za-z0-9_.\\-]{1,40}" maxlength="40"></label>
<button name="action" value="approve">Sign in</button> <button name="action" value="refuse" formnovalidate>Turn down</button>
</form></body>`;
}

/**
 * Starts the service. Answers its `origin` and the test hooks; `close` ends it.
 * Options: `port` (0 picks a free one), `interval` (the sign-in poll interval it asks for, s),
 * `waitForPort` (how long to wait for a taken port, ms), `together` (options of the shared
 * worlds: `mostPainters`, `clearWait` ms, `versions`).
 */
export async function startOnlineService({ port = 0, interval = 2, waitForPort = 0, together = {} } = {}) {
  const users = new Set();
  const signIns = new Map(); // id -> { state, user?, token? }
  const tokens = new Map(); // token -> user
  const gifts = new Map(); // id -> gift
  const reports = [];
  const failures = []; // { method, path, status, body, times }
  const sockets = new Set(); // { socket, user }
  let origin = '';
  const rooms = togetherRooms({
    ...together,
    send: (entry, message) =>
      entry.socket.readyState === 1 && entry.socket.send(typeof message === 'string' ? message : JSON.stringify(message)),
    connections: () => [...sockets],
    isUser: (id) => [...users].some((u) => u.toLowerCase() === id.toLowerCase()),
  });

  const notify = (user, type) => {
    for (const s of sockets) if (s.user && s.user.toLowerCase() === user.toLowerCase()) s.socket.send(JSON.stringify({ type }));
  };

  const hooks = {
    get origin() {
      return origin;
    },
    reports,
    gifts,
    addUser: (id) => users.add(id),
    /** Answers the sign-in as the browser would: the user signs in (with `token` when given). */
    approve(id, user, token = randomBytes(32).toString('base64url')) {
      const signIn = signIns.get(id);
      if (!signIn) return false;
      users.add(user);
      Object.assign(signIn, { state: 'approved', user, token });
      return true;
    },
    refuse: (id) => (signIns.has(id) ? (signIns.get(id).state = 'refused') && true : false),
    expire: (id) => (signIns.has(id) ? (signIns.get(id).state = 'expired') && true : false),
    /** The ids of the sign-ins started and not yet answered. */
    pendingSignIns: () => [...signIns].filter(([, s]) => s.state === 'pending').map(([id]) => id),
    /** Signs a user in without the browser: the token to present. */
    tokenFor(user) {
      const token = randomBytes(32).toString('base64url');
      users.add(user);
      tokens.set(token, user);
      return token;
    },
    hasToken: (token) => tokens.has(token),
    /** Puts a gift in the service as if someone had given it; answers its id. */
    preloadGift({
      id = newId(),
      from,
      to,
      message = 'A world for you.',
      name = 'World',
      sentAt = new Date().toISOString(),
      world,
      preview = '',
    }) {
      users.add(from);
      users.add(to);
      const text = typeof world === 'string' ? world : JSON.stringify(world);
      gifts.set(id, { id, from, to, message, name, sentAt, world: text, preview, status: 'waiting' });
      notify(to, 'gift-waiting');
      return id;
    },
    /** The next `times` requests whose method and path start so answer `status` with `body`. */
    fail(method, path, status, body = { error: 'Forced failure' }, times = 1) {
      failures.push({ method, path, status, body, times });
    },
    /** Tells every open connection of a user that the service no longer accepts its token. */
    revokeAll(user) {
      for (const [token, owner] of tokens) if (owner === user) tokens.delete(token);
    },
  };

  function send(response, status, body, headers = {}) {
    const text = typeof body === 'string' ? body : JSON.stringify(body);
    response.writeHead(status, {
      'Content-Type': typeof body === 'string' ? 'text/html; charset=utf-8' : 'application/json',
      ...headers,
    });
    response.end(text);
  }

  async function readBody(request, limit) {
    const chunks = [];
    let size = 0;
    for await (const chunk of request) {
      size += chunk.length;
      if (size > limit) return { tooLarge: true };
      chunks.push(chunk);
    }
    return { text: Buffer.concat(chunks).toString('utf8') };
  }

  const parse = (text) => {
    try {
      return JSON.parse(text);
    } catch {
      return undefined;
    }
  };

  function bearer(request) {
    const match = /^Bearer (.+)$/.exec(request.headers.authorization ?? '');
    return match ? (tokens.get(match[1]) ?? null) : null;
  }

  const waitingFor = (user) => [...gifts.values()].filter((g) => g.status === 'waiting' && g.to.toLowerCase() === user.toLowerCase());

  const routes = [
    [
      'POST',
      /^\/ovla\/accounts\/sign-in\/start$/,
      async () => {
        const id = newId();
        signIns.set(id, { state: 'pending' });
        return [200, { url: `${origin}/ovla/accounts/sign-in/page?id=${id}`, id, interval }];
      },
    ],
    ['GET', /^\/ovla\/accounts\/sign-in\/page$/, async (_request, url) => [200, signInPage(url.searchParams.get('id') ?? '')]],
    [
      'POST',
      /^\/ovla\/accounts\/sign-in\/answer$/,
      async (request) => {
        const form = new URLSearchParams((await readBody(request, 4096)).text ?? '');
        const id = form.get('id') ?? '';
        const user = form.get('user') ?? '';
        if (!signIns.has(id)) return [404, signInPage(id, 'That sign-in has run out. Start again in Ovla.')];
        if (form.get('action') === 'refuse') hooks.refuse(id);
        else if (userIdPattern.test(user)) hooks.approve(id, user);
        else return [400, signInPage(id, 'That is not a user ID.')];
        return [200, signInPage(id, 'Done. You can go back to Ovla.')];
      },
    ],
    [
      'POST',
      /^\/ovla\/accounts\/sign-in\/poll$/,
      async (request) => {
        const id = parse((await readBody(request, 4096)).text ?? '')?.id;
        const signIn = signIns.get(id);
        if (!signIn) return [404, { error: 'No such sign-in' }];
        if (signIn.state === 'pending') return [202, { status: 'pending' }];
        signIns.delete(id);
        if (signIn.state === 'refused') return [403, { error: 'Turned down' }];
        if (signIn.state === 'expired') return [410, { error: 'Expired' }];
        tokens.set(signIn.token, signIn.user);
        return [200, { token: signIn.token, user: signIn.user }];
      },
    ],
    [
      'POST',
      /^\/ovla\/accounts\/token\/revoke$/,
      async (request) => {
        const token = /^Bearer (.+)$/.exec(request.headers.authorization ?? '')?.[1];
        if (!token || !tokens.has(token)) return [401, { error: 'Please sign in again.' }];
        tokens.delete(token);
        return [200, { ok: true }];
      },
    ],
    [
      'POST',
      /^\/ovla\/gifts$/,
      async (request, _url, user) => {
        if (!user) return [401, { error: 'Please sign in again.' }];
        const body = await readBody(request, maxBodyBytes);
        if (body.tooLarge) return [413, { error: 'That world is too large.' }];
        const offer = parse(body.text);
        if (typeof offer?.to !== 'string' || typeof offer.world !== 'string' || typeof offer.message !== 'string') {
          return [400, { error: 'That gift is incomplete.' }];
        }
        if (Buffer.byteLength(offer.world) > maxWorldBytes) return [413, { error: 'That world is too large.' }];
        if (offer.to.toLowerCase() === user.toLowerCase()) return [400, { error: "You can't give a world to yourself." }];
        const to = [...users].find((u) => u.toLowerCase() === offer.to.toLowerCase());
        if (!to) return [404, { error: 'No one has that ID.' }];
        if (waitingFor(to).length >= maxWaitingGifts) return [409, { error: 'Too many gifts are waiting.' }];
        const id = newId();
        const gift = {
          id,
          from: user,
          to,
          message: offer.message.slice(0, 500),
          name: typeof offer.name === 'string' ? offer.name : '',
          sentAt: new Date().toISOString(),
          world: offer.world,
          preview: typeof offer.preview === 'string' ? offer.preview : '',
          status: 'waiting',
        };
        gifts.set(id, gift);
        notify(to, 'gift-waiting');
        return [200, { id }];
      },
    ],
    [
      'GET',
      /^\/ovla\/gifts$/,
      async (_request, _url, user) => {
        if (!user) return [401, { error: 'Please sign in again.' }];
        const list = waitingFor(user).map(({ id, from, message, name, sentAt, preview, world }) => ({
          id,
          from,
          message,
          name,
          sentAt,
          preview,
          size: Buffer.byteLength(world),
        }));
        return [200, list];
      },
    ],
    [
      'GET',
      /^\/ovla\/gifts\/sent$/,
      async (_request, _url, user) => {
        if (!user) return [401, { error: 'Please sign in again.' }];
        const mine = [...gifts.values()].filter((g) => g.from.toLowerCase() === user.toLowerCase());
        return [200, mine.map(({ id, to, sentAt, status }) => ({ id, to, sentAt, status }))];
      },
    ],
    [
      'GET',
      /^\/ovla\/gifts\/([^/]+)$/,
      async (_request, _url, user, [, id]) => {
        if (!user) return [401, { error: 'Please sign in again.' }];
        const gift = gifts.get(decodeURIComponent(id));
        if (!gift || gift.to.toLowerCase() !== user.toLowerCase()) return [404, { error: 'No such gift.' }];
        const { from, to, message, name, sentAt, world } = gift;
        return [200, { id: gift.id, from, to, message, name, sentAt, world }];
      },
    ],
    [
      'POST',
      /^\/ovla\/gifts\/([^/]+)\/received$/,
      async (_request, _url, user, [, id]) => {
        if (!user) return [401, { error: 'Please sign in again.' }];
        const gift = gifts.get(decodeURIComponent(id));
        if (!gift || gift.to.toLowerCase() !== user.toLowerCase()) return [404, { error: 'No such gift.' }];
        if (gift.status !== 'delivered') {
          gift.status = 'delivered';
          notify(gift.from, 'gift-delivered');
        }
        return [200, { status: 'delivered' }];
      },
    ],
    [
      'POST',
      /^\/ovla\/report-issue$/,
      async (request) => {
        const body = await readBody(request, maxReportBytes);
        if (body.tooLarge) return [413, { error: 'That report is too long.' }];
        const report = parse(body.text);
        const texts = ['kind', 'title', 'description', 'email', 'version', 'system', 'website'];
        if (!report || texts.some((k) => typeof report[k] !== 'string') || !['bug', 'feature'].includes(report.kind)) {
          return [400, { error: 'That report is incomplete.' }];
        }
        if (!report.title.trim() || !report.description.trim()) return [400, { error: 'Please add a title and a description.' }];
        reports.push(report);
        return [200, { ok: true }];
      },
    ],
  ];

  function corsHeaders(request) {
    const from = request.headers.origin;
    if (!from || !isPageOrigin(from)) return {};
    return {
      'Access-Control-Allow-Origin': from,
      'Access-Control-Allow-Methods': 'GET, POST, OPTIONS',
      'Access-Control-Allow-Headers': 'Authorization, Content-Type',
      'Access-Control-Max-Age': '600',
      Vary: 'Origin',
    };
  }

  const server = createServer(async (request, response) => {
    const url = new URL(request.url ?? '/', origin);
    const cors = corsHeaders(request);
    if (request.method === 'OPTIONS') {
      response.writeHead(cors['Access-Control-Allow-Origin'] ? 204 : 403, cors);
      return response.end();
    }
    const forced = failures.find((f) => f.method === request.method && url.pathname.startsWith(f.path));
    if (forced) {
      forced.times -= 1;
      if (forced.times <= 0) failures.splice(failures.indexOf(forced), 1);
      if (forced.status === 0) return response.socket?.destroy();
      return send(response, forced.status, forced.body, cors);
    }
    for (const [method, pattern, handle] of routes) {
      const match = pattern.exec(url.pathname);
      if (!match || method !== request.method) continue;
      try {
        const [status, body] = await handle(request, url, bearer(request), match);
        return send(response, status, body, cors);
      } catch {
        return send(response, 500, { error: 'Something went wrong.' }, cors);
      }
    }
    send(response, 404, { error: 'Not found' }, cors);
  });

  // A frame over the limit closes its connection with 1009 (ws does it; the error is only heard).
  const sockets_ = new WebSocketServer({ noServer: true, maxPayload: maxFrameBytes });
  server.on('upgrade', (request, socket, head) => {
    const from = request.headers.origin;
    if (new URL(request.url ?? '/', origin).pathname !== '/ovla/connection' || (from && !isPageOrigin(from))) {
      socket.destroy();
      return;
    }
    sockets_.handleUpgrade(request, socket, head, (ws) => {
      const entry = { socket: ws, user: null, session: null };
      sockets.add(entry);
      ws.on('error', () => {});
      ws.on('close', () => {
        sockets.delete(entry);
        rooms.closed(entry);
      });
      const hello = (message) => {
        if (entry.session) rooms.closed(entry);
        const user = typeof message.token === 'string' ? tokens.get(message.token) : undefined;
        if (user) {
          entry.user = user;
          ws.send(JSON.stringify({ type: 'signed-in', user }));
          if (waitingFor(user).length > 0) ws.send(JSON.stringify({ type: 'gift-waiting' }));
        } else {
          entry.user = null;
          ws.send(JSON.stringify({ type: 'error', error: 'Your sign-in has expired. Please sign in again.' }));
        }
      };
      ws.on('message', (data, binary) => {
        const message = binary ? undefined : parse(data.toString('utf8'));
        if (typeof message?.type !== 'string') return;
        // A frame the service will not take ends that connection only; the others go on.
        if (nestsDeeperThan(message, maxFrameNesting)) return ws.close(1008, 'Message nested too deeply');
        try {
          if (message.type === 'hello') hello(message);
          else rooms.handle(entry, message);
        } catch {
          ws.close(1011, 'The service could not handle that message');
        }
      });
    });
  });

  // Idle connections stay open as a real service keeps them: with Node's 5 s a client whose event
  // loop stalls (a loaded machine) reuses a socket the server has just closed and fails.
  server.keepAliveTimeout = 120_000;
  // A fixed port another run holds (a second worktree's tests) is waited for, up to `waitForPort` ms.
  const deadline = Date.now() + waitForPort;
  for (;;) {
    try {
      await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => {
          server.off('error', reject);
          resolve();
        });
      });
      break;
    } catch (error) {
      if (error.code !== 'EADDRINUSE' || Date.now() > deadline) throw error;
      await new Promise((r) => setTimeout(r, 500));
    }
  }
  origin = `http://127.0.0.1:${server.address().port}`;

  return {
    ...hooks,
    origin,
    port: server.address().port,
    /** Drops every open connection, as a lost network would. */
    dropConnections() {
      for (const { socket } of sockets) socket.terminate();
    },
    connections: () => sockets.size,
    /** The shared worlds: id -> { host, members, events, … }. */
    rooms: rooms.rooms,
    async close() {
      rooms.close();
      for (const { socket } of sockets) socket.terminate();
      sockets_.close();
      server.closeAllConnections?.();
      await new Promise((resolve) => server.close(() => resolve()));
    },
  };
}

/** The port of the service the built page talks to (the Makefile's OVLA_SERVICE_BASE). */
export function builtServicePort() {
  const base = process.env.OVLA_SERVICE_BASE || 'http://127.0.0.1:8787';
  return Number(new URL(base).port || 80);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const { values } = parseArgs({ options: { port: { type: 'string', default: '8787' } } });
  const service = await startOnlineService({ port: Number(values.port) });
  console.log(`listening ${service.port}`);
}
