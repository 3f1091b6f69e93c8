import { Decimal } from '../../shared/decimal';
import type { Finding, Severity } from '../checks/findings';
import type { CellRecord, SheetModel, WorkbookModel } from '../workbookModel';
import { columnLetters, columnNumber } from '../formulas/cellAddress';
import { type AccountBlock, type ColumnRole } from './accountBlocks';
import { buildAccountLink, journalTotal } from './accountLink';
import { addressOf, cellAt, isAccountNameCell, isAmountCell, isBlankCell } from './cellTests';
import { exerciseReading, readingAccountBlocks, readingPólizas, readJournal, type JournalReading } from './journalReading';
import type { JournalTable } from './journalBlocks';
import { isTotalsLabel, normalizeLabel, sheetRoles, type Side } from './labels';
import { findTAccounts, tAccountBalances } from './tAccounts';
import { usualNature } from './natures';
import { figureOf, figureText, money } from './figures';

export { money };
import { toCents } from './polizas';
import { closingLines } from './closingEntries';
import { checkStatements } from './statementChecks';
import type { JournalRow } from './journalRows';
import { labelReader } from './labels';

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
  | 'STUDENT_CONTRARY_BALANCE'
  | 'STUDENT_TOTAL_RANGE'
  | 'STUDENT_STATEMENT_MISMATCH'
  | 'STUDENT_STATEMENT_SIGN'
  | 'STUDENT_COLUMN_TOTAL';

const CHECKS: Record<StudentCheckCode, { severity: Severity; suggestion: string }> = {
  STUDENT_POLIZA_UNBALANCED: {
    severity: 'error',
    suggestion: 'Revisa los importes de la póliza: la suma de cargos y la de abonos deben ser iguales al centavo.',
  },
  STUDENT_POLIZA_TOTAL: {
    severity: 'error',
    suggestion: 'Suma los renglones de la póliza con una fórmula en lugar de escribir el total; puedes confirmar la fórmula propuesta.',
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
  STUDENT_STATEMENT_MISMATCH: {
    severity: 'error',
    suggestion: 'Toma la cifra del saldo de la cuenta en la balanza o vincúlala con una fórmula a esa celda de la balanza.',
  },
  STUDENT_STATEMENT_SIGN: {
    severity: 'error',
    suggestion: 'Resta los costos y gastos en el subtotal; puedes confirmar la fórmula propuesta. No se reescribe sin tu confirmación.',
  },
  STUDENT_TOTAL_RANGE: {
    severity: 'error',
    suggestion: 'Amplía el rango de la suma para que tome todos los renglones; puedes confirmar la fórmula corregida.',
  },
  STUDENT_COLUMN_TOTAL: {
    severity: 'error',
    suggestion: 'Suma la columna con una fórmula en lugar de escribir el total; puedes confirmar la fórmula propuesta.',
  },
  STUDENT_CONTRARY_BALANCE: {
    severity: 'warning',
    suggestion: 'Comprueba los movimientos de la cuenta: su saldo habitual está del otro lado.',
  },
};



const isTyped = (cell: CellRecord | undefined): cell is CellRecord => cell !== undefined && cell.formula === undefined && figureText(cell) !== undefined;

class FindingList {
  readonly items: Finding[] = [];
  private readonly cells = new Set<string>();
  add(code: StudentCheckCode, sheet: string, cell: string, message: string, proposal?: string, suggestion: string = CHECKS[code].suggestion): void {
    // One finding per figure: the first one found says what is wrong with it.
    const key = `${sheet}!${cell}`;
    if (this.cells.has(key)) return;
    this.cells.add(key);
    const finding: Finding = { id: `${code}:${sheet}:${cell}`, code, severity: CHECKS[code].severity, sheet, cell, message, suggestion, repairable: false };
    if (proposal !== undefined) finding.proposal = proposal;
    this.items.push(finding);
  }
}

const COLUMN_RANGE_SUM = /^=?\+?SUM\(\$?([A-Z]+)\$?(\d+):\$?([A-Z]+)\$?(\d+)\)$/i;

const rowsText = (rows: readonly number[]) => (rows.length === 1 ? `la fila ${rows[0]}` : `las filas ${rows.slice(0, -1).join(', ')} y ${rows.at(-1)}`);
const spanText = (part: { first: number; last: number }) => (part.first === part.last ? `la fila ${part.first}` : `las filas ${part.first} a ${part.last}`);

/** A column total that should add given lines of a table: a póliza's "Sumas iguales", a trial balance's totals. */
export interface ColumnTotal {
  sheet: SheetModel;
  column: number;
  row: number;
  /** The rows whose figures the total adds. */
  lines: readonly number[];
  /** What the lines add, when every figure reads. */
  sum: Decimal | undefined;
  /** "de cargos", "de la columna saldo deudor": what the total adds, in words. */
  words: string;
}

/** The first and last of many rows; a journal's grand total may add hundreds of thousands. */
function span(rows: readonly number[]): { first: number; last: number } {
  let first = Infinity;
  let last = -Infinity;
  for (const row of rows) {
    if (row < first) first = row;
    if (row > last) last = row;
  }
  return { first, last };
}

/**
 * The formula that adds the lines of a total: SUM from the first line to the last, when every
 * cell in between that holds something is a figure a sum takes (a number or a formula).
 */
export function totalFormula(total: Pick<ColumnTotal, 'sheet' | 'column' | 'lines'>): string | undefined {
  if (total.lines.length === 0) return undefined;
  const { first, last } = span(total.lines);
  for (let row = first; row <= last; row++) {
    const cell = cellAt(total.sheet, total.column, row);
    if (!isBlankCell(cell) && !isAmountCell(cell)) return undefined;
  }
  const letters = columnLetters(total.column);
  return `SUM(${letters}${first}:${letters}${last})`;
}

/**
 * A written total against the lines it should add: a SUM whose range leaves lines out (named,
 * with the corrected range offered), or a figure that is not their sum (with the formula
 * offered). A blank total is a figure to give back, not a mistake.
 */
function judgeTotal(total: ColumnTotal, code: 'STUDENT_POLIZA_TOTAL' | 'STUDENT_COLUMN_TOTAL', found: FindingList): void {
  const cell = cellAt(total.sheet, total.column, total.row);
  if (isBlankCell(cell)) return;
  const address = addressOf(total.column, total.row);
  const proposal = totalFormula(total);
  const range = cell!.formula === undefined ? null : COLUMN_RANGE_SUM.exec(cell!.formula.replace(/\s+/g, ''));
  if (range && columnNumber(range[1]) === total.column && columnNumber(range[3]) === total.column) {
    const first = Number(range[2]);
    const last = Number(range[4]);
    // Only lines with a figure in this column matter: a credit line has nothing under Debe.
    const missing = total.lines.filter((row) => (row < first || row > last) && !isBlankCell(cellAt(total.sheet, total.column, row)));
    if (missing.length > 0) {
      found.add(
        'STUDENT_TOTAL_RANGE',
        total.sheet.name,
        address,
        `La suma ${total.words} (=${cell!.formula}) deja fuera ${rowsText(missing)}: ${missing.length === 1 ? 'ese renglón no se suma' : 'esos renglones no se suman'}.`,
        proposal,
      );
    }
    return;
  }
  const written = figureOf(cell);
  if (written === undefined || total.sum === undefined || toCents(written).equals(toCents(total.sum))) return;
  const lines = span(total.lines);
  const how = cell!.formula === undefined ? 'escrita' : `de la fórmula =${cell!.formula}`;
  const suggestion = cell!.formula === undefined ? undefined : 'Corrige la fórmula para que sume exactamente esos renglones; puedes confirmar la fórmula propuesta.';
  found.add(code, total.sheet.name, address, `La suma ${total.words} ${how} es ${money(written)}; los renglones que suma (${spanText(lines)}) dan ${money(total.sum)}.`, proposal, suggestion);
}

function checkPólizas(reading: JournalReading, tables: ReadonlyMap<JournalTable, number>, found: FindingList): void {
  for (const [table, headerRow] of tables) {
    const sheet = table.model;
    const { pólizas, totals } = readingPólizas(reading, table, headerRow);
    for (const poliza of pólizas) {
      if (poliza.unreadable) continue;
      if (!toCents(poliza.debit).equals(toCents(poliza.credit))) {
        const at = poliza.totalsRow !== undefined ? addressOf(table.account, poliza.totalsRow) : addressOf(table.account, poliza.last);
        found.add(
          'STUDENT_POLIZA_UNBALANCED',
          table.sheet,
          at,
          `La póliza de ${spanText(poliza)} no cuadra: cargos ${money(poliza.debit)}, abonos ${money(poliza.credit)}, diferencia ${money(poliza.debit.minus(poliza.credit).abs())}.`,
        );
      }
    }
    for (const line of totals) {
      for (const [column, sum, words] of [[table.debit, line.debit, 'de cargos'], [table.credit, line.credit, 'de abonos']] as const) {
        judgeTotal({ sheet, column, row: line.row, lines: line.rows, sum: line.unreadable ? undefined : sum, words }, 'STUDENT_POLIZA_TOTAL', found);
      }
    }
  }
}

const PAIRS: { debit: ColumnRole; credit: ColumnRole; words: string }[] = [
  { debit: 'openingDebit', credit: 'openingCredit', words: 'los saldos iniciales' },
  { debit: 'movementDebit', credit: 'movementCredit', words: 'los movimientos' },
  { debit: 'balanceDebit', credit: 'balanceCredit', words: 'los saldos' },
];

/**
 * The totals line just below a ledger or trial-balance table ("Sumas iguales", "Totales"), its
 * words written in the account column or in any column before the first figure column.
 */
export function tableTotalsRow(block: AccountBlock): number | undefined {
  const row = block.end + 1;
  const figures = Math.min(...(['openingDebit', 'openingCredit', 'movementDebit', 'movementCredit', 'balanceDebit', 'balanceCredit'] as const).map((role) => block[role] ?? Infinity));
  for (let column = 1; column < Math.min(figures, block.account + 3); column++) {
    const cell = cellAt(block.model, column, row);
    if (cell !== undefined && cell.formula === undefined && isTotalsLabel(normalizeLabel(cell.value))) return row;
  }
  return undefined;
}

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
  const totalsRow = tableTotalsRow(block);
  const hasTotalsRow = totalsRow !== undefined;
  const sums = new Map<number, Decimal | undefined>();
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
    sums.set(debitColumn, readable ? debit : undefined);
    sums.set(creditColumn, readable ? credit : undefined);
    if (!readable || toCents(debit).equals(toCents(credit))) continue;
    const at = hasTotalsRow ? addressOf(debitColumn, totalsRow) : addressOf(debitColumn, block.row);
    found.add(
      'STUDENT_TRIAL_BALANCE_UNSQUARED',
      block.sheet,
      at,
      `La balanza no cuadra en ${pair.words}: deudor ${money(debit)}, acreedor ${money(credit)}, diferencia ${money(debit.minus(credit).abs())}.`,
    );
  }

  if (totalsRow !== undefined) {
    for (const [column, sum] of sums) {
      const heading = cellAt(sheet, column, block.row)?.value.trim() ?? '';
      judgeTotal({ sheet, column, row: totalsRow, lines: rows.map((r) => r.row), sum, words: `de la columna ${heading}` }, 'STUDENT_COLUMN_TOTAL', found);
    }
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

/**
 * Typed movements of a ledger or trial-balance table against the journal's totals. A trial
 * balance may be taken before the closing entries: when its figures agree with the journal
 * without them more often than with them, it is judged against the journal without them.
 */
function checkTypedFigures(block: AccountBlock, reading: JournalReading, closing: ReadonlySet<JournalRow>, found: FindingList): void {
  if (block.adjustmentScope) return;
  const sheet = block.model;
  const where = block.trialBalance ? 'en la balanza' : 'en el mayor';
  const roles: { role: ColumnRole; side: Side }[] = [
    { role: 'movementDebit', side: 'debit' },
    { role: 'movementCredit', side: 'credit' },
  ];
  const figures: { address: string; account: string; side: Side; written: Decimal; whole?: Decimal; before?: Decimal; source: string; link?: string }[] = [];
  for (const { row, account, code } of accountRows(block)) {
    for (const { role, side } of roles) {
      const column = block[role];
      if (column === undefined) continue;
      const cell = cellAt(sheet, column, row);
      if (!isTyped(cell)) continue;
      const link = buildAccountLink(reading.journal, account.value, side, code);
      const whole = journalTotal(reading.journal, account.value, side, code);
      if (whole === undefined) continue;
      const before = closing.size > 0 && block.trialBalance ? journalTotal(reading.journal, account.value, side, code, closing) : whole;
      figures.push({ address: addressOf(column, row), account: account.value.trim(), side, written: figureOf(cell)!, whole, before, source: link?.source ?? journalSource(reading, account.value), link: link?.formula });
    }
  }
  const misses = (key: 'whole' | 'before') => figures.filter((f) => f[key] === undefined || !toCents(f[key]!).equals(toCents(f.written))).length;
  const key = closing.size > 0 && block.trialBalance && misses('before') < misses('whole') ? 'before' : 'whole';
  for (const figure of figures) {
    const total = figure[key];
    if (total === undefined || toCents(total).equals(toCents(figure.written))) continue;
    const journal = key === 'before' ? 'el diario, antes de los asientos de cierre, suma' : 'el diario suma';
    found.add(
      'STUDENT_FIGURE_MISMATCH',
      block.sheet,
      figure.address,
      `${figure.account} · ${figure.side === 'debit' ? 'Debe' : 'Haber'}: ${money(figure.written)} ${where}; ${journal} ${money(total)} (${figure.source}).`,
      key === 'whole' ? figure.link : undefined,
      key === 'whole' && figure.link !== undefined ? undefined : 'Corrige el importe; el diario no da una fórmula que lo reproduzca, así que no se propone ninguna.',
    );
  }
}

/** The journal sheets that hold an account's lines, in words, for a figure no formula can add. */
function journalSource(reading: JournalReading, account: string): string {
  const read = labelReader();
  const name = read(account);
  const sheets = [...new Set(reading.journal.rows.filter((row) => read(row.account.value) === name).map((row) => row.journal.sheet))];
  return sheets.join(', ');
}

/** Whether a trial balance was taken before the closing entries, as its figures tell; nothing when they do not tell. */
export function takenBeforeClosing(block: AccountBlock, reading: JournalReading, closing: ReadonlySet<JournalRow>): boolean | undefined {
  if (closing.size === 0) return false;
  let before = 0;
  let whole = 0;
  for (const { row, account, code } of accountRows(block)) {
    for (const [role, side] of [['movementDebit', 'debit'], ['movementCredit', 'credit']] as const) {
      const column = block[role];
      const cell = column === undefined ? undefined : cellAt(block.model, column, row);
      if (!isTyped(cell)) continue;
      const written = toCents(figureOf(cell)!);
      const all = journalTotal(reading.journal, account.value, side, code);
      const open = journalTotal(reading.journal, account.value, side, code, closing);
      if (all === undefined || open === undefined || toCents(all).equals(toCents(open))) continue;
      if (toCents(open).equals(written)) before++;
      if (toCents(all).equals(written)) whole++;
    }
  }
  return before === whole ? closingStageTitled(block) : before > whole;
}

const BEFORE_CLOSING = /(?:^| )(?:antes del? (?:los asientos de )?cierre|previa al cierre|pre ?cierre)(?: |$)/;
const AFTER_CLOSING = /(?:^| )(?:despues del? (?:los asientos de )?cierre|posterior al cierre|post ?cierre)(?: |$)/;
const TITLE_ROWS = 6;
const TITLE_COLUMNS = 20;

/**
 * What a trial balance's own title says of the closing entries ("Balanza de comprobación antes
 * del cierre"): the rows above its header, and its sheet's name. Nothing when it says nothing.
 */
function closingStageTitled(block: AccountBlock): boolean | undefined {
  const texts = [block.sheet];
  for (let row = Math.max(1, block.accountHeaderRow - TITLE_ROWS); row < Math.min(block.row, block.accountHeaderRow); row++) {
    for (let column = 1; column <= TITLE_COLUMNS; column++) {
      const cell = cellAt(block.model, column, row);
      if (cell !== undefined && cell.formula === undefined) texts.push(cell.value);
    }
  }
  for (const text of texts) {
    const label = normalizeLabel(text);
    if (BEFORE_CLOSING.test(label)) return true;
    if (AFTER_CLOSING.test(label)) return false;
  }
  return undefined;
}

/** The balance typed under a T-account ("S.D. 1,500") against the difference of its totals. */
function checkTAccountBalances(workbook: WorkbookModel, found: FindingList): void {
  for (const sheet of workbook.sheets) {
    if (!sheetRoles(sheet.name).ledger) continue;
    for (const balance of tAccountBalances(sheet)) {
      const cell = sheet.cells.get(balance.address);
      if (!isTyped(cell)) continue;
      const debit = figureOf(cellAt(sheet, balance.account.column, balance.account.totalRow));
      const credit = figureOf(cellAt(sheet, balance.account.column + 1, balance.account.totalRow));
      if (debit === undefined || credit === undefined) continue;
      const expected = balance.side === 'debit' ? debit.minus(credit) : credit.minus(debit);
      const written = figureOf(cell)!;
      if (toCents(expected).equals(toCents(written))) continue;
      found.add(
        'STUDENT_BALANCE_MISMATCH',
        sheet.name,
        balance.address,
        `${balance.account.title.value.trim()}: el saldo escrito (${balance.label}) es ${money(written)}; las sumas del esquema dan ${money(expected)}.`,
        balance.formula,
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
    const nature = usualNature(account.value);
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
  checkPólizas(reading, tables, found);
  checkTAccounts(workbook, reading, found);
  checkTAccountBalances(workbook, found);
  const blocks = readingAccountBlocks(workbook, reading);
  for (const block of blocks) {
    if (block.ambiguous) continue;
    const exercise = exerciseReading(reading, blocks, block);
    checkTypedFigures(block, exercise, closingLines(exercise), found);
    // A balance in the column contrary to the account's nature says more than "not its movements".
    if (block.trialBalance) checkNatures(block, found);
    if (block.trialBalance) checkTrialBalance(block, found);
  }
  for (const statement of checkStatements(workbook, blocks)) found.add(statement.code, statement.sheet, statement.cell, statement.message, statement.proposal);
  return found.items;
}
