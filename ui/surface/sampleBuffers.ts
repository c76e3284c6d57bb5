import type { RenderGroup, WebGLRenderer } from 'pixi.js';

/** The parts of PixiJS's cached-texture pipe and render targets this reaches into. */
interface CachedTexturePipe {
  _executeCacheAsTexture(renderGroup: RenderGroup): void;
}
interface RenderTargets {
  getRenderTarget(surface: NonNullable<RenderGroup['texture']>): object;
  _releaseGpuRenderTarget(target: object): void;
}

/**
 * PixiJS draws an antialiased cached texture through a four-sample colour buffer (16 bytes a
 * texel, four times the texture itself) and keeps that buffer for as long as the texture lives.
 * A cached texture is drawn once and then only shown, so its buffer goes as soon as it is drawn;
 * drawn again, it is given a new one.
 */
export function releaseSampleBuffersOnceDrawn(renderer: WebGLRenderer): void {
  const pipe = renderer.renderPipes.renderGroup as unknown as CachedTexturePipe;
  const targets = renderer.renderTarget as unknown as RenderTargets;
  const execute = pipe._executeCacheAsTexture.bind(pipe);
  pipe._executeCacheAsTexture = (group) => {
    const drawn = group.textureNeedsUpdate;
    execute(group);
    const { texture } = group;
    if (drawn && texture?.source.antialias) targets._releaseGpuRenderTarget(targets.getRenderTarget(texture));
  };
}
