import { describe, expect, it } from 'vitest';
import { fakeAudioContext, type FakeNode, type FakeParam } from '../../tests/fixtures/fakeAudio';
import { seededRandom } from '../document/brushHelpers';
import { makeRoom } from './soundRoom';
import { synthVoices } from './synthVoices';
import { drumVoiceNames, instrumentVoiceNames, type Voices } from './voices';

type Oscillator = FakeNode & { started?: number; stopped?: number; frequency: FakeParam };
type Gain = FakeNode & { gain: FakeParam };

function voicesOnFake() {
  const context = fakeAudioContext(44100);
  const master = context.createGain();
  const room = makeRoom(context as unknown as BaseAudioContext, master as unknown as AudioNode, 0.5, seededRandom(1));
  const voices = synthVoices(context as unknown as BaseAudioContext, room, seededRandom(2));
  return { context, master, room: room as unknown as { dry: FakeNode; wet: FakeNode }, voices };
}

/** Whether a node reaches the target through its connections. */
function reaches(node: FakeNode, target: FakeNode, seen = new Set<FakeNode>()): boolean {
  if (node === target) return true;
  if (seen.has(node)) return false;
  seen.add(node);
  return [...node.outputs].some((next) => reaches(next, target, seen));
}

describe('synthesis voices', () => {
  it('build a graph for every voice that reaches the room, even at the edges of their ranges', () => {
    const calls: [string, (voices: Voices) => void][] = [
      ['bell', (v) => v.bell({ pitch: 440, start: 1, level: 0, bright: 0 })],
      ['breath', (v) => v.breath({ pitch: 30, start: 1, length: 0.01 })],
      ['pluck', (v) => v.pluck({ pitch: 20000, start: 1, kind: 'glass', decay: 0 })],
      ['glide', (v) => v.glide({ from: 0, to: 880, start: 1, length: 0.3, pan: 3 })],
      ['sparkle', (v) => v.sparkle({ start: 1, n: 5, random: seededRandom(4) })],
      ['whoosh', (v) => v.whoosh({ start: 1, length: 1, centre: 700, pan: -2 })],
      ...instrumentVoiceNames.map((voice): [string, (v: Voices) => void] => [
        voice,
        (v) => v.instrument({ voice, pitch: 330, start: 1, duration: 0.02, level: 1, pan: 0 }),
      ]),
      ...drumVoiceNames.map((voice): [string, (v: Voices) => void] => [
        voice,
        (v) => v.drum({ voice, pitch: 60, start: 1, duration: 0.2, level: 1, pan: 0, seed: 9 }),
      ]),
    ];
    for (const [name, call] of calls) {
      const { context, master, voices } = voicesOnFake();
      const before = context.nodes.length;
      expect(() => call(voices), name).not.toThrow();
      const made = context.nodes.slice(before);
      const sources = made.filter((node) => node.kind === 'oscillator' || node.kind === 'buffer') as Oscillator[];
      expect(sources.length, name).toBeGreaterThan(0);
      for (const source of sources) {
        expect(source.started, name).toBeGreaterThanOrEqual(1);
        expect(reaches(source, master), name).toBe(true);
      }
    }
  });

  it('shape a bell: each partial rises in 6 ms and falls to silence at its length; oscillators stop 50 ms later', () => {
    const { context, voices } = voicesOnFake();
    const before = context.nodes.length;
    voices.bell({ pitch: 200, start: 2, level: 0.5, decay: 2, bright: 1 });
    const made = context.nodes.slice(before);
    const oscillators = made.filter((node) => node.kind === 'oscillator') as Oscillator[];
    expect(oscillators.map((osc) => osc.frequency.events[0][1])).toEqual([200, 200 * 2.756, 200 * 5.404, 200 * 1.003]);
    expect(oscillators.map((osc) => osc.stopped)).toEqual([2 + 2 + 0.05, 2 + 0.9 + 0.05, 2 + 0.44 + 0.05, 2 + 1.8 + 0.05]);
    const envelope = (made.filter((node) => node.kind === 'gain') as Gain[]).find((gain) => gain.gain.events.length === 3)!;
    expect(envelope.gain.events).toEqual([
      ['setValueAtTime', 0, 2],
      ['linearRampToValueAtTime', 0.12 * 0.5, 2.006],
      ['exponentialRampToValueAtTime', 0.00005, 4],
    ]);
    // Partials at or above the Nyquist frequency are left out: 5.404 x 5 kHz would fold back.
    const high = context.nodes.length;
    voices.bell({ pitch: 5000, start: 0 });
    expect(context.nodes.slice(high).filter((node) => node.kind === 'oscillator')).toHaveLength(3);
  });

  it('seed drum noise: the same hit sounds the same every time', () => {
    const noise = (seed: number) => {
      const { context, voices } = voicesOnFake();
      const before = context.nodes.length;
      voices.drum({ voice: 'hat', pitch: 100, start: 0, duration: 0.1, level: 1, pan: 0, seed });
      const source = context.nodes.slice(before).find((node) => node.kind === 'buffer') as FakeNode & {
        buffer: { getChannelData(c: number): Float32Array };
      };
      return [...source.buffer.getChannelData(0)];
    };
    expect(noise(5)).toEqual(noise(5));
    expect(noise(5)).not.toEqual(noise(6));
    expect(noise(5)).toHaveLength(Math.ceil(44100 * 0.1));
  });
});
