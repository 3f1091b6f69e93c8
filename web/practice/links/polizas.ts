import { Decimal } from '../../shared/decimal';
import type { CellRecord } from '../workbookModel';
import { cellAt, isAmountCell, isBlankCell } from './cellTests';
import { figureText } from './figures';
import { accountCellOf, isJournalLine, type JournalTable } from './journalBlocks';
import { isAccountNameHeader, isTotalsLabel, labelReader, normalizeLabel, sideHeader } from './labels';

// The pólizas of a journal as the student separated them, with their sums: read once for the
// checks of the student's figures and for the totals and closing entries the links rely on.

/** Figures are compared to the cent, as a student's sums are. */
export const toCents = (value: Decimal) => value.toDecimalPlaces(2, Decimal.ROUND_HALF_UP);

/** An amount, or a figure typed as text (still the student's amount, though it cannot be added). */
export function writtenFigure(cell: CellRecord | undefined): boolean {
  return isAmountCell(cell) || (cell !== undefined && cell.formula === undefined && /\d/.test(cell.value));
}

/**
 * An exact running sum of many amounts: plain decimal texts of up to nine decimals are added as
 * whole billionths (integers), anything else through the decimal type. Adding a journal's
 * hundreds of thousands of lines this way keeps it exact and quick.
 */
class Sum {
  private units = 0n;
  private rest: Decimal | undefined;
  add(text: string): void {
    const m = PLAIN.exec(text);
    if (m) this.units += BigInt(`${m[1]}${m[2]}${(m[3] ?? '').padEnd(9, '0')}`);
    else this.rest = (this.rest ?? new Decimal(0)).plus(text);
  }
  value(): Decimal {
    const units = new Decimal(this.units.toString()).div(1e9);
    return this.rest ? units.plus(this.rest) : units;
  }
}

const PLAIN = /^([+-]?)(\d+)(?:\.(\d{1,9}))?$/;

export interface Poliza {
  first: number;
  last: number;
  debit: Decimal;
  credit: Decimal;
  /** A line whose amount cannot be read: the póliza is not judged. */
  unreadable: boolean;
  totalsRow?: number;
  /** Lines of the póliza, for the sums and ranges that should take them all. */
  rows: number[];
}

/** A totals line and the lines it sums: those since the previous totals line. */
export interface TotalsLine {
  row: number;
  first: number;
  last: number;
  debit: Decimal;
  credit: Decimal;
  unreadable: boolean;
  rows: number[];
}

/**
 * The pólizas of a journal table. Totals lines close them, and so does whatever a student
 * writes between two asientos: a new number or date in the column that numbers or dates them,
 * a row of text (the glosa "Para registrar…", "-2-", the next póliza's title or header). A
 * blank row is only a pause: a part that does not balance before one continues after it (a
 * póliza split by a page break balances only as a whole).
 */
export function pólizasOf(table: JournalTable, headerRow: number): { pólizas: Poliza[]; totals: TotalsLine[] } {
  const sheet = table.model;
  const read = labelReader();
  // The totals line that closes the table lies just below it.
  const end = table.end + 1;
  const isTotals = (row: number) =>
    [table.account, table.indent].some((column) => {
      const cell = column === undefined ? undefined : cellAt(sheet, column, row);
      return cell !== undefined && cell.formula === undefined && cell.value !== '' && isTotalsLabel(read(cell.value));
    });
  const separators = separatingColumns(table, headerRow);
  const marks = new Map<number, string>();
  type Running = { first: number; last: number; debit: Sum; credit: Sum; unreadable: boolean; rows: number[] };
  const parts: (Poliza & { joinable: boolean })[] = [];
  const totals: TotalsLine[] = [];
  let open: Running | undefined;
  // Whether the part being written may continue a part that did not balance.
  let joinable = false;
  // The lines since the previous totals line are whole pólizas: their sums are added as each closes.
  let sinceTotals: Omit<TotalsLine, 'row'> | undefined;
  const close = (totalsRow?: number) => {
    if (open) {
      const part = { first: open.first, last: open.last, debit: open.debit.value(), credit: open.credit.value(), unreadable: open.unreadable, totalsRow, rows: open.rows, joinable };
      parts.push(part);
      if (sinceTotals) {
        sinceTotals.last = part.last;
        sinceTotals.debit = sinceTotals.debit.plus(part.debit);
        sinceTotals.credit = sinceTotals.credit.plus(part.credit);
        sinceTotals.unreadable ||= part.unreadable;
        for (const row of part.rows) sinceTotals.rows.push(row);
      } else sinceTotals = { first: part.first, last: part.last, debit: part.debit, credit: part.credit, unreadable: part.unreadable, rows: [...part.rows] };
    }
    open = undefined;
  };
  let pause = false;
  for (let row = table.start; row <= end; row++) {
    if (isTotals(row)) {
      close(row);
      if (sinceTotals) totals.push({ row, ...sinceTotals });
      sinceTotals = undefined;
      joinable = false;
      pause = false;
      continue;
    }
    const accountCell = accountCellOf(sheet, table, row, read);
    const debitCell = cellAt(sheet, table.debit, row);
    const creditCell = cellAt(sheet, table.credit, row);
    const line = (writtenFigure(debitCell) || writtenFigure(creditCell)) && accountCell !== undefined && !isAccountNameHeader(read(accountCell.value));
    if (!line) {
      if (row > table.end) continue;
      // A sub-account's partial amount belongs to the póliza of its summary line.
      if (table.partial !== undefined && isAmountCell(cellAt(sheet, table.partial, row))) continue;
      // A blank row or the header repeated on the next page is a pause, not the end of a póliza.
      if (rowIsBlank(sheet, row, table) || repeatsHeading(sheet, row, table, read)) {
        if (open) pause = true;
        continue;
      }
      close();
      joinable = false;
      pause = false;
      continue;
    }
    for (const column of separators) {
      const written = cellAt(sheet, column, row)?.value.trim() ?? '';
      // A mark starts a póliza unless the line before carried the same one (a date written on
      // every line); two pólizas of the same day each start with the date.
      const previous = marks.get(column);
      marks.set(column, written);
      if (written === '' || (written === previous && open !== undefined && !pause)) continue;
      if (open) {
        close();
        joinable = false;
        pause = false;
      }
    }
    if (pause) {
      close();
      joinable = true;
      pause = false;
    }
    open ??= { first: row, last: row, debit: new Sum(), credit: new Sum(), unreadable: false, rows: [] };
    open.last = row;
    open.rows.push(row);
    for (const [cell, side] of [[debitCell, 'debit'], [creditCell, 'credit']] as const) {
      if (!writtenFigure(cell)) continue;
      const text = figureText(cell);
      if (text === undefined) open.unreadable = true;
      else open[side].add(text);
    }
  }
  close();
  // A part after a blank row continues a part that did not balance.
  const joined: Poliza[] = [];
  for (const { joinable: continues, ...part } of parts) {
    const previous = joined.at(-1);
    if (continues && previous && previous.totalsRow === undefined && !previous.unreadable && !toCents(previous.debit).equals(toCents(previous.credit))) {
      previous.last = part.last;
      previous.debit = previous.debit.plus(part.debit);
      previous.credit = previous.credit.plus(part.credit);
      previous.unreadable ||= part.unreadable;
      previous.rows = [...previous.rows, ...part.rows];
      previous.totalsRow = part.totalsRow;
    } else joined.push({ ...part, rows: [...part.rows] });
  }
  return { pólizas: joined, totals };
}

/** Whether a row writes the table's column headings again, as a new page does. */
function repeatsHeading(sheet: JournalTable['model'], row: number, table: JournalTable, read: (text: string) => string): boolean {
  const label = (column: number) => {
    const cell = cellAt(sheet, column, row);
    return cell === undefined || cell.formula !== undefined ? '' : read(cell.value);
  };
  return isAccountNameHeader(label(table.account)) && sideHeader(label(table.debit)) === 'debit' && sideHeader(label(table.credit)) === 'credit';
}

/** Whether a row of a table has nothing written in it. */
function rowIsBlank(sheet: JournalTable['model'], row: number, table: JournalTable): boolean {
  for (let column = 1; column <= Math.max(table.debit, table.credit) + 2; column++) if (!isBlankCell(cellAt(sheet, column, row))) return false;
  return true;
}

const SEPARATING_HEADER = /^(?:(?:no|num|numero|n|nro)(?: de)? )?(?:poliza|asiento)(?: (?:no|n|num|numero|nro))?$|^(?:no|num|numero|n|nro)$|^(?:fecha|dia|fecha de (?:la )?operacion)$/;

/**
 * The columns that number or date the pólizas: headed "N° Asiento", "Póliza", "No." or
 * "Fecha" in the header row or the row above, when they mark pólizas rather than lines (some
 * mark stands on more than one line, or lines are left unmarked after the first of a póliza).
 * A column that numbers every line anew is a line counter.
 */
function separatingColumns(table: JournalTable, headerRow: number): number[] {
  const sheet = table.model;
  const own = new Set([table.account, table.indent, table.code, table.partial, table.debit, table.credit]);
  const found: number[] = [];
  let lines: number[] | undefined;
  for (let column = 1; column <= Math.max(table.debit, table.credit) + 6; column++) {
    if (own.has(column)) continue;
    const headed = [headerRow, headerRow - 1].some((row) => {
      const cell = cellAt(sheet, column, row);
      return cell !== undefined && cell.formula === undefined && SEPARATING_HEADER.test(normalizeLabel(cell.value));
    });
    if (!headed) continue;
    // The table's lines are found once for every headed column.
    if (!lines) {
      lines = [];
      for (let row = table.start; row <= table.end; row++) if (isJournalLine(sheet, table, row)) lines.push(row);
    }
    let previous = '';
    let marked = 0;
    let unmarked = 0;
    let repeated = false;
    for (const row of lines) {
      const value = cellAt(sheet, column, row)?.value.trim() ?? '';
      if (value === '') unmarked++;
      else {
        marked++;
        if (value === previous) repeated = true;
        previous = value;
      }
    }
    if (marked > 0 && (repeated || unmarked > 0)) found.push(column);
  }
  return found;
}


