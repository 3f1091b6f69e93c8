import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'vite';
import { readWorkbook } from '../practice/reader/readWorkbook';
import { bancosPractice } from '../practice/repair/testing/practiceFixtures';
import type { PageReview } from '../practice/repair/workerPage/main';
import { expectEqual, expectThat, test } from './harness';
import { serveDirectory } from './staticServer';

// The practice review in a real browser: a small page built with the review worker runs
// `runPracticeReview` under the application's content security policy and gets the copy back.

const here = dirname(fileURLToPath(import.meta.url));
const pageRoot = join(here, '..', 'practice', 'repair', 'workerPage');

// Counts the dedicated workers the page starts, to see one per review.
const COUNT_WORKERS = `(() => {
  const Original = window.Worker;
  window.startedWorkers = 0;
  window.Worker = class extends Original {
    constructor(...args) { super(...args); window.startedWorkers += 1; }
  };
})();`;

async function buildPage(): Promise<string> {
  const outDir = await mkdtemp(join(tmpdir(), 'ledgora-worker-page-'));
  await build({
    root: pageRoot,
    configFile: false,
    logLevel: 'error',
    base: '/',
    build: { outDir, emptyOutDir: true, target: 'es2022' },
    worker: { format: 'es' },
  });
  return outDir;
}

test(
  'la revisión de una práctica corre en su propio trabajador y devuelve la copia',
  async ({ page }) => {
    const outDir = await buildPage();
    const server = await serveDirectory(outDir);
    try {
      await page.goto(server.url);
      await page.waitForFunction(() => document.body.dataset.ready === 'true');
      const review = (data: string, answers: Record<string, string>) =>
        page.evaluate(
          ([bytes, given]) => (window as unknown as { reviewInWorker: (d: string, a: Record<string, string>) => Promise<PageReview> }).reviewInWorker(bytes, given),
          [data, answers] as const,
        );

      const original = bancosPractice();
      const done = await review(Buffer.from(original).toString('base64'), {});
      expectThat(done.copy !== undefined, `la revisión debía devolver la copia: ${done.error}`);
      expectEqual(done.keptLength, original.length, 'los bytes de la página siguen completos');
      expectEqual(done.changes, ['B7', 'C7', 'D7', 'E7'].map((cell) => `STUDENT_MISSING_LINK:Mayor:${cell}`), 'cambios');
      const copy = readWorkbook(new Uint8Array(Buffer.from(done.copy!, 'base64')));
      expectEqual(copy.sheets.map((s) => s.name), ['Diario', 'Mayor', 'Revisión Ledgora'], 'hojas de la copia');
      expectEqual(copy.sheets[1].cells.get('D7')?.formula, 'MAX(0,B7-C7)', 'saldo vinculado');

      const refused = await review(Buffer.from('no es un libro').toString('base64'), {});
      expectThat(refused.error?.startsWith('El archivo no es un libro .xlsx/.xlsm que se pueda abrir'), `mensaje del lector tal cual: ${refused.error}`);
      expectEqual(await page.evaluate(() => (window as unknown as { startedWorkers: number }).startedWorkers), 2, 'un trabajador por revisión');
    } finally {
      // The browser keeps its connections open until its context closes, which the runner does
      // after this test; waiting for the server here would wait for that.
      void server.close();
      await rm(outDir, { recursive: true, force: true });
    }
  },
  { initScript: COUNT_WORKERS },
);
