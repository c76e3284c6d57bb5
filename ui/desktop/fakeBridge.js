// A stand-in for the shell's bridge that speaks its contract, for page tests and browser
// end-to-end tests. Self-contained so it can also be injected into a page as source.

/**
 * Installs `target.__OVLA_IPC__`. `handlers` maps a command (`greet`, `plugin:fs|read_file`)
 * to a function of (args, bridge) returning the answer or a promise of it; a thrown string or
 * rejected promise is the command's error text.
 */
export function installFakeBridge(target, handlers = {}) {
  const channels = new Map();
  const calls = [];
  let nextChannel = 1;

  function channel(onMessage) {
    const id = nextChannel++;
    channels.set(id, onMessage);
    return Object.freeze({ __channel: id, close: () => channels.delete(id) });
  }

  // Arguments cross as JSON, except bytes, which cross whole: the same shapes the host sees.
  function cross(args) {
    const out = {};
    for (const [key, value] of Object.entries(args ?? {})) {
      if (value instanceof Uint8Array) out[key] = new Uint8Array(value);
      else if (value instanceof ArrayBuffer) out[key] = new Uint8Array(value.slice(0));
      else if (value && typeof value === 'object' && '__channel' in value) out[key] = { __channel: value.__channel };
      else out[key] = value === undefined ? undefined : JSON.parse(JSON.stringify(value));
    }
    return out;
  }

  const api = {
    calls,
    /** Delivers a message to a channel of the page, as the host's pushes do. */
    post(channelId, message) {
      const handler = channels.get(channelId);
      if (handler) handler(JSON.parse(JSON.stringify(message)));
    },
    uninstall() {
      delete target.__OVLA_IPC__;
    },
  };

  async function invoke(cmd, args = {}) {
    const crossed = cross(args);
    calls.push({ cmd, args: crossed });
    const handler = handlers[cmd];
    if (!handler) {
      const plugin = /^plugin:([^|]+)\|/.exec(cmd);
      const known = plugin && Object.keys(handlers).some((k) => k.startsWith(`plugin:${plugin[1]}|`));
      throw plugin && !known ? `plugin ${plugin[1]} not found` : `Command ${cmd} not found`;
    }
    try {
      const value = await handler(crossed, api);
      if (value instanceof Uint8Array) return value.buffer.slice(value.byteOffset, value.byteOffset + value.byteLength);
      return value === undefined ? null : JSON.parse(JSON.stringify(value));
    } catch (error) {
      throw typeof error === 'string' ? error : error instanceof Error ? error.message : String(error);
    }
  }

  Object.defineProperty(target, '__OVLA_IPC__', {
    value: Object.freeze({ invoke, channel }),
    configurable: true,
    enumerable: false,
    writable: false,
  });
  return api;
}
