import type { Container } from 'pixi.js';

/**
 * Destroys a node and everything under it, freeing the drawing contexts its graphics made for
 * themselves. Contexts handed to a graphic from outside and the textures of sprites are shared
 * and stay alive. (`destroy({ children: true })` would leave each graphic's own context behind.)
 */
export function destroyOwned(node: Container): void {
  if (node.destroyed) return;
  for (const child of [...node.children]) destroyOwned(child);
  // Without options a graphic frees only the context it made, and a sprite frees no texture.
  node.destroy();
}
