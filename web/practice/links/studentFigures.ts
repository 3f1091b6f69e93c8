import { Decimal } from '../../shared/decimal';
import type { Finding, Severity } from '../checks/findings';
import type { CellRecord, WorkbookModel } from '../workbookModel';
import { findAccountBlocks, type AccountBlock, type ColumnRole } from './accountBlocks';
import { buildAccountLink, journalTotal } from './accountLink';
import { addressOf, cellAt, isAccountNameCell, isAmountCell, isBlankCell } from './cellTests';
import { readJournal, type JournalReading } from './findMissingLinks';
import type { JournalTable } from './journalBlocks';
import { isAccountNameHeader, isTotalsLabel, labelReader, normalizeLabel, sheetRoles, type Side } from './labels';
import { findTAccounts } from './tAccounts';
import { accountNature } from './natures';

// The accounting of the student's own figures, beyond formulas: pólizas that do not balance,
// a trial balance that does not square, figures typed by hand that disagree with the journal,
// and balances on the side contrary to the account's nature. Every figure is read as the file
// stores it (a typed number, or the cached result of a formula); a figure that cannot be read
// is not judged.

export type StudentCheckCode =
  | 'STUDENT_POLIZA_UNBALANCED'
  | 'STUDENT_POLIZA_TOTAL'
  | 'STUDENT_TRIAL_BALANCE_UNSQUARED'
  | 'STUDENT_BALANCE_MISMATCH'
  | 'STUDENT_FIGURE_MISMATCH'
  | 'STUDENT_CONTRARY_BALANCE';

const CHECKS: Record<StudentCheckCode, { severity: Severity; suggestion: string }> = {
  STUDENT_POLIZA_UNBALANCED: {
    severity: 'error',
    suggestion: 'Revisa los importes de la póliza: la suma de cargos y la de abonos deben ser iguales al centavo.',
  },
  STUDENT_POLIZA_TOTAL: {
    severity: 'error',
    suggestion: 'Suma los renglones de la póliza con una fórmula en lugar de escribir el total.',
  },
  STUDENT_TRIAL_BALANCE_UNSQUARED: {
    severity: 'error',
    suggestion: 'Busca la cuenta cuyo importe no corresponde al diario; las columnas deudora y acreedora deben sumar lo mismo.',
  },
  STUDENT_BALANCE_MISMATCH: {
    severity: 'error',
    suggestion: 'Calcula el saldo con los movimientos del renglón (y el saldo inicial, si lo hay) en el lado que corresponde.',
  },
  STUDENT_FIGURE_MISMATCH: {
    severity: 'error',
    suggestion: 'Corrige el importe o vincúlalo con una fórmula al diario; no se reescribe tu cifra sin que lo confirmes.',
  },
  STUDENT_CONTRARY_BALANCE: {
    severity: 'warning',
    suggestion: 'Comprueba los movimientos de la cuenta: su saldo habitual está del otro lado.',
  },
};

/** Amounts as the student reads them: thousands with commas, two decimals. */
export function money(value: Decimal): string {
  const [whole, cents] = value.abs().toFixed(2).split('.');
  return `${value.isNegative() && !value.isZero() ? '-' : ''}${whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',')}.${cents}`;
}

/** Figures are compared to the cent, as a student's sums are. */
const toCents = (value: Decimal) => value.toDecimalPlaces(2, Decimal.ROUND_HALF_UP);

const NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/** The text of the figure a cell shows (a typed number or a formula's stored result), if it shows one. */
function figureText(cell: CellRecord | undefined): string | undefined {
  if (cell === undefined || cell.type === 's' || cell.type === 'inlineStr' || cell.type === 'str' || cell.type === 'e') return undefined;
  const text = cell.value.trim();
  return NUMBER.test(text) ? text : undefined;
}

/** The figure a cell shows; nothing when there is none. */
function figureOf(cell: CellRecord | undefined): Decimal | undefined {
  const text = figureText(cell);
  return text === undefined ? undefined : new Decimal(text);
}

/** An amount, or a figure typed as text (still the student's amount, though it cannot be added). */
function writtenFigure(cell: CellRecord | undefined): boolean {
  return isAmountCell(cell) || (cell !== undefined && cell.formula === undefined && /\d/.test(cell.value));
}

const isTyped = (cell: CellRecord | undefined): cell is CellRecord => cell !== undefined && cell.formula === undefined && figureText(cell) !== undefined;

class FindingList {
  readonly items: Finding[] = [];
  private readonly cells = new Set<string>();
  add(code: StudentCheckCode, sheet: string, cell: string, message: string, proposal?: string): void {
    // One finding per figure: the first one found says what is wrong with it.
    const key = `${sheet}!${cell}`;
    if (this.cells.has(key)) return;
    this.cells.add(key);
    const { severity, suggestion } = CHECKS[code];
    const made: Finding = { id: `${code}:${sheet}:${cell}`, code, severity, sheet, cell, message, suggestion, repairable: false };
    if (proposal !== undefined) made.proposal = proposal;
    this.items.push(made);
  }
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

interface Poliza {
  first: number;
  last: number;
  debit: Decimal;
  credit: Decimal;
  /** A line whose amount cannot be read: the póliza is not judged. */
  unreadable: boolean;
  totalsRow?: number;
}

/**
 * The pólizas of a journal table. Totals lines close them, and so does a new póliza number
 * where the table numbers its pólizas; without either, blank rows, titles and repeated headers
 * do, and a part that does not balance is joined to the next (a póliza split by a page break
 * balances only as a whole).
 */
/** A totals line and the lines it sums: those since the previous totals line. */
interface TotalsLine {
  row: number;
  first: number;
  last: number;
  debit: Decimal;
  credit: Decimal;
  unreadable: boolean;
}

function pólizasOf(table: JournalTable, headerRow: number): { pólizas: Poliza[]; totals: TotalsLine[] } {
  const sheet = table.model;
  const read = labelReader();
  // The totals line that closes the table lies just below it.
  const end = table.end + 1;
  const totalsRows = new Set<number>();
  for (let row = table.start; row <= end; row++) {
    const cell = cellAt(sheet, table.account, row);
    if (cell && cell.formula === undefined && cell.value !== '' && isTotalsLabel(read(cell.value))) totalsRows.add(row);
  }
  const byTotals = totalsRows.size > 0;
  const numbers = entryNumberColumn(table, headerRow);
  let number = '';
  type Running = { first: number; last: number; debit: Sum; credit: Sum; unreadable: boolean };
  const parts: Poliza[] = [];
  const totals: TotalsLine[] = [];
  let open: Running | undefined;
  // The lines since the previous totals line are whole pólizas: their sums are added as each closes.
  let sinceTotals: { first: number; last: number; debit: Decimal; credit: Decimal; unreadable: boolean } | undefined;
  const close = (totalsRow?: number) => {
    if (open) {
      const part: Poliza = { first: open.first, last: open.last, debit: open.debit.value(), credit: open.credit.value(), unreadable: open.unreadable, totalsRow };
      parts.push(part);
      if (sinceTotals) {
        sinceTotals.last = part.last;
        sinceTotals.debit = sinceTotals.debit.plus(part.debit);
        sinceTotals.credit = sinceTotals.credit.plus(part.credit);
        sinceTotals.unreadable ||= part.unreadable;
      } else sinceTotals = { first: part.first, last: part.last, debit: part.debit, credit: part.credit, unreadable: part.unreadable };
    }
    open = undefined;
  };
  for (let row = table.start; row <= end; row++) {
    if (totalsRows.has(row)) {
      close(row);
      if (sinceTotals) totals.push({ row, ...sinceTotals });
      sinceTotals = undefined;
      continue;
    }
    const accountCell = cellAt(sheet, table.account, row);
    const debitCell = cellAt(sheet, table.debit, row);
    const creditCell = cellAt(sheet, table.credit, row);
    const line = (writtenFigure(debitCell) || writtenFigure(creditCell)) && isAccountNameCell(accountCell, read) && !isAccountNameHeader(read(accountCell.value));
    if (!line) {
      // A sub-account's partial amount belongs to the póliza of its summary line; with entry
      // numbers, only a new number starts a póliza.
      const partial = table.partial !== undefined && isAmountCell(cellAt(sheet, table.partial, row));
      if (!byTotals && !partial && numbers === undefined) close();
      continue;
    }
    if (numbers !== undefined) {
      const written = cellAt(sheet, numbers, row)?.value.trim() ?? '';
      if (written !== '' && written !== number) {
        close();
        number = written;
      }
    }
    open ??= { first: row, last: row, debit: new Sum(), credit: new Sum(), unreadable: false };
    open.last = row;
    for (const [cell, side] of [[debitCell, 'debit'], [creditCell, 'credit']] as const) {
      if (!writtenFigure(cell)) continue;
      const text = figureText(cell);
      if (text === undefined) open.unreadable = true;
      else open[side].add(text);
    }
  }
  close();
  if (byTotals || numbers !== undefined) return { pólizas: parts, totals };
  // Without totals lines, a part that does not balance continues in the next one.
  const joined: Poliza[] = [];
  for (const part of parts) {
    const previous = joined.at(-1);
    if (previous && !previous.unreadable && !toCents(previous.debit).equals(toCents(previous.credit))) {
      previous.last = part.last;
      previous.debit = previous.debit.plus(part.debit);
      previous.credit = previous.credit.plus(part.credit);
      previous.unreadable ||= part.unreadable;
    } else joined.push({ ...part });
  }
  return { pólizas: joined, totals };
}

function checkPólizas(tables: ReadonlyMap<JournalTable, number>, found: FindingList): void {
  for (const [table, headerRow] of tables) {
    const sheet = table.model;
    const { pólizas, totals } = pólizasOf(table, headerRow);
    const rowsOf = (part: { first: number; last: number }) => (part.first === part.last ? `la fila ${part.first}` : `las filas ${part.first} a ${part.last}`);
    for (const poliza of pólizas) {
      if (poliza.unreadable) continue;
      const rows = rowsOf(poliza);
      if (!toCents(poliza.debit).equals(toCents(poliza.credit))) {
        const at = poliza.totalsRow !== undefined ? addressOf(table.account, poliza.totalsRow) : addressOf(table.account, poliza.last);
        found.add(
          'STUDENT_POLIZA_UNBALANCED',
          table.sheet,
          at,
          `La póliza de ${rows} no cuadra: cargos ${money(poliza.debit)}, abonos ${money(poliza.credit)}, diferencia ${money(poliza.debit.minus(poliza.credit).abs())}.`,
        );
      }
    }
    for (const line of totals) {
      if (line.unreadable) continue;
      for (const [column, sum, words] of [[table.debit, line.debit, 'cargos'], [table.credit, line.credit, 'abonos']] as const) {
        const written = figureOf(cellAt(sheet, column, line.row));
        if (written === undefined || toCents(written).equals(toCents(sum))) continue;
        found.add(
          'STUDENT_POLIZA_TOTAL',
          table.sheet,
          addressOf(column, line.row),
          `La suma de ${words} escrita es ${money(written)}; los renglones que suma (${rowsOf(line)}) dan ${money(sum)}.`,
        );
      }
    }
  }
}

const ENTRY_NUMBER = /^(?:(?:no|num|numero)(?: de)? )?(?:poliza|asiento)$|^(?:no|num|numero)$/;

/**
 * The column of póliza numbers, headed "Póliza", "No.", "Número de póliza" or "Asiento" in the
 * header row or the row above; only when some number stands on more than one line, since a
 * column that numbers every line is a line counter, not the póliza's number.
 */
function entryNumberColumn(table: JournalTable, headerRow: number): number | undefined {
  const sheet = table.model;
  const own = new Set([table.account, table.code, table.partial, table.debit, table.credit]);
  for (let column = 1; column <= Math.max(table.debit, table.credit) + 6; column++) {
    if (own.has(column)) continue;
    const headed = [headerRow, headerRow - 1].some((row) => {
      const cell = cellAt(sheet, column, row);
      return cell !== undefined && cell.formula === undefined && ENTRY_NUMBER.test(normalizeLabel(cell.value));
    });
    if (!headed) continue;
    let previous = '';
    for (let row = table.start; row <= table.end; row++) {
      const value = cellAt(sheet, column, row)?.value.trim() ?? '';
      if (value !== '' && value === previous) return column;
      if (value !== '') previous = value;
    }
  }
  return undefined;
}

const PAIRS: { debit: ColumnRole; credit: ColumnRole; words: string }[] = [
  { debit: 'openingDebit', credit: 'openingCredit', words: 'los saldos iniciales' },
  { debit: 'movementDebit', credit: 'movementCredit', words: 'los movimientos' },
  { debit: 'balanceDebit', credit: 'balanceCredit', words: 'los saldos' },
];

/** Rows of a table that carry an account. */
function accountRows(block: AccountBlock): { row: number; account: CellRecord; code?: string }[] {
  const rows: { row: number; account: CellRecord; code?: string }[] = [];
  for (let row = block.start; row <= block.end; row++) {
    const account = cellAt(block.model, block.account, row);
    if (!isAccountNameCell(account)) continue;
    rows.push({ row, account, code: block.code !== undefined ? cellAt(block.model, block.code, row)?.value : undefined });
  }
  return rows;
}

function checkTrialBalance(block: AccountBlock, found: FindingList): void {
  const sheet = block.model;
  const rows = accountRows(block);
  if (rows.length === 0) return;
  const totalsRow = block.end + 1;
  const totalsCell = cellAt(sheet, block.account, totalsRow);
  const hasTotalsRow = totalsCell !== undefined && isTotalsLabel(normalizeLabel(totalsCell.value));
  for (const pair of PAIRS) {
    const debitColumn = block[pair.debit];
    const creditColumn = block[pair.credit];
    if (debitColumn === undefined || creditColumn === undefined) continue;
    let debit = new Decimal(0);
    let credit = new Decimal(0);
    let readable = true;
    for (const { row } of rows) {
      const d = figureOf(cellAt(sheet, debitColumn, row));
      const c = figureOf(cellAt(sheet, creditColumn, row));
      const dBlank = isBlankCell(cellAt(sheet, debitColumn, row));
      const cBlank = isBlankCell(cellAt(sheet, creditColumn, row));
      // A blank cell is a missing figure, asked about on its own; it is never read as zero.
      if ((d === undefined && !dBlank) || (c === undefined && !cBlank) || (dBlank && cBlank)) readable = false;
      if (d) debit = debit.plus(d);
      if (c) credit = credit.plus(c);
    }
    if (!readable || toCents(debit).equals(toCents(credit))) continue;
    const at = hasTotalsRow ? addressOf(debitColumn, totalsRow) : addressOf(debitColumn, block.row);
    found.add(
      'STUDENT_TRIAL_BALANCE_UNSQUARED',
      block.sheet,
      at,
      `La balanza no cuadra en ${pair.words}: deudor ${money(debit)}, acreedor ${money(credit)}, diferencia ${money(debit.minus(credit).abs())}.`,
    );
  }

  // Each row's balance from its movements (and opening) on the right side.
  if (block.balanceDebit === undefined || block.balanceCredit === undefined || block.movementDebit === undefined || block.movementCredit === undefined) return;
  const hasOpening = block.openingDebit !== undefined && block.openingCredit !== undefined;
  for (const { row, account } of rows) {
    // A blank movement or opening is a missing figure, not a zero: the row is then not judged.
    const read = (role: ColumnRole) => figureOf(cellAt(sheet, block[role]!, row));
    const figures = [read('movementDebit'), read('movementCredit'), hasOpening ? read('openingDebit') : new Decimal(0), hasOpening ? read('openingCredit') : new Decimal(0)];
    if (figures.some((f) => f === undefined)) continue;
    const [d, c, od, oc] = figures as Decimal[];
    const net = od.minus(oc).plus(d).minus(c);
    for (const [role, expected, side] of [['balanceDebit', Decimal.max(0, net), 'deudor'], ['balanceCredit', Decimal.max(0, net.neg()), 'acreedor']] as const) {
      const cell = cellAt(sheet, block[role]!, row);
      const written = isBlankCell(cell) ? undefined : figureOf(cell);
      if (written === undefined || toCents(written).equals(toCents(expected))) continue;
      found.add(
        'STUDENT_BALANCE_MISMATCH',
        block.sheet,
        addressOf(block[role]!, row),
        `${account.value.trim()}: el saldo ${side} escrito es ${money(written)}; sus movimientos dan ${money(expected)}.`,
      );
    }
  }
}

function checkTypedFigures(block: AccountBlock, reading: JournalReading, found: FindingList): void {
  if (block.adjustmentScope) return;
  const sheet = block.model;
  const where = block.trialBalance ? 'en la balanza' : 'en el mayor';
  const roles: { role: ColumnRole; side: Side }[] = [
    { role: 'movementDebit', side: 'debit' },
    { role: 'movementCredit', side: 'credit' },
  ];
  for (const { row, account, code } of accountRows(block)) {
    for (const { role, side } of roles) {
      const column = block[role];
      if (column === undefined) continue;
      const cell = cellAt(sheet, column, row);
      if (!isTyped(cell)) continue;
      const link = buildAccountLink(reading.journal, account.value, side, code);
      const total = link && journalTotal(reading.journal, account.value, side, code);
      const written = figureOf(cell)!;
      if (!link || total === undefined || toCents(total).equals(toCents(written))) continue;
      found.add(
        'STUDENT_FIGURE_MISMATCH',
        block.sheet,
        addressOf(column, row),
        `${account.value.trim()} · ${side === 'debit' ? 'Debe' : 'Haber'}: ${money(written)} ${where}; el diario suma ${money(total)} (${link.source}).`,
        link.formula,
      );
    }
  }
}

/** T-accounts whose movements are typed: each side's sum against the journal's total. */
function checkTAccounts(workbook: WorkbookModel, reading: JournalReading, found: FindingList): void {
  for (const sheet of workbook.sheets) {
    if (!sheetRoles(sheet.name).ledger) continue;
    for (const t of findTAccounts(sheet)) {
      for (const [column, side] of [[t.column, 'debit'], [t.column + 1, 'credit']] as const) {
        let sum = new Decimal(0);
        let typed = 0;
        let readable = true;
        for (let row = t.first; row <= t.last && readable; row++) {
          const cell = cellAt(sheet, column, row);
          if (isBlankCell(cell)) continue;
          if (!isTyped(cell)) readable = false;
          else {
            sum = sum.plus(figureOf(cell)!);
            typed++;
          }
        }
        if (!readable || typed === 0) continue;
        const link = buildAccountLink(reading.journal, t.title.value, side);
        const total = link && journalTotal(reading.journal, t.title.value, side);
        if (!link || total === undefined || toCents(total).equals(toCents(sum))) continue;
        found.add(
          'STUDENT_FIGURE_MISMATCH',
          sheet.name,
          addressOf(column, t.totalRow),
          `${t.title.value.trim()} · ${side === 'debit' ? 'Debe' : 'Haber'}: ${money(sum)} en el esquema de mayor; el diario suma ${money(total)} (${link.source}).`,
        );
      }
    }
  }
}

function checkNatures(block: AccountBlock, found: FindingList): void {
  if (block.balanceDebit === undefined || block.balanceCredit === undefined) return;
  const sheet = block.model;
  for (const { row, account } of accountRows(block)) {
    const nature = accountNature(account.value);
    if (nature === undefined) continue;
    const contrary = nature === 'debit' ? block.balanceCredit : block.balanceDebit;
    const figure = figureOf(cellAt(sheet, contrary, row));
    if (figure === undefined || !figure.isPositive() || figure.isZero()) continue;
    found.add(
      'STUDENT_CONTRARY_BALANCE',
      block.sheet,
      addressOf(contrary, row),
      `${account.value.trim()} tiene saldo ${nature === 'debit' ? 'acreedor' : 'deudor'} de ${money(figure)}; su saldo habitual es ${nature === 'debit' ? 'deudor' : 'acreedor'}.`,
    );
  }
}

/**
 * The findings about the student's own figures, one per cell: pólizas that do not balance and
 * totals lines that are not their sums, trial balances that do not square and balances that do
 * not follow from their movements, typed figures of ledgers, T-accounts and trial balances that
 * disagree with the journal's total of that account and side, and balances contrary to the account's
 * usual nature. Nothing is rewritten.
 */
export function checkStudentFigures(workbook: WorkbookModel, reading: JournalReading = readJournal(workbook)): Finding[] {
  const found = new FindingList();
  // Each table with the header row of its first part.
  const tables = new Map<JournalTable, number>();
  for (const row of reading.journal.rows) if (!tables.has(row.journal.table)) tables.set(row.journal.table, row.journal.row);
  checkPólizas(tables, found);
  checkTAccounts(workbook, reading, found);
  for (const block of findAccountBlocks(workbook)) {
    if (block.ambiguous) continue;
    checkTypedFigures(block, reading, found);
    if (block.trialBalance) checkTrialBalance(block, found);
    if (block.trialBalance) checkNatures(block, found);
  }
  return found.items;
}
