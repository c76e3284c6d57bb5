import type { WorldNotes } from './types';
import { answerParse, type ParseReply, type ParseRequest } from './worldParsing';

type Waiting = Map<number, (value: unknown) => void>;

let parser: { worker: Worker; waiting: Waiting } | null | undefined;
let nextId = 1;

/** The parsing worker, made on first use; null where the page cannot run one. */
function parsingWorker(): { worker: Worker; waiting: Waiting } | null {
  if (parser !== undefined) return parser;
  try {
    if (typeof Worker !== 'function') return (parser = null);
    const worker = new Worker(new URL('./worldParse.worker.ts', import.meta.url), { type: 'module' });
    const waiting: Waiting = new Map();
    worker.onmessage = (event: MessageEvent<ParseReply>) => {
      waiting.get(event.data.id)?.(event.data.value);
      waiting.delete(event.data.id);
    };
    parser = { worker, waiting };
  } catch {
    parser = null;
  }
  return parser;
}

/** Gives up the worker after it failed; what it held is answered on the page's thread. */
function dropWorker(failed: { worker: Worker; waiting: Waiting }, requests: Map<number, ParseRequest>) {
  if (parser === failed) parser = null;
  failed.worker.terminate();
  for (const [id, resolve] of failed.waiting) {
    const request = requests.get(id);
    resolve(request ? answerParse(request).value : undefined);
  }
  failed.waiting.clear();
}

const held = new Map<number, ParseRequest>();

/**
 * Parses a world file in the worker, on the page's thread where no worker runs or it fails. The
 * bytes are copied, not handed over, so that a worker that fails keeps nothing the page needs.
 */
function parseOffPage(want: ParseRequest['want'], file: Uint8Array | string): Promise<unknown> {
  const request: ParseRequest = { id: nextId++, want, file };
  const running = parsingWorker();
  if (!running) return Promise.resolve(answerParse(request).value);
  return new Promise((resolve) => {
    held.set(request.id, request);
    running.waiting.set(request.id, (value) => {
      held.delete(request.id);
      resolve(value);
    });
    running.worker.onerror = () => dropWorker(running, held);
    try {
      running.worker.postMessage(request);
    } catch {
      dropWorker(running, held);
    }
  });
}

/** The notes of a world file's bytes, read off the page's thread; a file that is not JSON has none. */
export async function notesOffPage(bytes: Uint8Array): Promise<WorldNotes> {
  return (await parseOffPage('notes', bytes)) as WorldNotes;
}

/** A world file (its text or its UTF-8 bytes) parsed off the page's thread; undefined for one that is not JSON. */
export function parsedOffPage(file: string | Uint8Array): Promise<unknown> {
  return parseOffPage('world', file);
}
