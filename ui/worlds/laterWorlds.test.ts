// @vitest-environment happy-dom
import type { Container } from 'pixi.js';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { handmadeScene } from '../../tests/fixtures/scenes';
import type { WorldScene as SurfaceScene } from '../surface/collaborators';
import { LaterWorlds } from './laterWorlds';
import { sceneOfWorld } from './worldCode';

type WorldCode = typeof import('./worldCode');

/** The worlds' code, answering when told to; `asked` counts the loads. */
function deferredCode() {
  const code = { asked: 0, resolve: (_: WorldCode) => {}, reject: (_: unknown) => {} };
  const load = () => {
    code.asked += 1;
    return new Promise<WorldCode>((resolve, reject) => Object.assign(code, { resolve, reject }));
  };
  return { code, worlds: new LaterWorlds(load) };
}

const layOut = <S extends Pick<SurfaceScene, 'layout' | 'update'>>(scene: S, t = 4): S => {
  scene.layout(800, 600, 800, 600);
  scene.update(t, false, []);
  return scene;
};

/** What a scene draws: every node's place, turn and alpha, depth first. */
function picture(scene: Pick<SurfaceScene, 'backdrop' | 'scenery' | 'foreground'>): string[] {
  const walk = (node: Container, path: string): string[] => [
    `${path} ${node.x.toFixed(2)},${node.y.toFixed(2)} ${node.rotation.toFixed(3)} ${node.alpha.toFixed(3)}`,
    ...node.children.flatMap((child, i) => walk(child, `${path}/${i}`)),
  ];
  return [scene.backdrop, scene.scenery, scene.foreground].flatMap((layer, i) => walk(layer, String(i)));
}

const targetIds = (scene: Pick<SurfaceScene, 'targets'>) => scene.targets().map((target) => target.id);

afterEach(() => vi.restoreAllMocks());

describe('later worlds', () => {
  it('draw the island, and a document’s own scene without behaviours, without their code', async () => {
    const { code, worlds } = deferredCode();
    const island = layOut(worlds.scene('island'));
    expect(picture(island)).toEqual(picture(layOut(sceneOfWorld('island'))));
    await island.ready!();
    const plain = { ...handmadeScene, items: handmadeScene.items.filter((item) => item.t !== 'behaviour') };
    const own = worlds.scene(null);
    own.setScene(plain);
    layOut(own);
    expect(own.scenery.children).toHaveLength(plain.items.length);
    await own.ready!();
    expect(code.asked).toBe(0);
  });

  it('leave a world empty until its code is in, then lay it out and move it as it last was', async () => {
    const { code, worlds } = deferredCode();
    const valley = layOut(worlds.scene('valley'), 6);
    const own = worlds.scene(null);
    own.setScene(handmadeScene);
    layOut(own, 6);
    const gone = layOut(worlds.scene('night'));
    gone.destroy();
    expect([valley.scenery.children, own.scenery.children, valley.targets()]).toEqual([[], [], []]);
    const version = valley.partsVersion;

    const ready = valley.ready!();
    expect(own.ready!()).toBe(ready);
    expect(code.asked).toBe(1);
    code.resolve(await import('./worldCode'));
    await ready;
    expect(valley.partsVersion).not.toBe(version);
    expect(picture(valley)).toEqual(picture(layOut(sceneOfWorld('valley'), 6)));
    expect(targetIds(valley)).toEqual(targetIds(layOut(sceneOfWorld('valley'), 6)));
    const ownNow = sceneOfWorld(null);
    ownNow.setScene(handmadeScene);
    expect(targetIds(own)).toEqual(targetIds(layOut(ownNow, 6)));
    expect(gone.scenery.destroyed).toBe(true);
    // Scenes made once the code is in draw at once.
    expect(picture(layOut(worlds.scene('meadow')))).toEqual(picture(layOut(sceneOfWorld('meadow'))));
  });

  it('report a failed load, keep waiting scenes empty, and load again when asked', async () => {
    const report = vi.spyOn(console, 'error').mockImplementation(() => {});
    const { code, worlds } = deferredCode();
    const dusk = layOut(worlds.scene('dusk'));
    const first = dusk.ready!();
    code.reject(new Error('offline'));
    await first;
    expect(report).toHaveBeenCalledTimes(1);
    expect(dusk.scenery.children).toEqual([]);

    const second = dusk.ready!();
    expect(code.asked).toBe(2);
    code.resolve(await import('./worldCode'));
    await second;
    expect(picture(dusk)).toEqual(picture(layOut(sceneOfWorld('dusk'))));
  });
});
