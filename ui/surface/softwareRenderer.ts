import { DefaultBatcher, type WebGLRenderer } from 'pixi.js';

/**
 * A renderer without a GPU shades every pixel on the processor, so what it pays for follows the
 * pixels: PixiJS's batch program branches over every texture unit the context reports (32 in
 * SwiftShader) for each pixel, and multisampling shades each pixel again per sample. On such a
 * renderer batches take a few textures and nothing is multisampled; a GPU renderer keeps
 * PixiJS's defaults, where fewer textures a batch would only mean more draw calls.
 */

/** Renderer names that draw without a GPU, as the driver reports them, and the name the log gives. */
const softwareRenderers: readonly { readonly pattern: RegExp; readonly name: string }[] = [
  { pattern: /swiftshader/i, name: 'SwiftShader' },
  { pattern: /llvmpipe/i, name: 'llvmpipe' },
  { pattern: /softpipe/i, name: 'softpipe' },
  { pattern: /basic render driver/i, name: 'Microsoft Basic Render Driver' },
  { pattern: /software/i, name: 'a software renderer' },
];

/** Textures one batch draws from on a software renderer. */
export const softwareBatchTextures = 4;

/**
 * The names a web view gives every renderer in place of the driver's own (WebKit's public name,
 * and the one it gives for the driver's), and no name at all: the page cannot tell from them
 * whether a GPU draws.
 */
const hiddenNames: ReadonlySet<string> = new Set(['WebKit WebGL', 'Apple GPU', '']);

/** Whether the context hides its renderer behind a name every renderer gets. */
export function isHiddenName(renderer: string): boolean {
  return hiddenNames.has(renderer);
}

/** How the page draws on a renderer: PixiJS's defaults, or the software mode and why. */
export interface RendererMode {
  /** The renderer's name as the context reports it, or as the host names it where the context hides it. */
  readonly renderer: string;
  /** The software renderer it was recognised as, or null for a GPU. */
  readonly software: string | null;
  /** Who named it: the page's own context, or the host that draws it. */
  readonly namedBy: 'context' | 'host';
}

/**
 * The mode for a renderer's name as the context reports it, and, where the context hides it, as
 * the host names it (null when the host cannot tell: the context's name holds).
 */
export function rendererModeOf(renderer: string, hostRenderer: string | null = null): RendererMode {
  const byHost = hostRenderer !== null && hostRenderer !== '' && isHiddenName(renderer);
  const name = byHost ? hostRenderer : renderer;
  return {
    renderer: name,
    software: softwareRenderers.find(({ pattern }) => pattern.test(name))?.name ?? null,
    namedBy: byHost ? 'host' : 'context',
  };
}

/** The renderer's own name where the context tells it, else the name it gives everyone. */
export function rendererNameOf(gl: WebGLRenderingContext | WebGL2RenderingContext): string {
  const info = gl.getExtension('WEBGL_debug_renderer_info');
  const name: unknown = info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : gl.getParameter(gl.RENDERER);
  return typeof name === 'string' ? name : '';
}

let told = false;

/** Says once a page why it draws as it does on a software renderer. */
function tell(mode: RendererMode): void {
  if (told || !mode.software) return;
  told = true;
  console.info(
    `Ovla draws with ${mode.software} (${mode.renderer}${mode.namedBy === 'host' ? ', as the host names it' : ''}), without a GPU: batches take at most ${softwareBatchTextures} textures and nothing is multisampled.`,
  );
}

/** The parts of PixiJS's renderer the software mode reaches into. */
interface Limits {
  maxBatchableTextures: number;
  contextChange(): void;
}
interface GraphicsPipe {
  contextChange(): void;
}
interface RenderTargetAdaptor {
  initGpuRenderTarget(target: { colorAttachments: { texture?: { antialias: boolean } }[] }): unknown;
}

/**
 * Puts a started renderer in the software mode before it builds its first batch: the batch
 * limit is capped now and whenever a restored context measures it again, and render textures
 * are made without sample buffers. Logs the choice once a page.
 */
export function applySoftwareMode(renderer: WebGLRenderer, mode: RendererMode): void {
  if (!mode.software) return;
  const limits = renderer.limits as unknown as Limits;
  const measure = limits.contextChange.bind(limits);
  const cap = () => (limits.maxBatchableTextures = Math.min(softwareBatchTextures, limits.maxBatchableTextures));
  limits.contextChange = () => {
    measure();
    cap();
  };
  cap();
  // The graphics program was compiled for the limit the context reported; the batch program is
  // one for the page, made by the first batcher.
  (renderer.renderPipes.graphics as unknown as GraphicsPipe).contextChange();
  const batcher = new DefaultBatcher({ maxTextures: limits.maxBatchableTextures });
  batcher._updateMaxTextures(limits.maxBatchableTextures);
  batcher.destroy();
  const adaptor = (renderer.renderTarget as unknown as { adaptor: RenderTargetAdaptor }).adaptor;
  const initTarget = adaptor.initGpuRenderTarget.bind(adaptor);
  adaptor.initGpuRenderTarget = (target) => {
    for (const attachment of target.colorAttachments) if (attachment.texture) attachment.texture.antialias = false;
    return initTarget(target);
  };
  tell(mode);
}
