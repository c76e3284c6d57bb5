import { Container, Graphics, Sprite } from 'pixi.js';
import type { SceneTarget } from './sceneTypes';

/** Where the path ids of each of a scene's three containers start. */
export const erasePrefixes = { back: '@erase/back', world: '@erase/world', front: '@erase/front' } as const;

/** Containers a behaviour draws one part with (meshes that stand where one graphics stood): taken whole by the walk. */
const wholeParts = new WeakSet<Container>();

/** Marks a container as one part of its scene, named by its path like a graphics. */
export function onePart<T extends Container>(node: T): T {
  wholeParts.add(node);
  return node;
}

/** Whether the walk takes a node whole under its path: a graphics, a sprite or a container marked as one part. */
export const isWholePart = (node: Container) => node instanceof Graphics || node instanceof Sprite || wholeParts.has(node);

/** What the walk reads of a laid-out scene. */
export interface ScenePartsOf {
  readonly backdrop: Container;
  readonly scenery: Container;
  readonly foreground: Container;
  /** The sky sprite, never a part. */
  readonly background: Container | null;
  targets(): readonly SceneTarget[];
}

/**
 * Every part of a laid-out scene a gesture can touch, in walking order (backdrop, scenery,
 * foreground; depth first). A node a scene or behaviour names is taken whole under its own id;
 * any other graphics, sprite or container marked as one part is named by its path of child
 * indices. The sky is never a part.
 */
export function collectEraseTargets(scene: ScenePartsOf): SceneTarget[] {
  const named = new Map<Container, string>();
  for (const target of scene.targets()) if (!named.has(target.node)) named.set(target.node, target.id);
  const found: SceneTarget[] = [];
  const walk = (node: Container, path: string) => {
    if (node === scene.background || node.destroyed) return;
    const id = named.get(node);
    if (id !== undefined) found.push({ id, node });
    else if (isWholePart(node)) found.push({ id: path, node });
    else node.children.forEach((child, index) => walk(child, `${path}/${index}`));
  };
  scene.backdrop.children.forEach((child, index) => walk(child, `${erasePrefixes.back}/${index}`));
  scene.scenery.children.forEach((child, index) => walk(child, `${erasePrefixes.world}/${index}`));
  scene.foreground.children.forEach((child, index) => walk(child, `${erasePrefixes.front}/${index}`));
  return found;
}
