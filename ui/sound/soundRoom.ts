/** Where a voice sounds: a dry path and a wet path into the reverb. */
export interface SoundRoom {
  readonly dry: AudioNode;
  readonly wet: AudioNode;
}

const dryLevel = 0.85;
const wetLevel = 0.55;

/** A reverb impulse: two channels of white noise fading as (1 - i / n)^3.2 over the room's length. */
export function noiseImpulse(context: BaseAudioContext, seconds: number, random: () => number): AudioBuffer {
  const n = Math.max(1, Math.floor(context.sampleRate * seconds));
  const buffer = context.createBuffer(2, n, context.sampleRate);
  for (let channel = 0; channel < 2; channel += 1) {
    const data = buffer.getChannelData(channel);
    for (let i = 0; i < n; i += 1) data[i] = (random() * 2 - 1) * (1 - i / n) ** 3.2;
  }
  return buffer;
}

/** A world's room into the output: a dry gain, and a wet gain through a convolver of the room's length. */
export function makeRoom(context: BaseAudioContext, output: AudioNode, seconds: number, random: () => number): SoundRoom {
  const dry = context.createGain();
  dry.gain.value = dryLevel;
  dry.connect(output);
  const wet = context.createGain();
  wet.gain.value = wetLevel;
  const convolver = context.createConvolver();
  convolver.buffer = noiseImpulse(context, seconds, random);
  wet.connect(convolver);
  convolver.connect(output);
  return { dry, wet };
}

/** Sends a voice into a room: always dry, and wet by `send` when above 0. */
export function roomSend(node: AudioNode, room: SoundRoom, send: number): void {
  node.connect(room.dry);
  if (!(send > 0)) return;
  if (send === 1) {
    node.connect(room.wet);
    return;
  }
  const gain = node.context.createGain();
  gain.gain.value = send;
  node.connect(gain);
  gain.connect(room.wet);
}
