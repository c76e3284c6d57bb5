// Starts Xvfb and WebKitWebDriver and opens WebDriver sessions on the real executable
// (build/ovla --automation) with a temporary HOME, so every run starts as a first run.
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { after, before } from 'node:test';
import { until, waitCeiling } from '../waits.mjs';

export { until, waitCeiling } from '../waits.mjs';

export const repoRoot = resolve(import.meta.dirname, '../../..');
export const executable = join(repoRoot, 'build/ovla');
/** The product with scripted dialogs and link opener (see tests/native/test_seams_main.cpp). */
export const seamsExecutable = join(repoRoot, 'build/ovla_test_seams');
export const artifacts = join(repoRoot, 'build/test-artifacts');

/** The parent process id of a process, from /proc. */
function parentOf(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
  } catch {
    return null;
  }
}

function executableOf(pid) {
  try {
    return readlinkSync(`/proc/${pid}/exe`);
  } catch {
    return null;
  }
}

function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

function startXvfb() {
  return new Promise((resolveDisplay, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'], {
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    let out = '';
    xvfb.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolveDisplay({ process: xvfb, display: `:${out.trim()}` });
    });
    xvfb.on('error', reject);
    xvfb.on('exit', (code) => reject(new Error(`Xvfb exited with ${code}`)));
  });
}

async function waitForDriver(url) {
  await until(() => fetch(`${url}/status`).then((res) => res.ok), 'WebKitWebDriver to start', { every: 100 });
}

/** One desktop environment: an X display, a driver and a HOME of its own. */
export async function startDesktop(extraEnv = {}) {
  const home = mkdtempSync(join(tmpdir(), 'ovla-home-'));
  mkdirSync(artifacts, { recursive: true });
  const xvfb = await startXvfb();
  const port = await freePort();
  const env = {
    ...process.env,
    DISPLAY: xvfb.display,
    HOME: home,
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CACHE_HOME: join(home, '.cache'),
    GDK_BACKEND: 'x11',
    LIBGL_ALWAYS_SOFTWARE: '1',
    NO_AT_BRIDGE: '1',
    OVLA_TEST_DIALOG_PICK: join(home, '.dialog-pick'),
    OVLA_TEST_OPENED_URLS: join(home, '.opened-urls'),
    ...extraEnv,
  };
  delete env.WAYLAND_DISPLAY;
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let driverLog = '';
  driver.stderr.on('data', (chunk) => {
    driverLog += chunk;
  });
  const url = `http://127.0.0.1:${port}`;
  await waitForDriver(url);

  async function request(method, path, body) {
    const res = await fetch(`${url}${path}`, {
      method,
      headers: body ? { 'Content-Type': 'application/json' } : undefined,
      body: body ? JSON.stringify(body) : undefined,
    });
    const json = await res.json();
    if (!res.ok) {
      // The product went away: what it and the driver printed last tells why.
      const gone = json.value?.error === 'invalid session id' ? `\n${driverLog.slice(-4000)}` : '';
      throw new Error(`${method} ${path}: ${JSON.stringify(json.value)}${gone}`);
    }
    return json.value;
  }

  /** A WebDriver session on a freshly started build/ovla. */
  async function openApp({ binary = executable, args = [] } = {}) {
    const value = await request('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] },
        },
      },
    });
    const id = value.sessionId;
    const s = (method, path, body) => request(method, `/session/${id}${path}`, body);
    const session = {
      id,
      title: () => s('GET', '/title'),
      url: () => s('GET', '/url'),
      rect: () => s('GET', '/window/rect'),
      setRect: (rect) => s('POST', '/window/rect', rect),
      execute: (script, args = []) => s('POST', '/execute/sync', { script, args }),
      executeAsync: (script, args = []) => s('POST', '/execute/async', { script, args }),
      /** A mouse drag through the WebDriver actions, in viewport pixels. */
      drag: async (from, to, steps = 20) => {
        const moves = Array.from({ length: steps }, (_, k) => ({
          type: 'pointerMove',
          duration: 16,
          x: Math.round(from.x + ((to.x - from.x) * (k + 1)) / steps),
          y: Math.round(from.y + ((to.y - from.y) * (k + 1)) / steps),
        }));
        await s('POST', '/actions', {
          actions: [
            {
              type: 'pointer',
              id: 'mouse',
              parameters: { pointerType: 'mouse' },
              actions: [
                { type: 'pointerMove', duration: 0, x: from.x, y: from.y },
                { type: 'pointerDown', button: 0 },
                ...moves,
                { type: 'pointerUp', button: 0 },
              ],
            },
          ],
        });
        await s('DELETE', '/actions');
      },
      /** Calls invoke in the page: {ok: true, value} or {ok: false, error}; bytes come back as arrays. */
      invoke: (cmd, args = {}) =>
        s('POST', '/execute/async', {
          script: `const [cmd, args, bytesKey, done] = arguments;
            if (bytesKey) args[bytesKey] = new Uint8Array(args[bytesKey]);
            window.__OVLA_IPC__.invoke(cmd, args).then(
              (value) => done({ ok: true, value: value instanceof ArrayBuffer ? [...new Uint8Array(value)] : value }),
              (error) => done({ ok: false, error: String(error) }));`,
          args: [cmd, args, Object.keys(args).find((k) => args[k] instanceof Uint8Array) ?? null].map((a, i) =>
            i === 1 ? Object.fromEntries(Object.entries(a).map(([k, v]) => [k, v instanceof Uint8Array ? [...v] : v])) : a,
          ),
        }),
      screenshot: async (name) => {
        const png = Buffer.from(await s('GET', '/screenshot'), 'base64');
        writeFileSync(join(artifacts, name), png);
        return png;
      },
      close: () => request('DELETE', `/session/${id}`).catch(() => undefined),
      /** Waits until `script` returns a truthy value in the page, and answers it. */
      waitFor: (script, ceiling = waitCeiling) => until(() => session.execute(script), script, { ceiling, every: 100 }),
    };
    return session;
  }

  async function stop() {
    driver.kill('SIGTERM');
    xvfb.process.removeAllListeners('exit');
    xvfb.process.kill('SIGTERM');
    await new Promise((r) => setTimeout(r, 200));
    rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }

  /** Kills the product the driver started with `signal`, as a crash would, and waits until it is gone. */
  async function killApp(signal = 'SIGKILL') {
    const children = readdirSync('/proc').filter((pid) => /^\d+$/.test(pid) && parentOf(pid) === driver.pid);
    const apps = children.filter((pid) => [executable, seamsExecutable].includes(executableOf(pid)));
    for (const pid of apps) process.kill(Number(pid), signal);
    while (apps.some((pid) => existsSync(`/proc/${pid}`) && !readFileSync(`/proc/${pid}/stat`, 'utf8').includes(') Z '))) {
      await new Promise((r) => setTimeout(r, 50));
    }
    return apps.length;
  }

  return { home, env, openApp, killApp, stop, driverLog: () => driverLog };
}

/**
 * Opens the page with its test hook (`?test`), as the browser tests use it, with every brush
 * family in (they load after the first frame) and the vine brush chosen.
 */
export async function openTestPage(app) {
  await app.waitFor('return document.readyState === "complete"');
  await app.execute('location.href = "ovla://localhost/index.html?test"; return null');
  await app.waitFor(
    'return location.search === "?test" && document.querySelector("main.app")?.dataset.ready === "true" && !!window.__ovlaSurface',
  );
  await app.waitFor(`return performance.getEntriesByName('ovla-brushes-loaded').length > 0`);
  await app.execute('window.__ovlaSurface.surface.setMaterial("vine"); return null');
}

/**
 * Starts the product and opens its test page before a file's tests, hands both to `started`,
 * and stops them after the tests.
 */
export function testPageSession(started) {
  let desktop;
  let app;
  before(async () => {
    desktop = await startDesktop();
    app = await desktop.openApp();
    await openTestPage(app);
    started({ desktop, app });
  });
  after(async () => {
    await app?.close();
    await desktop?.stop();
  });
}

/** Opens the page with its test hook and waits only for its file operations (no canvas needed). */
export async function openFilesPage(app) {
  await app.waitFor('return document.readyState === "complete"');
  await app.execute('location.href = "ovla://localhost/index.html?test"; return null');
  await app.waitFor('return location.search === "?test" && typeof window.__ovlaFiles === "function"');
}
