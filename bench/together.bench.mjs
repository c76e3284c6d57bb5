// Thirty painters in one shared world on loopback, as scripted clients speaking the protocol to
// the local service in a process of its own: every painter draws strokes (a `begin`, a `points`
// event every frame, an `end`) with short pauses, all at once. Measured: the time from a
// stroke's `end` leaving its painter to its echo at every other painter (p50, p95, max), and the
// service's CPU time per painter. Not a test: it prints.
//
//   node bench/together.bench.mjs [painters] [seconds]
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import WebSocket from 'ws';

const painters = Number(process.argv[2] ?? 30);
const seconds = Number(process.argv[3] ?? 10);
const frame = 16;
const strokeFrames = 60;
const pauseFrames = 30;
const pointsPerFrame = 4;

const serviceFile = fileURLToPath(new URL('../tests/service/online_service.mjs', import.meta.url));
const child = spawn(process.execPath, [serviceFile, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve) =>
  child.stdout.on('data', (data) => /listening (\d+)/.test(data) && resolve(/listening (\d+)/.exec(data)[1])),
);
const origin = `http://127.0.0.1:${port}`;
// Clock ticks per second of /proc's CPU times (USER_HZ).
const ticks = 100;
/** User plus system CPU seconds of the service so far. */
function serviceCpu() {
  const fields = readFileSync(`/proc/${child.pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / ticks;
}

/** Signs a user in as the browser would: start, answer the service's page, poll for the token. */
async function signIn(user) {
  const post = (path, body, type = 'application/json') =>
    fetch(`${origin}/ovla/accounts/sign-in/${path}`, { method: 'POST', headers: { 'Content-Type': type }, body });
  const { id } = await (await post('start', '{}')).json();
  await post('answer', new URLSearchParams({ id, user, action: 'approve' }).toString(), 'application/x-www-form-urlencoded');
  return (await (await post('poll', JSON.stringify({ id }))).json()).token;
}

async function connect(user) {
  const token = await signIn(user);
  const socket = new WebSocket(`${origin.replace('http', 'ws')}/ovla/connection`);
  const painter = { user, socket, listeners: new Set(), send: (m) => socket.send(JSON.stringify(m)) };
  socket.on('message', (data) => {
    const message = JSON.parse(data.toString('utf8'));
    for (const listener of [...painter.listeners]) listener(message);
  });
  painter.next = (type) =>
    new Promise((resolve) => {
      const listener = (m) => m.type === type && (painter.listeners.delete(listener), resolve(m));
      painter.listeners.add(listener);
    });
  await new Promise((resolve) => socket.once('open', resolve));
  const signedIn = painter.next('signed-in');
  painter.send({ type: 'hello', token });
  await signedIn;
  return painter;
}

const all = await Promise.all(Array.from({ length: painters }, (_, i) => connect(`painter${i}`)));
const [host, ...guests] = all;
const versions = { finishVersion: 1, brushSizeVersion: 1, brushOpacityVersion: 1 };
const started = host.next('session.started');
host.send({ type: 'session.start', world: 'island', mood: null, width: 1600, height: 900, ...versions });
const { session } = await started;
for (let i = 0; i < guests.length; i += 8) {
  const batch = guests.slice(i, i + 8);
  const invited = batch.map((g) => g.next('session.invited'));
  host.send({ type: 'session.invite', session, users: batch.map((g) => g.user) });
  await Promise.all(invited);
  const ended = batch.map((g) => g.next('session.replay-end'));
  for (const g of batch) g.send({ type: 'session.accept', session, ...versions });
  await Promise.all(ended);
}

// Every end each painter sends, by author, in order; every other painter matches the k-th end it hears.
const sentEnds = new Map(all.map((p) => [p.user, []]));
const heardEnds = new Map(all.map((p) => [p.user, new Map()]));
const latencies = [];
for (const p of all) {
  p.listeners.add((m) => {
    if (m.type !== 'paint' || m.event?.kind !== 'end' || m.author === p.user) return;
    const counts = heardEnds.get(p.user);
    const k = counts.get(m.author) ?? 0;
    counts.set(m.author, k + 1);
    const sentAt = sentEnds.get(m.author)[k];
    if (sentAt !== undefined) latencies.push(performance.now() - sentAt);
  });
}

const point = (i, j) => ({ x: 100 + j * 3, y: 100 + i * 20, time: j * 4, pressure: 0.5, speed: 0.3, distance: j * 3 });
const cpuBefore = serviceCpu();
const wallBefore = performance.now();
let strokes = 0;
await new Promise((resolve) => {
  let f = 0;
  const timer = setInterval(() => {
    f += 1;
    all.forEach((p, i) => {
      // Painters start apart, then each draws for a second and rests half a second.
      const at = (f + i * 3) % (strokeFrames + pauseFrames);
      if (at === 0) {
        p.send({
          type: 'paint',
          event: { kind: 'begin', serial: f, stroke: { material: 'vine', seed: f, recipe: 1, points: [point(i, 0)] } },
        });
      } else if (at < strokeFrames) {
        const points = Array.from({ length: pointsPerFrame }, (_, k) => point(i, at * pointsPerFrame + k));
        p.send({ type: 'paint', event: { kind: 'points', points } });
      } else if (at === strokeFrames) {
        sentEnds.get(p.user).push(performance.now());
        p.send({ type: 'paint', event: { kind: 'end' } });
        strokes += 1;
      }
    });
    if (f * frame >= seconds * 1000) {
      clearInterval(timer);
      setTimeout(resolve, 1000);
    }
  }, frame);
});
const wall = (performance.now() - wallBefore - 1000) / 1000;
const cpu = serviceCpu() - cpuBefore;

const sorted = latencies.sort((a, b) => a - b);
const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
const expected = strokes * (painters - 1);
console.log(`${painters} painters, ${seconds} s, ${strokes} strokes, ${sorted.length} of ${expected} echoes heard`);
console.log(
  `stroke end -> echo at every other painter: p50 ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms`,
);
console.log(
  `service CPU: ${cpu.toFixed(2)} s over ${wall.toFixed(1)} s, ${((cpu / wall / painters) * 100).toFixed(2)} % of a core per painter`,
);

for (const p of all) p.socket.close();
child.kill();
