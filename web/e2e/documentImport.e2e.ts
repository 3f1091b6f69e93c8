import { readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createProject } from '../engine';
import { photoOfLines, wordAccuracy } from '../import/testing/imageFixtures';
import { pdfsFromLines, popplerText, sortedWords } from '../import/testing/pdfFixtures';
import { expectEqual, expectThat, test } from './harness';

// The document import inside the built application, under its content security policy: pdf.js
// with its module worker and tesseract.js with the LSTM cores and Spanish data from `ocr/`.
// Every request outside the application's own origin is refused and counted.

const here = dirname(fileURLToPath(import.meta.url));
const importModule = () => {
  const name = readdirSync(join(here, '..', 'dist', 'assets')).find((file) => /^import-[\w-]+\.js$/.test(file));
  if (!name) throw new Error('Falta el módulo de importación en dist/assets; ejecuta npx vite build.');
  return `/assets/${name}`;
};

const FACTURA = ['Factura B-2207 de Abarrotes San Juan', 'Azúcar estándar 50 kg; 4 bultos; subtotal $3,480.00', 'Fecha de emisión: 9 de enero de 2026'];
const TICKET = ['Ticket 5531 Papelería El Estudiante', 'Cuadernos profesionales; 6 piezas; total $294.00', 'Pagado con tarjeta el 22 de enero de 2026'];

interface PageFile {
  name: string;
  type: string;
  base64: string;
}

interface PageOutcome {
  codes: string[];
  text: string;
  operations: number;
  status: string;
  ms: number;
  longestGapMs: number;
  heapMb: number;
}

test('la importación lee un PDF y una foto con sus trabajadores, sin salir a la red', async ({ page, context, baseUrl }) => {
  const outside: string[] = [];
  await context.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(baseUrl)) return route.continue();
    outside.push(url);
    return route.abort();
  });
  const workers: string[] = [];
  page.on('worker', (worker) => workers.push(worker.url()));

  const { factura } = pdfsFromLines({ factura: FACTURA });
  const foto = photoOfLines(TICKET);
  await page.goto(baseUrl);
  await page.getByRole('heading', { level: 1 }).first().waitFor();

  const files: PageFile[] = [
    { name: 'factura.pdf', type: 'application/pdf', base64: Buffer.from(factura).toString('base64') },
    { name: 'ticket.png', type: 'image/png', base64: Buffer.from(foto).toString('base64') },
  ];
  page.setDefaultTimeout(180_000);
  const outcomes = await page.evaluate(
    async ([modulePath, list, project]) => {
      const { importDocument } = await import(/* @vite-ignore */ modulePath);
      const results: PageOutcome[] = [];
      for (const item of list) {
        const bytes = Uint8Array.from(atob(item.base64), (c) => c.charCodeAt(0));
        const file = new File([bytes], item.name, { type: item.type });
        // A 10 ms timer on the page's thread: its longest gap shows whether the page stayed responsive.
        let last = performance.now();
        let longest = 0;
        const beat = setInterval(() => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          last = now;
        }, 10);
        const start = performance.now();
        const result = await importDocument(file, project);
        const ms = performance.now() - start;
        clearInterval(beat);
        const memory = (performance as unknown as { memory?: { usedJSHeapSize: number } }).memory;
        results.push({
          codes: result.issues.map((issue: { code: string }) => issue.code),
          text: result.documents[0].text ?? '',
          operations: result.operations.length,
          status: result.documents[0].status,
          ms,
          longestGapMs: longest,
          heapMb: memory ? memory.usedJSHeapSize / 1e6 : 0,
        });
      }
      return results;
    },
    [importModule(), files, createProject('business', 'Prueba', '2026-01')] as const,
  );

  const [pdf, imagen] = outcomes;
  expectEqual(pdf.codes, ['PDF_CONFIRM'], 'observaciones del PDF');
  expectEqual(sortedWords(pdf.text), sortedWords(popplerText(factura).text), 'palabras del PDF frente a pdftotext');
  expectEqual(imagen.codes, ['OCR_CONFIRM'], 'observaciones de la foto');
  const accuracy = wordAccuracy(TICKET.join(' ').split(/\s+/), imagen.text);
  expectThat(accuracy >= 0.9, `precisión por palabra de la foto: ${accuracy}; texto: ${imagen.text}`);
  expectEqual([pdf.operations, imagen.operations, pdf.status, imagen.status], [0, 0, 'pending', 'pending'], 'nada se propone ni se confirma');
  expectThat(workers.some((url) => /\/assets\/pdf\.worker/.test(url)), `pdf.js corre en su trabajador: ${workers.join(', ')}`);
  expectThat(workers.some((url) => url.endsWith('/ocr/worker.min.js')), `el OCR corre en su trabajador: ${workers.join(', ')}`);
  expectEqual(outside, [], 'peticiones fuera de la aplicación');
  console.log(
    `  PDF ${pdf.ms.toFixed(0)} ms; foto A4 150 ppp: OCR ${imagen.ms.toFixed(0)} ms, precisión ${(accuracy * 100).toFixed(0)} %, ` +
      `pausa máxima de la página ${imagen.longestGapMs.toFixed(0)} ms, montón JS ${imagen.heapMb.toFixed(1)} MB`,
  );
  expectThat(imagen.longestGapMs < 1000, `la página quedó bloqueada ${imagen.longestGapMs.toFixed(0)} ms durante el OCR`);
});
