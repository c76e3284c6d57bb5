// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { WebGLRenderer } from 'pixi.js';
import { applySoftwareMode, rendererModeOf, rendererNameOf, softwareBatchTextures } from './softwareRenderer';

afterEach(() => vi.restoreAllMocks());

describe('the renderer mode', () => {
  it.each([
    ['ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)', 'SwiftShader'],
    ['Google SwiftShader', 'SwiftShader'],
    ['llvmpipe (LLVM 15.0.6, 256 bits)', 'llvmpipe'],
    ['Mesa/X.org softpipe', 'softpipe'],
    ['ANGLE (Microsoft, Microsoft Basic Render Driver Direct3D11 vs_5_0 ps_5_0, D3D11)', 'Microsoft Basic Render Driver'],
    ['Software Rasterizer', 'a software renderer'],
  ])('%s draws in the software mode as %s', (name, software) => {
    expect(rendererModeOf(name)).toEqual({ renderer: name, software, namedBy: 'context' });
  });

  it.each([
    'ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)',
    'ANGLE (Intel, Intel(R) UHD Graphics 620 Direct3D11 vs_5_0 ps_5_0, D3D11)',
    'Mesa Intel(R) UHD Graphics 620 (KBL GT2)',
    'AMD Radeon Pro 5500M OpenGL Engine',
    'Apple M1',
    'WebKit WebGL',
    '',
  ])('%s keeps the GPU defaults', (name) => {
    expect(rendererModeOf(name).software).toBeNull();
  });

  it.each([
    // The desktop web view hides the name; the host's reading of the driver tells.
    [
      'Apple GPU',
      'llvmpipe (LLVM 15.0.6, 256 bits)',
      { renderer: 'llvmpipe (LLVM 15.0.6, 256 bits)', software: 'llvmpipe', namedBy: 'host' },
    ],
    ['WebKit WebGL', 'softpipe', { renderer: 'softpipe', software: 'softpipe', namedBy: 'host' }],
    ['', 'llvmpipe (LLVM 15.0.6, 256 bits)', { renderer: 'llvmpipe (LLVM 15.0.6, 256 bits)', software: 'llvmpipe', namedBy: 'host' }],
    [
      'Apple GPU',
      'Mesa Intel(R) UHD Graphics 620 (KBL GT2)',
      { renderer: 'Mesa Intel(R) UHD Graphics 620 (KBL GT2)', software: null, namedBy: 'host' },
    ],
    // The host cannot tell: the GPU defaults, as before.
    ['Apple GPU', null, { renderer: 'Apple GPU', software: null, namedBy: 'context' }],
    ['Apple GPU', '', { renderer: 'Apple GPU', software: null, namedBy: 'context' }],
    // A context that names its renderer is believed over the host.
    [
      'Google SwiftShader',
      'Mesa Intel(R) UHD Graphics 620 (KBL GT2)',
      { renderer: 'Google SwiftShader', software: 'SwiftShader', namedBy: 'context' },
    ],
    [
      'Mesa Intel(R) UHD Graphics 620 (KBL GT2)',
      'llvmpipe (LLVM 15.0.6, 256 bits)',
      { renderer: 'Mesa Intel(R) UHD Graphics 620 (KBL GT2)', software: null, namedBy: 'context' },
    ],
  ])('a context named %j with the host naming %j', (name, host, mode) => {
    expect(rendererModeOf(name, host)).toEqual(mode);
  });

  it("reads the driver's own name where the context offers it, else the public one", () => {
    const gl = (info: object | null) =>
      ({
        RENDERER: 0x1f01,
        getExtension: () => info,
        getParameter: (p: number) => (p === 0x9246 ? 'llvmpipe (LLVM 15.0.6, 256 bits)' : 'WebKit WebGL'),
      }) as unknown as WebGLRenderingContext;
    expect(rendererNameOf(gl({ UNMASKED_RENDERER_WEBGL: 0x9246 }))).toBe('llvmpipe (LLVM 15.0.6, 256 bits)');
    expect(rendererNameOf(gl(null))).toBe('WebKit WebGL');
  });
});

/** The parts of a started renderer the mode touches: limits measured from the context, the graphics pipe, render targets. */
function startedRenderer() {
  const made: { antialias: boolean }[] = [];
  const graphicsPipe = { limit: 0, contextChange: () => (graphicsPipe.limit = limits.maxBatchableTextures) };
  const limits = {
    maxBatchableTextures: 0,
    contextChange() {
      this.maxBatchableTextures = 32;
    },
  };
  limits.contextChange();
  graphicsPipe.contextChange();
  const renderer = {
    limits,
    renderPipes: { graphics: graphicsPipe },
    renderTarget: {
      adaptor: {
        initGpuRenderTarget: (target: { colorAttachments: { texture: { antialias: boolean } }[] }) =>
          made.push(...target.colorAttachments.map(({ texture }) => ({ antialias: texture.antialias }))),
      },
    },
  };
  const restore = () => {
    limits.contextChange();
    graphicsPipe.contextChange();
  };
  const renderTexture = () => renderer.renderTarget.adaptor.initGpuRenderTarget({ colorAttachments: [{ texture: { antialias: true } }] });
  return { renderer: renderer as unknown as WebGLRenderer, limits, graphicsPipe, made, restore, renderTexture };
}

describe('the software mode on a started renderer', () => {
  it('caps batches, also after a restored context, makes render textures without samples and says why once', () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    const { renderer, limits, graphicsPipe, made, restore, renderTexture } = startedRenderer();
    applySoftwareMode(renderer, rendererModeOf('Google SwiftShader'));
    expect([limits.maxBatchableTextures, graphicsPipe.limit]).toEqual([softwareBatchTextures, softwareBatchTextures]);
    restore();
    expect([limits.maxBatchableTextures, graphicsPipe.limit]).toEqual([softwareBatchTextures, softwareBatchTextures]);
    renderTexture();
    expect(made).toEqual([{ antialias: false }]);
    applySoftwareMode(startedRenderer().renderer, rendererModeOf('Google SwiftShader'));
    expect(info).toHaveBeenCalledTimes(1);
    expect(String(info.mock.calls[0][0])).toContain('SwiftShader');
  });

  it('says when the host named the renderer the context hides', async () => {
    const info = vi.spyOn(console, 'info').mockImplementation(() => {});
    vi.resetModules();
    const fresh = await import('./softwareRenderer');
    fresh.applySoftwareMode(startedRenderer().renderer, fresh.rendererModeOf('Apple GPU', 'llvmpipe (LLVM 15.0.6, 256 bits)'));
    expect(info).toHaveBeenCalledTimes(1);
    expect(String(info.mock.calls[0][0])).toMatch(/llvmpipe \(llvmpipe \(LLVM 15\.0\.6, 256 bits\), as the host names it\), without a GPU/);
  });

  it('leaves a GPU renderer as PixiJS made it', () => {
    const { renderer, limits, graphicsPipe, made, restore, renderTexture } = startedRenderer();
    applySoftwareMode(renderer, rendererModeOf('ANGLE (NVIDIA, NVIDIA GeForce RTX 3060 Direct3D11 vs_5_0 ps_5_0, D3D11)'));
    restore();
    renderTexture();
    expect([limits.maxBatchableTextures, graphicsPipe.limit, made]).toEqual([32, 32, [{ antialias: true }]]);
  });
});
