import { effectOf } from '../document/materialIds';
import { soundKindOf } from '../document/soundMaterials';
import { playComposed } from './composedCalls';
import { creationKit, type CreationCall } from './creationKit';
import type { Voices } from './voices';
import { tellingFigures } from './writtenCalls';

/** The band of an effect's four ticks in Hz: the sparkle's own, where hearing is keenest. */
const effectBand = [3000, 9000] as const;

/** The call of a finished stroke, in the world's key; sounds, letters and colour play nothing here. */
export function playCreation(voices: Voices, call: CreationCall): void {
  const { material } = call;
  if (soundKindOf(material) !== undefined) return;
  const kit = creationKit(voices, call);
  if (effectOf(material) !== null) {
    kit.sparkles(4, 0, effectBand[0], effectBand[1], 0.35, 0.4);
    return;
  }
  const telling = tellingFigures.get(material);
  if (telling) {
    telling(kit);
    return;
  }
  playComposed(kit, material);
}
