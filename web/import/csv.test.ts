import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { congelar, proyecto } from '../engine/testing/fixtures';
import { readCsv } from './csv';
import { importDocument } from './importDocument';
import { IMPORT_OBSERVATIONS } from './observations';
import { archivo, corpusFolder } from './testing/importFixtures';

const project = congelar(proyecto());
const importar = (name: string, content: string | Uint8Array) => importDocument(archivo(name, content, 'text/csv'), project);
const latin1 = (text: string) => Uint8Array.from(text, (c) => c.charCodeAt(0));

describe('readCsv', () => {
  it.each([
    ['commas', 'a,b;c\n1,2', [['a', 'b;c'], ['1', '2']]],
    ['semicolons win over commas', 'a;b;c,d\n1;2;3', [['a', 'b', 'c,d'], ['1', '2', '3']]],
    ['tabs', 'a\tb\tc\n1\t2\t3', [['a', 'b', 'c'], ['1', '2', '3']]],
    ['a tie goes to the comma', 'a,b;c\n', [['a', 'b;c']]],
    ['quotes keep the delimiter and line breaks', 'a,"b,c","d\ne"\n', [['a', 'b,c', 'd\ne']]],
    ['two quotes are one', '"dijo ""sí""",x', [['dijo "sí"', 'x']]],
    ['CRLF counts once and blank rows go', 'a,b\r\n\r\n , \r\n1,2\r\n', [['a', 'b'], ['1', '2']]],
    ['a lone CR ends a row', 'a,b\r1,2', [['a', 'b'], ['1', '2']]],
    ['empty text', '', []],
  ] as const)('%s', (_name, text, rows) => {
    expect(readCsv(text)).toEqual(rows);
  });
});

describe('CSV bank statements', () => {
  it('reads charges as negative and credits as positive, with pending rows counted', async () => {
    const text = ['Fecha;Concepto;Cargo;Abono', '05/01/2026;Pago proveedor;100;', '2026-01-06;"Depósito; cliente";;1.234,56', '07/01/2026;Nada;;', 'mañana;Fecha mala;5;', '08/01/2026;;10,5;'].join('\n');
    const r = await importar('estado.csv', text);
    const id = r.documents[0].id;
    expect(r.bankTransactions.map(({ date, description, amount, sourceId }) => ({ date, description, amount, sourceId }))).toEqual([
      { date: '2026-01-05', description: 'Pago proveedor', amount: '-100', sourceId: id },
      { date: '2026-01-06', description: 'Depósito; cliente', amount: '1234.56', sourceId: id },
      { date: '2026-01-08', description: 'Movimiento 5', amount: '-10.5', sourceId: id },
    ]);
    expect(r.issues.map((i) => [i.code, i.severity, i.detail])).toEqual([
      ['CSV_ROWS_PENDING', 'warning', '2 filas necesitan revisión. Los movimientos válidos se conservaron.'],
      ['BANK_RECONCILIATION', 'info', '3 movimientos importados. Un movimiento bancario no genera automáticamente otro ingreso o gasto.'],
    ]);
    expect(r.operations).toEqual([]);
  });

  it('prefers an Importe column over Cargo and Abono and maps headers by their normalised names', async () => {
    const text = 'FECHA DE OPERACIÓN,Descripción del movimiento,Cargo,Abono,Importe\n15/01,Renta,999,,-8500.00\n';
    const r = await importar('banco.csv', text);
    expect(r.bankTransactions).toMatchObject([{ date: '2026-01-15', description: 'Renta', amount: '-8500' }]);
  });

  it('reads a tab-separated statement', async () => {
    const r = await importar('banco.tsv', 'Date\tDescription\tAmount\n2026-01-31\tComisión\t(15.00)\n');
    expect(r.bankTransactions).toMatchObject([{ date: '2026-01-31', description: 'Comisión', amount: '-15' }]);
  });

  it('reads a Latin-1 export and a file that mixes encodings without losing letters', async () => {
    const latin = await importar('bbva.csv', latin1('Fecha,Descripción,Importe\n02/01/2026,Depósito en efectivo sucursal Peñón,500.00\n'));
    expect(latin.bankTransactions[0].description).toBe('Depósito en efectivo sucursal Peñón');
    const mixed = new Uint8Array([
      ...new TextEncoder().encode('Fecha,Concepto,Importe\n03/01/2026,Cuota anual ñandú,-100\n'),
      ...latin1('04/01/2026,Comisión por reposición,-50\n'),
    ]);
    const r = await importar('mixto.csv', mixed);
    expect(r.bankTransactions.map((t) => t.description)).toEqual(['Cuota anual ñandú', 'Comisión por reposición']);
  });

  it('keeps a byte-order mark out of the first header', async () => {
    const r = await importar('bom.csv', new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode('Fecha,Importe\n01/01/2026,1\n')]));
    expect(r.bankTransactions).toHaveLength(1);
  });

  it('keeps the text of a statement whose columns it cannot find', async () => {
    const text = `Buchungstag;Betrag\n${'01.02.2018;-3,50\n'.repeat(3000)}`;
    const r = await importar('umsatz.csv', text);
    const mapping = IMPORT_OBSERVATIONS.CSV_MAPPING;
    expect(r.issues.map((i) => [i.code, i.title, i.detail, i.suggestion])).toEqual([['CSV_MAPPING', mapping.title, mapping.detail(), mapping.suggestion]]);
    expect(r.documents[0].text).toBe(text.slice(0, 30_000));
    expect(r.bankTransactions).toEqual([]);
  });

  it.each([
    ['only a header', 'Fecha,Importe\n'],
    ['nothing', ''],
    ['blank lines', '\n \n,,\n'],
  ])('reports %s as CSV_EMPTY', async (_name, text) => {
    const r = await importar('vacio.csv', text);
    expect(r.issues.map((i) => [i.code, i.detail])).toEqual([['CSV_EMPTY', 'El archivo no contiene encabezado y registros.']]);
  });

  it('needs both Cargo and Abono when there is no Importe', async () => {
    const r = await importar('solo-cargo.csv', 'Fecha,Cargo\n01/01/2026,5\n');
    expect(r.issues.map((i) => i.code)).toEqual(['CSV_MAPPING']);
  });

  it('imports every statement of the corpus without an exception', async () => {
    const folder = corpusFolder('csv');
    const names = readdirSync(folder).sort();
    expect(names.length).toBeGreaterThan(5);
    for (const name of names) {
      const r = await importar(name, readFileSync(join(folder, name)));
      expect(r.issues.length, name).toBeGreaterThan(0);
      expect(r.documents[0].text ?? '', name).not.toContain('\ufffd');
      for (const line of r.bankTransactions) expect(line.date, name).toMatch(/^20\d\d-\d\d-\d\d$/);
    }
  });
});
