// A file's browser and server, started before its tests and stopped after them.
import { after, before } from 'node:test';
import { launchBrowser } from './harness.mjs';

/** Starts a server and the browser before the file's tests and stops both after them. */
export function browserSession(startServer) {
  const session = {};
  before(async () => {
    session.server = await startServer();
    session.browser = await launchBrowser();
  });
  after(async () => {
    await session.browser?.close();
    await session.server?.close();
  });
  return session;
}
