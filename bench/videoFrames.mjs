// The table both video benches print: frames each second of a six-second recording holds, at
// 1280 x 720 and at the default 2560 x 1440, with no strokes and with 100 mixed living strokes.

/**
 * Prints the table under `setting`; `recordingWith`(resolution, strokes) answers the file as
 * `readVideo` reads it with the record's `recordMs`, or null when nothing was recorded.
 */
export async function printVideoFrames(setting, recordingWith) {
  console.log(`frames per second of video (distinct frames per second), file length in s; ${setting}`);
  console.log('resolution  strokes  frames/s  distinct/s  plays  record  container');
  for (const resolution of ['720p', '1440p']) {
    for (const count of [0, 100]) {
      const video = await recordingWith(resolution, count);
      if (!video) {
        console.log(`${resolution.padEnd(10)}  ${String(count).padStart(7)}  no recording`);
        continue;
      }
      const seconds = video.durationMs / 1000;
      console.log(
        [
          resolution.padEnd(10),
          String(count).padStart(7),
          (video.frames / seconds).toFixed(1).padStart(8),
          (video.distinctFrames / seconds).toFixed(1).padStart(10),
          seconds.toFixed(2).padStart(5),
          (video.recordMs / 1000).toFixed(2).padStart(6),
          ` ${video.container}`,
        ].join('  '),
      );
    }
  }
}
