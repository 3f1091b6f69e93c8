import { centsOf, centsText } from '../../shared/cents';
import { Decimal } from '../../shared/decimal';
import type { StatementColumnRole, StatementMapping } from '../../engine';
import { normalized } from '../normalize';
import { headerSignature, headerKey, rolesAreComplete, rolesCanRead, rolesOfHeader } from './headers';
import { isNoAmount, readStatementAmount, readStatementCellDate, readStatementDate } from './values';

/** One movement read from a statement row. */
export interface StatementLine {
  /** The row's number as the user sees it (line of the text, row of the sheet). */
  row: number;
  date: string;
  description: string;
  /** Signed: deposits positive, withdrawals negative. */
  amount: string;
  balance?: string;
  reference?: string;
}

/** A statement as rows of cell texts, with the number the user knows each row by. */
export interface StatementGrid {
  rows: string[][];
  /** The user-facing number of each row; the position plus one when absent. */
  numbers?: number[];
  /** Cells of a workbook: dates may be serial day numbers. */
  cells?: { date1904: boolean };
}

/** How the columns were chosen: found from the header, remembered from the user, given now, or not at all. */
export type MappingSource = 'header' | 'remembered' | 'chosen' | 'none';

export interface StatementReading {
  /** Index of the header row in the grid; -1 when there is none. */
  headerRow: number;
  roles: StatementColumnRole[];
  source: MappingSource;
  lines: StatementLine[];
  /** Rows after the header that should hold a movement but lack a date or an amount. */
  pendingRows: number[];
  /** Rows whose printed balance is not the previous balance plus the movement. */
  balanceBreaks: number[];
  openingBalance?: string;
  closingBalance?: string;
  /** The closing balance the statement states, when it differs from opening plus movements. */
  closingDifference?: { computed: string; stated: string };
  /** The reading needs nothing from the user: columns found, every row read, balances chained. */
  sure: boolean;
}

/** The user's choice for a statement: which row is the header (-1 for none) and each column's role. */
export interface ColumnChoice {
  headerRow: number;
  roles: StatementColumnRole[];
}

export const HEADER_SEARCH_ROWS = 40;

const OPENING_LABEL = /^saldo (?:inicial|anterior|al inicio|de apertura|inicio)\b/;
const CLOSING_LABEL = /^saldo (?:final|actual|al corte|al cierre|de cierre|al final)\b/;

/** The first row within the first 40 whose header a remembered mapping knows, or whose header names the columns. */
export function findHeader(rows: readonly string[][], mappings: readonly StatementMapping[] = []): { headerRow: number; roles: StatementColumnRole[]; source: MappingSource } {
  const remembered = new Map(mappings.map((mapping) => [mapping.header, mapping.roles]));
  const limit = Math.min(rows.length, HEADER_SEARCH_ROWS);
  for (let index = 0; index < limit; index++) {
    const roles = remembered.size > 0 ? remembered.get(headerSignature(rows[index])) : undefined;
    if (roles && roles.length === rows[index].length) return { headerRow: index, roles: [...roles], source: 'remembered' };
  }
  for (let index = 0; index < limit; index++) {
    const roles = rolesOfHeader(rows[index]);
    if (rolesAreComplete(roles)) return { headerRow: index, roles, source: 'header' };
  }
  return { headerRow: -1, roles: [], source: 'none' };
}

type Sign = 1 | -1;

const CHARGE_WORDS = new Set(['cargo', 'cargos', 'retiro', 'retiros', 'debito', 'debitos', 'egreso', 'egresos', 'salida', 'salidas', 'debit', 'dr', 'db', 'car', 'ret']);
const CREDIT_WORDS = new Set(['abono', 'abonos', 'deposito', 'depositos', 'credito', 'creditos', 'ingreso', 'ingresos', 'entrada', 'entradas', 'credit', 'cr', 'ab', 'abo', 'dep']);

/** How the letters of a sign column read under its header: C is a charge under "C/A" but a credit under "D/C". */
function signReader(header: string): (text: string) => Sign | undefined {
  const key = headerKey(header).replace(/\s+/g, '');
  const letters: Record<string, Sign> =
    key === 'd/c' || key === 'c/d' ? { d: -1, c: 1 } : key === 'c/a' || key === 'a/c' || key === 'cargo/abono' || key === 'abono/cargo' ? { c: -1, a: 1 } : { a: 1, d: -1, r: -1 };
  return (text) => {
    const value = normalized(text).replace(/[.\s]/g, '');
    if (value === '+') return 1;
    if (value === '-') return -1;
    if (letters[value] !== undefined) return letters[value];
    if (CHARGE_WORDS.has(value)) return -1;
    if (CREDIT_WORDS.has(value)) return 1;
    return undefined;
  };
}

function columnOf(roles: readonly StatementColumnRole[], role: StatementColumnRole): number {
  return roles.indexOf(role);
}

function columnsOf(roles: readonly StatementColumnRole[], role: StatementColumnRole): number[] {
  const found: number[] = [];
  roles.forEach((candidate, index) => {
    if (candidate === role) found.push(index);
  });
  return found;
}

/** A stated balance in a labelled cell: the rest of the cell after the label, or the next cell that reads as an amount. */
function labelledBalance(row: readonly string[], label: RegExp): string | undefined {
  for (let index = 0; index < row.length; index++) {
    const text = normalized(row[index]);
    if (!label.test(text)) continue;
    const cell = row[index];
    const colon = cell.lastIndexOf(':');
    if (colon >= 0) {
      // "Saldo inicial: $1,000.00" in a comma-separated file arrives cut at its thousands comma.
      const rest = cell.slice(colon + 1);
      const joined = rest.trim() === '' ? undefined : readStatementAmount([rest, ...row.slice(index + 1)].join(',').replace(/,+$/, ''));
      const inCell = joined ?? readStatementAmount(rest);
      if (inCell !== undefined) return inCell;
    }
    for (let next = index + 1; next < row.length; next++) {
      if (row[next].trim() === '') continue;
      const amount = readStatementAmount(row[next]);
      if (amount !== undefined) return amount;
      break;
    }
  }
  return undefined;
}

/**
 * Reads the movements of a statement grid. The header is found within the first 40 rows
 * (a remembered mapping first, then the header's words), unless `choice` gives it; the rows
 * above it are the preamble, where labelled opening and closing balances are read. Rows that
 * total or restate a balance are not movements. Where a running balance exists, every row is
 * checked against the previous one, in whichever order (oldest or newest first) the
 * statement runs.
 */
export function readStatementGrid(grid: StatementGrid, period: string, mappings: readonly StatementMapping[] = [], choice?: ColumnChoice): StatementReading {
  const { rows } = grid;
  const numberOf = (index: number) => grid.numbers?.[index] ?? index + 1;
  const found = choice ? { headerRow: choice.headerRow, roles: choice.roles, source: 'chosen' as const } : findHeader(rows, mappings);
  const { headerRow, roles, source } = found;
  const reading: StatementReading = { headerRow, roles, source, lines: [], pendingRows: [], balanceBreaks: [], sure: false };
  if (source === 'none' || !rolesCanRead(roles)) return reading;

  let opening: string | undefined;
  let closing: string | undefined;
  const noteBalances = (row: readonly string[]) => {
    opening ??= labelledBalance(row, OPENING_LABEL);
    closing = labelledBalance(row, CLOSING_LABEL) ?? closing;
  };
  for (let index = 0; index < headerRow; index++) noteBalances(rows[index]);

  const date = columnOf(roles, 'date');
  const descriptions = columnsOf(roles, 'description');
  const references = columnsOf(roles, 'reference');
  const amount = columnOf(roles, 'amount');
  const charge = columnOf(roles, 'charge');
  const credit = columnOf(roles, 'credit');
  const balance = columnOf(roles, 'balance');
  let sign = amount >= 0 ? columnOf(roles, 'sign') : -1;
  const header = headerRow >= 0 ? rows[headerRow] : [];
  const signature = headerRow >= 0 ? headerSignature(header) : '';
  const readDateText = grid.cells
    ? (text: string) => readStatementCellDate(text, period, grid.cells!.date1904)
    : (text: string) => readStatementDate(text, period);
  // A month has some thirty dates, repeated on every row of their day: each text is read once.
  const dates = new Map<string, string | undefined>();
  const readDateCell = (text: string) => {
    if (dates.has(text)) return dates.get(text);
    const read = readDateText(text);
    dates.set(text, read);
    return read;
  };

  // A sign column is trusted only when every value in it reads as a sign; a "Tipo" column that
  // holds the kind of transfer instead is ignored, and then unsigned amounts make the reading unsure.
  let signUnusable = false;
  const readSign = sign >= 0 ? signReader(header[sign] ?? '') : undefined;
  if (sign >= 0 && readSign) {
    for (let index = headerRow + 1; index < rows.length; index++) {
      const text = rows[index][sign] ?? '';
      if (text.trim() !== '' && readSign(text) === undefined && readDateCell(rows[index][date] ?? '') !== undefined) {
        sign = -1;
        signUnusable = true;
        break;
      }
    }
  }

  let dataNumber = 0;
  for (let index = headerRow + 1; index < rows.length; index++) {
    const row = rows[index];
    dataNumber += 1;
    if (signature !== '' && row[date] === header[date] && headerSignature(row) === signature) continue; // the header again, on a new page
    const day = readDateCell(row[date] ?? '');
    const description = descriptions.map((column) => (row[column] ?? '').trim()).filter((text) => text !== '').join(' ');
    if (day === undefined) {
      const words = normalized(row.join(' '));
      if (/\b(?:total|totales|saldo|saldos)\b/.test(words)) {
        noteBalances(row);
        continue;
      }
      reading.pendingRows.push(numberOf(index));
      continue;
    }

    let value: string | undefined;
    let conflict = false;
    if (amount >= 0) {
      value = readStatementAmount(row[amount] ?? '');
      if (value !== undefined && sign >= 0 && readSign) {
        const direction = readSign(row[sign] ?? '');
        const negative = value.startsWith('-');
        if (direction === -1 && !negative && value !== '0') value = `-${value}`;
        else if (direction === 1 && negative) conflict = true;
        else if (direction === undefined && !negative && value !== '0') conflict = true;
      }
    } else {
      const chargeText = charge >= 0 ? (row[charge] ?? '') : '';
      const creditText = credit >= 0 ? (row[credit] ?? '') : '';
      const chargeEmpty = isNoAmount(chargeText);
      const creditEmpty = isNoAmount(creditText);
      if (!(chargeEmpty && creditEmpty)) {
        const chargeValue = chargeEmpty ? '0' : readStatementAmount(chargeText);
        const creditValue = creditEmpty ? '0' : readStatementAmount(creditText);
        if (chargeValue !== undefined && creditValue !== undefined) {
          // Some banks print charges as negative numbers in their own column: a charge is money out either way.
          const chargeCents = centsOf(chargeValue);
          const creditCents = centsOf(creditValue);
          if (chargeCents !== undefined && creditCents !== undefined) {
            value = plainText(creditCents - Math.abs(chargeCents));
          } else {
            const net = new Decimal(creditValue).minus(new Decimal(chargeValue).abs());
            value = net.isZero() ? '0' : net.toFixed();
          }
        }
      }
    }
    const printedBalance = balance >= 0 ? readStatementAmount(row[balance] ?? '') : undefined;
    if (value === undefined || value === '0' || conflict) {
      // A dated row that only restates a balance ("Saldo anterior") opens the statement.
      if (!conflict && /^saldo\b/.test(normalized(description)) && printedBalance !== undefined) {
        if (/^saldo (?:final|actual|al corte)/.test(normalized(description))) closing = printedBalance;
        else opening ??= printedBalance;
        continue;
      }
      if (value === undefined || conflict) {
        reading.pendingRows.push(numberOf(index));
        continue;
      }
    }
    const line: StatementLine = {
      row: numberOf(index),
      date: day,
      description: description === '' ? `Movimiento ${dataNumber}` : description,
      amount: value,
    };
    if (printedBalance !== undefined) line.balance = printedBalance;
    const reference = references.map((column) => (row[column] ?? '').trim()).filter((text) => text !== '').join(' ');
    if (reference !== '') line.reference = reference;
    reading.lines.push(line);
  }

  checkBalances(reading, opening);
  if (opening !== undefined) reading.openingBalance ??= opening;
  if (closing !== undefined) {
    if (reading.openingBalance !== undefined) {
      const computed = sumOf(reading.openingBalance, reading.lines.map((line) => line.amount));
      if (!new Decimal(computed).eq(closing)) reading.closingDifference = { computed: new Decimal(computed).toFixed(2), stated: new Decimal(closing).toFixed(2) };
    }
    reading.closingBalance = closing;
  }
  reading.sure =
    (source === 'header' || source === 'remembered') &&
    !signUnusable &&
    reading.lines.length > 0 &&
    reading.pendingRows.length === 0 &&
    reading.balanceBreaks.length === 0 &&
    reading.closingDifference === undefined;
  return reading;
}

/** Cents as the shortest decimal text, as Decimal's toFixed() writes it: -1050 is "-10.5", 0 is "0". */
function plainText(cents: number): string {
  if (cents === 0) return '0';
  return centsText(cents).replace(/\.?0+$/, '');
}

/** Exact sums and comparisons of money texts: whole cents where every text allows it, Decimal otherwise. */
interface Arithmetic<T> {
  of(text: string): T;
  plus(a: T, b: string): T;
  eq(a: T, b: T): boolean;
  text(a: T): string;
}

const CENTS: Arithmetic<number> = {
  of: (text) => centsOf(text)!,
  plus: (a, b) => a + centsOf(b)!,
  eq: (a, b) => a === b,
  text: (a) => centsText(a),
};

const DECIMALS: Arithmetic<Decimal> = {
  of: (text) => new Decimal(text),
  plus: (a, b) => a.plus(b),
  eq: (a, b) => a.eq(b),
  text: (a) => a.toFixed(2),
};

function sumOf(start: string, amounts: readonly string[]): string {
  if (centsOf(start) !== undefined && amounts.every((amount) => centsOf(amount) !== undefined)) {
    return CENTS.text(amounts.reduce((sum, amount) => CENTS.plus(sum, amount), CENTS.of(start)));
  }
  return DECIMALS.text(amounts.reduce((sum, amount) => DECIMALS.plus(sum, amount), DECIMALS.of(start)));
}

/**
 * Checks each printed balance against the previous one plus the movement, reading the rows
 * oldest first and newest first and keeping the order with fewer breaks. Sets the breaks and,
 * from the running balance, the opening and closing balances the statement implies.
 */
function checkBalances(reading: StatementReading, statedOpening: string | undefined): void {
  const lines = reading.lines.filter((line) => line.balance !== undefined);
  if (lines.length === 0) return;
  const exact = (statedOpening === undefined || centsOf(statedOpening) !== undefined) && lines.every((line) => centsOf(line.amount) !== undefined && centsOf(line.balance!) !== undefined);
  if (exact) chainBalances(reading, lines, statedOpening, CENTS);
  else chainBalances(reading, lines, statedOpening, DECIMALS);
}

function chainBalances<T>(reading: StatementReading, lines: readonly StatementLine[], statedOpening: string | undefined, math: Arithmetic<T>): void {
  // A row breaks when its printed balance is neither the previous printed balance plus its
  // movement nor what the previous row should have printed plus its movement: one misprinted
  // balance then marks one row, while a misread amount column marks nearly every row.
  const breaksInOrder = (ordered: readonly StatementLine[]) => {
    const breaks: number[] = [];
    let previous: T | undefined = statedOpening !== undefined ? math.of(statedOpening) : undefined;
    let expected: T | undefined = previous;
    for (const line of ordered) {
      const printed = math.of(line.balance!);
      if (previous !== undefined && !math.eq(math.plus(previous, line.amount), printed) && !(expected !== undefined && math.eq(math.plus(expected, line.amount), printed))) {
        breaks.push(line.row);
      }
      expected = previous === undefined ? printed : math.plus(previous, line.amount);
      previous = printed;
    }
    return breaks;
  };
  const forward = breaksInOrder(lines);
  const backward = lines.length > 1 ? breaksInOrder([...lines].reverse()) : forward;
  const newestFirst = backward.length < forward.length;
  reading.balanceBreaks = (newestFirst ? backward : forward).sort((a, b) => a - b);
  const oldest = newestFirst ? lines[lines.length - 1] : lines[0];
  const newest = newestFirst ? lines[0] : lines[lines.length - 1];
  reading.openingBalance = statedOpening ?? math.text(math.plus(math.of(oldest.balance!), negated(oldest.amount)));
  reading.closingBalance = math.text(math.of(newest.balance!));
}

function negated(amount: string): string {
  return amount.startsWith('-') ? amount.slice(1) : `-${amount}`;
}
