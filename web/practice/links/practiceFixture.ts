import { readWorkbook } from '../reader/readWorkbook';
import { buildWorkbook, type CellSpec } from '../testing/workbookFixture';
import type { WorkbookModel } from '../workbookModel';

// Small practice workbooks for the link tests, written as the rows a student would type:
// `table({ 4: ['Cuenta', 'Debe', 'Haber'], 5: ['Bancos', 1000] })` fills columns A, B, C…
// from the given row; `null` leaves a cell out.

export type Row = (CellSpec | null)[];

export function table(rows: Record<number, Row>, firstColumn = 'A'): Record<string, CellSpec> {
  const cells: Record<string, CellSpec> = {};
  const start = firstColumn.charCodeAt(0);
  for (const [row, values] of Object.entries(rows)) {
    values.forEach((value, i) => {
      if (value !== null) cells[`${String.fromCharCode(start + i)}${row}`] = value;
    });
  }
  return cells;
}

export function practice(sheets: Record<string, Record<string, CellSpec>>): WorkbookModel {
  return readWorkbook(buildWorkbook({ sheets }));
}

/** The journal of the simplest practice: Bancos debited and Capital credited 1000. */
export const simpleJournal = () =>
  table({
    4: ['Cuenta', 'Debe', 'Haber'],
    5: ['Bancos', 1000],
    6: ['Capital', null, 1000],
  });

/** A ledger table with movement and balance columns under group labels, one row per account. */
export function movementsAndBalances(accounts: string[], headerRow = 6): Record<string, CellSpec> {
  const rows: Record<number, Row> = {
    [headerRow - 1]: [null, 'Movimientos', null, 'Saldos'],
    [headerRow]: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'],
  };
  accounts.forEach((account, i) => (rows[headerRow + 1 + i] = [account]));
  return table(rows);
}
