import { describe, expect, it } from 'vitest';
import { webmLastFrameMs } from './webmTiming';

/** An element: its id bytes, a one-byte size (or the unknown size) and its body. */
const element = (id: number[], body: number[], unknownSize = false) => [
  ...id,
  ...(unknownSize ? [0x01, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff] : [0x80 | body.length]),
  ...body,
];
const header = element(
  [0x1a, 0x45, 0xdf, 0xa3],
  element(
    [0x42, 0x82],
    [...'webm'].map((c) => c.charCodeAt(0)),
  ),
);
/** A simple block of track 1 at `offset` ms from its cluster. */
const block = (offset: number) => element([0xa3], [0x81, (offset >> 8) & 255, offset & 255, 0x80, 1, 2, 3]);
const cluster = (timecode: number, ...offsets: number[]) =>
  element([0x1f, 0x43, 0xb6, 0x75], [...element([0xe7], [(timecode >> 8) & 255, timecode & 255]), ...offsets.flatMap(block)], true);
const segment = (...clusters: number[][]) => new Uint8Array([...header, ...element([0x18, 0x53, 0x80, 0x67], clusters.flat(), true)]);

describe('how far a WebM recording has got', () => {
  it.each([
    ['frames in one cluster', segment(cluster(0, 0, 33, 66)), 66],
    ['frames in later clusters', segment(cluster(0, 0, 500), cluster(5000, 0, 940)), 5940],
    ['a block cut off at the end', segment(cluster(0, 0, 33)).subarray(0, -3), 0],
    ['headers only', segment(), null],
    ['no WebM at all', new Uint8Array([0, 0, 0, 0]), null],
  ])('reads %s', (_, bytes, ms) => {
    expect(webmLastFrameMs(bytes)).toBe(ms);
  });
});
