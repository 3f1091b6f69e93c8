// Link inference benchmark: median findMissingLinks time and peak memory on generated practice
// workbooks of about 10 MB and 50 MB, as generated (every link already written) and with the
// ledger and trial-balance amounts erased so that every account row is proposed and checked.
import { strFromU8, strToU8, zipSync } from 'fflate';
import { readWorkbook } from '../practice/reader/readWorkbook';
import { findMissingLinks } from '../practice/links';
import { practiceWorkbookNear, practiceWorkbookParts } from '../practice/testing/practiceWorkbooks';

const MB = 1_000_000;
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const gc = () => (globalThis as { gc?: () => void }).gc?.();
const mb = (bytes: number) => `${(bytes / MB).toFixed(0)} MB`;

/** The generated practice with the ledger's and trial balance's amount formulas removed. */
function erasedPractice(lines: number): Uint8Array {
  const parts = practiceWorkbookParts({ lines });
  const text = (path: string) => strFromU8(parts[path]);
  for (const path of ['xl/worksheets/sheet2.xml', 'xl/worksheets/sheet3.xml']) {
    parts[path] = strToU8(text(path).replace(/<c r="[C-F](\d+)" s="2"><f>[^<]*<\/f><v>[^<]*<\/v><\/c>/g, (cell, row: string) => (Number(row) >= 5 ? '' : cell)));
  }
  return zipSync(parts, { level: 6 });
}

function measure(label: string, data: Uint8Array, runs: number) {
  let workbook: ReturnType<typeof readWorkbook> | undefined = readWorkbook(data);
  const first = findMissingLinks(workbook);
  const withFormula = first.filter((p) => p.formula !== undefined).length;
  const times: number[] = [];
  // Processor time of each run (user and system), which other work on the machine does not inflate.
  const cpuTimes: number[] = [];
  let heapGrowth = 0;
  for (let i = 0; i < runs; i++) {
    gc();
    const base = process.memoryUsage().heapUsed;
    const start = performance.now();
    const cpu = process.cpuUsage();
    const result = findMissingLinks(workbook);
    times.push(performance.now() - start);
    const used = process.cpuUsage(cpu);
    cpuTimes.push((used.user + used.system) / 1000);
    heapGrowth = Math.max(heapGrowth, process.memoryUsage().heapUsed - base);
    if (result.length !== first.length) throw new Error('resultado distinto entre corridas');
  }
  workbook = undefined;
  const t = median(times);
  console.log(
    `  ${label.padEnd(34)} ${mb(data.length).padStart(6)}: mediana ${(t / 1000).toFixed(2)} s (procesador ${(median(cpuTimes) / 1000).toFixed(2)} s)` +
      `  (${first.length} hallazgos, ${withFormula} con fórmula; el montículo crece ${mb(heapGrowth)} durante una corrida)`,
  );
  return t;
}

console.log('findMissingLinks, mediana en proceso (el modelo del libro ya leído)');
let worst = 0;
for (const size of [10 * MB, 50 * MB]) {
  const { data, lines } = practiceWorkbookNear(size);
  const runs = size > 20 * MB ? 3 : 5;
  worst = Math.max(worst, measure(`${lines} líneas, generado`, data, runs));
  gc();
  worst = Math.max(worst, measure(`${lines} líneas, importes borrados`, erasedPractice(lines), runs));
  gc();
}
console.log(`  memoria máxima del proceso (RSS, libros generados y leídos incluidos): ${mb(process.resourceUsage().maxRSS * 1024)}`);
console.log('  El diario generado lleva «Cuenta» y «Concepto»: se lee «Cuenta» como columna de cuentas y «Concepto» como descripción.');
console.log('  Sus sumas abarcan más de 20 000 celdas, por eso ninguna fórmula pasa la comprobación.');
console.log(`  peor mediana ${(worst / 1000).toFixed(2)} s; el objetivo es menos de 10 s para 50 MB`);
