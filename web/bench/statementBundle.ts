// Bundles the statement benchmark into one script that defines `statementBench` in a page. The
// PDF and OCR readers are left out: a CSV statement never loads them.
import { build } from 'esbuild';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

export async function statementBenchScript(): Promise<string> {
  const result = await build({
    entryPoints: [join(here, 'statementPage.ts')],
    bundle: true,
    format: 'iife',
    globalName: 'statementBench',
    platform: 'browser',
    target: 'es2022',
    write: false,
    logLevel: 'silent',
    plugins: [
      {
        name: 'no-pdf-or-ocr',
        setup(builder) {
          builder.onResolve({ filter: /^\.\/(pdf|ocr)$/ }, (args) => ({ path: args.path, namespace: 'left-out' }));
          builder.onLoad({ filter: /.*/, namespace: 'left-out' }, () => ({ contents: 'export {};', loader: 'js' }));
        },
      },
    ],
  });
  return `${result.outputFiles[0].text}
globalThis.statementBench = statementBench;
`;
}
