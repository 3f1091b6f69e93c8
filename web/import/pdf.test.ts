import { beforeAll, describe, expect, it } from 'vitest';
import { congelar, proyecto } from '../engine/testing/fixtures';
import { readContextFiles } from './contextFiles';
import { importDocument } from './importDocument';
import { archivo } from './testing/importFixtures';
import { pdfsFromLines, pdfWithoutText, popplerText, sortedWords } from './testing/pdfFixtures';

const FACTURA = [
  'Factura A-1043 de Materiales del Norte',
  'Cemento gris 50 kg; 10 sacos; subtotal $1,000.00',
  'IVA 16%: $160.00 — Total: $1,160.00',
  'Fecha de emisión: 15 de enero de 2026',
];

let pdfs: Record<string, Uint8Array>;
let protegido: Uint8Array;

beforeAll(() => {
  pdfs = pdfsFromLines({
    factura: FACTURA,
    largo: Array.from({ length: 3000 }, (_, i) => `Renglón número ${i + 1}`),
  });
  protegido = pdfsFromLines({ protegido: FACTURA }, { password: true }).protegido;
}, 240_000);

const importar = (name: string, bytes: Uint8Array) => importDocument(archivo(name, bytes, 'application/pdf'), congelar(proyecto()));

describe('PDF documents', () => {
  it('extracts the same words as pdftotext and asks to confirm them', async () => {
    const r = await importar('factura.pdf', pdfs.factura);
    const text = r.documents[0].text!;
    expect(sortedWords(text)).toEqual(sortedWords(popplerText(pdfs.factura).text));
    for (const line of FACTURA) expect(text).toContain(line);
    expect(r.issues.map((i) => [i.code, i.title, i.detail, i.suggestion])).toEqual([
      [
        'PDF_CONFIRM',
        'PDF leído; falta confirmar datos',
        'Texto extraído de 1 páginas.',
        'Confirma fechas, importes y operaciones mediante captura o chat; para un PDF escaneado adjunta sus páginas como imagen.',
      ],
    ]);
    expect(r.operations).toEqual([]);
  });

  it('reads only the first 40 pages of a longer PDF and says so', async () => {
    const poppler = popplerText(pdfs.largo);
    expect(poppler.pages).toBeGreaterThan(40);
    const r = await importar('largo.pdf', pdfs.largo);
    expect(r.issues[0].detail).toBe('Texto extraído de 40 páginas (lectura inicial limitada a 40 páginas).');
    const text = r.documents[0].text!;
    expect(text.split('\n')).toHaveLength(40);
    // pdftotext of the same 40 pages gives the same words.
    const first40 = poppler.text.split('\f').slice(0, 40).join('\n');
    expect(sortedWords(text)).toEqual(sortedWords(first40));
    expect(text).not.toContain('Renglón número 3000');
  });

  it('says a PDF without text looks scanned', async () => {
    const r = await importar('escaneo.pdf', pdfWithoutText());
    expect(r.documents[0].text).toBe('');
    expect(r.issues[0]).toMatchObject({ code: 'PDF_CONFIRM', detail: 'El PDF parece escaneado y no contiene texto extraíble.' });
  });

  it.each([
    ['a password', () => protegido, 'El PDF está protegido con contraseña y no se puede leer.'],
    ['a truncated file', () => pdfs.factura.slice(0, 400), 'El PDF está dañado o incompleto y no se pudo leer.'],
    ['something else', () => new TextEncoder().encode('<html>no</html>'), 'El PDF está dañado o incompleto y no se pudo leer.'],
  ])('keeps a PDF with %s as a document with PDF_READ', async (_name, bytes, message) => {
    const r = await importar('x.pdf', bytes());
    expect(r.issues.map((i) => [i.code, i.title, i.detail, i.suggestion])).toEqual([
      ['PDF_READ', 'PDF pendiente de lectura', message, 'Usa un PDF sin contraseña o adjunta la página como imagen.'],
    ]);
    expect(r.documents).toHaveLength(1);
  });

  it('gives context attachments the notice of their reading', async () => {
    const [leido, escaneado] = await readContextFiles([archivo('factura.pdf', pdfs.factura), archivo('escaneo.pdf', pdfWithoutText())]);
    expect(leido.readingNotice).toBe('Texto extraído de 1 páginas. Texto leído automáticamente; confirma fechas, importes y cuentas.');
    expect(leido.text).toContain(FACTURA[0]);
    expect(escaneado).toMatchObject({
      text: '',
      readingNotice: 'Este PDF no tiene texto legible. Adjunta la página como imagen o escribe los datos necesarios.',
    });
  });
});
