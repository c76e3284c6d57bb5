import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';

const configDir = fileURLToPath(new URL('./config/', import.meta.url));
const shellConfig = JSON.parse(readFileSync(`${configDir}shell.json`, 'utf8')) as {
  productName: string;
  version: string;
};

/**
 * Everything the page's entry imports statically goes into one chunk (beside the bundler's small
 * runtime, which every chunk imports); only code reached through `import()` splits off, and code the
 * start and a later part share stays in the start's chunk. A library's own lazy parts (PixiJS's
 * renderers, which its index also re-exports) stay the library's chunks.
 */
function startChunk(): { plugin: Plugin; test: (id: string) => boolean } {
  const atStart = new Set<string>();
  const plugin: Plugin = {
    name: 'ovla-start-chunk',
    apply: 'build',
    buildEnd() {
      atStart.clear();
      const ids = [...this.getModuleIds()];
      const libraryLater = new Set(
        ids.filter((id) => id.includes('/node_modules/')).flatMap((id) => this.getModuleInfo(id)?.dynamicallyImportedIds ?? []),
      );
      const queue = ids.filter((id) => this.getModuleInfo(id)?.isEntry);
      for (let id = queue.pop(); id !== undefined; id = queue.pop()) {
        if (atStart.has(id) || libraryLater.has(id)) continue;
        atStart.add(id);
        const info = this.getModuleInfo(id);
        const later = new Set(info?.dynamicallyImportedIds);
        queue.push(...(info?.importedIds ?? []).filter((imported) => !later.has(imported)));
      }
    },
  };
  return { plugin, test: (id) => atStart.has(id) };
}

const start = startChunk();

/**
 * PixiJS's canvas drawing helpers test the 2D context's blend modes as their module loads, and
 * importing `Graphics`, `Text` or `TilingSprite` loads them although the page draws with WebGL.
 * The test (and the tint method it picks) runs instead on first read; PixiJS keeps its answer.
 */
function lateCanvasBlendTest(): Plugin {
  const probe = 'canUseMultiply: canUseNewCanvasBlendModes(),';
  const pick = 'canvasUtils.tintMethod = canvasUtils.canUseMultiply ? canvasUtils.tintWithMultiply : canvasUtils.tintWithPerPixel;';
  // A lazy field: the first read (or a write) replaces the accessor with a plain value.
  const late = (name: string, value: string) => {
    const settle = (to: string) =>
      `Object.defineProperty(this, '${name}', { value: ${to}, writable: true, enumerable: true, configurable: true });`;
    return `get ${name}() { ${settle(value)} return this.${name}; }, set ${name}(to) { ${settle('to')} },`;
  };
  let changed = false;
  return {
    name: 'ovla-late-canvas-blend-test',
    apply: 'build',
    buildStart() {
      changed = false;
    },
    transform(code, id) {
      if (!id.replaceAll('\\', '/').endsWith('/pixi.js/lib/rendering/renderers/canvas/utils/canvasUtils.mjs')) return null;
      if (!code.includes(probe) || !code.includes(pick) || !code.includes('tintMethod: null,'))
        throw new Error(`${id}: PixiJS's canvas blend-mode test is no longer where the late-test plugin expects it`);
      changed = true;
      return code
        .replace(probe, late('canUseMultiply', 'canUseNewCanvasBlendModes()'))
        .replace('tintMethod: null,', late('tintMethod', 'this.canUseMultiply ? this.tintWithMultiply : this.tintWithPerPixel'))
        .replace(pick, '');
    },
    buildEnd() {
      if (!changed) this.warn("PixiJS's canvas drawing helpers were not found: their blend-mode test may run at start");
    },
  };
}

// The page and the host read the product's identity from the one shell configuration.
export default defineConfig({
  root: 'ui',
  publicDir: 'public',
  base: '/',
  define: {
    __OVLA_PRODUCT_NAME__: JSON.stringify(shellConfig.productName),
    __OVLA_VERSION__: JSON.stringify(shellConfig.version),
    // The online service's base address; empty means the development service or the production host.
    __OVLA_SERVICE_BASE__: JSON.stringify(process.env.OVLA_SERVICE_BASE ?? ''),
  },
  plugins: [react(), start.plugin, lateCanvasBlendTest()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 4096,
    rolldownOptions: {
      output: { codeSplitting: { groups: [{ name: 'index', test: start.test, includeDependenciesRecursively: false }] } },
    },
  },
  server: { port: 1420, strictPort: true },
  preview: { port: 4173, strictPort: false },
  test: {
    root: '.',
    include: ['ui/**/*.test.ts', 'ui/**/*.test.tsx'],
    environment: 'node',
    setupFiles: ['ui/testSetup.ts'],
    // Slow machines (two cores, other work) must not turn a correct test into a failure.
    testTimeout: 120_000,
  },
});
