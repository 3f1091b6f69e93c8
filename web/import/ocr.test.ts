import { beforeAll, describe, expect, it } from 'vitest';
import { congelar, proyecto } from '../engine/testing/fixtures';
import { readContextFiles } from './contextFiles';
import { importDocument } from './importDocument';
import { encodePng, photoOfLines, wordAccuracy } from './testing/imageFixtures';
import { archivo } from './testing/importFixtures';

// Tesseract under Node: the same LSTM-only engine and Spanish data the application serves.
const LINEAS = [
  'Nota de venta 2291 Ferretería La Esperanza',
  'Varilla corrugada 3/8; 12 piezas; importe $1,450.00',
  'Pagado en efectivo el 28 de enero de 2026',
];
const PALABRAS = LINEAS.join(' ').split(/\s+/);
let foto: Uint8Array;

beforeAll(() => {
  foto = photoOfLines(LINEAS);
}, 120_000);

const importar = (name: string, bytes: Uint8Array, type = 'image/png') => importDocument(archivo(name, bytes, type), congelar(proyecto()));

describe('images read by OCR', () => {
  it('recognises the words of a turned, grainy photo of a receipt', async () => {
    const r = await importar('foto.png', foto);
    const text = r.documents[0].text!;
    expect(wordAccuracy(PALABRAS, text)).toBeGreaterThanOrEqual(0.9);
    expect(r.issues.map((i) => [i.code, i.title, i.detail, i.suggestion])).toEqual([
      [
        'OCR_CONFIRM',
        'Texto reconocido; necesita confirmación',
        text.slice(0, 500),
        'Verifica importes y fechas. El reconocimiento usa los recursos incluidos con la app; las operaciones no se inventan.',
      ],
    ]);
    expect(r.operations).toEqual([]);
  }, 120_000);

  it('says when an image has no text', async () => {
    const blanco = encodePng({ width: 200, height: 100, pixels: new Uint8Array(200 * 100).fill(255) });
    const r = await importar('blanco.png', blanco);
    expect(r.issues[0]).toMatchObject({ code: 'OCR_CONFIRM', detail: 'No se identificó texto suficiente.' });
  }, 120_000);

  it('keeps a file that is not an image as evidence with OCR_PENDING', async () => {
    const r = await importar('recibo.jpg', new TextEncoder().encode('esto no es una imagen'), 'image/jpeg');
    expect(r.issues.map((i) => [i.code, i.title, i.detail, i.suggestion])).toEqual([
      [
        'OCR_PENDING',
        'Imagen conservada como evidencia',
        'No se pudo reconocer texto: el archivo no es una imagen legible.',
        'Verifica que el paquete OCR local esté instalado. Puedes capturar los datos manualmente sin IA.',
      ],
    ]);
    expect(r.documents[0].text).toBeUndefined();
  }, 120_000);

  it('gives image attachments of a practice their reading notice', async () => {
    const [leida, ilegible] = await readContextFiles([archivo('ticket.png', foto), archivo('roto.bmp', new Uint8Array([1, 2, 3]))]);
    expect(leida.readingNotice).toBe('Texto leído automáticamente; confirma fechas, importes y cuentas.');
    expect(leida.text).toContain('Esperanza');
    expect(ilegible).toMatchObject({
      text: '',
      readingNotice: 'No se pudo leer el texto. Verifica que el paquete OCR local esté instalado. Puedes capturar los datos manualmente sin IA.',
    });
  }, 120_000);
});
