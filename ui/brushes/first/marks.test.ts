// @vitest-environment happy-dom
import type { Graphics } from 'pixi.js';
import { describe, expect, test } from 'vitest';
import { fixtureStroke, pathPoints, wavePoints } from '../../../tests/fixtures/strokes';
import { effectSamples } from '../../document/effectSamples';
import { setSoundStart, soundPhrase } from '../../document/soundPhrase';
import { wrappedBrushRegistry } from '../registry';
import { drawingFingerprint } from '../kit/drawingRecord';
import { expectSame, instructionsOf, viewOf } from './testing';

const lights = (view: { container: { children: unknown[] } }) => view.container.children[1] as Graphics;
const coreColour = 0xfffaf0;

describe('ColourView', () => {
  test('scales its own ink by the brush size, in one view', () => {
    const stroke = fixtureStroke(
      'colour',
      pathPoints([
        [0, 0],
        [10, 0],
      ]),
      1,
      { size: 2 },
    );
    const view = wrappedBrushRegistry.get('colour')!.view(stroke);
    view.update(0, 0, false);
    const [line, discs] = instructionsOf(view.container);
    expect(line.width).toBe(2 * (2 + 10 * 0.5) * 2);
    expect(discs.path.filter((c) => c.action === 'circle').map((c) => c.data[2])).toEqual([14, 14]);
    expect(line.color).toBe(0xffffff);
  });

  test('draws again only when a point arrives', () => {
    const points = pathPoints([
      [0, 0],
      [10, 0],
    ]);
    const view = viewOf(fixtureStroke('colour', points));
    view.update(0, 0, false);
    const ink = view.container.children[0] as Graphics;
    const context = ink.context.instructions;
    view.update(5000, 3, true);
    expect(ink.context.instructions).toBe(context);
    expect(ink.context.instructions).toHaveLength(2);
  });
});

describe('EffectView', () => {
  test('an explosion of 60 px has one mark until it passes 90 px', () => {
    expect(
      effectSamples(
        fixtureStroke(
          'fx-explosion',
          pathPoints([
            [0, 0],
            [60, 0],
          ]),
        ),
      ),
    ).toHaveLength(1);
    expect(
      effectSamples(
        fixtureStroke(
          'fx-explosion',
          pathPoints([
            [0, 0],
            [91, 0],
          ]),
        ),
      ),
    ).toHaveLength(2);
  });

  test('particles fade in over 260 ms from the moment the pointer passed each mark', () => {
    const stroke = fixtureStroke('fx-particles', wavePoints({ duration: 2000 }));
    const marks = effectSamples(stroke);
    const drawnAt = (clock: number) => {
      const view = viewOf(stroke);
      view.update(clock, 0, true);
      return instructionsOf(view.container).filter((i) => i.color === 0xffffff).length / 4;
    };
    const passed = (clock: number) => marks.filter((m) => m.time < clock).length;
    for (const clock of [100, 700, 1500]) expect(drawnAt(clock)).toBe(passed(clock));
    const tap = viewOf(fixtureStroke('fx-particles', pathPoints([[0, 0]])));
    tap.update(130, 0, true);
    const dot = instructionsOf(tap.container).find((i) => i.color === 0xffffff);
    expect(dot?.alpha).toBeCloseTo(0.95 * 0.5 * (0.4 + 0.6 * Math.sin(Math.PI * 0.35)), 6);
  });

  test('lightning stands still under reduced motion and is whole at once', () => {
    const stroke = fixtureStroke('fx-lightning', wavePoints());
    const at = (clock: number, reduced: boolean) => {
      const view = viewOf(stroke);
      view.update(clock, 0, reduced);
      return drawingFingerprint(view.container);
    };
    expectSame(at(0, true), at(4321, true));
    expect(at(0, false)).not.toBe(at(4321, false));
    const view = viewOf(stroke);
    view.update(0, 0, false);
    const [glow] = instructionsOf(view.container);
    expect(glow.path).toHaveLength(effectSamples(stroke).length);
  });

  test('glitch bars jump to a new place every half second', () => {
    const stroke = fixtureStroke(
      'fx-glitch',
      pathPoints([
        [0, 0],
        [5, 0],
      ]),
    );
    const at = (clock: number) => {
      const view = viewOf(stroke);
      view.update(clock, 0, false);
      return drawingFingerprint(view.container);
    };
    expectSame(at(1010), at(1490));
    expect(at(1490)).not.toBe(at(1510));
  });
});

describe('SoundView', () => {
  const soundStroke = (material: string, size?: number) =>
    fixtureStroke(material, wavePoints({ width: 200, duration: 1500 }), 42, { startedAt: 1000, ...(size ? { size } : {}) });

  /** The number of notes that glow just after they sound, `seconds` into the play. */
  function glowingAt(material: string, seconds: number, reduced = false): number {
    const stroke = soundStroke(material);
    const phrase = soundPhrase(stroke);
    const view = viewOf(stroke);
    const loopStart = Math.floor(seconds / phrase.period) * phrase.period;
    view.update(1000 + 1000 * (loopStart + phrase.notes[0].offset + 0.01), 0, reduced);
    return instructionsOf(lights(view)).filter((i) => i.color === coreColour).length;
  }

  test.each([
    ['sound-kick-short', 5],
    ['sound-kick', 10],
    ['sound-kick-long', 15],
  ])('%s pulses for %i s after its lane starts, then rests', (material, seconds) => {
    expect(glowingAt(material, seconds - 2)).toBeGreaterThan(0);
    expect(glowingAt(material, seconds + 1)).toBe(0);
  });

  test('the pulse follows the lane start of the stroke music', () => {
    const stroke = soundStroke('sound-tone');
    setSoundStart(stroke, 30_000);
    const view = viewOf(stroke);
    const note = soundPhrase(stroke).notes[0];
    view.update(30_000 + 1000 * note.offset + 10, 0, false);
    expect(instructionsOf(lights(view)).some((i) => i.color === coreColour)).toBe(true);
  });

  test('under reduced motion every note glows a steady 0.25 and rhythm rings do not fly', () => {
    const stroke = soundStroke('sound-rhythm');
    const notes = soundPhrase(stroke).notes;
    const view = viewOf(stroke);
    for (const clock of [3000, 3100, 6000]) {
      view.update(clock, 0, true);
      const cores = instructionsOf(lights(view)).filter((i) => i.color === coreColour);
      expect(cores).toHaveLength(notes.length);
      for (const core of cores) expect(core.alpha).toBeCloseTo(0.9 * 0.25, 6);
      const rings = instructionsOf(view.container.children[0]).filter((i) => i.action === 'stroke' && i.path[0].action === 'circle');
      rings.forEach((ring, k) => expect(ring.path[0].data[2]).toBeCloseTo(3 + 3 * notes[k].level + 3, 6));
    }
  });

  test('notes appear as the pointer reaches them', () => {
    const stroke = soundStroke('sound-melody');
    const notes = soundPhrase(stroke).notes;
    const view = viewOf(stroke);
    view.update(1000 + notes[1].bornAt, 0, true);
    expect(instructionsOf(lights(view)).filter((i) => i.color === coreColour)).toHaveLength(2);
  });

  test('at size 2, three traces side by side with the same notes pulsing together', () => {
    const stroke = soundStroke('sound-tone', 2);
    const view = wrappedBrushRegistry.get('sound-tone')!.view(stroke);
    view.update(1000 + 1000 * soundPhrase(stroke).notes[0].offset + 10, 0, false);
    const copies = view.container.children;
    expect(copies).toHaveLength(3);
    const glowOf = (copy: (typeof copies)[number]) => instructionsOf(copy.children[1]).map((i) => i.alpha);
    expect(glowOf(copies[1])).toEqual(glowOf(copies[0]));
    expect(glowOf(copies[2])).toEqual(glowOf(copies[0]));
    const firstX = (copy: (typeof copies)[number]) => instructionsOf(copy.children[1])[0].path[0].data[1];
    expect(firstX(copies[1])).not.toBeCloseTo(firstX(copies[0]), 1);
  });
});
