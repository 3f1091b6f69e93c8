import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { fileURLToPath } from 'node:url';
import { ocrAssets } from './ocr/ocrAssets';
import { addinAssets, addinPage } from './addin/addinAssets';

const here = (path: string) => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
  root: here('./ui'),
  base: '/',
  plugins: [react(), ocrAssets(), addinAssets(here('./ui'))],
  build: {
    outDir: here('./dist'),
    emptyOutDir: true,
    target: 'es2022',
    rollupOptions: {
      // The document import is its own entry, with its exports kept: the views load it when
      // the first file is dropped, and pdf.js and tesseract.js only with the first PDF or image.
      // The Excel task pane is a second page of the same build, sharing its modules.
      input: { main: here('./ui/index.html'), addin: addinPage(here('./ui')), import: here('./import/index.ts') },
      preserveEntrySignatures: 'exports-only',
    },
  },
  worker: { format: 'es' },
  server: { host: '127.0.0.1', port: 5173, strictPort: true },
  preview: { host: '127.0.0.1', port: 4173, strictPort: true },
});
