// The page's one bridge to the host, injected before any page script runs.
(() => {
  'use strict';
  const invokeKey = '@INVOKE_KEY@';
  if (window.top !== window || window.__OVLA_IPC__) return;

  const channels = new Map();
  let nextChannel = 1;
  const isBytes = (v) => v instanceof Uint8Array || v instanceof ArrayBuffer;

  /** A channel the host can post messages to, in order; pass it as an argument value. */
  function channel(onMessage) {
    const id = nextChannel++;
    channels.set(id, onMessage);
    return Object.freeze({ __channel: id, close: () => channels.delete(id) });
  }

  function encodeArgs(args) {
    return JSON.stringify(args, (k, v) => (v && typeof v === 'object' && '__channel' in v ? { __channel: v.__channel } : v));
  }

  async function invoke(cmd, args = {}) {
    const headers = { 'X-Ovla-Invoke-Key': invokeKey };
    let body;
    const byteKey = Object.keys(args).find((k) => isBytes(args[k]));
    if (byteKey !== undefined) {
      const rest = { ...args };
      delete rest[byteKey];
      headers['Content-Type'] = 'application/octet-stream';
      headers['X-Ovla-Bytes-Key'] = byteKey;
      headers['X-Ovla-Args'] = encodeURIComponent(encodeArgs(rest));
      body = args[byteKey];
    } else {
      headers['Content-Type'] = 'application/json';
      body = encodeArgs(args);
    }
    const response = await fetch('/__ipc/' + encodeURIComponent(cmd), { method: 'POST', headers, body });
    const type = response.headers.get('Content-Type') || '';
    if (type.startsWith('application/octet-stream')) {
      if (!response.ok) throw new Error('invalid reply');
      return response.arrayBuffer();
    }
    const text = await response.text();
    const value = text === '' ? null : JSON.parse(text);
    if (!response.ok) throw typeof value === 'string' ? value : JSON.stringify(value);
    return value;
  }

  /** Called by the host to deliver a channel message. */
  function deliver(id, message) {
    const target = channels.get(id);
    if (target) {
      try {
        target(message);
      } catch (error) {
        console.error(error);
      }
    }
  }

  // The dialog plugin's page script: alert and confirm become native message boxes
  // (confirm answers a promise, as a native box cannot block the page).
  window.alert = (message) => invoke('plugin:dialog|message', { message: String(message ?? '') }).catch(() => undefined);
  window.confirm = (message) =>
    invoke('plugin:dialog|message', { message: String(message ?? ''), kind: 'confirm' }).catch(() => false);

  // The opener plugin's page script: external links open in the user's browser.
  const external = /^(https?|mailto|tel):/i;
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a[href]') : null;
    if (!link || !external.test(link.href)) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    event.preventDefault();
    invoke('plugin:opener|open_url', { url: link.href }).catch((error) => console.error(error));
  });

  Object.defineProperty(window, '__OVLA_IPC__', {
    value: Object.freeze({ invoke, channel, __deliver: deliver }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
