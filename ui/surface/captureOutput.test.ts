import { afterEach, describe, expect, it, vi } from 'vitest';
import { fitCanvasSize, maxCanvasPixels, maxCanvasSide } from './canvasLimits';
import { outputResolution } from '../common/outputResolution';
import { otherVideoContainers, recordingContainer, startRecorder, videoBitrate, videoContainerOf } from './videoRecording';
import { watermarkGeometry, watermarkPlacement } from './watermark';

afterEach(() => vi.unstubAllGlobals());

describe('output resolution', () => {
  it.each([
    ['720p', 1280, 720],
    ['1080p', 1920, 1080],
    ['2160p', 3840, 2160],
    ['1440p', 2560, 1440],
    ['4k', 2560, 1440],
    ['', 2560, 1440],
  ])('%s captures at %i x %i', (id, width, height) => {
    expect(outputResolution(id)).toMatchObject({ width, height });
  });
});

describe('video bitrate', () => {
  it.each([
    [1920, 1080, 6_220_800],
    [3840, 2160, 16_000_000],
    [1280, 720, 2_764_800],
    [640, 360, 2_500_000],
  ])('%i x %i records at %i bits per second', (width, height, bits) => {
    expect(videoBitrate(width, height)).toBe(bits);
  });
});

describe('video containers', () => {
  const recorderTaking = (types: string[]) => vi.stubGlobal('MediaRecorder', { isTypeSupported: (mime: string) => types.includes(mime) });

  it('prefers mp4, then webm, and offers the others for export', () => {
    recorderTaking(['video/webm;codecs=vp8', 'video/mp4']);
    expect(recordingContainer()).toBe('mp4');
    expect(otherVideoContainers('mp4')).toEqual(['webm']);
    recorderTaking(['video/webm']);
    expect(recordingContainer()).toBe('webm');
    expect(otherVideoContainers('webm')).toEqual([]);
  });

  it('has no container without a recorder', () => {
    expect(recordingContainer()).toBeNull();
    expect(otherVideoContainers('webm')).toEqual([]);
  });

  it('reads the container from the MIME type', () => {
    expect(videoContainerOf('video/mp4;codecs=avc1')).toBe('mp4');
    expect(videoContainerOf('video/webm;codecs=vp9')).toBe('webm');
    expect(videoContainerOf('video/x-matroska')).toBe('webm');
  });
});

/** A recorder that starts at once and hands over one slice as it stops; `log` tells the order of events. */
function fakeRecorder(log: string[]) {
  return class extends EventTarget {
    state = 'inactive';
    start() {
      this.state = 'recording';
      queueMicrotask(() => this.dispatchEvent(new Event('start')));
    }
    stop() {
      log.push('stop');
      this.state = 'inactive';
      this.dispatchEvent(Object.assign(new Event('dataavailable'), { data: new Blob(['frames']) }));
      this.dispatchEvent(new Event('stop'));
    }
  };
}

describe('stopping a recording', () => {
  it('hands the stream a last frame at the end of the length, then stops a frame later', async () => {
    vi.useFakeTimers();
    try {
      const log: string[] = [];
      vi.stubGlobal('MediaRecorder', fakeRecorder(log));
      const stream = { getTracks: () => [] } as unknown as MediaStream;
      const recorder = startRecorder(stream, 'video/webm', 1, () => Date.now());
      expect(await recorder.started).not.toBeNull();
      const stopped = recorder.stopAfter(6000, () => void log.push(`last frame at ${Date.now()}`));
      const from = Date.now();
      await vi.advanceTimersByTimeAsync(6000);
      expect(log).toEqual([`last frame at ${from + 6000}`]);
      await vi.advanceTimersByTimeAsync(40);
      expect(log.at(-1)).toBe('stop');
      expect(await stopped).toBeInstanceOf(Blob);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('the watermark', () => {
  // The name as the signature face measures it at 60 px.
  const measures = { nameLeft: 2, nameRight: 104, nameWidth: 100, nameAscent: 44, nameDescent: 12, madeInWidth: 40 };

  it('draws a 1080-pixel-high capture name at 60 px with a 14 px inner margin, 27 px from the corner', () => {
    const geometry = watermarkGeometry(1080, measures);
    expect(geometry.size).toBe(60);
    expect(geometry.small).toBe(15);
    expect(geometry.margin).toBe(14);
    expect(geometry.madeIn).toEqual({ x: 14 + 2 + 2.4, y: 29, lineWidth: 1.5 });
    expect(geometry.name.x).toBe(16);
    expect(geometry.name.y).toBeCloseTo(29 + 44 + 5.4);
    // Canvas: the name's extent with its overhang, plus both margins.
    expect(geometry.width).toBe(Math.ceil(2 + 104 + 9 + 28));
    expect(watermarkPlacement(1920, 1080, geometry.width, geometry.height)).toEqual({ x: 27, y: 1080 - 27 - geometry.height });
  });

  it('falls back to the size for a face that gives no ascent or descent', () => {
    const geometry = watermarkGeometry(1080, { ...measures, nameAscent: undefined, nameDescent: 0 });
    expect(geometry.name.y).toBeCloseTo(29 + 48 + 5.4);
    const [, , , end] = geometry.swash.points;
    expect(end[1]).toBeCloseTo(geometry.name.y + 9 + 7.2 - 3.6);
  });

  it('stays inside a picture narrower than itself', () => {
    expect(watermarkPlacement(100, 1080, 150, 80).x).toBe(-50);
  });
});

describe('canvas limits', () => {
  it.each([
    [1920, 1080, 1920, 1080],
    [360, 100_000, 29, maxCanvasSide],
    [20_000, 20_000, 5792, 5792],
    [Number.NaN, 0, 1, 1],
  ])('fits %s x %s as %i x %i', (width, height, w, h) => {
    const size = fitCanvasSize(width, height);
    expect(size).toEqual({ width: w, height: h });
    expect(size.width * size.height).toBeLessThanOrEqual(maxCanvasPixels);
  });
});
