import { effectMaterials, letterMaterials } from '../document/materialIds';
import { SoundIds } from '../document/soundMaterials';

const words = (text: string): readonly string[] => text.trim().split(/\s+/);

/** The loudness of each living brush's creation call, loudest first. */
// prettier-ignore
const livingLoudness: readonly (readonly [number, readonly string[]])[] = [
  [1, words('fish')],
  [0.95, words('diamond')],
  [0.9, words('dragon phoenix magical-creature crystals spiral roots opal')],
  [0.85, words('firefly whale flowers vine moonwater amethyst chandelier moonbeam quartz cherry')],
  [0.8, words(`wolf cat frog deer fox koi jellyfish bird hummingbird butterfly chain ruby emerald sapphire lapis
    sunbeam mushrooms obsidian jade`)],
  [0.75, words(`hedgehog rabbit moth bee dragonfly seahorse owl candle branch topaz aquamarine citrine flash
    candelabra goldenarch chime roses lilies sunflowers petals willow maple apple`)],
  [0.7, words(`turtle ladybird swan clouds embers ice campfire roaring floating onyx pyrite torch neon beacon
    glowstick bronzebell lantern ivy ferns marble trees oak birch palm baobab redwood banyan`)],
  [0.65, words(`snail spring twister whirlwind sparks garnet turquoise peridot oillamp bulb key ring compass sprouts
    bamboo ridge leaves basalt flint pine cedar acacia`)],
  [0.6, words(`breeze rain sand clay stone pebbles stream waterfall gust gale wire malachite lamp spot streetlamp
    irongate coil gears anchor grass reeds cacti seaweed hill dunes seeds slate`)],
  [0.55, words('river gravel pond ocean waves driftwood planks strobe moss bushes brambles cliff boulder granite limestone sandstone')],
  [0.5, words('soil mud lake mist snow ripples twigs log stump dust bark chalk pumice')],
];

/** How loud each material's creation call is: silent for sounds, soft for colour and text, then by brush. */
export const CreationLoudness: ReadonlyMap<string, number> = new Map([
  ...SoundIds.map((id) => [id, 0] as const),
  ['colour', 0.2] as const,
  ...letterMaterials.map((id) => [id, 0.4] as const),
  ...effectMaterials.map((id) => [id, 0.55] as const),
  ...livingLoudness.flatMap(([loudness, ids]) => ids.map((id) => [id, loudness] as const)),
]);
