import {
  Application,
  autoDetectRenderer,
  Container,
  DOMAdapter,
  getMaxFragmentPrecision,
  WebGLRenderer,
  type ApplicationOptions,
  type Renderer,
} from 'pixi.js';
import { releaseSampleBuffersOnceDrawn } from './sampleBuffers';
import { hostRendererName } from '../desktop/app';
import { applySoftwareMode, isHiddenName, rendererModeOf, rendererNameOf, type RendererMode } from './softwareRenderer';

/**
 * A PixiJS application that starts its WebGL renderer at once. PixiJS's own start makes two
 * throwaway WebGL contexts: one to learn whether WebGL works, one to read the fragment precision
 * the device supports. Here the renderer's own context answers both, and only when it cannot
 * start does PixiJS choose among the other renderers.
 */
export class SurfaceApplication extends Application {
  /** Asked before every render; false skips it (the screen gives way to a recording). */
  renderGate: (() => boolean) | null = null;

  override render(): void {
    if (this.renderGate && !this.renderGate()) return;
    super.render();
  }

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
    const merged = { ...options, ...options.webgl };
    const own = merged.context ? null : await ownContext(merged);
    await renderer.init(own ? { ...merged, canvas: own.canvas, context: own.context, antialias: own.antialias } : merged);
    if (own) applySoftwareMode(renderer, own.mode);
    releaseSampleBuffersOnceDrawn(renderer);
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

/** The mode of the page's renderer, once its first context has told it. */
let pageMode: RendererMode | null = null;

/** What `ownContext` hands PixiJS: its canvas and context, and whether they are multisampled. */
interface OwnContext {
  readonly canvas: HTMLCanvasElement;
  readonly context: WebGL2RenderingContext;
  readonly antialias: boolean;
  readonly mode: RendererMode;
}

/**
 * The canvas and context PixiJS would make, its fragment precision already read from them. A
 * software renderer is drawn without multisampling: the page's first context tells which
 * renderer it is (or the host does, where the context hides it), and is set aside for one
 * without sample buffers when it has them.
 */
async function ownContext(options: Partial<ApplicationOptions>): Promise<OwnContext> {
  const wanted = Boolean(options.antialias) && !options.useBackBuffer;
  let antialias = wanted && !pageMode?.software;
  let { canvas, context } = makeContext(options, antialias);
  pageMode ??= await modeOf(context);
  if (antialias && pageMode.software) {
    context.getExtension('WEBGL_lose_context')?.loseContext();
    antialias = false;
    ({ canvas, context } = makeContext({ ...options, canvas: undefined }, antialias));
  }
  readPrecision(context);
  // PixiJS takes a WebGL 1 context too, and tells the two apart itself.
  return { canvas, context: context as WebGL2RenderingContext, antialias, mode: pageMode };
}

/** The mode of the renderer behind a context; the host is asked only when the context hides its name. */
async function modeOf(context: WebGLRenderingContext | WebGL2RenderingContext): Promise<RendererMode> {
  const name = rendererNameOf(context);
  return rendererModeOf(name, isHiddenName(name) ? await hostRendererName() : null);
}

function makeContext(
  options: Partial<ApplicationOptions>,
  antialias: boolean,
): { canvas: HTMLCanvasElement; context: WebGLRenderingContext | WebGL2RenderingContext } {
  const canvas = (options.canvas as HTMLCanvasElement | undefined) ?? (DOMAdapter.get().createCanvas() as HTMLCanvasElement);
  const attributes: WebGLContextAttributes = {
    alpha: (options.backgroundAlpha ?? 1) < 1,
    premultipliedAlpha: options.premultipliedAlpha ?? true,
    antialias,
    stencil: true,
    preserveDrawingBuffer: options.preserveDrawingBuffer ?? false,
    powerPreference: options.powerPreference ?? 'default',
  };
  const context =
    (options.preferWebGLVersion === 1 ? null : canvas.getContext('webgl2', attributes)) ?? canvas.getContext('webgl', attributes);
  if (!context) throw new Error('WebGL is not available.');
  return { canvas, context };
}

/**
 * PixiJS reads the fragment precision once, from a test context it makes through the DOM adapter.
 * Lent for that one synchronous read, the adapter hands it a view of this context that reports
 * itself lost, so any later test makes a context of its own as it would have.
 */
function readPrecision(context: WebGLRenderingContext): void {
  const adapter = DOMAdapter.get();
  const view = {
    FRAGMENT_SHADER: context.FRAGMENT_SHADER,
    HIGH_FLOAT: context.HIGH_FLOAT,
    getShaderPrecisionFormat: (shader: GLenum, type: GLenum) => context.getShaderPrecisionFormat(shader, type),
    isContextLost: () => true,
  };
  DOMAdapter.set({ ...adapter, createCanvas: () => ({ getContext: () => view }) as unknown as HTMLCanvasElement });
  try {
    getMaxFragmentPrecision();
  } finally {
    DOMAdapter.set(adapter);
  }
}
