import { describe, expect, it } from 'vitest';
import { fakeSurfaceController } from '../../tests/fixtures/fakeSurfaceController';
import { createCaptureFlows, type CaptureLayer, type RecordingState } from './captureFlows';
import { secondsLeft } from './RecordingBadge';

function flowsWith(layer: Partial<CaptureLayer> = {}, libraryOpen = false) {
  const fake = fakeSurfaceController();
  const notices: string[] = [];
  const badge: (RecordingState | null)[] = [];
  let changes = 0;
  const added: unknown[][] = [];
  const flows = createCaptureFlows(
    {
      surface: () => fake.controller,
      notice: (text) => notices.push(text),
      libraryOpen: () => libraryOpen,
      capturesChanged: () => (changes += 1),
      showRecording: (state) => badge.push(state),
    },
    {
      addScreenshot: async (...args) => {
        added.push(args);
        return {} as never;
      },
      addVideo: async (...args) => {
        added.push(args);
        return {} as never;
      },
      recordingContainer: () => 'webm',
      ...layer,
    },
  );
  return { flows, fake, notices, badge, added, changes: () => changes };
}

const clip = {
  blob: new Blob(['v'], { type: 'video/webm' }),
  mime: 'video/webm',
  width: 1280,
  height: 720,
  durationMs: 6000,
  poster: null,
};

describe('the screenshot flow', () => {
  it('stores the picture with the world and tells where to find it', async () => {
    const run = flowsWith();
    run.fake.doc.world = 'night';
    await run.flows.takeScreenshot();
    expect(run.added).toEqual([[run.fake.doc.screenshot, 'night']]);
    expect(run.changes()).toBe(1);
    expect(run.notices).toEqual(['Screenshot added to the Library. View → Panels → Library shows it.']);
    const open = flowsWith({}, true);
    await open.flows.takeScreenshot();
    expect(open.notices).toEqual(['Screenshot added to the Library']);
  });

  it.each([
    ['no picture', () => flowsWith(), "Couldn't take a screenshot"],
    [
      'a store that refuses it',
      () => flowsWith({ addScreenshot: () => Promise.reject(new Error('quota')) }),
      "Couldn't add the screenshot to the Library",
    ],
  ])('tells of %s', async (what, arrange, text) => {
    const run = arrange();
    if (what === 'no picture') run.fake.doc.screenshot = null;
    await run.flows.takeScreenshot();
    expect(run.notices).toEqual([text]);
    expect(run.changes()).toBe(0);
  });
});

describe('the video flow', () => {
  it('shows the badge from preparing to the start, then stores the video', async () => {
    const run = flowsWith();
    run.fake.doc.recording = clip;
    await run.flows.recordVideo();
    expect(run.fake.calls).toContain('record 6000');
    expect(run.badge).toEqual([{ start: null }, { start: 5000 }, null, null]);
    expect(run.added).toEqual([[clip.blob, { mime: 'video/webm', durationMs: 6000, width: 1280, height: 720, world: 'island' }, null]]);
    expect(run.notices).toEqual(['Video added to the Library. View → Panels → Library shows it.']);
    expect(run.flows.recording).toBe(false);
  });

  it('does nothing while a recording runs, and says when the device cannot record', async () => {
    const run = flowsWith();
    run.fake.doc.recording = clip;
    const first = run.flows.recordVideo();
    await run.flows.recordVideo();
    await first;
    expect(run.fake.calls.filter((call) => call.startsWith('record'))).toHaveLength(1);
    const unable = flowsWith({ recordingContainer: () => null });
    await unable.flows.recordVideo();
    expect(unable.notices).toEqual(["This device can't record video"]);
    expect(unable.fake.calls).not.toContain('record 6000');
  });

  it.each([
    ['no video', {}, "Couldn't record a video"],
    ['a store that refuses it', { addVideo: () => Promise.reject(new Error('quota')) }, "Couldn't add the video to the Library"],
  ])('tells of %s and hides the badge', async (_, layer, text) => {
    const run = flowsWith(layer);
    if (text !== "Couldn't record a video") run.fake.doc.recording = clip;
    await run.flows.recordVideo();
    expect(run.notices).toEqual([text]);
    expect(run.badge.at(-1)).toBeNull();
    expect(run.flows.recording).toBe(false);
  });
});

describe('the recording badge', () => {
  it.each([
    [0, 6],
    [1, 6],
    [1000, 5],
    [5999, 1],
    [6000, 0],
    [9000, 0],
  ])('%i ms in shows %i seconds left', (elapsed, seconds) => {
    expect(secondsLeft(100, 100 + elapsed)).toBe(seconds);
  });
});
