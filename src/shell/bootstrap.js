// The page's one bridge to the host, injected before any page script runs.
(() => {
  'use strict';
  const invokeKey = '@INVOKE_KEY@';
  const bodyLimit = @BODY_LIMIT@;
  const partSize = @PART_SIZE@;
  if (window.top !== window || window.__OVLA_IPC__) return;

  // Everything the bridge calls is taken now, before page code runs: a page script that later
  // wraps fetch, Headers, JSON or a prototype never sees the key or a request.
  const { apply } = Reflect;
  const { create, defineProperty, freeze, keys } = Object;
  const { stringify, parse } = JSON;
  const fetchRequest = window.fetch;
  const getter = (type, name) => Object.getOwnPropertyDescriptor(type.prototype, name).get;
  const responseHeaders = getter(Response, 'headers');
  const responseOk = getter(Response, 'ok');
  const responseStatus = getter(Response, 'status');
  const { text: responseText, arrayBuffer: responseBytes } = Response.prototype;
  const { get: headerValue } = Headers.prototype;
  const { startsWith } = String.prototype;
  const encode = encodeURIComponent;
  const NativeError = Error;
  const NativeMap = Map;
  const all = Promise.all.bind(Promise);
  const { ceil } = Math;
  const { get: mapGet, set: mapSet, delete: mapDelete } = Map.prototype;
  const Bytes = Uint8Array;
  const Buffer = ArrayBuffer;
  const typedArray = Object.getPrototypeOf(Uint8Array);
  const byteLength = getter(typedArray, 'byteLength');
  const { subarray } = typedArray.prototype;
  const bufferLength = getter(ArrayBuffer, 'byteLength');
  const addListener = window.addEventListener;
  const closest = Element.prototype.closest;
  const { test: matches } = RegExp.prototype;
  const consoleError = console.error;
  const randomValues = crypto.getRandomValues;

  const channels = new NativeMap();
  let nextChannel = 1;
  // Upload ids of this page: a random prefix, so parts of an earlier page never mix in.
  const uploadPrefix = apply(randomValues, crypto, [new Uint32Array(2)]).join('');
  let nextUpload = 1;
  const sizeOf = (v) => (v instanceof Bytes ? apply(byteLength, v, []) : v instanceof Buffer ? apply(bufferLength, v, []) : -1);
  const isBytes = (v) => sizeOf(v) >= 0;
  // The same text the host answers for a body over its limit.
  const tooLarge = (cmd) => `request too large: the bridge accepts at most ${bodyLimit / 1048576} MiB (${bodyLimit} bytes) for ${cmd}`;

  /** A channel the host can post messages to, in order; pass it as an argument value. */
  function channel(onMessage) {
    const id = nextChannel++;
    apply(mapSet, channels, [id, onMessage]);
    return freeze({ __channel: id, close: () => apply(mapDelete, channels, [id]) });
  }

  function encodeArgs(args) {
    return stringify(args, (k, v) => (v && typeof v === 'object' && '__channel' in v ? { __channel: v.__channel } : v));
  }

  // The request's headers and options have no prototype, so reading them reaches no page
  // getter (and no iterator: they are filled by plain assignment).
  function requestHeaders(type) {
    const headers = create(null);
    headers['X-Ovla-Invoke-Key'] = invokeKey;
    headers['Content-Type'] = type;
    return headers;
  }

  // What the host answers (202) for a part that is not the last to arrive.
  const partReceived = freeze(create(null));

  async function send(cmd, headers, body) {
    const init = create(null);
    init.method = 'POST';
    init.headers = headers;
    init.body = body;
    const response = await apply(fetchRequest, window, ['/__ipc/' + encode(cmd), init]);
    if (apply(responseStatus, response, []) === 202) return partReceived;
    const type = apply(headerValue, apply(responseHeaders, response, []), ['Content-Type']) || '';
    const ok = apply(responseOk, response, []);
    if (apply(startsWith, type, ['application/octet-stream'])) {
      if (!ok) throw new NativeError('invalid reply');
      return apply(responseBytes, response, []);
    }
    const text = await apply(responseText, response, []);
    const value = text === '' ? null : parse(text);
    if (!ok) throw typeof value === 'string' ? value : stringify(value);
    return value;
  }

  // Large bytes go in parts, a few requests at a time, so that neither the page nor the window
  // stalls on one request and other calls answer between the parts. The part that completes
  // the argument brings the command's answer; the others are answered 202.
  const partsInFlight = 2;
  async function sendInParts(cmd, byteKey, rest, data, size) {
    const bytes = data instanceof Bytes ? data : new Bytes(data);
    const id = `${uploadPrefix}-${nextUpload++}`;
    const count = ceil(size / partSize);
    let next = 0;
    let answer = partReceived;
    let failed = false;
    const sender = async () => {
      while (next < count && !failed) {
        const offset = next++ * partSize;
        const headers = requestHeaders('application/octet-stream');
        headers['X-Ovla-Bytes-Key'] = byteKey;
        headers['X-Ovla-Args'] = rest;
        headers['X-Ovla-Upload'] = `${id} ${offset} ${size}`;
        try {
          const reply = await send(cmd, headers, apply(subarray, bytes, [offset, offset + partSize]));
          if (reply !== partReceived) answer = reply;
        } catch (error) {
          failed = true;
          throw error;
        }
      }
    };
    const senders = [];
    for (let i = 0; i < partsInFlight; i += 1) senders[i] = sender();
    await all(senders);
    if (answer === partReceived) throw new NativeError('invalid reply');
    return answer;
  }

  async function invoke(cmd, args = {}) {
    const byteKey = keys(args).find((k) => isBytes(args[k]));
    if (byteKey === undefined) {
      const body = encodeArgs(args);
      // Each UTF-16 unit takes at least one byte; the host checks the exact size.
      if (body !== undefined && body.length > bodyLimit) throw tooLarge(cmd);
      return send(cmd, requestHeaders('application/json'), body);
    }
    const rest = { ...args };
    delete rest[byteKey];
    const data = args[byteKey];
    const size = sizeOf(data);
    if (size > bodyLimit) throw tooLarge(cmd);
    const encodedRest = encode(encodeArgs(rest));
    if (size > partSize) return sendInParts(cmd, byteKey, encodedRest, data, size);
    const headers = requestHeaders('application/octet-stream');
    headers['X-Ovla-Bytes-Key'] = byteKey;
    headers['X-Ovla-Args'] = encodedRest;
    return send(cmd, headers, data);
  }

  /** Called by the host to deliver a channel message. */
  function deliver(id, message) {
    const target = apply(mapGet, channels, [id]);
    if (target) {
      try {
        target(message);
      } catch (error) {
        apply(consoleError, console, [error]);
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
  apply(addListener, window, [
    'click',
    (event) => {
      if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
      const link = event.target instanceof Element ? apply(closest, event.target, ['a[href]']) : null;
      if (!link || !apply(matches, external, [link.href])) return;
      if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
      event.preventDefault();
      invoke('plugin:opener|open_url', { url: link.href }).catch((error) => apply(consoleError, console, [error]));
    },
  ]);

  defineProperty(window, '__OVLA_IPC__', {
    value: freeze({ invoke, channel, __deliver: deliver }),
    enumerable: false,
    configurable: false,
    writable: false,
  });
})();
