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
  const gc = (globalThis as { gc?: () => void }).gc;
  gc?.();
  const before = process.memoryUsage().rss;
  const times: number[] = [];
  const cpuTimes: number[] = [];
  let bytes: Uint8Array = new Uint8Array(0);
  for (let run = 0; run < 3; run++) {
    const start = performance.now();
    const cpuStart = process.cpuUsage();
    bytes = await workbookBytes(project, result);
    times.push(performance.now() - start);
    const cpu = process.cpuUsage(cpuStart);
    // Processor time as well: on a shared machine the wall clock also counts other programs' turns.
    cpuTimes.push((cpu.user + cpu.system) / 1000);
    gc?.();
  }
  const peak = process.resourceUsage().maxRSS * 1024;
  // The ExcelJS model the Google export reads, built from the same description.
  let start = performance.now();
  const workbook = await buildWorkbook(project, result);
  const modelMs = performance.now() - start;
  let excelJsWriteMs: number | undefined;
  if (size <= 1_000) {
    // ExcelJS's own writer, for comparison; at larger sizes it runs for minutes.
    start = performance.now();
    await workbook.xlsx.writeBuffer();
    excelJsWriteMs = performance.now() - start;
  }
  const first = times[0];
  const median = [...times].sort((a, b) => a - b)[1];
  const cpuMedian = [...cpuTimes].sort((a, b) => a - b)[1];
  console.log(JSON.stringify({ size, entries: result.entries.length, first, median, cpuMedian, bytes: bytes.length, before, peak, modelMs, excelJsWriteMs }));
}

if (process.argv[2]) {
  await measure(Number(process.argv[2]));
} else {
  console.log('workbookBytes, un proceso por tamaño (primera vez y mediana de tres)');
  for (const size of sizes) {
    const run = spawnSync(process.execPath, [...process.execArgv, fileURLToPath(import.meta.url), String(size)], { encoding: 'utf8', maxBuffer: 1 << 24 });
    if (run.status !== 0) {
      console.log(`  ${String(size).padStart(6)} operaciones: falló (${run.stderr.trim().split('\n').slice(-3).join(' ')})`);
      continue;
    }
    const r = JSON.parse(run.stdout.trim().split('\n').at(-1)!);
    console.log(
      `  ${String(size).padStart(6)} operaciones (${r.entries} asientos): ${(r.first / 1000).toFixed(2)} s, mediana ${(r.median / 1000).toFixed(2)} s (procesador ${(r.cpuMedian / 1000).toFixed(2)} s), ` +
        `${mb(r.bytes)} de archivo, memoria máxima del proceso ${mb(r.peak)} (${mb(r.before)} antes de escribir); ` +
        `modelo ExcelJS para Google ${(r.modelMs / 1000).toFixed(2)} s` +
        (r.excelJsWriteMs === undefined ? '' : `; escritor de ExcelJS ${(r.excelJsWriteMs / 1000).toFixed(2)} s`),
    );
  }
}
