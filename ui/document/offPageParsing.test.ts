import { afterEach, describe, expect, it, vi } from 'vitest';

const id = '0b6f5a3e-6c1d-4c8e-9a51-2f7d3c1e4b90';
const text = JSON.stringify({ version: 9, width: 8, height: 6, strokes: [], id });

/** A worker that fails as it loads, before it answers anything. */
class FailingWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: (() => void) | null = null;
  terminated = false;
  postMessage(_request: unknown) {
    queueMicrotask(() => this.onerror?.());
  }
  terminate() {
    this.terminated = true;
  }
}

/** A worker that answers on its own thread, as the page's worker does. */
class AnsweringWorker extends FailingWorker {
  override postMessage(request: unknown) {
    void import('./worldParsing').then(({ answerParse }) => this.onmessage?.({ data: answerParse(request as never) } as MessageEvent));
  }
}

const fresh = async () => {
  vi.resetModules();
  return import('./offPageParsing');
};

afterEach(() => vi.unstubAllGlobals());

describe('parsing world files off the page', () => {
  it.each([
    ['no worker can run', undefined],
    ['the worker fails', FailingWorker],
    ['the worker answers', AnsweringWorker],
  ])('gives the world and its notes when %s', async (_, worker) => {
    vi.stubGlobal('Worker', worker);
    const { notesOffPage, parsedOffPage } = await fresh();
    const [notes, world, broken] = await Promise.all([
      notesOffPage(new TextEncoder().encode(text)),
      parsedOffPage(text),
      parsedOffPage('{ not a world'),
    ]);
    expect(notes).toEqual({ id });
    expect(world).toEqual(JSON.parse(text));
    expect(broken).toBeUndefined();
    // After a failure the page parses the next files itself.
    expect(await parsedOffPage(text)).toEqual(JSON.parse(text));
  });
});
