// A private D-Bus session bus with its own unlocked gnome-keyring, for desktop tests that keep
// a credential. Everything lives in a temporary folder that `stop` removes.
import { spawn, spawnSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export async function startSecretService() {
  const home = mkdtempSync(join(tmpdir(), 'ovla-keyring-'));
  const runtime = join(home, 'run');
  mkdirSync(runtime, { mode: 0o700 });
  const env = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, '.local/share'),
    XDG_CONFIG_HOME: join(home, '.config'),
    XDG_CACHE_HOME: join(home, '.cache'),
    XDG_RUNTIME_DIR: runtime,
  };
  delete env.DISPLAY;
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    env,
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  const address = await new Promise((resolveAddress, reject) => {
    let out = '';
    bus.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolveAddress(out.split('\n')[0].trim());
    });
    bus.on('error', reject);
    bus.on('exit', (code) => reject(new Error(`dbus-daemon exited with ${code}`)));
  });
  env.DBUS_SESSION_BUS_ADDRESS = address;
  // An empty password would make the daemon prompt; the throwaway keyring gets a random one.
  const keyring = spawnSync('gnome-keyring-daemon', ['--daemonize', '--unlock', '--components=secrets'], {
    env,
    input: randomBytes(18).toString('base64'),
    encoding: 'utf8',
  });
  if (keyring.status !== 0) throw new Error(`gnome-keyring-daemon failed: ${keyring.stderr}`);

  return {
    /** What a process needs to reach this Secret Service. */
    env: { DBUS_SESSION_BUS_ADDRESS: address },
    /** Ends the bus (the keyring daemon ends with it) and removes the folder. */
    async stop() {
      bus.removeAllListeners('exit');
      bus.kill('SIGTERM');
      await new Promise((r) => setTimeout(r, 200));
      rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    },
  };
}
