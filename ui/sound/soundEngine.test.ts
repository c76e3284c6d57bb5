import { describe, expect, it } from 'vitest';
import { fakeAudioContext, type FakeAudioContext, type FakeNode, type FakeParam } from '../../tests/fixtures/fakeAudio';
import { recordingVoices } from '../../tests/fixtures/soundScore';
import { strokeOf, straightPath } from '../../tests/fixtures/strokes';
import { playCreation } from './creationFigures';
import { playAnswer } from './eventFigures';
import { SoundEngine, volumeGain } from './soundEngine';
import type { Voices } from './voices';
import { worldPitch } from './worldKeys';

/** An engine on fake contexts with a fake clock; variants count up from 0 (random 0). */
function testEngine(options: { voices?: Voices; createContext?: () => BaseAudioContext } = {}) {
  const clock = { now: 0, hidden: false };
  const contexts: FakeAudioContext[] = [];
  const recorded = recordingVoices();
  const engine = new SoundEngine({
    createContext:
      options.createContext ??
      (() => {
        const context = fakeAudioContext();
        contexts.push(context);
        return context as unknown as BaseAudioContext;
      }),
    now: () => clock.now,
    random: () => 0,
    hidden: () => clock.hidden,
    voices: () => options.voices ?? recorded.voices,
  });
  return { engine, clock, contexts, score: recorded.score };
}

function creationScore(material: string, level: number, seed: number, variant: number) {
  const { voices, score } = recordingVoices();
  playCreation(voices, { world: 'island', material, start: 0.03, level, seed, variant });
  return score;
}

const masterOf = (context: FakeAudioContext) => {
  const compressor = context.nodes.find((node) => node.kind === 'compressor')!;
  return context.nodes.find((node) => node.kind === 'gain' && node.outputs.has(compressor)) as FakeNode & { gain: FakeParam };
};

describe('the sound engine', () => {
  it('makes one compressed graph on the first gesture, at the chosen loudness', () => {
    const { engine, contexts } = testEngine();
    expect(contexts).toHaveLength(0);
    engine.unlock();
    engine.unlock();
    expect(contexts).toHaveLength(1);
    const [context] = contexts;
    const compressor = context.nodes.find((node) => node.kind === 'compressor') as FakeNode & Record<string, FakeParam>;
    expect([...compressor.outputs]).toEqual([context.destination]);
    expect(['threshold', 'knee', 'ratio', 'attack', 'release'].map((name) => compressor[name].value)).toEqual([-6, 6, 12, 0.003, 0.15]);
    expect(masterOf(context).gain.value).toBe(1);
    expect(context.state).toBe('running');
    expect([0, 25, 50, 100, Number.NaN].map(volumeGain)).toEqual([0, 0.25, 1, 4, 1]);
  });

  it('never makes an audio context at loudness 0, and starts at once when the loudness is raised', () => {
    const { engine, contexts, score } = testEngine();
    engine.setVolume(0);
    const stroke = strokeOf('sound-tone', straightPath(0, 400, 300));
    engine.unlock();
    engine.creation('island', 'vine', 900, 1);
    engine.arrive('island');
    engine.saved('island');
    engine.painting('island', [stroke], null, 0);
    expect(contexts).toHaveLength(0);
    expect(score).toEqual([]);
    engine.setVolume(30, true);
    expect(contexts).toHaveLength(1);
    expect(contexts[0].state).toBe('running');
    expect(masterOf(contexts[0]).gain.value).toBeCloseTo(volumeGain(30), 6);
  });

  it('moves the master towards a new loudness, to 0 at once, and pauses at 0', () => {
    const { engine, contexts } = testEngine();
    engine.unlock();
    const [context] = contexts;
    const master = masterOf(context);
    context.currentTime = 4;
    engine.setVolume(100);
    engine.setVolume(0);
    expect(master.gain.events).toEqual([
      ['cancelScheduledValues', 4],
      ['setTargetAtTime', 4, 4, 0.02],
      ['cancelScheduledValues', 4],
      ['setValueAtTime', 0, 4],
    ]);
    expect(context.state).toBe('suspended');
    engine.setVolume(50);
    expect(context.state).toBe('running');
  });

  it('gives one creation call for strokes 500 ms apart, damping the next', () => {
    const { engine, clock, score } = testEngine();
    engine.unlock();
    engine.creation('island', 'vine', 700, 11);
    clock.now = 500;
    engine.creation('island', 'vine', 700, 12);
    clock.now = 1500;
    engine.creation('island', 'vine', 1400, 13);
    expect(score).toEqual([...creationScore('vine', 1, 11, 0), ...creationScore('vine', 1 / 1.3, 13, 1)]);
  });

  it('counts colour and text calls for the spacing, but never a sound stroke', () => {
    const { engine, clock, score } = testEngine();
    engine.unlock();
    engine.creation('island', 'sound-bells', 900, 1);
    clock.now = 100;
    engine.creation('island', 'colour', 900, 2);
    expect(score).toEqual([]);
    clock.now = 600;
    engine.creation('island', 'vine', 900, 3);
    expect(score).toEqual([]);
    clock.now = 1100;
    engine.creation('island', 'vine', 700, 4);
    expect(score).toEqual(creationScore('vine', 1 / 1.3, 4, 0));
  });

  it('plays three answers within 450 ms as one group of at most three notes, walking the scale', () => {
    const { engine, clock, score } = testEngine();
    engine.unlock();
    engine.answer('valley', 5);
    clock.now = 200;
    engine.answer('valley', 1);
    clock.now = 440;
    engine.answer('valley', 2);
    expect(score.map((entry) => [entry.pitch, entry.start])).toEqual([
      [worldPitch('valley', 7), 0.03],
      [worldPitch('valley', 9), 0.15],
      [worldPitch('valley', 11), 0.27],
    ]);
    clock.now = 900;
    engine.answer('valley', 1);
    const { voices, score: expected } = recordingVoices();
    playAnswer(voices, 'valley', 0.03, 3);
    expect(score.slice(3)).toEqual(expected);
    // An answer hushes creation calls for 500 ms.
    clock.now = 1300;
    engine.creation('valley', 'vine', 900, 1);
    expect(score).toHaveLength(4);
  });

  it('spaces formed letters by 220 ms and shimmers by 700 ms', () => {
    // prettier-ignore
    const cases: [call: (engine: SoundEngine) => void, times: number[], played: boolean[]][] = [
      [(engine) => engine.formed('night', 'text-a', 0.9, 5), [0, 219, 220, 300, 500], [true, false, true, false, true]],
      [(engine) => engine.shimmer('night'), [0, 699, 700, 1000, 1400], [true, false, true, false, true]],
    ];
    for (const [call, times, played] of cases) {
      const { engine, clock, score } = testEngine();
      engine.unlock();
      const heard = times.map((time) => {
        clock.now = time;
        const before = score.length;
        call(engine);
        return score.length > before;
      });
      expect(heard).toEqual(played);
    }
  });

  it('plays nothing while the world is held, and lets the page decide on release', () => {
    const { engine, clock, contexts, score } = testEngine();
    engine.unlock();
    const [context] = contexts;
    engine.holdWorld(true);
    expect(context.state).toBe('suspended');
    engine.arrive('dawn');
    engine.creation('dawn', 'vine', 900, 1);
    engine.unlock();
    expect(score).toEqual([]);
    expect(context.state).toBe('suspended');
    clock.hidden = true;
    engine.holdWorld(false);
    expect(context.state).toBe('suspended');
    clock.hidden = false;
    engine.resume();
    engine.saved('dawn');
    expect(context.state).toBe('running');
    expect(score.map((entry) => entry.voice)).toEqual(['bell', 'bell']);
  });

  it('stays silent and unbroken without Web Audio, with a failing figure, and after destroy', () => {
    const missing = testEngine({
      createContext: () => {
        throw new ReferenceError('AudioContext is not defined');
      },
    });
    expect(() => {
      missing.engine.unlock();
      missing.engine.arrive('island');
      missing.engine.setVolume(80, true);
    }).not.toThrow();

    const broken = {
      ...recordingVoices().voices,
      bell: () => {
        throw new Error('no bell');
      },
    };
    const failing = testEngine({ voices: broken });
    expect(() => failing.engine.saved('island')).not.toThrow();

    const { engine, contexts, score } = testEngine();
    engine.unlock();
    engine.destroy();
    expect(contexts[0].calls).toContain('close');
    engine.unlock();
    engine.arrive('island');
    engine.setVolume(70, true);
    expect(contexts).toHaveLength(1);
    expect(score).toEqual([]);
  });

  it('turns off and on with the sound switch', () => {
    const { engine, contexts, score } = testEngine();
    engine.unlock();
    engine.setEnabled(false);
    expect(contexts[0].state).toBe('suspended');
    engine.arrive('meadow');
    expect(score).toEqual([]);
    engine.setEnabled(true);
    expect(contexts[0].state).toBe('running');
    engine.arrive('meadow');
    expect(score.length).toBeGreaterThan(0);
  });
});
