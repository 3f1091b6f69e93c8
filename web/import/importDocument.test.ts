import { createHash } from 'node:crypto';
import { describe, expect, it } from 'vitest';
import { congelar, documento, proyecto } from '../engine/testing/fixtures';
import { fileKind, importDocument, IMPORT_LIMIT } from './importDocument';
import { archivo, cfdi } from './testing/importFixtures';

describe('importDocument', () => {
  it('creates the document record of the file it was given', async () => {
    const bytes = new TextEncoder().encode('Notas del cierre de enero');
    const before = Date.now();
    const r = await importDocument(archivo('notas.txt', bytes), congelar(proyecto()));
    const [document] = r.documents;
    expect(document).toMatchObject({
      name: 'notas.txt',
      mime: 'application/octet-stream',
      hash: createHash('sha256').update(bytes).digest('hex'),
      status: 'pending',
      text: 'Notas del cierre de enero',
    });
    expect(document.id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(document.importedAt).toMatch(/^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/);
    expect(Date.parse(document.importedAt)).toBeGreaterThanOrEqual(before - 1);
    expect(r.issues.map((i) => [i.code, i.severity, i.title, i.detail, i.suggestion])).toEqual([
      ['TEXT_CONFIRM', 'info', 'Información adjunta', 'Se conserva el texto como evidencia del proyecto.', 'Indica los datos relevantes mediante el chat o captura manual.'],
    ]);
    expect(r.issues[0].id).not.toBe(r.documents[0].id);
    expect(r).toMatchObject({ operations: [], entries: [], bankTransactions: [] });
    expect('audit' in r).toBe(false);
  });

  it('refuses a file over 80,000,000 bytes before reading it', async () => {
    const grande = { name: 'enorme.pdf', type: 'application/pdf', size: IMPORT_LIMIT + 1, arrayBuffer: () => Promise.reject(new Error('leído')) };
    await expect(importDocument(grande, proyecto())).rejects.toThrow('El archivo supera el límite de 80 MB.');
    const justo = { ...grande, name: 'justo.txt', size: IMPORT_LIMIT, arrayBuffer: async () => new ArrayBuffer(8) };
    await expect(importDocument(justo, proyecto())).resolves.toBeDefined();
    const mentiroso = { ...justo, size: 10, arrayBuffer: async () => new ArrayBuffer(IMPORT_LIMIT + 1) };
    await expect(importDocument(mentiroso, proyecto())).rejects.toThrow('El archivo supera el límite de 80 MB.');
  });

  it('refuses the same bytes again as a duplicate without reading them', async () => {
    const xml = cfdi({ uuid: 'AB000000-0000-4000-8000-000000000001' });
    const first = await importDocument(archivo('a.xml', xml), proyecto());
    const project = congelar(proyecto({ documents: first.documents }));
    const again = await importDocument(archivo('copia con otro nombre.xml', xml), project);
    expect(again.documents[0].status).toBe('duplicate');
    expect(again.issues.map((i) => [i.code, i.title, i.detail, i.suggestion])).toEqual([
      ['DUPLICATE_FILE', 'Archivo ya importado', 'Su contenido coincide exactamente con un documento existente.', 'Se conserva como duplicado; no se agregan operaciones.'],
    ]);
    expect(again.operations).toEqual([]);
    expect(again.documents[0].uuid).toBeUndefined();
    // Same folio fiscal, different bytes: the CFDI reader refuses it instead.
    const reformatted = await importDocument(archivo('b.xml', `${xml}\n`), project);
    expect(reformatted.issues.map((i) => i.code)).toEqual(['DUPLICATE_UUID']);
  });

  it.each([
    ['LIBRO.XLSX', '', 'workbook'],
    ['macro.xlsm', '', 'workbook'],
    ['factura.XML', '', 'cfdi'],
    ['estado.csv', '', 'csv'],
    ['estado.tsv', '', 'csv'],
    ['recibo.pdf', '', 'pdf'],
    ['foto.JPEG', '', 'image'],
    ['foto.webp', '', 'image'],
    ['escaneo.bmp', '', 'image'],
    ['captura', 'image/heic', 'image'],
    ['nota.md', '', 'text'],
    ['datos.json', '', 'text'],
    ['nota.txt', '', 'text'],
    ['documento.docx', '', 'unsupported'],
    ['SINPUNTO', '', 'unsupported'],
  ] as const)('sends %s (%s) to the %s reader', (name, mime, kind) => {
    expect(fileKind(name, mime)).toBe(kind);
  });

  it('names the extension it cannot read, the whole name when there is no dot', async () => {
    const detalle = async (name: string) => (await importDocument(archivo(name, 'x'), proyecto())).issues[0];
    expect(await detalle('contrato.DOCX')).toMatchObject({
      code: 'UNSUPPORTED_FILE',
      title: 'Formato no compatible',
      detail: 'No se interpreta el formato .docx.',
      suggestion: 'Usa XLSX, XML CFDI, CSV, PDF, imagen o texto.',
    });
    expect((await detalle('LEEME')).detail).toBe('No se interpreta el formato .leeme.');
  });

  it('reads XML as UTF-8 whatever its declaration says, a byte-order mark dropped', async () => {
    const xml = cfdi({ conceptos: ['Reparación de máquina'] }).replace('encoding="UTF-8"', 'encoding="ISO-8859-1"');
    const bytes = new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode(xml)]);
    const r = await importDocument(archivo('f.xml', bytes), proyecto({ rfc: 'AAA010101AAA' }));
    expect(r.operations[0].description).toBe('Reparación de máquina');
  });

  it('leaves the project untouched', async () => {
    const project = congelar(proyecto({ rfc: 'AAA010101AAA', documents: [documento()] }));
    const copy = structuredClone(project);
    await importDocument(archivo('f.xml', cfdi()), project);
    expect(project).toEqual(copy);
  });
});
