import { createBehaviour } from './behaviourRegistry';
import { builtInWorlds } from './builtInWorlds';
import { WorldScene } from './worldScene';

// The worlds' code beyond the island: every world's record and every scene behaviour. The page
// loads it after its first frame (`LaterWorlds`); tests and the development pages use it at once.

export { builtInWorlds, createBehaviour };

/** The scene of a built-in world, or (`null`) the empty scene of a document's own world, with every behaviour at hand. */
export function sceneOfWorld(world: string | null): WorldScene {
  return new WorldScene(world === null ? null : (builtInWorlds[world] ?? null), createBehaviour);
}
