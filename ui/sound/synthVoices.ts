import { clamp, seededRandom } from '../document/brushHelpers';
import { roomSend, type SoundRoom } from './soundRoom';
import {
  baseLevel,
  InstrumentVoices,
  PluckKinds,
  sparkleTicks,
  type BellNote,
  type BreathNote,
  type DrumNote,
  type GlideNote,
  type InstrumentNote,
  type PluckNote,
  type SparkleNote,
  type Voices,
  type WhooshNote,
} from './voices';

/** The level an exponential fall aims at: silence without reaching zero. */
const silence = 0.00005;
/** Oscillators stop this long after their envelope ends. */
const tail = 0.05;

const bellPartials = [
  { ratio: 1, level: () => 1, length: 1 },
  { ratio: 2.756, level: (bright: number) => 0.22 * bright, length: 0.45 },
  { ratio: 5.404, level: (bright: number) => 0.07 * bright, length: 0.22 },
  { ratio: 1.003, level: () => 0.5, length: 0.9 },
];

/** Linear rise from 0 to the peak, then an exponential fall to silence. */
function riseAndFall(param: AudioParam, start: number, peakAt: number, peak: number, end: number): void {
  param.setValueAtTime(0, start);
  param.linearRampToValueAtTime(Math.max(0, peak), peakAt);
  param.exponentialRampToValueAtTime(silence, Math.max(end, peakAt + 0.001));
}

/** The voices of one room on an audio context; `noise` is the source of the noise samples. */
export function synthVoices(context: BaseAudioContext, room: SoundRoom, noise: () => number): Voices {
  const nyquist = context.sampleRate / 2;
  /** A frequency the context can take: above 0 for exponential ramps, at most the Nyquist frequency. */
  const hz = (value: number) => clamp(value, 1, nyquist);
  /** Partials at or above the Nyquist frequency would fold back as noise: they are left out. */
  const audible = (frequency: number) => frequency < nyquist;

  const oscillator = (type: OscillatorType, frequency: number, start: number, end: number): OscillatorNode => {
    const node = context.createOscillator();
    node.type = type;
    node.frequency.setValueAtTime(hz(frequency), start);
    node.start(start);
    node.stop(end + tail);
    return node;
  };

  const gain = (value = 0): GainNode => {
    const node = context.createGain();
    node.gain.value = value;
    return node;
  };

  const filter = (type: BiquadFilterType, frequency: number, q: number): BiquadFilterNode => {
    const node = context.createBiquadFilter();
    node.type = type;
    node.frequency.value = hz(frequency);
    node.Q.value = q;
    return node;
  };

  /** A panner into the room: everything a voice makes goes through one. */
  const panned = (pan: number, send: number): StereoPannerNode => {
    const node = context.createStereoPanner();
    node.pan.value = clamp(pan, -1, 1);
    roomSend(node, room, send);
    return node;
  };

  /** White noise of a length, optionally shaped sample by sample, played from `start`. */
  const noiseSource = (start: number, seconds: number, source: () => number, shape?: (i: number, n: number) => number) => {
    const n = Math.max(1, Math.ceil(context.sampleRate * seconds));
    const buffer = context.createBuffer(1, n, context.sampleRate);
    const data = buffer.getChannelData(0);
    for (let i = 0; i < n; i += 1) data[i] = (source() * 2 - 1) * (shape ? shape(i, n) : 1);
    const node = context.createBufferSource();
    node.buffer = buffer;
    node.start(start);
    return node;
  };

  return {
    bell({ pitch, start, level = 1, decay = 1.5, bright = 0.5, pan = 0 }: BellNote) {
      const out = panned(pan, 1);
      for (const partial of bellPartials) {
        if (!audible(pitch * partial.ratio)) continue;
        const end = start + partial.length * decay;
        const env = gain();
        riseAndFall(env.gain, start, start + 0.006, baseLevel * level * partial.level(bright), end);
        oscillator('sine', pitch * partial.ratio, start, end).connect(env);
        env.connect(out);
      }
    },

    breath({ pitch, start, length, level = 1 }: BreathNote) {
      const end = start + length;
      const env = gain();
      env.gain.setValueAtTime(0, start);
      env.gain.linearRampToValueAtTime(0.06 * level, start + 0.45 * length);
      env.gain.linearRampToValueAtTime(0, end);
      env.connect(panned(0, 1.2));
      const tone = filter('lowpass', 2 * pitch, 0.7);
      tone.frequency.setValueAtTime(hz(2 * pitch), start);
      tone.frequency.linearRampToValueAtTime(hz(5 * pitch), start + length / 2);
      tone.connect(env);
      for (const [ratio, cents] of [
        [0.5, -4],
        [0.5, 5],
        [0.75, 0],
      ] as const) {
        const osc = oscillator('triangle', ratio * pitch, start, end);
        osc.detune.value = cents;
        osc.connect(tone);
      }
      const air = filter('bandpass', 3 * pitch, 2);
      air.frequency.setValueAtTime(hz(3 * pitch), start);
      air.frequency.exponentialRampToValueAtTime(hz(9 * pitch), end);
      const airLevel = gain(0.22);
      noiseSource(start, length, noise).connect(air);
      air.connect(airLevel);
      airLevel.connect(env);
    },

    pluck({ pitch, start, level = 1, kind = 'harp', pan = 0, decay }: PluckNote) {
      const voice = PluckKinds[kind];
      const d = decay ?? voice.decay;
      // One low-pass serves every part: filtering the sum is filtering each.
      const tone = filter('lowpass', Math.min(9 * pitch, 14000), 1);
      tone.frequency.setValueAtTime(hz(Math.min(9 * pitch, 14000)), start);
      tone.frequency.exponentialRampToValueAtTime(hz(Math.max(2.2 * pitch, 400)), start + 0.6 * d);
      tone.connect(panned(pan, voice.send));
      voice.parts.forEach(([ratio, partLevel, length], i) => {
        if (!audible(pitch * ratio)) return;
        const end = start + Math.max(0.006, d * length);
        const env = gain();
        riseAndFall(env.gain, start, start + 0.003, baseLevel * level * partLevel * 0.9, end);
        oscillator(kind === 'harp' && i === 0 ? 'triangle' : 'sine', pitch * ratio, start, end).connect(env);
        env.connect(tone);
      });
    },

    glide({ from, to, start, length, level = 1, pan = 0 }: GlideNote) {
      const end = start + 1.6 * length;
      const osc = oscillator('sine', from, start, end);
      osc.frequency.exponentialRampToValueAtTime(hz(to), start + length);
      const env = gain();
      riseAndFall(env.gain, start, start + 0.3 * length, 0.096 * level, end);
      osc.connect(env);
      env.connect(panned(pan, 1));
    },

    sparkle(note: SparkleNote) {
      for (const tick of sparkleTicks(note)) {
        const source = noiseSource(tick.at, tick.length, noise, (i, n) => 1 - i / n);
        const band = filter('bandpass', tick.frequency, 14);
        source.connect(band);
        band.connect(gain(tick.gain)).connect(panned(tick.pan, 0.8));
      }
    },

    whoosh({ start, length, centre, level = 1, pan = 0 }: WhooshNote) {
      const end = start + length;
      const band = filter('bandpass', 0.7 * centre, 1.4);
      band.frequency.setValueAtTime(hz(0.7 * centre), start);
      band.frequency.exponentialRampToValueAtTime(hz(1.5 * centre), start + 0.55 * length);
      band.frequency.exponentialRampToValueAtTime(hz(0.9 * centre), end);
      const env = gain();
      env.gain.setValueAtTime(0, start);
      env.gain.linearRampToValueAtTime(0.108 * level, start + 0.45 * length);
      env.gain.linearRampToValueAtTime(0, end);
      const out = panned(pan, 1.1);
      out.pan.setValueAtTime(clamp(pan, -1, 1), start);
      out.pan.linearRampToValueAtTime(clamp(-pan, -1, 1), end);
      noiseSource(start, length, noise).connect(band);
      band.connect(env);
      env.connect(out);
    },

    instrument({ voice, pitch, start, duration, level, pan }: InstrumentNote) {
      const { shape, attack, cutoff, parts } = InstrumentVoices[voice];
      const end = start + duration;
      const rise = Math.max(0.003, Math.min(0.35 * duration, attack));
      // The parts share one envelope and one low-pass; each keeps its own level.
      const env = gain();
      riseAndFall(env.gain, start, start + rise, baseLevel * level * 0.65, end);
      env.connect(panned(pan, 0));
      const tone = filter('lowpass', Math.min(16000, cutoff * pitch), 0.65);
      tone.frequency.setValueAtTime(hz(Math.min(16000, cutoff * pitch)), start);
      tone.frequency.exponentialRampToValueAtTime(hz(Math.max(200, 1.5 * pitch)), end);
      tone.connect(env);
      for (const [ratio, partLevel, cents] of parts) {
        if (!audible(pitch * ratio)) continue;
        const osc = oscillator(shape, pitch * ratio, start, end);
        osc.detune.value = cents;
        osc.connect(gain(partLevel)).connect(tone);
      }
    },

    drum({ voice, pitch, start, duration, level, pan, seed }: DrumNote) {
      const end = start + duration;
      const out = panned(pan, 0);
      const tone = drumTones[voice];
      if (tone) {
        const [high, low] = tone.sweep(pitch);
        const osc = oscillator(tone.shape, high, start, end);
        osc.frequency.exponentialRampToValueAtTime(hz(low), start + 0.65 * duration);
        const env = gain();
        riseAndFall(env.gain, start, start + 0.003, baseLevel * level * tone.peak, end);
        osc.connect(env);
        env.connect(out);
      }
      const hiss = drumNoises[voice];
      if (!hiss) return;
      const env = gain();
      const peak = baseLevel * level * hiss.peak;
      env.gain.setValueAtTime(0, start);
      env.gain.linearRampToValueAtTime(peak, start + 0.003);
      if (voice === 'clap') {
        for (const dip of [0.012, 0.024]) {
          env.gain.setValueAtTime(peak, start + dip - 0.0005);
          env.gain.linearRampToValueAtTime(peak / 10, start + dip);
          env.gain.linearRampToValueAtTime(peak, start + dip + 0.003);
        }
      }
      env.gain.exponentialRampToValueAtTime(silence, Math.max(end, start + 0.03));
      const band = filter(hiss.type, hiss.frequency, hiss.q);
      noiseSource(start, duration, seededRandom(seed)).connect(band);
      band.connect(env);
      env.connect(out);
    },
  };
}

/** The tone of the pitched drums: its shape, its sweep from high to low and its peak. */
const drumTones: Partial<Record<DrumNote['voice'], { shape: OscillatorType; sweep: (pitch: number) => [number, number]; peak: number }>> = {
  kick: { shape: 'sine', sweep: (pitch) => [2.5 * Math.max(40, pitch / 2), Math.max(40, pitch / 2)], peak: 0.9 },
  tom: { shape: 'sine', sweep: (pitch) => [1.6 * pitch, pitch], peak: 0.9 },
  snare: { shape: 'triangle', sweep: () => [288, 180], peak: 0.25 },
};

/** The noise of the drums that have one: its filter and its peak. */
const drumNoises: Partial<Record<DrumNote['voice'], { type: BiquadFilterType; frequency: number; q: number; peak: number }>> = {
  snare: { type: 'bandpass', frequency: 2000, q: 0.8, peak: 0.6 },
  hat: { type: 'highpass', frequency: 7000, q: 0.7, peak: 0.35 },
  clap: { type: 'bandpass', frequency: 1400, q: 1.8, peak: 0.6 },
  shaker: { type: 'highpass', frequency: 3500, q: 0.7, peak: 0.6 },
};
