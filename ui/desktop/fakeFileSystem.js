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
  const source = pattern
    .replace(/[.+^${}()|[\]\\]/g, '\\$&')
    .replaceAll('*', '[^/]*')
    .replaceAll('?', '[^/]');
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
 *
 * It behaves as the host does: `write_file` writes only its own file (a missing folder fails; only
 * `mkdir` makes folders) and replaces it whole or not at all, so a write cut short leaves the old
 * file; with `createNew` a path that names a file is refused ("file exists: " and the path);
 * paths with control characters are refused. Faults can be injected: `fail(rule)` makes matching
 * commands fail, `capacity` limits the bytes all files may hold, `readOnly` holds folders in
 * which no entry can be made, renamed or removed. `modified` keeps each file's time in ms.
 */
export function fakeFileSystem({ home, scopes, clock }) {
  const files = new Map(); // path -> Uint8Array, or 'dir'
  const modified = new Map();
  const picked = new Set();
  const picks = [];
  const rules = [];
  const readOnly = new Set();
  let tick = 1_700_000_000_000;
  const now = clock ?? (() => (tick += 1000));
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
  const denied = (what, path) => `failed to ${what} ${path}: Permission denied`;

  /** The first rule for this command and path that still has uses left; it is used up once. */
  function fault(command, ...paths) {
    const rule = rules.find(
      (r) =>
        r.command === command && r.times > 0 && (!r.path || paths.some((p) => (r.path instanceof RegExp ? r.path.test(p) : r.path === p))),
    );
    if (rule) rule.times -= 1;
    return rule;
  }
  const failWith = (rule, what, path) => {
    throw rule.error ?? `failed to ${what} ${path}: Input/output error`;
  };
  const used = () => [...files.values()].reduce((sum, v) => sum + (v === 'dir' ? 0 : v.length), 0);

  function mkdirs(path) {
    for (let p = path; p !== '/' && !isDir(p); p = parentOf(p)) files.set(p, 'dir');
  }

  function store(path, data) {
    files.set(path, data);
    modified.set(path, now());
  }

  const handlers = {
    'plugin:path|resolve_directory': ({ directory }) => {
      if (directory !== 'home') throw `unknown path: ${directory}`;
      return home;
    },
    'plugin:path|join': ({ paths }) => normalise(paths.join('/'), home) ?? paths.join('/'),
    'plugin:fs|exists': ({ path }) => {
      const p = check('plugin:fs|exists', path);
      const rule = fault('exists', p);
      if (rule) failWith(rule, 'check', p);
      return files.has(p);
    },
    'plugin:fs|mkdir': ({ path, recursive }) => {
      const p = check('plugin:fs|mkdir', path);
      const rule = fault('mkdir', p);
      if (rule) failWith(rule, 'create the folder', p);
      if (files.has(p) && !isDir(p)) throw `failed to create the folder ${p}: File exists`;
      if (!isDir(p) && readOnly.has(parentOf(p))) throw denied('create the folder', p);
      if (recursive) mkdirs(p);
      else if (!isDir(parentOf(p))) throw missing('create the folder', p);
      else files.set(p, 'dir');
      return null;
    },
    'plugin:fs|read_dir': ({ path }) => {
      const p = check('plugin:fs|read_dir', path);
      const rule = fault('read_dir', p);
      if (rule) failWith(rule, 'read the folder', p);
      if (!isDir(p)) throw missing('read the folder', p);
      return [...files.entries()]
        .filter(([k]) => parentOf(k) === p)
        .map(([k, v]) => ({ name: k.slice(p.length + 1), isFile: v !== 'dir', isDirectory: v === 'dir', isSymlink: false }));
    },
    'plugin:fs|read_file': ({ path }) => {
      const p = check('plugin:fs|read_file', path);
      const rule = fault('read_file', p);
      if (rule) failWith(rule, 'read', p);
      const data = files.get(p);
      if (!(data instanceof Uint8Array)) throw missing('read', path);
      return data;
    },
    'plugin:fs|read_text_file': ({ path }) => {
      const p = check('plugin:fs|read_text_file', path);
      const rule = fault('read_text_file', p);
      if (rule) failWith(rule, 'read', p);
      const data = files.get(p);
      if (!(data instanceof Uint8Array)) throw missing('read', path);
      return new TextDecoder().decode(data);
    },
    'plugin:fs|write_file': ({ path, data, createNew }) => {
      const p = check('plugin:fs|write_file', path);
      if (!(data instanceof Uint8Array)) throw `invalid args \`data\` for command \`plugin:fs|write_file\`: expected raw bytes`;
      if (!isDir(parentOf(p))) throw `cannot write ${p}: the folder ${parentOf(p)} does not exist`;
      if (isDir(p)) throw `cannot write ${p}: Is a directory`;
      // The new file is a temporary beside the target until it is whole.
      if (readOnly.has(parentOf(p))) throw `cannot write ${p}: Permission denied`;
      const rule = fault('write_file', p);
      const room = fake.capacity === null ? Infinity : Math.max(0, fake.capacity - used());
      if (data.length > room) throw `cannot write ${p}: No space left on device`;
      if (rule) throw rule.error ?? `cannot write ${p}: Input/output error`;
      if (createNew && files.has(p)) throw `file exists: ${p}`;
      store(p, new Uint8Array(data));
      return null;
    },
    'plugin:fs|remove': ({ path }) => {
      const p = check('plugin:fs|remove', path);
      const rule = fault('remove', p);
      if (rule) failWith(rule, 'remove', p);
      if (!files.has(p)) throw missing('remove', p);
      if (readOnly.has(parentOf(p))) throw denied('remove', p);
      if (isDir(p) && [...files.keys()].some((k) => parentOf(k) === p)) throw `failed to remove ${p}: Directory not empty`;
      files.delete(p);
      modified.delete(p);
      return null;
    },
    'plugin:fs|rename': ({ oldPath, newPath }) => {
      const from = check('plugin:fs|rename', oldPath);
      const to = check('plugin:fs|rename', newPath);
      const rule = fault('rename', from, to);
      if (rule) failWith(rule, 'rename', from);
      if (!files.has(from)) throw missing('rename', from);
      if (!isDir(parentOf(to))) throw missing('rename', to);
      if (readOnly.has(parentOf(from)) || readOnly.has(parentOf(to))) throw denied('rename', from);
      if (isDir(to)) throw `failed to rename ${from}: Is a directory`;
      files.set(to, files.get(from));
      modified.set(to, modified.get(from) ?? now());
      files.delete(from);
      modified.delete(from);
      return null;
    },
    'plugin:fs|stat': ({ path }) => {
      const p = check('plugin:fs|stat', path);
      const rule = fault('stat', p);
      if (rule) failWith(rule, 'stat', p);
      const data = files.get(p);
      if (data === undefined) throw missing('stat', p);
      const size = data === 'dir' ? 0 : (fake.sizes.get(p) ?? data.length);
      return { size, mtime: modified.get(p) ?? 0, isFile: data !== 'dir', isDirectory: data === 'dir', isSymlink: false };
    },
    'plugin:dialog|save': () => pick(),
    'plugin:dialog|open': () => pick(),
  };

  function pick() {
    const next = picks.length ? picks.shift() : null;
    if (typeof next === 'string') picked.add(normalise(next, home));
    return next;
  }

  const fake = {
    files,
    modified,
    handlers,
    picks,
    mkdirs,
    readOnly,
    /** The bytes all files together may hold (null: no limit); a write past it fails. */
    capacity: null,
    /** Sizes `stat` reports in place of the real ones (a file too large to read, without its bytes). */
    sizes: new Map(),
    /** Makes the next `times` (default every) matching commands fail. */
    fail(rule) {
      rules.push({ times: Infinity, ...rule });
    },
    /** Removes every injected fault. */
    heal() {
      rules.length = 0;
      readOnly.clear();
      fake.capacity = null;
    },
    /** Writes a file as another program would (its folder made), with a new modification time. */
    put(path, content) {
      mkdirs(parentOf(path));
      store(path, typeof content === 'string' ? new TextEncoder().encode(content) : new Uint8Array(content));
    },
    /** A file's content as text, or undefined. */
    text(path) {
      const data = files.get(path);
      return data instanceof Uint8Array ? new TextDecoder().decode(data) : undefined;
    },
  };
  return fake;
}
