import type { StrokeRecord } from '../document/types';
import { LetterPen } from '../letters/letterPen';
import type { InscriptionPen, Inscriptions, LetterReading } from '../surface/collaborators';

type ReaderCode = typeof import('../letters/inscriptionReader');

/**
 * The page's letters, whose reader (the letter templates and the recogniser) loads after the first
 * frame: `parts` gives a surface the pen at once and a reader that reads nothing until the code is
 * in, then passes everything on, the prediction setting and a text brush's preparation included.
 * A failed load is reported and may be retried.
 */
export class LaterLetters {
  private code: ReaderCode | null = null;
  private loading: Promise<void> | null = null;
  private readonly waiting = new Set<LaterReader>();

  constructor(private readonly loadCode: () => Promise<ReaderCode> = () => import('../letters/inscriptionReader')) {}

  readonly parts = (): { pen: InscriptionPen; reader: Inscriptions } => ({ pen: new LetterPen(), reader: this.reader() });

  load(): Promise<void> {
    this.loading ??= this.loadCode().then(
      (code) => {
        this.code = code;
        for (const reader of this.waiting) reader.arrive(new code.InscriptionReader());
        this.waiting.clear();
      },
      (error: unknown) => {
        this.loading = null;
        console.error('Ovla could not load its letter reader:', error);
      },
    );
    return this.loading;
  }

  private reader(): LaterReader {
    const reader = new LaterReader();
    if (this.code) reader.arrive(new this.code.InscriptionReader());
    else this.waiting.add(reader);
    return reader;
  }
}

/** A surface's reader: nothing is read until the real one arrives with the settings given so far. */
class LaterReader implements Inscriptions {
  private reader: Inscriptions | null = null;
  private enabled: boolean | null = null;
  private prepared = false;

  arrive(reader: Inscriptions): void {
    if (this.enabled !== null) reader.setEnabled(this.enabled);
    if (this.prepared) reader.prepare?.();
    this.reader = reader;
  }

  setEnabled(on: boolean): void {
    this.enabled = on;
    this.reader?.setEnabled(on);
  }

  sync(strokes: readonly StrokeRecord[], live: readonly StrokeRecord[]): void {
    this.reader?.sync(strokes, live);
  }

  readingOf(stroke: StrokeRecord): LetterReading | undefined {
    return this.reader?.readingOf(stroke);
  }

  prepare(): void {
    this.prepared = true;
    this.reader?.prepare?.();
  }
}
