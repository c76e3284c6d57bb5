// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { worldIds } from '../document/materialIds';

/** A fresh copy of the module, with every world builder watched. */
async function freshWorlds() {
  vi.resetModules();
  const worlds = await import('./builtInWorlds');
  const builders = worlds.worldBuilders as Record<string, (typeof worlds.worldBuilders)[string]>;
  const calls = Object.fromEntries(Object.keys(builders).map((id) => [id, vi.spyOn(builders, id)]));
  const built = () => Object.keys(calls).filter((id) => calls[id].mock.calls.length > 0);
  return { ...worlds, built, calls };
}

afterEach(() => vi.restoreAllMocks());

describe('the built-in world records', () => {
  it('builds a world’s record on its first read only, once, equal to a record built afresh', async () => {
    const { builtInWorlds, buildWorld, built, calls } = await freshWorlds();
    expect(Object.keys(builtInWorlds)).toEqual([...worldIds]);
    expect(built()).toEqual([]);
    const meadow = builtInWorlds.meadow;
    expect(built()).toEqual(['meadow']);
    expect(builtInWorlds.meadow).toBe(meadow);
    expect(calls.meadow).toHaveBeenCalledTimes(1);
    expect(JSON.stringify(meadow)).toBe(JSON.stringify(buildWorld('meadow')));
    expect(builtInWorlds.nowhere).toBeUndefined();
    expect(() => ((builtInWorlds as Record<string, unknown>).meadow = null)).toThrow();
  });

  it('lays out a world scene without building the island, unless the record may be the island’s', async () => {
    const { builtInWorlds, built } = await freshWorlds();
    const { WorldScene } = await import('./worldScene');
    const { createBehaviour } = await import('./behaviourRegistry');
    for (const [world, expected] of [
      ['night', ['night']],
      ['island', ['island', 'night']],
    ] as const) {
      const scene = new WorldScene(builtInWorlds[world], createBehaviour);
      scene.layout(640, 360, 640, 360);
      expect(built()).toEqual(expected);
      expect(scene.unit).toBe(world === 'island' ? 7.2 : 3.6);
      scene.destroy();
    }
  });
});
