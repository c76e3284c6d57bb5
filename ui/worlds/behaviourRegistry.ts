import type { StrokeRecord } from '../document/types';
import type { BrushEnvironment } from '../surface/brushView';
import type { BehaviourTable } from './behaviours/behaviourKit';
import { cavernBehaviours } from './behaviours/cavernBehaviours';
import { customSceneBehaviours } from './behaviours/customSceneBehaviours';
import { desertBehaviours } from './behaviours/desertBehaviours';
import { dreamBehaviours } from './behaviours/dreamBehaviours';
import { harbourBehaviours } from './behaviours/harbourBehaviours';
import { meadowBehaviours } from './behaviours/meadowBehaviours';
import { mountainBehaviours } from './behaviours/mountainBehaviours';
import { orchardBehaviours } from './behaviours/orchardBehaviours';
import { planetBehaviours } from './behaviours/planetBehaviours';
import { reefBehaviours } from './behaviours/reefBehaviours';
import { tundraBehaviours } from './behaviours/tundraBehaviours';
import { valleyNightBehaviours } from './behaviours/valleyNightBehaviours';
import { strokesSignature } from './behaviours/strokeInputs';
import type { BehaviourFactory, BehaviourOptions, BehaviourSize, SceneBehaviour } from './sceneTypes';

/** Every behaviour a scene item may name, in registry order. */
export const behaviourOrder: readonly string[] = `
  bat-flight guiding-lights brew-bubbles painting-clock chapel-mist shooting-star rising-motes bird-flock
  windmill wind-grass wildflowers pollen-drift bee alpenglow banner-cloud eagle cloud-layer alpine-flowers
  passing-haze snowfall frost caustic-net light-shafts living-coral marine-snow bubble-vent table-anemone
  light-shaft light-drop stroke-echoes lighthouse-beam water-glints boats soaring-bird stroke-lights sand-veils
  sand-bloom fruit-trees aurora-ribbon door-light floor-reflections wisps planet-ground village-lamp planet-life`
  .trim()
  .split(/\s+/);

/** The behaviours by name: each world's table. */
const worldBehaviours: BehaviourTable = {
  ...customSceneBehaviours,
  ...valleyNightBehaviours,
  ...meadowBehaviours,
  ...mountainBehaviours,
  ...tundraBehaviours,
  ...reefBehaviours,
  ...cavernBehaviours,
  ...harbourBehaviours,
  ...desertBehaviours,
  ...orchardBehaviours,
  ...dreamBehaviours,
  ...planetBehaviours,
};

/**
 * A frozen picture depends on the strokes alone: a frozen update with the same strokes and
 * environment as the frozen update before it draws nothing new, so a frozen scene costs nothing.
 */
function restingWhenFrozen(factory: BehaviourFactory): BehaviourFactory {
  return (options, size) => {
    const made = factory(options, size);
    const update = made.update.bind(made);
    let rested: { strokes: readonly StrokeRecord[]; signature: number; environment: BrushEnvironment | null } | null = null;
    made.update = (t, frozen, strokes, environment) => {
      const signature = strokesSignature(strokes);
      if (frozen && rested && rested.strokes === strokes && rested.signature === signature && rested.environment === environment) return;
      rested = frozen ? { strokes, signature, environment } : null;
      update(t, frozen, strokes, environment);
    };
    return made;
  };
}

export type BehaviourRegistry = ReadonlyMap<string, BehaviourFactory>;

export const behaviourRegistry: BehaviourRegistry = new Map(behaviourOrder.map((name) => [name, restingWhenFrozen(worldBehaviours[name])]));

/** The named behaviour made for a scene's layout; only names of `behaviourNames` reach it. */
export function createBehaviour(name: string, options: BehaviourOptions, size: BehaviourSize): SceneBehaviour {
  const factory = behaviourRegistry.get(name);
  if (!factory) throw new Error(`Unknown scene behaviour: ${name}`);
  return factory(options, size);
}
