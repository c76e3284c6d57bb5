// A direct-channel update end to end: a copy of the build in a temporary folder checks a local
// signed feed through the Help menu, downloads and installs the new executable over itself,
// and the relaunch runs the new file.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { repoRoot, seamsExecutable, startDesktop, until } from './harness.mjs';

const probe = join(repoRoot, 'build/ovla_relaunch_probe');
let folder;
let feed;
let desktop;
let app;

function startFeed(root, cert, key) {
  return new Promise((resolve, reject) => {
    const server = spawn('node', [join(repoRoot, 'tests/service/update_feed.mjs'), '--root', root, '--cert', cert, '--key', key], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    server.stdout.once('data', (line) => resolve({ server, origin: `https://127.0.0.1:${/listening (\d+)/.exec(String(line))[1]}` }));
    server.on('error', reject);
  });
}

before(async () => {
  folder = mkdtempSync(join(tmpdir(), 'ovla-update-'));
  const root = join(folder, 'feed');
  mkdirSync(root);
  const f = (name) => join(folder, name);
  execFileSync('minisign', ['-G', '-W', '-f', '-p', f('test.pub'), '-s', f('test.key')], { stdio: 'ignore' });
  execFileSync(
    'openssl',
    [
      'req',
      '-x509',
      '-newkey',
      'ec',
      '-pkeyopt',
      'ec_paramgen_curve:prime256v1',
      '-nodes',
      '-days',
      '2',
      '-subj',
      '/CN=127.0.0.1',
      '-addext',
      'subjectAltName=IP:127.0.0.1',
      '-keyout',
      f('server.key'),
      '-out',
      f('server.pem'),
    ],
    { stdio: 'ignore' },
  );
  copyFileSync(probe, join(root, 'ovla-next'));
  execFileSync('minisign', ['-S', '-s', f('test.key'), '-m', join(root, 'ovla-next')], { stdio: 'ignore' });
  const signature = readFileSync(join(root, 'ovla-next.minisig')).toString('base64');
  writeFileSync(
    join(root, 'latest.json'),
    JSON.stringify({
      version: '0.0.1-alpha-10',
      notes: 'Brighter koi.',
      platforms: { 'linux-x86_64': { url: '{{origin}}/ovla-next', signature } },
    }),
  );
  feed = await startFeed(root, f('server.pem'), f('server.key'));

  mkdirSync(f('install'));
  copyFileSync(seamsExecutable, f('install/ovla'));
  execFileSync('chmod', ['755', f('install/ovla')]);
  desktop = await startDesktop({
    OVLA_TEST_UPDATE_FEED: `${feed.origin}/latest.json`,
    OVLA_TEST_UPDATE_PUBKEY: readFileSync(f('test.pub')).toString('base64'),
    OVLA_TEST_UPDATE_CERT: f('server.pem'),
    OVLA_TEST_RELAUNCH_MARK: f('relaunched'),
  });
  app = await desktop.openApp({ binary: f('install/ovla') });
  await app.waitFor('return document.querySelector("main.app")?.dataset.ready === "true"');
});

after(async () => {
  await app?.close();
  await desktop?.stop();
  feed?.server.kill('SIGTERM');
  rmSync(folder, { recursive: true, force: true });
});

const click = (text) =>
  app.execute(
    `const b = [...document.querySelectorAll('button')].find((e) => e.textContent === arguments[0]);
     if (!b) return false; b.click(); return true;`,
    [text],
  );

test('an update from the signed feed replaces the executable and the relaunch runs the new one', async () => {
  const installed = join(folder, 'install/ovla');
  assert.ok(await click('Help'));
  assert.ok(await click('Check for Updates…'));
  await app.waitFor('return document.querySelector(".update-dialog")?.dataset.stage === "offer"');
  const offer = await app.execute('return document.querySelector(".update-dialog").textContent');
  assert.match(offer, /Version 0\.0\.1-alpha-10 is ready/);
  assert.match(offer, /Brighter koi\./);
  await app.screenshot('update-offer.png');
  assert.ok(await click('Update now'));

  const mark = join(folder, 'relaunched');
  await until(() => existsSync(mark), 'the relaunch to run the new executable');
  const [ranFrom, ...args] = readFileSync(mark, 'utf8').trim().split('\n');
  assert.equal(ranFrom, installed);
  assert.ok(args.includes('--automation'), `arguments kept: ${args}`);
  assert.deepEqual(readFileSync(installed), readFileSync(probe));
  assert.equal(statSync(installed).mode & 0o777, 0o755);
});
