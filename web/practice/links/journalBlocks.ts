import type { SheetModel, WorkbookModel } from '../workbookModel';
import { cellAt } from './cellTests';
import { isAccountCodeHeader, isAccountNameHeader, isPartialHeader, isTotalsLabel, labelReader, normalizeLabel, sideHeader, sheetRoles } from './labels';
import { sheetRows, type PlacedCell, type SheetRows } from './sheetRows';

/** A journal table: its header row, body rows and the columns it was recognised by. */
export interface JournalBlock {
  sheet: string;
  /** The sheet the block lies on, for reading its cells. */
  model: SheetModel;
  /** Header row. */
  row: number;
  /** First and last body row. */
  start: number;
  end: number;
  /** Columns (numbers) of account names, codes, partial amounts and the two sides. */
  account: number;
  code?: number;
  partial?: number;
  debit: number;
  credit: number;
}

const JOURNAL_HEADER_ROWS = 100;

/**
 * Last body row of a table: just above the next totals line or repeated account header in the
 * account column, or the sheet's last row.
 */
export function blockEnd(sheet: SheetModel, headerRow: number, accountColumn: number, lastRow: number): number {
  const read = labelReader();
  for (let row = headerRow + 1; row <= lastRow; row++) {
    const cell = cellAt(sheet, accountColumn, row);
    if (cell === undefined || cell.value === '') continue;
    const label = read(cell.value);
    if (isTotalsLabel(label) || isAccountNameHeader(label)) return row - 1;
  }
  return lastRow;
}

export interface HeaderCells {
  /** Cells of the header row and, after them, of the row above. */
  cells: PlacedCell[];
  labels: string[];
}

export function headerCells(rows: SheetRows, row: number): HeaderCells {
  const cells = [...rows.row(row), ...(row > 1 ? rows.row(row - 1) : [])];
  return { cells, labels: cells.map((c) => normalizeLabel(c.cell.value)) };
}

/** The one account-name header among the header row and the row above, if there is exactly one. */
export function soleAccountHeader(header: HeaderCells): PlacedCell | undefined {
  let found: PlacedCell | undefined;
  for (let i = 0; i < header.cells.length; i++) {
    if (!isAccountNameHeader(header.labels[i])) continue;
    if (found) return undefined;
    found = header.cells[i];
  }
  return found;
}

export function firstCodeHeader(header: HeaderCells): PlacedCell | undefined {
  const i = header.labels.findIndex(isAccountCodeHeader);
  return i < 0 ? undefined : header.cells[i];
}

function journalBlockAt(rows: SheetRows, row: number): JournalBlock | undefined {
  const own = rows.row(row);
  const debits = own.filter((c) => sideHeader(normalizeLabel(c.cell.value)) === 'debit');
  const credits = own.filter((c) => sideHeader(normalizeLabel(c.cell.value)) === 'credit');
  if (debits.length !== 1 || credits.length !== 1) return undefined;
  const header = headerCells(rows, row);
  const account = soleAccountHeader(header);
  if (!account) return undefined;
  const end = blockEnd(rows.sheet, row, account.column, rows.lastRow);
  if (end < row + 1) return undefined;
  const code = firstCodeHeader(header);
  const partial = own.find((c) => isPartialHeader(normalizeLabel(c.cell.value)));
  const block: JournalBlock = {
    sheet: rows.sheet.name,
    model: rows.sheet,
    row,
    start: row + 1,
    end,
    account: account.column,
    debit: debits[0].column,
    credit: credits[0].column,
  };
  if (code) block.code = code.column;
  if (partial) block.partial = partial.column;
  return block;
}

/** The journal tables of one sheet, top to bottom; the scan resumes below each table found. */
export function sheetJournalBlocks(sheet: SheetModel): JournalBlock[] {
  const rows = sheetRows(sheet, JOURNAL_HEADER_ROWS);
  const blocks: JournalBlock[] = [];
  const limit = Math.min(rows.lastRow, JOURNAL_HEADER_ROWS);
  for (let row = 1; row <= limit; row++) {
    const block = journalBlockAt(rows, row);
    if (!block) continue;
    blocks.push(block);
    row = block.end;
  }
  return blocks;
}

/** Journal tables of every journal sheet, in workbook order. */
export function findJournalBlocks(workbook: WorkbookModel): JournalBlock[] {
  return workbook.sheets.filter((sheet) => sheetRoles(sheet.name).journal).flatMap(sheetJournalBlocks);
}
