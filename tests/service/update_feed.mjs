// A local stand-in of the update feed over HTTPS, for the native and desktop tests.
//
//   node update_feed.mjs --root DIR --cert CERT --key KEY [--port N]
//
// Serves the files of DIR; in .json files "{{origin}}" becomes the server's own origin.
// Prefixes shape the answer: /hang/… never answers, /truncate/… announces the whole file and
// sends half, /chunked/… sends it in small pieces without a length, /status/N answers N.
// Prints "listening PORT" once ready.
import { createServer } from 'node:https';
import { readFileSync } from 'node:fs';
import { join, normalize } from 'node:path';
import { parseArgs } from 'node:util';

const { values } = parseArgs({
  options: {
    root: { type: 'string' },
    cert: { type: 'string' },
    key: { type: 'string' },
    port: { type: 'string', default: '0' },
  },
});

const root = values.root;
let origin = '';

function fileOf(path) {
  const clean = normalize(decodeURIComponent(path)).replace(/^(\.\.[/\\])+/, '');
  const bytes = readFileSync(join(root, clean));
  return clean.endsWith('.json') ? Buffer.from(bytes.toString('utf8').replaceAll('{{origin}}', origin)) : bytes;
}

const shapes = {
  hang: () => {},
  truncate: (bytes, response) => {
    response.writeHead(200, { 'content-length': bytes.length });
    response.write(bytes.subarray(0, Math.floor(bytes.length / 2)));
    setTimeout(() => response.socket?.destroy(), 50);
  },
  chunked: (bytes, response) => {
    response.writeHead(200);
    let at = 0;
    const next = () => {
      if (at >= bytes.length) return response.end();
      response.write(bytes.subarray(at, at + 40000));
      at += 40000;
      setTimeout(next, 2);
    };
    next();
  },
  plain: (bytes, response) => {
    response.writeHead(200, { 'content-length': bytes.length });
    response.end(bytes);
  },
};

const server = createServer({ cert: readFileSync(values.cert), key: readFileSync(values.key) }, (request, response) => {
  const url = new URL(request.url, origin);
  const status = url.pathname.match(/^\/status\/(\d+)$/);
  if (status) {
    response.writeHead(Number(status[1]));
    return response.end();
  }
  const shaped = url.pathname.match(/^\/(hang|truncate|chunked)(\/.*)$/);
  const shape = shaped ? shaped[1] : 'plain';
  const path = shaped ? shaped[2] : url.pathname;
  if (shape === 'hang') return;
  let bytes;
  try {
    bytes = fileOf(path);
  } catch {
    response.writeHead(404);
    return response.end();
  }
  shapes[shape](bytes, response);
});

server.listen(Number(values.port), '127.0.0.1', () => {
  origin = `https://127.0.0.1:${server.address().port}`;
  process.stdout.write(`listening ${server.address().port}\n`);
});
