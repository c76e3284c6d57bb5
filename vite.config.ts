import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

const configDir = fileURLToPath(new URL('./config/', import.meta.url));
const shellConfig = JSON.parse(readFileSync(`${configDir}shell.json`, 'utf8')) as {
  productName: string;
  version: string;
};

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
  plugins: [react()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    target: 'es2022',
    chunkSizeWarningLimit: 4096,
  },
  server: { port: 1420, strictPort: true },
  preview: { port: 4173, strictPort: false },
  test: {
    root: '.',
    include: ['ui/**/*.test.ts', 'ui/**/*.test.tsx'],
    environment: 'node',
    // Slow machines (two cores, other work) must not turn a correct test into a failure.
    testTimeout: 120_000,
  },
});
