// From drop to result on the practice screen, in Chromium: a generated practice of about 10 MB
// is dropped on the built application, reviewed ("Revisar mi práctica con este contexto") and
// stored; the time runs from the drop until the result is shown. A 10 ms timer on the page's
// thread measures its longest gap meanwhile: the review runs in its worker, so the page must
// keep answering. Needs web/dist (npx vite build) and Debian's Chromium.
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveDirectory } from '../e2e/staticServer';
import { practiceWorkbookNear } from '../practice/testing/practiceWorkbooks';

const RUNS = 3;
const TARGET_SECONDS = 5;
const here = dirname(fileURLToPath(import.meta.url));
const dist = join(here, '..', 'dist');

interface Run {
  ms: number;
  longestGapMs: number;
}

async function main(): Promise<void> {
  if (!existsSync(join(dist, 'index.html')) || !existsSync('/usr/bin/chromium')) {
    console.log('Pantalla de prácticas: falta web/dist o Chromium; se omite.');
    return;
  }
  const { data } = practiceWorkbookNear(10_000_000);
  const base64 = Buffer.from(data).toString('base64');
  const server = await serveDirectory(dist);
  const runs: Run[] = [];
  try {
    for (let i = 0; i < RUNS; i++) {
      const profile = await mkdtemp(join(tmpdir(), 'ledgora-bench-'));
      const context = await chromium.launchPersistentContext(profile, {
        executablePath: '/usr/bin/chromium',
        headless: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
        viewport: { width: 1440, height: 940 },
      });
      try {
        const page = context.pages()[0] ?? (await context.newPage());
        page.setDefaultTimeout(120_000);
        await page.goto(server.url);
        await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();
        await page.evaluate((text) => {
          const bytes = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
          (window as unknown as { benchFile: File }).benchFile = new File([bytes], 'Practica grande.xlsx', { lastModified: 1 });
        }, base64);
        await page.evaluate(() => {
          const state = window as unknown as { benchFile: File; benchStart: number; benchGap: number; benchBeat: number };
          let last = performance.now();
          state.benchGap = 0;
          state.benchBeat = window.setInterval(() => {
            const now = performance.now();
            state.benchGap = Math.max(state.benchGap, now - last);
            last = now;
          }, 10);
          const transfer = new DataTransfer();
          transfer.items.add(state.benchFile);
          const main = document.querySelector('main')!;
          state.benchStart = performance.now();
          main.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
        });
        await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).click();
        await page.getByRole('heading', { name: 'Practica grande.xlsx', level: 1 }).waitFor();
        await page.locator('.practice-summary h2').waitFor();
        runs.push(
          await page.evaluate(() => {
            const state = window as unknown as { benchStart: number; benchGap: number; benchBeat: number };
            clearInterval(state.benchBeat);
            return { ms: performance.now() - state.benchStart, longestGapMs: state.benchGap };
          }),
        );
      } finally {
        await context.close();
        await rm(profile, { recursive: true, force: true });
      }
    }
  } finally {
    void server.close();
  }
  const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
  const seconds = median(runs.map((run) => run.ms)) / 1000;
  const gap = median(runs.map((run) => run.longestGapMs));
  console.log(`Pantalla de prácticas, ${(data.length / 1_000_000).toFixed(1)} MB, de soltar el archivo al resultado: mediana ${seconds.toFixed(2)} s de ${RUNS} (${runs.map((run) => (run.ms / 1000).toFixed(2)).join(', ')} s); objetivo < ${TARGET_SECONDS} s: ${seconds < TARGET_SECONDS ? 'cumple' : 'NO cumple'}`);
  console.log(`Hilo de la página: pausa más larga ${gap.toFixed(0)} ms (mediana)`);
}

await main();
