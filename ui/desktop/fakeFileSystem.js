// An in-memory stand-in for the shell's file, path and dialog plugins that enforces the same
// file scopes as the access table, for page tests and browser end-to-end tests. Self-contained.

/** The allowed path patterns of every file command, read from a capability file. */
export function fileScopesOf(capability) {
  const scopes = {};
  for (const permission of capability.permissions) {
    if (typeof permission === 'string' || !permission.allow) continue;
    for (const id of permission.permissions) {
      const match = /^fs:allow-(.+)$/.exec(id);
      if (!match) continue;
      const command = `plugin:fs|${match[1].replaceAll('-', '_')}`;
      scopes[command] = [...(scopes[command] ?? []), ...permission.allow.map((a) => a.path)];
    }
  }
  return scopes;
}

function normalise(path, home) {
  const expanded = path === '$HOME' || path.startsWith('$HOME/') ? home + path.slice(5) : path;
  if (!expanded.startsWith('/')) return null;
  const parts = [];
  for (const part of expanded.split('/')) {
    if (part === '' || part === '.') continue;
    if (part === '..') parts.pop();
    else parts.push(part);
  }
  return `/${parts.join('/')}`;
}

function componentMatches(pattern, name) {
  const source = pattern.replace(/[.+^${}()|[\]\\]/g, '\\$&').replaceAll('*', '[^/]*').replaceAll('?', '[^/]');
  return new RegExp(`^${source}$`).test(name);
}

function matches(pattern, path) {
  const p = pattern.split('/').filter(Boolean);
  const s = path.split('/').filter(Boolean);
  const from = (i, j) => {
    if (i === p.length) return j === s.length;
    if (p[i] === '**') {
      for (let k = j; k <= s.length; k += 1) if (from(i + 1, k)) return true;
      return false;
    }
    return j < s.length && componentMatches(p[i], s[j]) && from(i + 1, j + 1);
  };
  return from(0, 0);
}

/**
 * A file system under `home` with the plugins' handlers. `picks` is a queue of what the next
 * dialogs answer (a path, or null for cancel); picked paths join the run-time scope.
 */
export function fakeFileSystem({ home, scopes }) {
  const files = new Map(); // path -> Uint8Array, or 'dir'
  const picked = new Set();
  const picks = [];
  const expand = (pattern) => (pattern.startsWith('$HOME') ? home + pattern.slice(5) : pattern);

  function check(command, raw) {
    if (typeof raw === 'string' && /[\x00-\x1f\x7f]/.test(raw)) {
      const shown = raw.replace(/[\x00-\x1f\x7f]/g, (c) => `\\x${c.charCodeAt(0).toString(16).padStart(2, '0')}`);
      throw `forbidden path: ${shown} (a path may not contain control characters)`;
    }
    const path = typeof raw === 'string' ? normalise(raw, home) : null;
    const allowed = path !== null && (picked.has(path) || (scopes[command] ?? []).some((p) => matches(expand(p), path)));
    if (!allowed) throw `forbidden path: ${raw}`;
    return path;
  }
  const parentOf = (path) => path.slice(0, path.lastIndexOf('/')) || '/';
  const isDir = (path) => path === '/' || path === home || files.get(path) === 'dir';
  const missing = (what, path) => `failed to ${what} ${path}: No such file or directory`;

  function mkdirs(path) {
    for (let p = path; p !== '/' && !isDir(p); p = parentOf(p)) files.set(p, 'dir');
  }

  const handlers = {
    'plugin:path|resolve_directory': ({ directory }) => {
      if (directory !== 'home') throw `unknown path: ${directory}`;
      return home;
    },
    'plugin:path|join': ({ paths }) => normalise(paths.join('/'), home) ?? paths.join('/'),
    'plugin:fs|exists': ({ path }) => files.has(check('plugin:fs|exists', path)),
    'plugin:fs|mkdir': ({ path, recursive }) => {
      const p = check('plugin:fs|mkdir', path);
      if (recursive) mkdirs(p);
      else if (!isDir(parentOf(p))) throw missing('create the folder', p);
      else files.set(p, 'dir');
      return null;
    },
    'plugin:fs|read_dir': ({ path }) => {
      const p = check('plugin:fs|read_dir', path);
      if (!isDir(p)) throw missing('read the folder', p);
      return [...files.entries()]
        .filter(([k]) => parentOf(k) === p)
        .map(([k, v]) => ({ name: k.slice(p.length + 1), isFile: v !== 'dir', isDirectory: v === 'dir', isSymlink: false }));
    },
    'plugin:fs|read_file': ({ path }) => {
      const data = files.get(check('plugin:fs|read_file', path));
      if (!(data instanceof Uint8Array)) throw missing('read', path);
      return data;
    },
    'plugin:fs|read_text_file': ({ path }) => {
      const data = files.get(check('plugin:fs|read_text_file', path));
      if (!(data instanceof Uint8Array)) throw missing('read', path);
      return new TextDecoder().decode(data);
    },
    'plugin:fs|write_file': ({ path, data }) => {
      const p = check('plugin:fs|write_file', path);
      if (!(data instanceof Uint8Array)) throw `invalid args \`data\` for command \`plugin:fs|write_file\`: expected raw bytes`;
      if (!isDir(parentOf(p))) throw `cannot write ${p}: the folder ${parentOf(p)} does not exist`;
      files.set(p, new Uint8Array(data));
      return null;
    },
    'plugin:fs|remove': ({ path }) => {
      const p = check('plugin:fs|remove', path);
      if (!files.delete(p)) throw missing('remove', p);
      return null;
    },
    'plugin:fs|rename': ({ oldPath, newPath }) => {
      const from = check('plugin:fs|rename', oldPath);
      const to = check('plugin:fs|rename', newPath);
      if (!files.has(from)) throw missing('rename', from);
      files.set(to, files.get(from));
      files.delete(from);
      return null;
    },
    'plugin:fs|stat': ({ path }) => {
      const p = check('plugin:fs|stat', path);
      const data = files.get(p);
      if (data === undefined) throw missing('stat', p);
      return { size: data === 'dir' ? 0 : data.length, mtime: 0, isFile: data !== 'dir', isDirectory: data === 'dir', isSymlink: false };
    },
    'plugin:dialog|save': () => pick(),
    'plugin:dialog|open': () => pick(),
  };

  function pick() {
    const next = picks.length ? picks.shift() : null;
    if (next) picked.add(normalise(next, home));
    return next;
  }

  return { files, handlers, picks, mkdirs };
}
