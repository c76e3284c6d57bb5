import { SoundIds } from './soundMaterials';
import type { PaintStyle } from './types';

const words = (text: string): readonly string[] => text.trim().split(/\s+/);

/** The 166 living brushes. */
export const brushIds = words(`
  vine river flowers embers breeze rain clouds candle crystals sand branch roots chain spiral butterfly fish
  soil clay mud stone pebbles gravel stream pond lake ocean waterfall spring mist ice snow moonwater gust gale
  whirlwind twister campfire roaring floating sparks log stump driftwood twigs planks wire ivy moss grass reeds
  bamboo ferns roses lilies sunflowers sprouts bushes brambles cacti seaweed irongate bronzebell goldenarch
  lantern coil gears key anchor chime ring compass waves ripples torch lamp oillamp bulb flash spot chandelier
  candelabra neon streetlamp beacon sunbeam moonbeam glowstick strobe diamond ruby emerald sapphire amethyst
  topaz opal garnet turquoise aquamarine citrine peridot onyx lapis malachite pyrite bird owl swan hummingbird
  dust cliff ridge hill dunes bark leaves petals seeds mushrooms koi whale jellyfish seahorse moth bee dragonfly
  firefly ladybird snail boulder granite marble limestone sandstone slate basalt obsidian quartz flint chalk
  pumice jade fox deer rabbit wolf cat frog turtle hedgehog trees oak pine birch willow palm maple cherry apple
  cedar baobab acacia redwood banyan dragon phoenix magical-creature`);

/** The 26 text brushes `text-a` to `text-z`. */
export const letterMaterials: readonly string[] = Array.from({ length: 26 }, (_, i) => `text-${String.fromCharCode(97 + i)}`);

export const effectNames = words(`
  particles explosion lightning aurora bigbang glow starlight bloom halo rays flare sparkle shimmer haze fog
  smoke blur shadow outline trail echo prism glitch pixelate`);

export const effectMaterials: readonly string[] = effectNames.map((name) => `fx-${name}`);

/** Effects drawn as full-stage filters inside a painted mask, in mode-index order. */
export const paintedEffectModes = words('glow bloom blur shadow outline trail echo prism glitch pixelate');

/** Every stroke material, in registry order. */
export const materialIds: readonly string[] = [...brushIds, ...SoundIds, ...letterMaterials, ...effectMaterials, 'colour'];

export const windMaterials = words('breeze gust gale whirlwind twister');
export const fireMaterials = words('candle embers campfire roaring floating sparks');
export const plantMaterials = words(
  'vine flowers ivy moss grass reeds bamboo ferns roses lilies sunflowers sprouts bushes brambles cacti seaweed roots branch',
);
/** The kinds a scenery wake answers. */
export const wakeKinds = words('fire water plant wind any');

export const paintStyles: readonly PaintStyle[] = ['matte', 'metallic', 'pastel', 'glossy'];

export const textureFinishes = words(`
  smooth rough bumpy grainy fuzzy furry feathery silky velvet woolly scaly spiky prickly ridged wrinkled cracked
  crumbly flaky peeling dotted speckled striped swirled woven knitted quilted lacy braided mesh dappled marbled
  veined pitted pebbled sandy powdery sticky slimy dewy frosted glossy matte shimmering sparkling glittery misty
  hazy bubbly foamy starry`);

export const materialFinishes = words(`
  gold silver copper ice pearl stone marble brick clay wood bark bamboo straw paper cloth silk leather wool rope
  glass crystal snow water bronze iron steel amber jade ruby opal obsidian ceramic porcelain wax honey jelly candy
  chocolate smoke cloud light shadow starlight moonstone rainbow flame lava ink watercolour`);

/** Moods that any painting-together server accepts. */
export const shareableMoods = words(
  'natural dawn golden sunset dusk moonlit foggy overcast stormy dreamy warm cool vivid muted vintage sepia noir pastel eerie',
);

export const moodIds: readonly string[] = [
  ...shareableMoods,
  ...words(`morning noon twilight midnight misty hazy rainy snowy frozen cozy fiery faded neon gloomy cheerful calm
    mysterious haunted tropical spring summer autumn winter`),
];

export const worldIds = words('blank island valley night planet dreamscape dawn dusk cavern reef desert tundra mountains meadow');

export const defaultWorld = 'island';

/** The author of strokes painted while not signed in. */
export const localAuthor = 'local';

const member = <T extends string>(list: readonly T[]) => {
  const set = new Set<string>(list);
  return (value: unknown): value is T => typeof value === 'string' && set.has(value);
};

export const isMaterialId = member(materialIds);
export const isWind = member(windMaterials);
export const isLetter = member(letterMaterials);
export const isFire = member(fireMaterials);
export const isPlant = member(plantMaterials);
export const isWakeKind = member(wakeKinds);
export const isPaintStyle = member(paintStyles);
export const isTextureFinish = member(textureFinishes);
export const isMaterialFinish = member(materialFinishes);
export const isMoodId = member(moodIds);
export const isShareableMood = member(shareableMoods);
export const isWorldId = member(worldIds);
const isEffectName = member(effectNames);
const isPaintedEffectMode = member(paintedEffectModes);
const isSoundId = member(SoundIds);

/** The effect name of an `fx-` material, else null. */
export function effectOf(id: string): string | null {
  const name = id.startsWith('fx-') ? id.slice(3) : '';
  return isEffectName(name) ? name : null;
}

/** Whether a brush takes an opacity other than 1. */
export function allowsOpacity(id: string): boolean {
  const effect = effectOf(id);
  return !isSoundId(id) && !isWind(id) && !(effect !== null && isPaintedEffectMode(effect));
}

const colourFinishPattern = /^colour-[0-9a-f]{6}(?:-metallic|-pastel|-glossy)?$/;

export function isColourFinish(value: unknown): value is string {
  return typeof value === 'string' && colourFinishPattern.test(value);
}

/** True for exactly the finish ids: `erase`, colour finishes, textures and materials. */
export function isFinish(value: unknown): value is string {
  return value === 'erase' || isColourFinish(value) || isTextureFinish(value) || isMaterialFinish(value);
}
