import { describe, expect, it } from 'vitest';
import { answerParse } from './worldParsing';

const id = '0b6f5a3e-6c1d-4c8e-9a51-2f7d3c1e4b90';
const world = { version: 9, width: 800, height: 600, strokes: [], id, created: '2026-01-02T03:04:05Z', worked: 12.6, secret: 'x' };
const bytes = (text: string) => new TextEncoder().encode(text);

describe('parsing world files for the page', () => {
  it.each([
    ['bytes', bytes(JSON.stringify(world))],
    ['bytes behind a byte order mark', bytes(`\ufeff${JSON.stringify(world)}`)],
    ['text', JSON.stringify(world)],
    ['text behind a byte order mark', `\ufeff${JSON.stringify(world)}`],
  ])('answers a request for the notes of %s with the notes alone', (_, file) => {
    expect(answerParse({ id: 7, want: 'notes', file })).toEqual({
      id: 7,
      value: { id, created: '2026-01-02T03:04:05Z', worked: 13 },
    });
  });

  it('answers a request for the world with the file whole', () => {
    expect(answerParse({ id: 3, want: 'world', file: bytes(JSON.stringify(world)) })).toEqual({ id: 3, value: world });
  });

  it.each([
    ['not JSON', 'not a world {'],
    ['cut short', JSON.stringify(world).slice(0, 40)],
    ['not UTF-8 text', new Uint8Array([0xff, 0xfe, 0x00, 0x7b])],
  ])('answers a file that is %s with no world and no notes, without throwing', (_, file) => {
    expect(answerParse({ id: 1, want: 'world', file })).toEqual({ id: 1, value: undefined });
    expect(answerParse({ id: 2, want: 'notes', file })).toEqual({ id: 2, value: {} });
  });
});
