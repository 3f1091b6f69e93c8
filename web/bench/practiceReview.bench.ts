// The whole practice review over generated workbooks of about 10 MB and 50 MB: read, check,
// infer links, write the corrected copy with its report sheet and zip it (reviewPractice end to
// end). Median time and peak memory; each size runs in a child process of its own, so that its
// peak resident memory is its own.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { zipSync } from 'fflate';
import { reviewPractice } from '../practice/repair/reviewPractice';
import { practiceWorkbookNear, practiceWorkbookParts } from '../practice/testing/practiceWorkbooks';

const SIZES = [
  { label: '10 MB', bytes: 10_000_000, runs: 3, emptyLedger: false },
  { label: '50 MB', bytes: 50_000_000, runs: 3, emptyLedger: false },
  // The same practice with the ledger's amounts left empty: every empty ledger cell is proposed
  // as a link and each formula is walked before it may be written. (A SUMIF over a journal this
  // long reads more cells than the insertion check walks, so the links stay pending.)
  { label: '50 MB*', bytes: 50_000_000, runs: 3, emptyLedger: true },
];

/** The generated practice with the formulas of the ledger sheet removed. */
function withEmptyLedger(lines: number): Uint8Array {
  const parts = practiceWorkbookParts({ lines });
  const ledger = new TextDecoder().decode(parts['xl/worksheets/sheet2.xml']);
  parts['xl/worksheets/sheet2.xml'] = new TextEncoder().encode(ledger.replace(/<c r="[C-F]\d+" s="2"><f>[^<]*<\/f><v>[^<]*<\/v><\/c>/g, ''));
  return zipSync(parts, { level: 6 });
}
const TARGET = { label: '50 MB', seconds: 20, megabytes: 2048 };

interface Measure {
  times: number[];
  /** Processor time of each run (user and system), which other work on the machine does not inflate. */
  cpuTimes: number[];
  peakMegabytes: number;
  findings: number;
  changes: number;
  copyBytes: number;
}

async function measure(path: string, runs: number): Promise<Measure> {
  const bytes = new Uint8Array(readFileSync(path));
  const times: number[] = [];
  const cpuTimes: number[] = [];
  let last: Awaited<ReturnType<typeof reviewPractice>> | undefined;
  for (let i = 0; i < runs; i++) {
    last = undefined;
    globalThis.gc?.();
    const start = performance.now();
    const cpu = process.cpuUsage();
    last = await reviewPractice(bytes, 'practica.xlsx', {});
    times.push(performance.now() - start);
    const used = process.cpuUsage(cpu);
    cpuTimes.push((used.user + used.system) / 1000);
  }
  return {
    times,
    cpuTimes,
    peakMegabytes: process.resourceUsage().maxRSS / 1024,
    findings: last!.before.findings.length,
    changes: last!.changes.length,
    copyBytes: last!.data.length,
  };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  if (process.argv[2] === '--measure') {
    process.stdout.write(JSON.stringify(await measure(process.argv[3], Number(process.argv[4]))));
    return;
  }
  const dir = mkdtempSync(join(tmpdir(), 'ledgora-practice-review-bench-'));
  try {
    console.log('reviewPractice de principio a fin (leer, revisar, vincular, escribir la copia)');
    console.log('tamaño  líneas   bytes del libro  bytes de la copia  hallazgos  cambios  mediana s  CPU s  pico MB');
    for (const size of SIZES) {
      const near = practiceWorkbookNear(size.bytes);
      const lines = near.lines;
      const data = size.emptyLedger ? withEmptyLedger(lines) : near.data;
      const path = join(dir, `practica-${size.bytes}.xlsx`);
      writeFileSync(path, data);
      const child = spawnSync(process.execPath, [...process.execArgv, fileURLToPath(import.meta.url), '--measure', path, String(size.runs)], {
        encoding: 'utf8',
        maxBuffer: 1 << 20,
      });
      if (child.status !== 0) throw new Error(`la medición de ${size.label} falló: ${child.stderr}`);
      const result = JSON.parse(child.stdout) as Measure;
      const seconds = median(result.times) / 1000;
      console.log(
        `${size.label.padEnd(7)} ${String(lines).padStart(7)}  ${String(data.length).padStart(15)}  ${String(result.copyBytes).padStart(17)}  ${String(result.findings).padStart(9)}  ${String(result.changes).padStart(7)}  ${seconds.toFixed(2).padStart(9)}  ${(median(result.cpuTimes) / 1000).toFixed(2).padStart(5)}  ${result.peakMegabytes.toFixed(0).padStart(7)}`,
      );
      if (size.label === TARGET.label) {
        const met = seconds < TARGET.seconds && result.peakMegabytes < TARGET.megabytes;
        console.log(`objetivo para ${TARGET.label}: menos de ${TARGET.seconds} s y ${TARGET.megabytes} MB — ${met ? 'cumplido' : 'NO cumplido'}`);
      }
    }
    console.log('* mayor sin importes: cada celda vacía se propone como vínculo y se comprueba antes de escribirla');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
