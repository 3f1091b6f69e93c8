import type { SheetModel, WorkbookModel } from '../workbookModel';
import type { CellRecord } from '../workbookModel';
import { cellPosition } from '../formulas/cellAddress';
import { cellAt, isAccountNameCell, isBlankCell, isFigureCell } from './cellTests';
import {
  isAccountCodeHeader,
  isAccountNameHeader,
  isPartialHeader,
  isTotalsLabel,
  isWeakAccountNameHeader,
  labelReader,
  normalizeLabel,
  sideHeader,
  sheetRoles,
  titleRole,
  type TableRole,
} from './labels';
import { sheetRows, type PlacedCell, type SheetRows } from './sheetRows';

/** The columns a journal table was recognised by. */
export interface JournalColumns {
  /** Columns (numbers) of account names, codes, partial amounts and the two sides. */
  account: number;
  code?: number;
  partial?: number;
  debit: number;
  credit: number;
  /**
   * The column right of the account column where credit lines write their account, indented as
   * the classic journal does; only when that column has no heading of its own.
   */
  indent?: number;
}

/** The account cell of a journal row: in the account column, or indented one column right. */
export function accountCellOf(sheet: SheetModel, columns: JournalColumns, row: number, read: (text: string) => string = normalizeLabel): CellRecord | undefined {
  const own = cellAt(sheet, columns.account, row);
  if (isAccountNameCell(own, read)) return own;
  if (columns.indent === undefined || !isBlankCell(own)) return undefined;
  const indented = cellAt(sheet, columns.indent, row);
  return isAccountNameCell(indented, read) ? indented : undefined;
}

/**
 * A whole journal table: pólizas written one under another in the same columns, separated by
 * their totals lines, blank rows or a repeated header, read as one journal so that a sum over
 * it takes every póliza.
 */
export interface JournalTable extends JournalColumns {
  sheet: string;
  model: SheetModel;
  /** First and last row of the table's bodies, the separating rows between them included. */
  start: number;
  end: number;
}

/** A journal table's body between two separators: its header row, body rows and columns. */
export interface JournalBlock extends JournalColumns {
  sheet: string;
  /** The sheet the block lies on, for reading its cells. */
  model: SheetModel;
  /** Header row (for a póliza that continues below a totals line, the header of the table). */
  row: number;
  /** First and last body row. */
  start: number;
  end: number;
  /** The journal table the block is part of. */
  table: JournalTable;
}

const JOURNAL_HEADER_ROWS = 100;
/** Rows below a header read to tell a column of codes from a column of names. */
const CONTENT_ROWS = 20;
/** How far right of a table's last column a row is read for headers and titles. */
const EXTRA_COLUMNS = 6;

/**
 * Last body row of a table: just above the next totals line or repeated account header in the
 * account column, or the sheet's last row.
 */
export function blockEnd(sheet: SheetModel, headerRow: number, accountColumn: number, lastRow: number, indent?: number): number {
  const read = labelReader();
  const titles = titleRows(sheet);
  for (let row = headerRow + 1; row <= lastRow; row++) {
    // The title of another table ("Balanza de comprobación", "Estado de resultados") ends this one.
    if (titles.has(row)) return row - 1;
    const cell = cellAt(sheet, accountColumn, row);
    if (cell === undefined || cell.value === '') {
      // "Sumas iguales" written under the indented credit names closes the póliza too.
      const indented = indent === undefined ? undefined : cellAt(sheet, indent, row);
      if (indented !== undefined && indented.formula === undefined && indented.value !== '' && isTotalsLabel(read(indented.value))) return row - 1;
      continue;
    }
    const label = read(cell.value);
    if (isTotalsLabel(label) || isAccountNameHeader(label)) return row - 1;
  }
  return lastRow;
}

const TITLE_ROWS_OF = new WeakMap<SheetModel, Set<number>>();
const TITLE_ROW_COLUMNS = 40;
// A word every title of a table has, read before the text is normalised: most cells of a journal
// (names, descriptions) have none and are passed over at once.
const TITLE_WORD = /diario|mayor|bala[nz]|comprob|estado|p[oó]liza|asiento|esquema|cuentas? t\b|resultado|situaci|p[eé]rdida|jornal|ingreso|egreso|saldos/i;

/**
 * The rows of a sheet that title a table: a short text that names a journal, ledger, trial
 * balance or statement, in a row without any figure. Found in one pass and kept per sheet;
 * the review only ever fills blank cells, which never makes or unmakes a title.
 */
export function titleRows(sheet: SheetModel): Set<number> {
  let rows = TITLE_ROWS_OF.get(sheet);
  if (rows) return rows;
  const titled = new Set<number>();
  // Journals repeat the same few account names on every line: each text is judged once.
  const titles = new Map<string, boolean>();
  for (const cell of sheet.cells.values()) {
    if (cell.formula !== undefined || cell.value === '' || cell.value.length > 80 || (cell.type !== 's' && cell.type !== 'inlineStr' && cell.type !== 'str')) continue;
    let title = titles.get(cell.value);
    if (title === undefined) titles.set(cell.value, (title = TITLE_WORD.test(cell.value) && titleRole(cell.value) !== undefined));
    if (title) titled.add(cellPosition(cell.address).row);
  }
  // Only the few rows with a title are read again, for a figure that makes them a line.
  rows = new Set([...titled].filter((row) => {
    for (let column = 1; column <= TITLE_ROW_COLUMNS; column++) if (isFigureCell(cellAt(sheet, column, row))) return false;
    return true;
  }));
  TITLE_ROWS_OF.set(sheet, rows);
  return rows;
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

/**
 * Whether the column below a header holds codes rather than names: something is written in
 * its first rows and none of it has a letter. Students head a column of account numbers
 * "Cuenta" as often as a column of names.
 */
function holdsCodes(sheet: SheetModel, column: number, headerRow: number): boolean {
  let written = 0;
  for (let row = headerRow + 1; row <= headerRow + CONTENT_ROWS; row++) {
    const cell = cellAt(sheet, column, row);
    if (cell === undefined || cell.value.trim() === '') continue;
    const label = normalizeLabel(cell.value);
    if (isTotalsLabel(label) || isAccountNameHeader(label) || isAccountCodeHeader(label)) continue;
    if (/\p{L}/u.test(cell.value)) return false;
    written++;
  }
  return written > 0;
}

/** The account column of a header and, when one of its account headers heads codes, that column. */
export interface AccountHeader {
  account: PlacedCell;
  /** A column headed as an account-name column whose content is codes. */
  codes?: PlacedCell;
}

/**
 * The account-name column among the header row and the row above. One account-name header is
 * the account column. With more than one, a column that holds only codes is the code column;
 * of the rest, "Concepto" beside another account header is the description of the póliza, not
 * a second account column. Any other pair (two name columns with names in both) is ambiguous
 * and gives no column: the table's function is then asked for, never guessed.
 */
export function accountHeader(sheet: SheetModel, header: HeaderCells, headerRow: number): AccountHeader | undefined {
  const found: { placed: PlacedCell; label: string }[] = [];
  header.cells.forEach((placed, i) => {
    if (!isAccountNameHeader(header.labels[i])) return;
    // A heading written over two rows of the same column names one column.
    if (!found.some((f) => f.placed.column === placed.column)) found.push({ placed, label: header.labels[i] });
  });
  if (found.length <= 1) return found.length === 1 ? { account: found[0].placed } : undefined;
  const codes = found.filter((f) => holdsCodes(sheet, f.placed.column, headerRow));
  let names = found.filter((f) => !codes.includes(f));
  if (names.length > 1) names = names.filter((f) => !isWeakAccountNameHeader(f.label));
  if (names.length !== 1 || codes.length > 1) return undefined;
  return codes.length === 1 ? { account: names[0].placed, codes: codes[0].placed } : { account: names[0].placed };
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
  const found = accountHeader(rows.sheet, header, row);
  if (!found) return undefined;
  const code = firstCodeHeader(header) ?? found.codes;
  const partial = own.find((c) => isPartialHeader(normalizeLabel(c.cell.value)));
  const columns: JournalColumns = { account: found.account.column, debit: debits[0].column, credit: credits[0].column };
  if (code) columns.code = code.column;
  if (partial) columns.partial = partial.column;
  const next = columns.account + 1;
  const taken = [columns.code, columns.partial, columns.debit, columns.credit];
  if (!taken.includes(next) && header.cells.every((c) => c.column !== next || c.cell.value.trim() === '' || c.row !== row)) columns.indent = next;
  const end = blockEnd(rows.sheet, row, found.account.column, rows.lastRow, columns.indent);
  if (end < row + 1) return undefined;
  return block(rows.sheet, row, row + 1, end, columns);
}

function block(sheet: SheetModel, row: number, start: number, end: number, columns: JournalColumns): JournalBlock {
  const table: JournalTable = { sheet: sheet.name, model: sheet, start, end, ...columns };
  return { sheet: sheet.name, model: sheet, row, start, end, ...columns, table };
}

function lastColumn(columns: JournalColumns): number {
  return Math.max(columns.account, columns.indent ?? 0, columns.code ?? 0, columns.partial ?? 0, columns.debit, columns.credit);
}

/** A line of the journal in these columns: a typed account name and an amount on a side or in Parcial. */
export function isJournalLine(sheet: SheetModel, columns: JournalColumns, row: number): boolean {
  if (!accountCellOf(sheet, columns, row)) return false;
  const amountIn = (column: number | undefined) => column !== undefined && isFigureCell(cellAt(sheet, column, row));
  return amountIn(columns.debit) || amountIn(columns.credit) || amountIn(columns.partial);
}

/**
 * The header of the table repeated at `row`, in the same columns: its account (or code) header
 * in this row or the one above, its side headers and its partial header where the table has
 * them, and no other side header in the row (a trial balance's Debe, Haber, Deudor, Acreedor
 * is another table).
 */
function repeatsHeader(sheet: SheetModel, columns: JournalColumns, row: number): boolean {
  const label = (column: number, r: number) => {
    const cell = cellAt(sheet, column, r);
    return cell === undefined || cell.formula !== undefined ? '' : normalizeLabel(cell.value);
  };
  const inRowOrAbove = (column: number, test: (label: string) => boolean) => test(label(column, row)) || (row > 1 && test(label(column, row - 1)));
  if (!inRowOrAbove(columns.account, isAccountNameHeader)) return false;
  if (columns.code !== undefined && !inRowOrAbove(columns.code, (l) => isAccountCodeHeader(l) || isAccountNameHeader(l))) return false;
  if (columns.partial !== undefined && !isPartialHeader(label(columns.partial, row))) return false;
  if (sideHeader(label(columns.debit, row)) !== 'debit' || sideHeader(label(columns.credit, row)) !== 'credit') return false;
  for (let column = 1; column <= lastColumn(columns) + EXTRA_COLUMNS; column++) {
    if (column !== columns.debit && column !== columns.credit && sideHeader(label(column, row)) !== undefined) return false;
  }
  return true;
}

/** Whether a row carries the title of a ledger, trial balance or statement. */
function titlesOtherTable(sheet: SheetModel, columns: JournalColumns, row: number): boolean {
  if (isJournalLine(sheet, columns, row)) return false;
  for (let column = 1; column <= lastColumn(columns) + EXTRA_COLUMNS; column++) {
    const cell = cellAt(sheet, column, row);
    if (cell === undefined || cell.formula !== undefined || !/\p{L}/u.test(cell.value)) continue;
    const role = titleRole(cell.value);
    if (role !== undefined && role !== 'journal') return true;
  }
  return false;
}

/**
 * The next part of a journal table below a block that ended at a totals line or a header:
 * either the same header repeated for the next póliza, or the next póliza written straight
 * below the totals line. The rows between may be totals lines, blank rows or titles of
 * pólizas; a header of another shape, or the title of a ledger, trial balance or statement,
 * ends the table.
 */
function continuation(sheet: SheetModel, previous: JournalBlock, lastRow: number): JournalBlock | undefined {
  // Rows after the previous block's last line, its own trailing rows included, are where a
  // title of another table would be written.
  let gapStart = previous.end + 1;
  while (gapStart > previous.start && !isJournalLine(sheet, previous, gapStart - 1)) gapStart--;
  for (let r = gapStart; r <= previous.end; r++) if (titlesOtherTable(sheet, previous, r)) return undefined;
  const read = labelReader();
  for (let row = previous.end + 1; row <= lastRow; row++) {
    if (titlesOtherTable(sheet, previous, row)) return undefined;
    const cell = cellAt(sheet, previous.account, row);
    const label = cell === undefined || cell.formula !== undefined ? '' : read(cell.value);
    if (label !== '' && isTotalsLabel(label)) continue;
    const indented = previous.indent === undefined || label !== '' ? undefined : cellAt(sheet, previous.indent, row);
    if (indented !== undefined && indented.formula === undefined && isTotalsLabel(read(indented.value))) continue;
    if (repeatsHeader(sheet, previous, row)) {
      const end = blockEnd(sheet, row, previous.account, lastRow, previous.indent);
      return end < row + 1 ? undefined : { ...previous, row, start: row + 1, end };
    }
    if (isAccountNameHeader(label)) {
      // A header written over two rows: its account heading sits one row above the sides.
      if (row < lastRow && repeatsHeader(sheet, previous, row + 1)) continue;
      return undefined;
    }
    if (isJournalLine(sheet, previous, row)) return { ...previous, start: row, end: blockEnd(sheet, row - 1, previous.account, lastRow, previous.indent) };
  }
  return undefined;
}

/** The journal tables of one sheet, top to bottom; the scan resumes below each table found. */
export function sheetJournalBlocks(sheet: SheetModel): JournalBlock[] {
  const rows = sheetRows(sheet, JOURNAL_HEADER_ROWS);
  const blocks: JournalBlock[] = [];
  const limit = Math.min(rows.lastRow, JOURNAL_HEADER_ROWS);
  for (let row = 1; row <= limit; row++) {
    const first = journalBlockAt(rows, row);
    if (!first) continue;
    const table = first.table;
    blocks.push(first);
    let last = first;
    for (let next = continuation(sheet, last, rows.lastRow); next; next = continuation(sheet, last, rows.lastRow)) {
      next.table = table;
      blocks.push(next);
      last = next;
    }
    table.end = last.end;
    row = last.end;
  }
  return blocks;
}

/**
 * The kind of table a title announces in the rows above a header, up to the previous table's
 * end: "Libro diario" over a journal on a sheet named after the company, "Balanza de
 * comprobación" over the trial balance written below the pólizas.
 */
export function titledRole(sheet: SheetModel, headerRow: number, stopAfter: number): TableRole | undefined {
  for (let row = headerRow - 1; row > Math.max(stopAfter, headerRow - TITLE_ROWS - 1); row--) {
    for (let column = 1; column <= TITLE_COLUMNS; column++) {
      const cell = cellAt(sheet, column, row);
      if (cell === undefined || cell.formula !== undefined || !/\p{L}/u.test(cell.value)) continue;
      const role = titleRole(cell.value);
      if (role) return role;
    }
  }
  return undefined;
}

const TITLE_ROWS = 8;
const TITLE_COLUMNS = 16;

/**
 * Whether a table on a sheet that neither its name nor a title explains reads as a journal:
 * an account on more than one line, or pólizas closed by totals lines. A trial balance lists
 * each account once.
 */
function readsAsJournal(blocks: readonly JournalBlock[]): boolean {
  if (blocks.length > 1) return true;
  const read = labelReader();
  const seen = new Set<string>();
  const block = blocks[0];
  for (let row = block.start; row <= block.end; row++) {
    if (!isJournalLine(block.model, block, row)) continue;
    const name = read(accountCellOf(block.model, block, row, read)!.value);
    if (seen.has(name)) return true;
    seen.add(name);
  }
  return false;
}

/**
 * Journal tables of every sheet, in workbook order. A table counts as a journal when the title
 * above it says so, or without a title when its sheet's name does, or, on a sheet whose name
 * says nothing ("Hoja1", the company's name), when it reads as one.
 */
export function findJournalBlocks(workbook: WorkbookModel): JournalBlock[] {
  const found: JournalBlock[] = [];
  for (const sheet of workbook.sheets) {
    const named = sheetRoles(sheet.name);
    const namedSomething = named.journal || named.trialBalance || named.ledger || named.statement;
    const blocks = sheetJournalBlocks(sheet);
    let previousEnd = 0;
    for (let i = 0; i < blocks.length; ) {
      const table = blocks[i].table;
      let j = i;
      while (j < blocks.length && blocks[j].table === table) j++;
      const own = blocks.slice(i, j);
      const titled = titledRole(sheet, own[0].row, previousEnd);
      const journal = titled !== undefined ? titled === 'journal' : named.journal || (!namedSomething && readsAsJournal(own));
      if (journal) for (const block of own) found.push(block);
      previousEnd = table.end;
      i = j;
    }
  }
  return found;
}
