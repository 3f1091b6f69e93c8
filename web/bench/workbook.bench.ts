// Workbook benchmark: time and peak memory of writing the accounting workbook (.xlsx bytes)
// for generated months of growing size. Each size runs in a process of its own, so that its
// peak resident memory is its own.
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { computeProject } from '../engine';
import { buildWorkbook, workbookBytes } from '../workbook';
import { generateProject } from './generateProject';

const sizes = [1_000, 10_000, 50_000];
const mb = (bytes: number) => `${(bytes / 1e6).toFixed(0)} MB`;

async function measure(size: number): Promise<void> {
  const project = generateProject(size);
  const result = computeProject(project);
  (globalThis as { gc?: () => void }).gc?.();
  const before = process.memoryUsage().rss;
  let start = performance.now();
  const workbook = await buildWorkbook(project, result);
  const buildMs = performance.now() - start;
  const buffer = await workbook.xlsx.writeBuffer();
  const totalMs = performance.now() - start;
  // The whole call again, as the interface makes it, on a warm process.
  (globalThis as { gc?: () => void }).gc?.();
  start = performance.now();
  const bytes = await workbookBytes(project, result);
  const warmMs = performance.now() - start;
  const peak = process.resourceUsage().maxRSS * 1024;
  console.log(JSON.stringify({ size, entries: result.entries.length, buildMs, totalMs, warmMs, bytes: bytes.length, check: buffer.byteLength, before, peak }));
}

if (process.argv[2]) {
  await measure(Number(process.argv[2]));
} else {
  console.log('workbookBytes (ExcelJS en memoria), un proceso por tamaño');
  for (const size of sizes) {
    const run = spawnSync(process.execPath, [...process.execArgv, fileURLToPath(import.meta.url), String(size)], { encoding: 'utf8', maxBuffer: 1 << 24 });
    if (run.status !== 0) {
      console.log(`  ${String(size).padStart(6)} operaciones: falló (${run.stderr.trim().split('\n').slice(-3).join(' ')})`);
      continue;
    }
    const r = JSON.parse(run.stdout.trim().split('\n').at(-1)!);
    console.log(
      `  ${String(size).padStart(6)} operaciones (${r.entries} asientos): ${(r.totalMs / 1000).toFixed(2)} s ` +
        `(modelo ExcelJS ${(r.buildMs / 1000).toFixed(2)} s; segunda vez ${(r.warmMs / 1000).toFixed(2)} s), ` +
        `${mb(r.bytes)} de archivo, memoria máxima del proceso ${mb(r.peak)} (${mb(r.before)} antes de escribir)`,
    );
  }
}
