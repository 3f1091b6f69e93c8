import { describe, expect, it } from 'vitest';
import type { CellSpec } from '../testing/workbookFixture';
import { createCellRanges } from './cellRanges';
import { findJournalBlocks } from './journalBlocks';
import { findJournalRows } from './journalRows';
import { linkCoefficient } from './linkCoefficient';
import { practice, table } from './practiceFixture';
import { reachesCell } from './reachesCell';

describe('journal blocks', () => {
  const blocks = (cells: Record<string, CellSpec>, name = 'Diario') =>
    findJournalBlocks(practice({ [name]: cells })).map(({ sheet, row, start, end, account, code, partial, debit, credit }) => ({ sheet, row, start, end, account, code, partial, debit, credit }));

  it('finds each póliza table down to its totals line, with code and partial columns', () => {
    const found = blocks(
      table({
        1: ['Libro diario'],
        3: [null, 'Nombre de la cuenta'],
        4: ['Código', null, 'Parcial', 'Cargos', 'Abonos'],
        5: ['1102', 'Bancos', null, 10],
        6: ['3101', 'Capital', null, null, 10],
        7: [null, 'Sumas iguales', null, 10, 10],
        9: [null, 'Cuenta', null, 'Debe', 'Haber'],
        10: [null, 'Caja', null, 5],
      }),
    );
    expect(found).toEqual([
      { sheet: 'Diario', row: 4, start: 5, end: 6, account: 2, code: 1, partial: 3, debit: 4, credit: 5 },
      { sheet: 'Diario', row: 9, start: 10, end: 10, account: 2, code: undefined, partial: undefined, debit: 4, credit: 5 },
    ]);
  });

  it.each([
    ['two account-name columns that both hold names', { 4: ['Cuenta', 'Nombre de la cuenta', 'Debe', 'Haber'], 5: ['Bancos', 'Bancos', 1] }],
    ['two debit headers', { 4: ['Cuenta', 'Debe', 'Cargo', 'Haber'], 5: ['Bancos', 1] }],
    ['no body', { 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Total'] }],
  ])('refuses a header with %s', (_, rows) => expect(blocks(table(rows))).toEqual([]));

  // Which column holds the accounts when a header names more than one (codes are numbers here).
  it.each([
    ['Cuenta with names beside Concepto', ['Fecha', 'Cuenta', 'Concepto', 'Debe', 'Haber'], [46023, 'Bancos', 'Aportación'], { account: 2, code: undefined }],
    ['Nombre de la cuenta beside Concepto', ['Nombre de la cuenta', 'Concepto', 'Debe', 'Haber'], ['Bancos', 'Aportación'], { account: 1, code: undefined }],
    ['Cuenta with codes beside Concepto with names', ['Cuenta', 'Concepto', 'Debe', 'Haber'], ['1102', 'Bancos'], { account: 2, code: 1 }],
    ['Cuenta with codes beside Nombre de la cuenta', ['Cuenta', 'Nombre de la cuenta', 'Debe', 'Haber'], ['1102', 'Bancos'], { account: 2, code: 1 }],
    ['Código beside Cuenta and Concepto', ['Código', 'Cuenta', 'Concepto', 'Debe', 'Haber'], ['1102', 'Bancos', 'Aportación'], { account: 2, code: 1 }],
    ['Código beside Concepto alone', ['Código', 'Concepto', 'Debe', 'Haber'], ['1102', 'Bancos'], { account: 2, code: 1 }],
  ])('reads %s', (_, header, line, expected) => {
    const found = blocks(table({ 4: header, 5: [...line, ...Array(header.length - 2 - line.length).fill(null), 1000] }));
    expect(found).toHaveLength(1);
    expect({ account: found[0].account, code: found[0].code }).toEqual(expected);
  });

  const spans = (cells: Record<string, CellSpec>) =>
    findJournalBlocks(practice({ Diario: cells })).map(({ row, start, end, table: t }) => ({ row, start, end, table: [t.start, t.end] }));

  it('reads pólizas below their totals lines, blank rows and repeated headers as one table', () => {
    expect(
      spans(
        table({
          4: ['Cuenta', 'Debe', 'Haber'],
          5: ['Bancos', 100],
          6: ['Capital', null, 100],
          7: ['Sumas iguales', 100, 100],
          8: ['Caja', 50],
          9: ['Bancos', null, 50],
          10: ['Sumas iguales', 50, 50],
          12: ['Póliza 3'],
          13: ['Cuenta', 'Debe', 'Haber'],
          14: ['Bancos', 20],
          15: ['Caja', null, 20],
          16: ['Sumas iguales', 20, 20],
        }),
      ),
    ).toEqual([
      { row: 4, start: 5, end: 6, table: [5, 15] },
      { row: 4, start: 8, end: 9, table: [5, 15] },
      { row: 13, start: 14, end: 15, table: [5, 15] },
    ]);
    // A header split over two rows is repeated as it was first written.
    expect(
      spans(table({ 3: ['Nombre de la cuenta'], 4: [null, 'Cargos', 'Abonos'], 5: ['Bancos', 1], 6: ['Suma', 1], 8: ['Nombre de la cuenta'], 9: [null, 'Cargos', 'Abonos'], 10: ['Caja', 2] })),
    ).toEqual([
      { row: 4, start: 5, end: 5, table: [5, 10] },
      { row: 9, start: 10, end: 10, table: [5, 10] },
    ]);
  });

  it.each([
    ['a header in other columns', { 8: ['Concepto', 'Cuenta', 'Cargo', 'Abono'], 9: ['Compra', 'Caja', 5] }],
    ['the title of a trial balance', { 8: ['Balanza de comprobación'], 9: ['Cuenta', 'Debe', 'Haber'], 10: ['Bancos', 100] }],
    ['a trial balance’s header with both kinds of side', { 9: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 10: ['Bancos', 100, 0, 100] }],
  ])('ends the table at %s', (_, rows) => {
    const found = spans(table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', 100], 6: ['Capital', null, 100], 7: ['Sumas iguales', 100, 100], ...rows }));
    expect(found[0]).toEqual({ row: 4, start: 5, end: 6, table: [5, 6] });
    expect(found.slice(1).every((b) => b.table[0] > 7)).toBe(true);
  });

  it('looks only at journal sheets', () => {
    expect(blocks(table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', 1] }), 'Hoja1')).toEqual([]);
  });
});

describe('journal rows', () => {
  it('takes lines with an amount or a resolved partial, and marks unresolved partials', () => {
    const workbook = practice({
      Diario: table({
        4: ['Cuenta', 'Parcial', 'Debe', 'Haber'],
        5: ['Efectivo', null, '=B6+B7'],
        6: ['Bancos', 600],
        7: ['Caja', 400],
        8: ['Clientes', 10, 'x'],
        9: ['=A6', null, 5],
        10: ['Total', null, 1010, 1010],
        11: ['Capital', null, null, 1010],
        12: ['Nota sin importe'],
      }),
    });
    const ranges = createCellRanges(workbook);
    const rows = findJournalRows(ranges, findJournalBlocks(workbook));
    expect(rows.map((r) => [r.row, r.account.value, r.partial ?? null, r.unresolved ?? false])).toEqual([
      [5, 'Efectivo', null, false],
      [6, 'Bancos', { address: 'B6', side: 'debit' }, false],
      [7, 'Caja', { address: 'B7', side: 'debit' }, false],
      [8, 'Clientes', null, true],
      // The póliza written below the totals line is part of the same journal.
      [11, 'Capital', null, false],
    ]);
  });
});

describe('partial links', () => {
  const sheetWith = (cells: Record<string, CellSpec>) => {
    const workbook = practice({ Diario: cells, Otra: { A1: 1 } });
    return { ranges: createCellRanges(workbook), sheet: workbook.sheets[0] };
  };

  it.each([
    ['=SUM(F6:F8)', 1],
    ['=+F6+F7', 1],
    ['=SUM((F6),F7,10)', 1],
    ["='Diario'!$F$6+F7", 1],
    ['=F7', 0],
    ['=F6+F6', undefined],
    ['=F6*2', undefined],
    ['=F6-F7', undefined],
    ['=ROUND(F6,2)', undefined],
    ['=Otra!A1+F6', undefined],
    ['=SUM(F:F)', undefined],
    ['=F6:F8', undefined],
    ['=SUM(F1:F60000)', undefined],
  ])('coefficient of F6 in %s is %s', (formula, expected) => {
    const { ranges, sheet } = sheetWith({ D5: formula, F6: 1, F7: 2, F8: 3 });
    expect(linkCoefficient(ranges, sheet, 'D5', 'F6')).toBe(expected);
  });

  it('counts a chain of sums and gives up after 80 cells', () => {
    const chain: Record<string, CellSpec> = { A1: 5 };
    for (let row = 2; row <= 100; row++) chain[`A${row}`] = `=A${row - 1}`;
    const { ranges, sheet } = sheetWith(chain);
    expect(linkCoefficient(ranges, sheet, 'A50', 'A1')).toBe(1);
    expect(linkCoefficient(ranges, sheet, 'A100', 'A1')).toBeUndefined();
    expect(reachesCell(ranges, sheet, 'A50', 'A1')).toBe(true);
    expect(reachesCell(ranges, sheet, 'A100', 'A1')).toBe(false);
    expect(reachesCell(ranges, sheet, 'A1', 'A50')).toBe(false);
  });
});
