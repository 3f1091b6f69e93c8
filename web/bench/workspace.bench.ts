// Workspace benchmark in Chromium on a generated month of 10,000 operations: opening the project
// until Resumen is painted, confirming one movement until the Balanza shows the new sums, and
// how long each key typed into the movement dialog waits for its frame. Needs `npx vite build`.
import { existsSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveDirectory } from '../e2e/staticServer';
import { generateProject } from './generateProject';

const here = dirname(fileURLToPath(import.meta.url));
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x: number) => `${x.toFixed(0)} ms`;

const dist = join(here, '..', 'dist');
if (!existsSync(join(dist, 'index.html'))) {
  console.log('Espacio de trabajo en Chromium: falta web/dist; ejecuta `npx vite build` antes de medir.');
  process.exit(0);
}
const server = await serveDirectory(dist);
const profile = await mkdtemp(join(tmpdir(), 'ledgora-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run'],
  viewport: { width: 1440, height: 940 },
  locale: 'es-MX',
});
try {
  const page = context.pages()[0] ?? (await context.newPage());
  page.setDefaultTimeout(60_000);
  await page.goto(server.url);
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  const project = generateProject(Number(process.env.BENCH_OPERATIONS ?? 10_000));
  await page.evaluate(
    (record) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open('ledgora-local-v1', 1);
        open.onupgradeneeded = () => open.result.createObjectStore('projects', { keyPath: 'id' });
        open.onsuccess = () => {
          const tx = open.result.transaction('projects', 'readwrite');
          tx.objectStore('projects').put(record);
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    project,
  );

  const opening: number[] = [];
  for (let run = 0; run < 3; run++) {
    await page.reload();
    // The application opens on the practice screen: measured from choosing the companies'
    // workspace there until Resumen's figures are painted.
    await page.getByRole('button', { name: 'Otras modalidades' }).click();
    const item = page.getByRole('menuitem', { name: 'Empresa comercial' });
    await item.waitFor();
    await item.evaluate((element) => {
      (window as unknown as { chosenAt: number }).chosenAt = performance.now();
      (element as HTMLElement).click();
    });
    await page.locator('.figure-amount').first().waitFor();
    opening.push(
      await page.evaluate<number>(
        'new Promise((resolve) => requestAnimationFrame(() => resolve(performance.now() - window.chosenAt)))',
      ),
    );
  }

  await page.getByRole('navigation', { name: 'CONTABILIDAD' }).getByRole('button', { name: 'Reportes' }).click();
  await page.locator('.data-table tfoot').waitFor();
  const confirming: number[] = [];
  const typing: number[] = [];
  for (let run = 0; run < 3; run++) {
    // Typing is measured on its own, not against the save of the previous movement.
    await page.getByRole('status').filter({ hasText: /^Guardado$/ }).waitFor();
    await page.getByRole('button', { name: 'Movimiento', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Registrar movimiento' });
    // Each key's wait: from the key event to the frame that shows it.
    // Page scripts as text: the bundler would otherwise name the inner functions with a helper
    // the page does not have.
    await page.evaluate(`(() => {
      const waits = [];
      window.keyWaits = waits;
      document.addEventListener('keydown', (event) => {
        const start = event.timeStamp;
        requestAnimationFrame(() => setTimeout(() => waits.push(performance.now() - start), 0));
      }, { capture: true });
    })()`);
    await dialog.getByLabel('Concepto', { exact: true }).pressSequentially('Papelería de oficina para el almacén', { delay: 20 });
    await dialog.getByLabel('Subtotal sin IVA', { exact: true }).pressSequentially('1234.50', { delay: 20 });
    typing.push(...(await page.evaluate<number[]>('window.keyWaits.splice(0)')));
    confirming.push(
      await page.evaluate<number>(`new Promise((resolve) => {
        const sums = () => document.querySelector('.data-table tfoot')?.textContent;
        const before = sums();
        const start = performance.now();
        [...document.querySelectorAll('dialog[open] button')].find((b) => b.textContent.trim() === 'Confirmar movimiento').click();
        const check = () => (sums() !== before ? requestAnimationFrame(() => resolve(performance.now() - start)) : requestAnimationFrame(check));
        check();
      })`),
    );
    await dialog.waitFor({ state: 'detached' });
  }
  const sorted = [...typing].sort((a, b) => a - b);
  console.log(`Espacio de trabajo en Chromium, proyecto de ${project.operations.length} operaciones`);
  console.log(`  abrir hasta pintar Resumen: mediana ${ms(median(opening))} (${opening.map(ms).join(', ')})`);
  console.log(`  confirmar un movimiento hasta la Balanza nueva: mediana ${ms(median(confirming))} (${confirming.map(ms).join(', ')})`);
  console.log(`  espera por tecla en el diálogo: mediana ${ms(median(typing))}, p95 ${ms(sorted[Math.floor(sorted.length * 0.95)])}, máx ${ms(sorted.at(-1)!)}`);
} finally {
  await context.close();
  await rm(profile, { recursive: true, force: true });
  await server.close();
}
