// How far a WebM file being recorded has got: the time of its last frame, read from the clusters'
// timecodes and their blocks' offsets. A pure reading of the bytes so far; a cut-off element at
// the end is left for later.

/** Elements whose content is read as more elements: the segment and its clusters. */
const masters = new Set([0x18538067, 0x1f43b675, 0xa0]);
const clusterTimecode = 0xe7;
const blocks = new Set([0xa3, 0xa1]);

/** A variable-length integer at `at`: its value (marker removed unless `keepMarker`) and length; null when cut off. */
function vint(bytes: Uint8Array, at: number, keepMarker: boolean): { value: number; length: number; unknown: boolean } | null {
  const first = bytes[at];
  if (first === undefined || first === 0) return null;
  const length = Math.clz32(first) - 23;
  if (at + length > bytes.length) return null;
  let value = keepMarker ? first : first & (0xff >> length);
  let allOnes = value === 0xff >> length;
  for (let k = 1; k < length; k += 1) {
    value = value * 256 + bytes[at + k];
    allOnes &&= bytes[at + k] === 0xff;
  }
  return { value, length, unknown: !keepMarker && allOnes };
}

/** The time of the last frame in the bytes, in ms of the timecode scale (1 ms in recorded files); null without one. */
export function webmLastFrameMs(bytes: Uint8Array): number | null {
  let cluster = 0;
  let last: number | null = null;
  for (let at = 0; at < bytes.length;) {
    const id = vint(bytes, at, true);
    const size = id && vint(bytes, at + id.length, false);
    if (!id || !size) break;
    const body = at + id.length + size.length;
    if (masters.has(id.value)) {
      at = body;
      continue;
    }
    if (size.unknown || body + size.value > bytes.length) break;
    if (id.value === clusterTimecode) {
      cluster = 0;
      for (let k = 0; k < size.value; k += 1) cluster = cluster * 256 + bytes[body + k];
    } else if (blocks.has(id.value)) {
      const track = vint(bytes, body, false);
      if (track && body + track.length + 2 <= body + size.value) {
        const offset = new DataView(bytes.buffer, bytes.byteOffset).getInt16(body + track.length);
        last = Math.max(last ?? -Infinity, cluster + offset);
      }
    }
    at = body + size.value;
  }
  return last;
}
