import { isRecord, type Fields } from './values';

/** A stroke's points written in one piece; a longer list is written in runs of this many. */
const pointsPerPiece = 1000;

type Pieces = Iterable<string>;

/** A record JSON writes key by key: one without a `toJSON` of its own. */
const isPlain = (value: unknown): value is Fields => isRecord(value) && typeof value.toJSON !== 'function';

/** A list entry's text as JSON writes it inside the list. */
const entryText = (value: unknown) => JSON.stringify(value) ?? 'null';

/** A record's text key by key; `open` gives the pieces of a value that is written in several. */
function* recordPieces(record: Fields, open: (key: string, value: unknown) => Pieces | null): Generator<string, void, void> {
  let separator = '{';
  for (const key of Object.keys(record)) {
    const value = record[key];
    const pieces = open(key, value);
    if (pieces) {
      yield `${separator}${JSON.stringify(key)}:`;
      yield* pieces;
    } else {
      const text = JSON.stringify(value);
      if (text === undefined) continue;
      yield `${separator}${JSON.stringify(key)}:${text}`;
    }
    separator = ',';
  }
  yield separator === '{' ? '{}' : '}';
}

/** A list's text in runs of entries. */
function* runPieces(list: readonly unknown[], run: number): Generator<string, void, void> {
  yield '[';
  for (let i = 0; i < list.length; i += run) yield `${i > 0 ? ',' : ''}${JSON.stringify(list.slice(i, i + run)).slice(1, -1)}`;
  yield ']';
}

/** A stroke's text: whole, or with its points in runs when they are many. */
function strokePieces(stroke: unknown): Pieces {
  if (!isPlain(stroke) || !Array.isArray(stroke.points) || stroke.points.length <= pointsPerPiece) return [entryText(stroke)];
  return recordPieces(stroke, (key, value) => (key === 'points' && Array.isArray(value) ? runPieces(value, pointsPerPiece) : null));
}

function* strokesPieces(strokes: readonly unknown[]): Generator<string, void, void> {
  yield '[';
  for (let i = 0; i < strokes.length; i += 1) {
    if (i > 0) yield ',';
    yield* strokePieces(strokes[i]);
  }
  yield ']';
}

/**
 * The text `JSON.stringify` makes of a world file, in pieces that each end between two values:
 * the file key by key, its strokes one by one, a long stroke's points in runs. Joined, the
 * pieces are that text to the byte.
 */
export function worldPieces(file: unknown): Pieces {
  if (!isPlain(file)) return [JSON.stringify(file) ?? ''];
  return recordPieces(file, (key, value) => (key === 'strokes' && Array.isArray(value) ? strokesPieces(value) : null));
}
