// Document import: 1,000 CFDI files imported one after another into a growing project (target
// under 2 s), a 10,000-line CSV statement (target under 1 s), both in Node; and OCR of one A4
// page at 150 dpi in Chromium, with its time, the peak memory of the browser's processes and the
// longest pause of the page's thread while it runs.
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { createProject, type Project } from '../engine';
import { importDocument } from '../import';
import { photoOfLines } from '../import/testing/imageFixtures';
import { archivo, cfdi, reciboDePago } from '../import/testing/importFixtures';
import { serveDirectory } from '../e2e/staticServer';

const here = dirname(fileURLToPath(import.meta.url));
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const RFC = 'AAA010101AAA';

function cfdiFiles(count: number): File[] {
  return Array.from({ length: count }, (_, i) => {
    const uuid = `${String(i).padStart(8, '0')}-0000-4000-8000-000000000000`;
    if (i % 10 === 9) {
      // Every tenth is a payment of the invoice before it.
      const paid = `${String(i - 1).padStart(8, '0')}-0000-4000-8000-000000000000`;
      return archivo(`pago-${i}.xml`, reciboDePago({ uuid: `${uuid.slice(0, -1)}1`, pagos: [[{ folio: paid, pagado: '1160.00' }]] })) as File;
    }
    const base = 1000 + i;
    const iva = (base * 0.16).toFixed(2);
    return archivo(
      `factura-${i}.xml`,
      cfdi({
        uuid,
        subtotal: `${base}.00`,
        total: (base * 1.16).toFixed(2),
        emisor: i % 2 === 0 ? RFC : 'OTRO010101AAA',
        receptor: i % 2 === 0 ? 'XAXX010101000' : RFC,
        metodo: i % 3 === 0 ? 'PPD' : 'PUE',
        conceptos: ['Cemento gris 50 kg', `Flete ${i}`],
        traslados: [{ tasa: '0.160000', importe: iva }],
      }),
    ) as File;
  });
}

async function importAll(files: File[]): Promise<{ ms: number; operations: number }> {
  let project: Project = { ...createProject('business', 'Banco de pruebas', '2026-01'), rfc: RFC };
  const start = performance.now();
  for (const file of files) {
    const result = await importDocument(file, project);
    // As the document list does: the project of the next file holds what this one gave.
    project = { ...project, documents: [...project.documents, ...result.documents], operations: [...project.operations, ...result.operations] };
  }
  return { ms: performance.now() - start, operations: project.operations.length };
}

function statement(lines: number): File {
  const rows = ['Fecha;Concepto;Cargo;Abono'];
  for (let i = 0; i < lines; i++) {
    const day = String((i % 28) + 1).padStart(2, '0');
    rows.push(i % 2 ? `${day}/01/2026;"Pago a proveedor ${i}; ref. ${i * 7}";1.${String(i % 1000).padStart(3, '0')},50;` : `${day}/01/2026;Depósito cliente ${i};;${i}.25`);
  }
  return archivo('estado.csv', rows.join('\r\n')) as File;
}

async function nodeFigures(): Promise<void> {
  const files = cfdiFiles(1000);
  await importAll(cfdiFiles(50)); // warm-up
  const cfdiRuns = [];
  for (let i = 0; i < 5; i++) cfdiRuns.push(await importAll(files));
  const cfdiMs = median(cfdiRuns.map((r) => r.ms));
  console.log(`1,000 CFDI uno tras otro: mediana ${cfdiMs.toFixed(0)} ms (${cfdiRuns[0].operations} propuestas) — objetivo < 2000 ms ${cfdiMs < 2000 ? '✓' : '✗'}`);

  const csv = statement(10_000);
  const project = createProject('business', 'Banco de pruebas', '2026-01');
  await importDocument(csv, project);
  const csvRuns: number[] = [];
  let lines = 0;
  for (let i = 0; i < 7; i++) {
    const start = performance.now();
    const result = await importDocument(csv, project);
    csvRuns.push(performance.now() - start);
    lines = result.bankTransactions.length;
  }
  const csvMs = median(csvRuns);
  console.log(`Estado CSV de 10,000 renglones: mediana ${csvMs.toFixed(0)} ms (${lines} movimientos) — objetivo < 1000 ms ${csvMs < 1000 ? '✓' : '✗'}`);
}

/** Resident memory of every process descending from this one (the browser and its helpers), in MB. */
function descendantsRssMb(): number {
  const parents = new Map<number, number>();
  const rss = new Map<number, number>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, 'utf8');
      parents.set(Number(entry), Number(/^PPid:\s+(\d+)/m.exec(status)?.[1] ?? 0));
      rss.set(Number(entry), Number(/^VmRSS:\s+(\d+)/m.exec(status)?.[1] ?? 0) / 1024);
    } catch {
      // The process ended while we looked.
    }
  }
  let total = 0;
  for (const [pid, size] of rss) {
    let at = parents.get(pid);
    while (at !== undefined && at > 1 && at !== process.pid) at = parents.get(at);
    if (at === process.pid) total += size;
  }
  return total;
}

async function chromiumOcr(): Promise<void> {
  const dist = join(here, '..', 'dist');
  const module = readdirSync(join(dist, 'assets')).find((name) => /^import-[\w-]+\.js$/.test(name));
  if (!module) {
    console.log('OCR en Chromium: falta web/dist (npx vite build); se omite.');
    return;
  }
  const photo = photoOfLines([
    'Factura D-4410 de Comercializadora del Bajío',
    'Tornillo hexagonal 1/2; 200 piezas; subtotal $1,240.00',
    'IVA $198.40; total $1,438.40; 19 de enero de 2026',
  ]);
  const server = await serveDirectory(dist);
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  try {
    const page = await browser.newPage();
    await page.goto(server.url);
    const before = descendantsRssMb();
    let peak = before;
    const sampler = setInterval(() => {
      peak = Math.max(peak, descendantsRssMb());
    }, 100);
    const runs = await page.evaluate(
      async ([path, base64]) => {
        const { importDocument: run } = await import(/* @vite-ignore */ path);
        const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
        const project = { documents: [], operations: [], period: '2026-01', rfc: '' };
        const out = [];
        for (let i = 0; i < 3; i++) {
          let last = performance.now();
          let longest = 0;
          const beat = setInterval(() => {
            const now = performance.now();
            longest = Math.max(longest, now - last);
            last = now;
          }, 10);
          const start = performance.now();
          const result = await run(new File([bytes], `foto-${i}.png`, { type: 'image/png' }), project);
          out.push({ ms: performance.now() - start, longest, code: result.issues[0].code });
          clearInterval(beat);
        }
        return out;
      },
      [`/assets/${module}`, Buffer.from(photo).toString('base64')] as const,
    );
    clearInterval(sampler);
    const ms = median(runs.map((r) => r.ms));
    console.log(
      `OCR de una página A4 a 150 ppp en Chromium (trabajador nuevo por imagen): mediana ${ms.toFixed(0)} ms, ` +
        `primera ${runs[0].ms.toFixed(0)} ms; memoria residente del navegador ${before.toFixed(0)} → pico ${peak.toFixed(0)} MB; ` +
        `pausa máxima de la página ${Math.max(...runs.map((r) => r.longest)).toFixed(0)} ms (${runs.map((r) => r.code).join(', ')})`,
    );
  } finally {
    await browser.close();
    await server.close();
  }
}

await nodeFigures();
await chromiumOcr();
