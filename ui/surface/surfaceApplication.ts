import { Application, autoDetectRenderer, Container, WebGLRenderer, type ApplicationOptions, type Renderer } from 'pixi.js';

/**
 * A PixiJS application that starts its WebGL renderer at once. PixiJS's own start first makes a
 * throwaway WebGL context to learn whether WebGL works; here the renderer's own context answers
 * that, and only when it cannot start does PixiJS choose among the other renderers.
 */
export class SurfaceApplication extends Application {
  override async init(options: Partial<ApplicationOptions> = {}): Promise<void> {
    options = { ...options };
    this.stage ??= new Container();
    this.renderer = await startRenderer(options);
    for (const plugin of Application._plugins) plugin.init.call(this, options);
  }
}

async function startRenderer(options: Partial<ApplicationOptions>): Promise<Renderer> {
  const renderer = new WebGLRenderer();
  try {
    await renderer.init({ ...options, ...options.webgl });
    return renderer;
  } catch {
    try {
      renderer.destroy();
    } catch {
      // A renderer that never started may not tear down cleanly; it holds nothing.
    }
    return autoDetectRenderer(options);
  }
}
