// Engine benchmark: median computeProject time on generated months of growing size, and the
// whole process (start, read JSON, compute, print) against ledger-cli balancing the same journal.
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { computeProject } from '../engine';
import { generateProject } from './generateProject';
import { ledgerJournal } from './ledgerFile';

const here = dirname(fileURLToPath(import.meta.url));
const work = join(here, '..', '..', 'build', 'bench');
mkdirSync(work, { recursive: true });

const sizes = [1_000, 10_000, 50_000, 100_000];
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x: number) => `${x.toFixed(1)} ms`;

function timeInProcess(run: () => void, runs: number): number {
  run(); // warm-up: JIT and first allocation of the decimal constants
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    (globalThis as { gc?: () => void }).gc?.();
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  return median(times);
}

function timeCommand(command: string, args: string[], runs: number): number {
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    const r = spawnSync(command, args, { stdio: ['ignore', 'ignore', 'pipe'], maxBuffer: 1 << 26 });
    const elapsed = performance.now() - start;
    if (r.status !== 0) throw new Error(`${command} falló: ${r.stderr?.toString()}`);
    times.push(elapsed);
  }
  return median(times);
}

// One self-contained script for the whole-process run, so that start-up is what a user pays.
const cli = join(work, 'compute.mjs');
execFileSync(join(here, '..', 'node_modules', '.bin', 'esbuild'), [
  join(here, 'computeCli.ts'), '--bundle', '--platform=node', '--format=esm', '--minify', `--outfile=${cli}`, '--log-level=warning',
]);
const hasLedger = spawnSync('ledger', ['--version']).status === 0;

console.log('computeProject, mediana en proceso');
let previous: number | undefined;
const perSize = new Map<number, number>();
for (const size of sizes) {
  const project = generateProject(size);
  const result = computeProject(project);
  const refused = result.issues.filter((i) => i.severity === 'error').length;
  const t = timeInProcess(() => computeProject(project), size >= 50_000 ? 3 : 7);
  perSize.set(size, t);
  const ratio = previous === undefined ? '' : `  ×${(t / previous).toFixed(2)} respecto al tamaño anterior`;
  console.log(`  ${String(size).padStart(7)} operaciones: ${ms(t)}  (${result.entries.length} asientos, ${refused} errores)${ratio}`);
  previous = t;

  if (hasLedger && (size === 10_000 || size === 100_000)) {
    const jsonPath = join(work, `project-${size}.json`);
    const ledgerPath = join(work, `month-${size}.ledger`);
    writeFileSync(jsonPath, JSON.stringify(project));
    writeFileSync(ledgerPath, ledgerJournal(result.entries));
    const ours = timeCommand(process.execPath, [cli, jsonPath], 5);
    const theirs = timeCommand('ledger', ['-f', ledgerPath, 'bal'], 5);
    console.log(`    proceso completo: nuestro ${ms(ours)}, ledger-cli ${ms(theirs)}, cociente ${(ours / theirs).toFixed(2)}`);
  }
}
const r = perSize.get(50_000)! / perSize.get(10_000)!;
console.log(`  50 000 / 10 000: ×${r.toFixed(2)} (lineal sería ×5; el límite es ×6)`);
if (!hasLedger) console.log('  ledger-cli no está instalado: se omitió la comparación.');
