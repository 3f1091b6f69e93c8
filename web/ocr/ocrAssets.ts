// The OCR files the application serves under `ocr/`: the tesseract.js worker script, the three
// LSTM-only builds of its WebAssembly core, the Spanish data and our description of them. They
// come from the installed packages at build time, so that nothing is fetched at run time and no
// 13 MB of binaries live in the repository.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

const fromWeb = (path: string) => fileURLToPath(new URL(`../${path}`, import.meta.url));

/** Served path under `ocr/` → file in the checkout. */
export const OCR_FILES: Record<string, string> = {
  'worker.min.js': fromWeb('node_modules/tesseract.js/dist/worker.min.js'),
  'tesseract-core-lstm.wasm.js': fromWeb('node_modules/tesseract.js-core/tesseract-core-lstm.wasm.js'),
  'tesseract-core-simd-lstm.wasm.js': fromWeb('node_modules/tesseract.js-core/tesseract-core-simd-lstm.wasm.js'),
  'tesseract-core-relaxedsimd-lstm.wasm.js': fromWeb('node_modules/tesseract.js-core/tesseract-core-relaxedsimd-lstm.wasm.js'),
  'spa.traineddata.gz': fromWeb('node_modules/@tesseract.js-data/spa/4.0.0_best_int/spa.traineddata.gz'),
  'modelo.json': fromWeb('ocr/modelo.json'),
  'LICENSE-core.txt': fromWeb('node_modules/tesseract.js-core/LICENSE'),
};

const TYPES: Record<string, string> = { js: 'text/javascript', json: 'application/json', gz: 'application/octet-stream', txt: 'text/plain; charset=utf-8' };

export function ocrAssets(): Plugin {
  return {
    name: 'ledgora-ocr-assets',
    generateBundle() {
      for (const [name, file] of Object.entries(OCR_FILES)) {
        this.emitFile({ type: 'asset', fileName: `ocr/${name}`, source: readFileSync(file) });
      }
    },
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const name = /^\/ocr\/([^?]+)/.exec(request.url ?? '')?.[1];
        const file = name ? OCR_FILES[name] : undefined;
        if (!file) return next();
        response.setHeader('Content-Type', TYPES[name!.split('.').pop()!] ?? 'application/octet-stream');
        response.end(readFileSync(file));
      });
    },
  };
}
