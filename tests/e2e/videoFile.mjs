// What a recorded video file holds, read back by decoding it with ffprobe and ffmpeg.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** The container names ffprobe gives each of the product's containers. */
const formats = { mp4: /mp4|mov/, webm: /webm|matroska/ };

const run = (command, args) =>
  execFileSync(command, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 256 * 1024 * 1024 });

/** {container, durationMs, frames, distinctFrames, width, height} of the video bytes. */
export function readVideo(bytes) {
  const folder = mkdtempSync(join(tmpdir(), 'ovla-video-'));
  try {
    const path = join(folder, 'video');
    writeFileSync(path, bytes);
    const probe = JSON.parse(run('ffprobe', ['-v', 'error', '-show_format', '-show_streams', '-of', 'json', path]));
    const stream = probe.streams.find((s) => s.codec_type === 'video');
    // How long the container says it plays; the last decoded frame's end where it says nothing.
    const { frames } = JSON.parse(run('ffprobe', ['-v', 'error', '-select_streams', 'v', '-show_frames', '-of', 'json', path]));
    const last = frames.at(-1) ?? {};
    const lastEnds = Number(last.best_effort_timestamp_time ?? 0) + Number(last.duration_time ?? last.pkt_duration_time ?? 0);
    const seconds = [probe.format.duration, stream?.duration].map(Number).find((value) => value > 0) ?? lastEnds;
    // Each decoded frame hashed (lines of stream, dts, pts, duration, size, hash).
    const hashes = run('ffmpeg', ['-v', 'error', '-i', path, '-an', '-f', 'framemd5', '-'])
      .split('\n')
      .filter((line) => line && !line.startsWith('#'))
      .map((line) => line.split(',').at(-1).trim());
    const name = probe.format.format_name;
    return {
      container: Object.keys(formats).find((kind) => formats[kind].test(name)) ?? name,
      durationMs: seconds * 1000,
      frames: frames.length,
      distinctFrames: new Set(hashes).size,
      width: stream?.width,
      height: stream?.height,
    };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
