import { defineConfig } from 'vitest/config';

// The desktop executable embeds app/dist, so the build must give exactly four
// files: index.html, one script bundle, one stylesheet and the lazily loaded
// desktop command client.
export default defineConfig({
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: {
    target: 'es2022',
    cssCodeSplit: false,
    modulePreload: false,
    assetsInlineLimit: 0,
    reportCompressedSize: false,
  },
  test: {
    include: ['tests/**/*.test.{ts,tsx}'],
    environment: 'happy-dom',
    // The suites run beside the build on a shared machine, which can stretch a test of a tenth of a
    // second many times over; a test that hangs still fails.
    testTimeout: 60000,
  },
});
