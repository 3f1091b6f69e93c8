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
    ['two account-name headers', { 4: ['Cuenta', 'Concepto', 'Debe', 'Haber'], 5: ['Bancos', 'x', 1] }],
    ['two debit headers', { 4: ['Cuenta', 'Debe', 'Cargo', 'Haber'], 5: ['Bancos', 1] }],
    ['no body', { 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Total'] }],
  ])('refuses a header with %s', (_, rows) => expect(blocks(table(rows))).toEqual([]));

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
