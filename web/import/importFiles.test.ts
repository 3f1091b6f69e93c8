import { describe, expect, it } from 'vitest';
import { congelar, proyecto } from '../engine/testing/fixtures';
import { buildWorkbook } from '../practice/testing/workbookFixture';
import { importFiles, isProjectBackup, reviewNote } from './importFiles';
import { archivo, cfdi } from './testing/importFixtures';

describe('importFiles', () => {
  it('appends each file after one revision, with its notes and its bytes', async () => {
    const project = congelar(proyecto({ rfc: 'AAA010101AAA' }));
    const xml = cfdi({ uuid: 'AB000000-0000-4000-8000-000000000001' });
    const libro = buildWorkbook({ sheets: { Hoja1: { A1: 'Hola' } } });
    const grande = { name: 'grande.csv', type: '', size: 80_000_001, arrayBuffer: () => Promise.reject(new Error('no se lee')) };
    const batch = await importFiles(
      [archivo('f.xml', xml), archivo('copia.xml', xml), grande, archivo('libro.xlsx', libro)],
      project,
    );
    expect(batch.project.revisions.map((r) => r.label)).toEqual(['Antes de importar documentos']);
    expect(batch.project.documents.map((d) => [d.name, d.status])).toEqual([['f.xml', 'pending'], ['copia.xml', 'duplicate'], ['libro.xlsx', 'pending']]);
    const [factura, copia, hoja] = batch.project.documents;
    expect(factura.contentBase64).toBe(Buffer.from(xml).toString('base64'));
    expect(copia.contentBase64).toBeUndefined();
    expect(factura.reviewNotes).toEqual([
      'Comprobante listo para revisión: Se separaron subtotal, descuento, IVA y total. El estado fiscal actual del CFDI no se ha consultado en SAT. Confirma clasificación, pago real, cuenta e impuestos. PUE no demuestra por sí solo que ya se haya cobrado.',
    ]);
    expect(copia.reviewNotes?.[0]).toMatch(/^Archivo ya importado: /);
    expect(batch.project.operations).toHaveLength(1);
    expect(batch.project.operations[0].confirmed).toBe(false);
    expect(batch.failures).toEqual(['grande.csv: El archivo supera el límite de 80 MB.']);
    expect(batch.failureList?.title).toBe('Este archivo no se importó:');
    expect([...batch.audits.keys()]).toEqual([hoja.id]);
    expect(batch.summary).toBe('3 documentos importados. Revisa las observaciones y confirma los datos.');
  });

  it('names every file it could not import with its reason, and imports the others', async () => {
    const project = congelar(proyecto({ rfc: 'AAA010101AAA' }));
    const pagina = '<!DOCTYPE html>\n<html lang="es"><head><meta charset="utf-8"><title>Verificación de CFDI</title></head><body>Folio</body></html>';
    const cortado = cfdi({ uuid: 'AB000000-0000-4000-8000-000000000002' }).split('\n').slice(0, 3).join('\n').slice(0, -12);
    const batch = await importFiles(
      [archivo('verificacion.XML', pagina), archivo('buena.xml', cfdi({ uuid: 'AB000000-0000-4000-8000-000000000003' })), archivo('descarga-cortada.xml', cortado)],
      project,
    );
    expect(batch.failures).toEqual([
      'verificacion.XML: El archivo es una página web (HTML) guardada como XML, no un CFDI; descarga el XML del comprobante.',
      'descarga-cortada.xml: El XML está dañado o incompleto y no se pudo leer (línea 3).',
    ]);
    expect(batch.project.documents.map((d) => d.name)).toEqual(['buena.xml']);
    expect(batch.imported).toBe(1);
    expect(batch.summary).toBe('1 documento importado. Revisa las observaciones y confirma los datos.');
    expect(batch.failureList).toEqual({ title: 'Estos 2 archivos no se importaron:', lines: batch.failures });
  });

  it('refuses a closed period and writes the summary in the singular', async () => {
    await expect(importFiles([archivo('a.txt', 'x')], proyecto({ closed: true }))).rejects.toThrow('Reabre el periodo para importar.');
    expect(isProjectBackup('respaldo.LEDGORA')).toBe(true);
    expect(isProjectBackup('datos.json')).toBe(true);
    expect(isProjectBackup('nota.txt')).toBe(false);
    expect(reviewNote({ id: '1', code: 'X', title: 'T', detail: 'D.', suggestion: 'S.', severity: 'info' })).toBe('T: D. S.');
  });
});
