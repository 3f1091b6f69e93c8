import { describe, expect, it } from 'vitest';
import { buildWorkbook } from '../practice/testing/workbookFixture';
import { CONTEXT_LIMIT, readContextFiles } from './contextFiles';
import { archivo, cfdi } from './testing/importFixtures';

const base64 = (text: string | Uint8Array) => Buffer.from(text).toString('base64');

describe('readContextFiles', () => {
  it('reads text, CSV and XML as they are, keeps workbooks as models, and reports progress', async () => {
    const libro = buildWorkbook({ sheets: { Diario: { A1: 'Fecha' } } });
    const progress: string[] = [];
    const xml = cfdi();
    const attachments = await readContextFiles(
      [archivo('enunciado.TXT', 'Registrar la compra del día 5.'), archivo('banco.csv', 'Fecha,Importe\n'), archivo('factura.xml', xml), archivo('modelo.xlsx', libro)],
      (message) => progress.push(message),
    );
    expect(progress).toEqual([
      'Leyendo contexto 1 de 4: enunciado.TXT',
      'Leyendo contexto 2 de 4: banco.csv',
      'Leyendo contexto 3 de 4: factura.xml',
      'Leyendo contexto 4 de 4: modelo.xlsx',
    ]);
    expect(attachments).toEqual([
      { name: 'enunciado.TXT', text: 'Registrar la compra del día 5.', data: base64('Registrar la compra del día 5.') },
      { name: 'banco.csv', text: 'Fecha,Importe\n', data: base64('Fecha,Importe\n') },
      { name: 'factura.xml', text: xml, data: base64(xml) },
      { name: 'modelo.xlsx', text: '', data: base64(libro) },
    ]);
  });

  it('refuses the whole batch before reading any file', async () => {
    const leido = () => Promise.reject(new Error('no debía leerse'));
    const otro = { name: 'notas.txt', type: '', size: 10, arrayBuffer: leido };
    await expect(readContextFiles([otro, { ...otro, name: 'tarea.docx' }, { ...otro, name: 'c.pdf' }])).rejects.toThrow(
      'Adjunta Excel .xlsx, fotos, XML de CFDI, PDF o texto.',
    );
    await expect(readContextFiles([{ ...otro, name: 'sin-extension' }])).rejects.toThrow('Adjunta Excel .xlsx, fotos, XML de CFDI, PDF o texto.');
    await expect(readContextFiles([otro, { ...otro, name: 'foto.TIFF', size: CONTEXT_LIMIT + 1 }])).rejects.toThrow(
      'Cada archivo de contexto puede ocupar hasta 20 MB.',
    );
  });

  it('attaches a file whose reading fails, with a notice that says so', async () => {
    const [attachment] = await readContextFiles([archivo('mal.pdf', 'esto no es un PDF')]);
    expect(attachment.text).toBe('');
    expect(attachment.data).toBe(base64('esto no es un PDF'));
    expect(attachment.readingNotice).toBe('No se pudo leer el texto. Usa un PDF sin contraseña o adjunta la página como imagen.');
  });
});
