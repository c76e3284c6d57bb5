// A scripted painter for tests and benchmarks: one signed-in connection to the local service
// that records what it hears and can wait for a message.
import WebSocket from 'ws';

/** Opens a connection as `user` (signed in with `service.tokenFor`); resolves once `signed-in` came. */
export async function scriptedPainter(service, user) {
  const socket = new WebSocket(`${service.origin.replace(/^http/, 'ws')}/ovla/connection`);
  const heard = [];
  const waiting = new Set();
  socket.on('message', (data) => {
    const message = JSON.parse(data.toString('utf8'));
    heard.push(message);
    for (const wait of [...waiting]) if (wait.test(message)) wait.done(message);
  });
  const painter = {
    user,
    heard,
    socket,
    send: (message) => socket.send(JSON.stringify(message)),
    /** The first message from now on (or already heard, with `past`) that passes `test`. */
    next(test, { past = false, timeout = 5000 } = {}) {
      const matches = typeof test === 'string' ? (m) => m.type === test : test;
      if (past) {
        const found = heard.find(matches);
        if (found) return Promise.resolve(found);
      }
      return new Promise((resolve, reject) => {
        const wait = {
          test: matches,
          done: (message) => {
            clearTimeout(timer);
            waiting.delete(wait);
            resolve(message);
          },
        };
        const timer = setTimeout(() => {
          waiting.delete(wait);
          reject(new Error(`${user} waited in vain; heard ${JSON.stringify(heard.slice(-3))}`));
        }, timeout);
        waiting.add(wait);
      });
    },
    close: () => socket.close(),
  };
  await new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('error', reject);
  });
  const signedIn = painter.next('signed-in');
  painter.send({ type: 'hello', token: service.tokenFor(user) });
  await signedIn;
  return painter;
}
