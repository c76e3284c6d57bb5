import { describe, expect, it, vi } from 'vitest';
import type { StrokeRecord } from '../document/types';
import { InscriptionReader } from '../letters/inscriptionReader';
import { LetterPen } from '../letters/letterPen';
import type { LetterReading } from '../surface/collaborators';
import { LaterLetters } from './laterLetters';

const stroke = { id: 1 } as unknown as StrokeRecord;
const reading = { index: 0 } as unknown as LetterReading;

/** A reader that logs what it is told, and reads `reading` for every stroke. */
function loggedCode(log: string[]) {
  class LoggedReader {
    setEnabled(on: boolean) {
      log.push(`enabled ${on}`);
    }
    sync(strokes: readonly StrokeRecord[], live: readonly StrokeRecord[]) {
      log.push(`sync ${strokes.length} ${live.length}`);
    }
    readingOf() {
      return reading;
    }
    prepare() {
      log.push('prepare');
    }
  }
  return { InscriptionReader: LoggedReader } as unknown as typeof import('../letters/inscriptionReader');
}

describe('later letters', () => {
  it('reads nothing until the reader is in, then passes on the settings given so far and everything after', async () => {
    const log: string[] = [];
    const letters = new LaterLetters(async () => loggedCode(log));
    const { pen, reader } = letters.parts();
    expect(pen).toBeInstanceOf(LetterPen);
    reader.setEnabled(false);
    reader.prepare?.();
    reader.sync([stroke], []);
    expect(reader.readingOf(stroke)).toBeUndefined();
    expect(log).toEqual([]);

    await letters.load();
    expect(log).toEqual(['enabled false', 'prepare']);
    reader.sync([stroke], [stroke]);
    reader.setEnabled(true);
    expect(reader.readingOf(stroke)).toBe(reading);
    expect(log.slice(2)).toEqual(['sync 1 1', 'enabled true']);

    // A surface made once the code is in reads at once.
    const later = letters.parts().reader;
    expect(later.readingOf(stroke)).toBe(reading);
  });

  it('reports a failed load, keeps reading nothing and may load again', async () => {
    const log: string[] = [];
    const failure = new Error('offline');
    const loadCode = vi.fn().mockRejectedValueOnce(failure).mockResolvedValueOnce(loggedCode(log));
    const report = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const letters = new LaterLetters(loadCode);
    const { reader } = letters.parts();
    await letters.load();
    expect(report).toHaveBeenCalledWith('Ovla could not load its letter reader:', failure);
    expect(reader.readingOf(stroke)).toBeUndefined();
    await letters.load();
    expect(loadCode).toHaveBeenCalledTimes(2);
    expect(reader.readingOf(stroke)).toBe(reading);
    report.mockRestore();
  });

  it('loads the letter reader of the page by default', async () => {
    const sync = vi.spyOn(InscriptionReader.prototype, 'sync');
    const letters = new LaterLetters();
    const { reader } = letters.parts();
    await letters.load();
    reader.sync([], []);
    expect(sync).toHaveBeenCalledWith([], []);
    sync.mockRestore();
  });
});
