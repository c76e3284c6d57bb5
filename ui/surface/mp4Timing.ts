// Fragmented MP4 as some platform recorders write it: they may repeat a box (the file type, a
// fragment's header), time the frames by their count instead of the clock, so that a canvas
// drawn more slowly than the stream's rate plays too short, and leave every header's duration at
// 0, so that a player guesses the length from the first bytes. These pure functions mend all three.

interface Box {
  readonly type: string;
  readonly start: number;
  readonly end: number;
}

/** Boxes that hold boxes, on the way to the track's media header and the fragments' runs. */
const containers = new Set(['moov', 'trak', 'mdia', 'moof', 'traf', 'mvex']);

function boxesIn(bytes: Uint8Array, start: number, end: number): Box[] | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const boxes: Box[] = [];
  for (let at = start; at < end;) {
    if (end - at < 8) return null;
    let size = view.getUint32(at);
    let header = 8;
    if (size === 1) {
      if (end - at < 16) return null;
      size = Number(view.getBigUint64(at + 8));
      header = 16;
    } else if (size === 0) size = end - at;
    if (size < header || at + size > end) return null;
    boxes.push({ type: String.fromCharCode(...bytes.subarray(at + 4, at + 8)), start: at, end: at + size });
    at += size;
  }
  return boxes;
}

const bodyStart = (bytes: Uint8Array, box: Box) =>
  box.start + (new DataView(bytes.buffer, bytes.byteOffset).getUint32(box.start) === 1 ? 16 : 8);

function find(bytes: Uint8Array, box: Box, path: readonly string[]): Box[] {
  if (path.length === 0) return [box];
  const children = containers.has(box.type) ? boxesIn(bytes, bodyStart(bytes, box), box.end) : null;
  return (children ?? []).filter((child) => child.type === path[0]).flatMap((child) => find(bytes, child, path.slice(1)));
}

const sameBytes = (bytes: Uint8Array, a: Box, b: Box) =>
  a.end - a.start === b.end - b.start && bytes.subarray(a.start, a.end).every((byte, k) => byte === bytes[b.start + k]);

/** The file without any top-level box that repeats the one before it byte for byte; null when it is no box list. */
export function withoutRepeatedBoxes(bytes: Uint8Array): Uint8Array | null {
  const boxes = boxesIn(bytes, 0, bytes.length);
  if (!boxes || boxes.length === 0) return null;
  const kept = boxes.filter((box, k) => k === 0 || !sameBytes(bytes, box, boxes[k - 1]));
  if (kept.length === boxes.length) return bytes;
  const out = new Uint8Array(kept.reduce((sum, box) => sum + box.end - box.start, 0));
  let at = 0;
  for (const box of kept) {
    out.set(bytes.subarray(box.start, box.end), at);
    at += box.end - box.start;
  }
  return out;
}

/** Where the media header's timescale sits, and its value. */
function mediaTimescale(bytes: Uint8Array, moov: Box): { at: number; value: number } | null {
  const [mdhd] = find(bytes, moov, ['trak', 'mdia', 'mdhd']);
  if (!mdhd) return null;
  const body = bodyStart(bytes, mdhd);
  const at = body + (bytes[body] === 1 ? 20 : 12);
  if (at + 4 > mdhd.end) return null;
  return { at, value: new DataView(bytes.buffer, bytes.byteOffset).getUint32(at) };
}

/** The fragments' samples: their count and the sum of their durations in media units. */
interface FragmentSamples {
  readonly count: number;
  readonly units: number;
}

/** Every fragment's samples, or null when a run cannot be read. */
function fragmentSamples(bytes: Uint8Array, boxes: readonly Box[], moov: Box): FragmentSamples | null {
  const view = new DataView(bytes.buffer, bytes.byteOffset);
  const [trex] = find(bytes, moov, ['mvex', 'trex']);
  const trackDefault = trex ? view.getUint32(bodyStart(bytes, trex) + 12) : 0;
  let units = 0;
  let samples = 0;
  for (const traf of boxes.filter((box) => box.type === 'moof').flatMap((moof) => find(bytes, moof, ['traf']))) {
    const [tfhd] = find(bytes, traf, ['tfhd']);
    if (!tfhd) return null;
    const tfhdBody = bodyStart(bytes, tfhd);
    const tfhdFlags = view.getUint32(tfhdBody) & 0xffffff;
    // Optional fields before the default duration: base data offset (8), sample description (4).
    const defaultAt = tfhdBody + 8 + (tfhdFlags & 0x1 ? 8 : 0) + (tfhdFlags & 0x2 ? 4 : 0);
    const fragmentDefault = tfhdFlags & 0x8 ? view.getUint32(defaultAt) : trackDefault;
    for (const trun of find(bytes, traf, ['trun'])) {
      const body = bodyStart(bytes, trun);
      const flags = view.getUint32(body) & 0xffffff;
      const count = view.getUint32(body + 4);
      samples += count;
      if (!(flags & 0x100)) {
        units += count * fragmentDefault;
        continue;
      }
      const fieldBytes = 4 * [0x100, 0x200, 0x400, 0x800].filter((bit) => flags & bit).length;
      let at = body + 8 + (flags & 0x1 ? 4 : 0) + (flags & 0x4 ? 4 : 0);
      if (at + count * fieldBytes > trun.end) return null;
      for (let k = 0; k < count; k += 1, at += fieldBytes) units += view.getUint32(at);
    }
  }
  return { count: samples, units };
}

/** The file's top-level boxes, its movie box and its fragments' samples; null for a file that is no fragmented MP4. */
function fragmented(bytes: Uint8Array) {
  const boxes = boxesIn(bytes, 0, bytes.length);
  const moov = boxes?.find((box) => box.type === 'moov');
  const samples = boxes && moov ? fragmentSamples(bytes, boxes, moov) : null;
  return boxes && moov && samples ? { boxes, moov, samples } : null;
}

/** How many frames a fragmented MP4's fragments hold; null for any other file. */
export function fragmentedFrameCount(bytes: Uint8Array): number | null {
  return fragmented(bytes)?.samples.count ?? null;
}

/** How long a fragmented MP4 plays by its fragments, in ms; null for any other file or one without frames. */
export function fragmentedDurationMs(bytes: Uint8Array): number | null {
  const file = fragmented(bytes);
  const timescale = file && mediaTimescale(bytes, file.moov);
  if (!file || !timescale || !timescale.value || !file.samples.units) return null;
  return (file.samples.units / timescale.value) * 1000;
}

/**
 * A fragmented MP4 played over `durationMs`: the track's timescale is set so that its frames,
 * in their order and spacing, span that time. Null for any other file.
 */
export function retimedFragmentedMp4(bytes: Uint8Array, durationMs: number): Uint8Array | null {
  const file = fragmented(bytes);
  if (!file || !(durationMs > 0)) return null;
  const timescale = mediaTimescale(bytes, file.moov);
  const { units } = file.samples;
  if (!timescale || !units) return null;
  const value = Math.round((units * 1000) / durationMs);
  if (value < 1 || value > 0xffffffff) return null;
  const out = bytes.slice();
  new DataView(out.buffer).setUint32(timescale.at, value);
  return out;
}

/** Where a full box's duration sits after its version and flags: [offset in a version 0 box, in a version 1 box]. */
const durationFields: Readonly<Record<string, readonly [number, number]>> = {
  mvhd: [16, 24],
  tkhd: [20, 28],
  mdhd: [16, 24],
  mehd: [4, 4],
};

/** Writes `value` into the duration field of the full box (32 bits in version 0, 64 in version 1). */
function setDuration(bytes: Uint8Array, box: Box, value: number): void {
  const view = new DataView(bytes.buffer, bytes.byteOffset);
  const body = bodyStart(bytes, box);
  const wide = bytes[body] === 1;
  const at = body + durationFields[box.type][wide ? 1 : 0];
  if (at + (wide ? 8 : 4) > box.end) return;
  if (wide) view.setBigUint64(at, BigInt(Math.round(value)));
  else view.setUint32(at, Math.min(0xffffffff, Math.round(value)));
}

/**
 * A fragmented MP4 whose movie, track, fragment and media headers state the length its fragments
 * play, so that a player reads it at once; null for any other file.
 */
export function withStatedDuration(bytes: Uint8Array): Uint8Array | null {
  const file = fragmented(bytes);
  const ms = fragmentedDurationMs(bytes);
  if (!file || ms === null) return null;
  const out = bytes.slice();
  const view = new DataView(out.buffer);
  const [mvhd] = find(out, file.moov, ['mvhd']);
  const movieScale = mvhd ? view.getUint32(bodyStart(out, mvhd) + (out[bodyStart(out, mvhd)] === 1 ? 20 : 12)) : 0;
  if (mvhd && movieScale > 0) {
    const movieUnits = (ms * movieScale) / 1000;
    for (const box of [mvhd, ...find(out, file.moov, ['trak', 'tkhd']), ...find(out, file.moov, ['mvex', 'mehd'])])
      setDuration(out, box, movieUnits);
  }
  for (const mdhd of find(out, file.moov, ['trak', 'mdia', 'mdhd'])) setDuration(out, mdhd, file.samples.units);
  return out;
}
