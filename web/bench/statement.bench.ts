// A 10,000-movement bank statement read, the half the project already holds left out, and
// suggestions given against 10,000 operations (target under 1 s in the page): in Node and in
// Chromium on the built application's page. The desktop window's figure comes from the window
// test "BankStatement".
import { existsSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { serveDirectory } from '../e2e/staticServer';
import { statementBenchScript } from './statementBundle';
import { measure, type StatementMeasure } from './statementPage';

const here = dirname(fileURLToPath(import.meta.url));
const line = (where: string, m: StatementMeasure) =>
  `${where}: estado de 10,000 movimientos leído, ${m.last.present} ya presentes, ${m.last.added} nuevos, sugerencias para ${m.last.suggested} contra 10,000 operaciones — mediana ${m.medianMs.toFixed(0)} ms — objetivo < 1000 ms ${m.medianMs < 1000 ? '✓' : '✗'}`;

// On a shared machine the wall time includes waiting for a processor; the CPU time says what the
// work itself takes.
const cpu = process.cpuUsage();
const node = await measure(5);
const used = process.cpuUsage(cpu);
console.log(`${line('Node', node)} (tiempo de CPU por corrida ${((used.user + used.system) / 1000 / 6).toFixed(0)} ms)`);

const dist = join(here, '..', 'dist');
if (!existsSync(join(dist, 'index.html'))) {
  console.log('Chromium: falta web/dist; ejecuta `npx vite build` antes de medir.');
} else {
  const script = await statementBenchScript();
  const server = await serveDirectory(dist);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    await page.evaluate(script);
    const result = await page.evaluate(() => (globalThis as unknown as { statementBench: { measure: (runs: number) => Promise<StatementMeasure> } }).statementBench.measure(5));
    console.log(line('Chromium, en la página', result));
  } finally {
    await browser.close();
    await server.close();
  }
}
