import { describe, expect, it } from 'vitest';
import { fragmentedDurationMs, fragmentedFrameCount, retimedFragmentedMp4, withoutRepeatedBoxes, withStatedDuration } from './mp4Timing';

const u32 = (value: number) => [(value >>> 24) & 255, (value >>> 16) & 255, (value >>> 8) & 255, value & 255];
const box = (type: string, ...body: number[][]) => {
  const bytes = body.flat();
  return [...u32(bytes.length + 8), ...[...type].map((c) => c.charCodeAt(0)), ...bytes];
};
const full = (version: number, flags: number) => [version, (flags >> 16) & 255, (flags >> 8) & 255, flags & 255];

/** A media header of version 0 or 1 with its timescale. */
const mdhd = (timescale: number, version = 0) =>
  version === 0
    ? box('mdhd', full(0, 0), u32(0), u32(0), u32(timescale), u32(0), [0, 0, 0, 0])
    : box('mdhd', full(1, 0), u32(0), u32(0), u32(0), u32(0), u32(timescale), u32(0), u32(0), [0, 0, 0, 0]);
const moov = (timescale: number, trexDuration = 0, version = 0) =>
  box(
    'moov',
    box('mvhd', full(0, 0), new Array(96).fill(0)),
    box('trak', box('tkhd', full(0, 3), new Array(80).fill(0)), box('mdia', mdhd(timescale, version))),
    box('mvex', box('trex', full(0, 0), u32(1), u32(1), u32(trexDuration), u32(0), u32(0))),
  );
/** A fragment of `durations` (null: the run names no durations, the header's default counts). */
const moof = (durations: number[] | null, count = durations?.length ?? 0, tfhdDefault?: number) =>
  box(
    'moof',
    box('mfhd', full(0, 0), u32(1)),
    box(
      'traf',
      tfhdDefault === undefined ? box('tfhd', full(0, 0), u32(1)) : box('tfhd', full(0, 0x8), u32(1), u32(tfhdDefault)),
      durations
        ? box('trun', full(0, 0x301), u32(count), u32(0), ...durations.map((d) => [...u32(d), ...u32(100)]))
        : box('trun', full(0, 0x201), u32(count), u32(0), new Array(count).fill(u32(100)).flat()),
    ),
  );
const ftyp = box(
  'ftyp',
  [...'isom'].map((c) => c.charCodeAt(0)),
  u32(0),
);
const mdat = (n: number) => box('mdat', new Array(n).fill(7));
const file = (...parts: number[][]) => new Uint8Array(parts.flat());

describe('fragmented MP4 timing', () => {
  it.each([
    ['durations in the runs', file(ftyp, moov(3000), moof([100, 100, 100]), mdat(10), moof([100, 200]), mdat(10)), 200],
    ['the fragment default', file(ftyp, moov(3000), moof(null, 30, 100), mdat(10)), 1000],
    ['the track default', file(ftyp, moov(90000, 3000), moof(null, 60), mdat(10)), 2000],
    ['a version 1 media header', file(ftyp, moov(1000, 0, 1), moof([250, 250]), mdat(4)), 500],
  ])('reads the length from %s', (_, bytes, ms) => {
    expect(fragmentedDurationMs(bytes)).toBeCloseTo(ms, 6);
  });

  it.each([
    ['a WebM file', new Uint8Array([0x1a, 0x45, 0xdf, 0xa3, 0x9f, 0x42, 0x86, 0x81, 0x01])],
    ['an MP4 without fragments', file(ftyp, box('moov', box('mvhd', full(0, 0), new Array(96).fill(0))), mdat(10))],
    ['a box running past the end', file(ftyp, moov(3000)).subarray(0, 60)],
  ])('has no fragment length for %s', (_, bytes) => {
    expect(fragmentedDurationMs(bytes)).toBeNull();
    expect(retimedFragmentedMp4(bytes, 6000)).toBeNull();
  });

  it('spreads frames counted at 30 a second over the time they were recorded in', () => {
    // 36 frames of 1/30 s each were drawn over six seconds.
    const bytes = file(ftyp, moov(3000), moof(new Array(30).fill(100)), mdat(40), moof(new Array(6).fill(100)), mdat(8));
    expect(fragmentedDurationMs(bytes)).toBeCloseTo(1200, 6);
    const retimed = retimedFragmentedMp4(bytes, 6000)!;
    expect(fragmentedDurationMs(retimed)).toBeCloseTo(6000, 0);
    expect(retimed.length).toBe(bytes.length);
    expect(fragmentedDurationMs(bytes)).toBeCloseTo(1200, 6);
  });

  it('drops a box that repeats the one before it, and keeps a repeat further on', () => {
    const fragment = moof([100, 100]);
    const bytes = file(ftyp, ftyp, moov(3000), fragment, fragment, mdat(10), fragment, mdat(10));
    const mended = withoutRepeatedBoxes(bytes)!;
    expect(Array.from(mended)).toEqual(Array.from(file(ftyp, moov(3000), fragment, mdat(10), fragment, mdat(10))));
    expect(fragmentedDurationMs(mended)).toBeCloseTo(133.333, 2);
    expect(withoutRepeatedBoxes(mended)).toBe(mended);
    expect(withoutRepeatedBoxes(new Uint8Array([1, 2, 3]))).toBeNull();
  });

  it('states the length its fragments play in the movie, track, fragment and media headers', () => {
    // A movie timescale of 600 and a media one of 3000, every duration left at 0 by the recorder.
    const mvhd = box('mvhd', full(0, 0), u32(0), u32(0), u32(600), u32(0), new Array(80).fill(0));
    const tkhd = box('tkhd', full(0, 3), u32(0), u32(0), u32(1), u32(0), u32(0), new Array(60).fill(0));
    const mehd = box('mehd', full(1, 0), u32(0), u32(0));
    const trex = box('trex', full(0, 0), u32(1), u32(1), u32(0), u32(0), u32(0));
    const movie = box('moov', mvhd, box('trak', tkhd, box('mdia', mdhd(3000))), box('mvex', mehd, trex));
    const bytes = file(ftyp, movie, moof(new Array(6).fill(3000)), mdat(10));
    const stated = withStatedDuration(retimedFragmentedMp4(bytes, 6000)!)!;
    const view = new DataView(stated.buffer);
    // Each box's body starts after its type.
    const at = (type: string) => Buffer.from(stated).indexOf(type) + 4;
    expect(view.getUint32(at('mvhd') + 16)).toBe(3600);
    expect(view.getUint32(at('tkhd') + 20)).toBe(3600);
    expect(Number(view.getBigUint64(at('mehd') + 4))).toBe(3600);
    expect(view.getUint32(at('mdhd') + 16)).toBe(18000);
    expect(fragmentedDurationMs(stated)).toBeCloseTo(6000, 6);
    expect(stated.length).toBe(bytes.length);
  });

  it('counts the frames of the fragments, and none in a file that holds only its headers', () => {
    expect(fragmentedFrameCount(file(ftyp, moov(3000), moof([100, 100, 100]), mdat(10), moof(null, 4, 100), mdat(4)))).toBe(7);
    expect(fragmentedFrameCount(file(ftyp, moov(3000)))).toBe(0);
    expect(fragmentedDurationMs(file(ftyp, moov(3000)))).toBeNull();
    expect(withStatedDuration(file(ftyp, moov(3000)))).toBeNull();
    expect(fragmentedFrameCount(new Uint8Array([0x1a, 0x45, 0xdf, 0xa3]))).toBeNull();
  });
});
