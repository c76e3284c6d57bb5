import { readWorldNotes } from './worldNotes';

/**
 * What to make of a world file: `notes` gives only its notes (the rest is dropped where it was
 * parsed), `world` the parsed file whole. The file comes as its bytes (UTF-8) or its text.
 */
export type ParseRequest = { readonly id: number; readonly want: 'notes' | 'world'; readonly file: Uint8Array | string };

/** The answer to a request of the same id; `value` is undefined for a file that is not JSON. */
export type ParseReply = { readonly id: number; readonly value: unknown };

/** A world file's text without its byte order mark. */
function textOf(file: Uint8Array | string): string {
  const text = typeof file === 'string' ? file : new TextDecoder().decode(file);
  return text.startsWith('\ufeff') ? text.slice(1) : text;
}

/** Answers one request; never throws. */
export function answerParse(request: ParseRequest): ParseReply {
  let value: unknown;
  try {
    value = JSON.parse(textOf(request.file));
  } catch {
    value = undefined;
  }
  return { id: request.id, value: request.want === 'notes' ? readWorldNotes(value) : value };
}
