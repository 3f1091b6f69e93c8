// Practice review over generated workbooks of about 1 MB, 10 MB and 50 MB: median time and peak
// memory of reviewWorkbook (read the package, check every formula). Each size is measured in a
// child process of its own, so that its peak resident memory is its own.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { unzipSync } from 'fflate';
import { reviewWorkbook } from '../practice/index';
import { practiceWorkbookNear } from '../practice/testing/practiceWorkbooks';

const SIZES = [
  { label: '1 MB', bytes: 1_000_000, runs: 7 },
  { label: '10 MB', bytes: 10_000_000, runs: 5 },
  { label: '50 MB', bytes: 50_000_000, runs: 3 },
];
const TARGET = { label: '50 MB', seconds: 15, megabytes: 2048 };

interface Measure {
  times: number[];
  /** Processor time of each run: on a shared machine the wall time also counts other work. */
  cpu: number[];
  peakMegabytes: number;
  findings: number;
  formulas: number;
}

async function measure(path: string, runs: number): Promise<Measure> {
  const bytes = new Uint8Array(readFileSync(path));
  const times: number[] = [];
  const cpu: number[] = [];
  let findings = 0;
  let formulas = 0;
  for (let i = 0; i < runs; i++) {
    globalThis.gc?.();
    const start = performance.now();
    const startCpu = process.cpuUsage();
    const review = await reviewWorkbook(bytes, 'practica.xlsx');
    times.push(performance.now() - start);
    const used = process.cpuUsage(startCpu);
    cpu.push((used.user + used.system) / 1000);
    findings = review.findings.length;
    formulas = review.formulaCount;
  }
  return { times, cpu, peakMegabytes: process.resourceUsage().maxRSS / 1024, findings, formulas };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  if (process.argv[2] === '--measure') {
    process.stdout.write(JSON.stringify(await measure(process.argv[3], Number(process.argv[4]))));
    return;
  }
  const dir = mkdtempSync(join(tmpdir(), 'ledgora-practice-bench-'));
  try {
    console.log('size    lines     package bytes  unzipped bytes  formulas  median s  median cpu s  peak MB');
    for (const size of SIZES) {
      const { data, lines } = practiceWorkbookNear(size.bytes);
      const unzipped = Object.values(unzipSync(data)).reduce((sum, part) => sum + part.length, 0);
      const path = join(dir, `practica-${size.bytes}.xlsx`);
      writeFileSync(path, data);
      const child = spawnSync(process.execPath, [...process.execArgv, fileURLToPath(import.meta.url), '--measure', path, String(size.runs)], {
        encoding: 'utf8',
        maxBuffer: 1 << 20,
      });
      if (child.status !== 0) throw new Error(`measuring ${size.label} failed: ${child.stderr}`);
      const result = JSON.parse(child.stdout) as Measure;
      const seconds = median(result.times) / 1000;
      const cpuSeconds = median(result.cpu) / 1000;
      console.log(
        `${size.label.padEnd(7)} ${String(lines).padStart(7)}  ${String(data.length).padStart(14)}  ${String(unzipped).padStart(14)}  ${String(result.formulas).padStart(8)}  ${seconds.toFixed(2).padStart(8)}  ${cpuSeconds.toFixed(2).padStart(12)}  ${result.peakMegabytes.toFixed(0).padStart(7)}`,
      );
      if (size.label === TARGET.label) {
        const met = seconds < TARGET.seconds && result.peakMegabytes < TARGET.megabytes;
        console.log(`target for ${TARGET.label}: under ${TARGET.seconds} s and ${TARGET.megabytes} MB — ${met ? 'met' : 'NOT met'}`);
      }
    }
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

await main();
