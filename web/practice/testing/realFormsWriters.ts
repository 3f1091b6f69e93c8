import { Decimal } from '../../shared/decimal';
import type { Account } from '../links/classroomPractices';
import { cellPosition, columnLetters, columnNumber } from '../formulas/cellAddress';
import { formula, num, parenthesised, sheetOf, shiftColumn, text, typedAmount, writeRow, type Amount, type AmountForm, type Book, type BookCell } from './realFormsBook';

// The tables of the real-forms fixtures: a journal in the shapes students and accountants give
// it, trial balances and ledgers as tables, T-accounts, and financial statements, each written
// from the same list of asientos. Every writer records what it wrote (the table, its rows by
// account, each derived figure with its amount) in a `Truth` so that the evaluation can judge
// the review against it.

export type { Account };

export interface Line {
  account: Account;
  debit?: string;
  credit?: string;
  /** Sub-accounts whose partial amounts add up to this line's amount. */
  parts?: { account: Account; amount: string }[];
  /** The debit is written as a formula over the asiento's credits. */
  fromCredits?: boolean;
}

export interface Entry {
  day: number;
  glosa: string;
  lines: Line[];
  /** A closing entry at the end of the period. */
  closing?: boolean;
}

export type Side = 'debit' | 'credit';

export type StudentCode =
  | 'STUDENT_POLIZA_UNBALANCED'
  | 'STUDENT_POLIZA_TOTAL'
  | 'STUDENT_TOTAL_RANGE'
  | 'STUDENT_COLUMN_TOTAL'
  | 'STUDENT_TRIAL_BALANCE_UNSQUARED'
  | 'STUDENT_BALANCE_MISMATCH'
  | 'STUDENT_FIGURE_MISMATCH'
  | 'STUDENT_CONTRARY_BALANCE'
  | 'STUDENT_STATEMENT_MISMATCH'
  | 'STUDENT_STATEMENT_SIGN'
  | 'STUDENT_MISSING_LINK';

export type TableKind = 'journal' | 'ledger' | 'tAccounts' | 'trialBalance' | 'statement';

/** A table a fixture holds: its kind, sheet, and the row of its header (or its first row). */
export interface TableTruth {
  sheet: string;
  kind: TableKind;
  row: number;
  /** For T-accounts: how many there are on the sheet. */
  count?: number;
}

/** A rectangle of one sheet, corners inclusive. */
export interface Area {
  sheet: string;
  from: string;
  to: string;
}

export interface PlantedMistake {
  description: string;
  /** The codes that report it, the expected one first (a tolerant reading takes any of them). */
  codes: StudentCode[];
  /** Where the finding must point: the cell, or the póliza's rows, or the table. */
  at: Area;
  /** Cells whose findings follow from this mistake and are not false alarms. */
  affects: Area[];
}

export interface ErasedFigure {
  /** sheet!address of the figure (for a T-account side, its total). */
  figure: string;
  /** The amount it must come back with, to the cent. */
  amount: string;
  /** The cell a link fills to give it back: the figure itself, or a T-account's first line. */
  filledAt: string;
  /** The cells emptied. */
  blank: string[];
}

export interface Truth {
  tables: TableTruth[];
  planted: PlantedMistake[];
  erased: ErasedFigure[];
  /** Every derived figure of the complete workbook, sheet!address to amount. */
  derived: Map<string, string>;
  /** Journal totals of each account as its summaries show them, for written cells outside `derived`. */
  accounts: Map<string, { debit: Decimal; credit: Decimal; opening: Decimal }>;
}

export const key = (sheet: string, address: string) => `${sheet}!${address}`;
export const splitKey = (k: string) => [k.slice(0, k.lastIndexOf('!')), k.slice(k.lastIndexOf('!') + 1)] as const;

/** The fixture under construction: its book and what is known about it. */
export class FixtureDraft {
  readonly book: Book = new Map();
  readonly tables: TableTruth[] = [];
  readonly derived = new Map<string, string>();
  readonly erasures: ErasedFigure[] = [];
  /** Rows where an account shows in the summaries, for the consequences of a mistake. */
  readonly accountRows = new Map<string, Area[]>();
  /** Totals rows and header rows of the summaries, where a table that does not square is reported. */
  readonly footers: Area[] = [];
  /** Formula cells whose results are derived figures, worked out once the book is complete. */
  readonly computed: string[] = [];

  derive(sheet: string, address: string, amount: Amount, erasable = true): void {
    const figure = key(sheet, address);
    this.derived.set(figure, new Decimal(amount).toString());
    if (erasable) this.erasures.push({ figure, amount: new Decimal(amount).toString(), filledAt: figure, blank: [figure] });
  }

  noteAccountRow(account: string, area: Area): void {
    const list = this.accountRows.get(account) ?? [];
    list.push(area);
    this.accountRows.set(account, list);
  }
}

// Journal totals.

export interface AccountTotals {
  account: Account;
  debit: Decimal;
  credit: Decimal;
}

/** Debit and credit totals of each account the asientos move, in order of first appearance. */
export function totalsOf(entries: readonly Entry[]): Map<string, AccountTotals> {
  const totals = new Map<string, AccountTotals>();
  for (const entry of entries) {
    for (const line of entry.lines) {
      const t = totals.get(line.account.name) ?? { account: line.account, debit: new Decimal(0), credit: new Decimal(0) };
      if (line.debit) t.debit = t.debit.plus(line.debit);
      if (line.credit) t.credit = t.credit.plus(line.credit);
      totals.set(line.account.name, t);
    }
  }
  return totals;
}

/** Entries checked: every asiento balances and every partial group adds up. */
export function checkEntries(entries: readonly Entry[]): void {
  entries.forEach((entry, i) => {
    const d = entry.lines.reduce((s, l) => s.plus(l.debit ?? 0), new Decimal(0));
    const c = entry.lines.reduce((s, l) => s.plus(l.credit ?? 0), new Decimal(0));
    if (!d.equals(c)) throw new Error(`El asiento ${i + 1} (${entry.glosa}) no cuadra: ${d} / ${c}`);
    for (const line of entry.lines) {
      if (!line.parts) continue;
      const sum = line.parts.reduce((s, p) => s.plus(p.amount), new Decimal(0));
      if (!sum.equals(line.debit ?? line.credit ?? 0)) throw new Error(`Los parciales de ${line.account.name} no suman su importe`);
    }
  });
}

// Journal.

export type JournalColumn = 'date' | 'number' | 'code' | 'account' | 'indent' | 'concept' | 'ref' | 'partial' | 'debit' | 'credit';

export interface JournalStyle {
  sheet: string;
  /** Columns from `from` (A by default), each with its header ("" for none). */
  columns: [JournalColumn, string][];
  from?: string;
  /** Texts written above the header, one per row. */
  titles?: string[];
  /** First row written (titles first). */
  top?: number;
  /** Where the asiento number goes in a number column: its first line, or every line. */
  number?: 'first' | 'every';
  /** Dates: on the asiento's first line or on every line, as a serial number, 01/03/2026 or "Marzo 05". */
  date?: { on: 'first' | 'every'; form: 'serial' | 'dmy' | 'monthDay' };
  /** A row before each asiento: "-1-", "— 1 —" or a title "Póliza de diario No. 1". */
  opener?: 'dash' | 'emdash' | 'title';
  opensIn?: JournalColumn;
  /** The glosa after the lines, in a column: "v/ …", "P/R …", "Para registrar …" or "-" in the first column and the text beside it. */
  glosa?: { form: 'v/' | 'P/R' | 'para' | 'dash'; in: JournalColumn };
  /** Rows after each asiento. */
  after?: 'none' | 'blank' | 'sumas' | 'sumasBlank';
  sumas?: { label: string; in: JournalColumn; typed?: boolean };
  /** The header repeated over each asiento. */
  headerPerEntry?: boolean;
  amounts?: AmountForm;
  /** The concept only on the asiento's first line. */
  conceptOnce?: boolean;
  /** One total for the whole journal at its end. */
  grandTotal?: { label: string; in: JournalColumn };
}

export interface JournalLine {
  row: number;
  account: Account;
  side: Side;
  /** The amount cell's address (the partial cell for a sub-account). */
  cell: string;
  amount: string;
  partOf?: number;
}

export interface JournalEntryLayout {
  number: number;
  first: number;
  last: number;
  totalsRow?: number;
  lines: JournalLine[];
}

export interface JournalLayout {
  sheet: string;
  headerRow: number;
  col: Partial<Record<JournalColumn, string>>;
  entries: JournalEntryLayout[];
  /** Next free row. */
  next: number;
}

const MONTHS = ['Enero', 'Febrero', 'Marzo', 'Abril', 'Mayo', 'Junio', 'Julio', 'Agosto', 'Septiembre', 'Octubre', 'Noviembre', 'Diciembre'];
/** The fixtures' month: March 2026; serial 46082 is 1 March 2026. */
const MONTH = 3;

function dateCell(day: number, form: 'serial' | 'dmy' | 'monthDay'): BookCell {
  if (form === 'serial') return num(46081 + day);
  if (form === 'dmy') return text(`${String(day).padStart(2, '0')}/${String(MONTH).padStart(2, '0')}/2026`);
  return text(`${MONTHS[MONTH - 1]} ${String(day).padStart(2, '0')}`);
}

function glosaText(form: 'v/' | 'P/R' | 'para' | 'dash', glosa: string): string {
  const lower = glosa.charAt(0).toLowerCase() + glosa.slice(1);
  if (form === 'v/') return `v/ ${lower}`;
  if (form === 'P/R') return `P/R ${lower}`;
  if (form === 'para') return `Para registrar ${lower}.`;
  return glosa;
}

export function writeJournal(draft: FixtureDraft, style: JournalStyle, entries: readonly Entry[], firstNumber = 1): JournalLayout {
  const sheet = sheetOf(draft.book, style.sheet);
  const from = style.from ?? 'A';
  const col: Partial<Record<JournalColumn, string>> = {};
  style.columns.forEach(([kind], i) => (col[kind] = shiftColumn(from, i)));
  const form = style.amounts ?? 'number';
  let row = style.top ?? 1;
  for (const title of style.titles ?? []) writeRow(sheet, row++, from, [title]);
  const header = (at: number) => writeRow(sheet, at, from, style.columns.map(([, h]) => (h === '' ? null : h)));
  const set = (kind: JournalColumn, at: number, cell: BookCell | string) => {
    const letters = col[kind];
    if (letters) sheet.set(`${letters}${at}`, typeof cell === 'string' ? text(cell) : cell);
  };
  let headerRow = row;
  if (!style.headerPerEntry) header(row++);
  const layout: JournalLayout = { sheet: style.sheet, headerRow, col, entries: [], next: row };
  const journalStart = row;
  const whole = { debit: new Decimal(0), credit: new Decimal(0) };

  entries.forEach((entry, e) => {
    const number = firstNumber + e;
    if (style.headerPerEntry) {
      writeRow(sheet, row++, from, [`Póliza de diario No. ${number}`]);
      if (e === 0) headerRow = layout.headerRow = row;
      header(row++);
    } else if (style.opener) {
      const label = style.opener === 'dash' ? `-${number}-` : style.opener === 'emdash' ? `— ${number} —` : `Póliza de diario No. ${number}`;
      set(style.opensIn ?? 'account', row++, label);
    }
    const first = row;
    const lines: JournalLine[] = [];
    const sums = { debit: new Decimal(0), credit: new Decimal(0) };
    let fromCredits: string | undefined;
    entry.lines.forEach((line, i) => {
      const side: Side = line.debit !== undefined ? 'debit' : 'credit';
      const amount = line[side]!;
      const lead = i === 0;
      if (style.date && (lead || style.date.on === 'every')) set('date', row, dateCell(entry.day, style.date.form));
      if (col.number && (lead || style.number === 'every')) set('number', row, num(number));
      if (col.code) set('code', row, text(line.account.code));
      set(side === 'credit' && col.indent ? 'indent' : 'account', row, line.account.name);
      if (col.concept && (lead || !style.conceptOnce)) set('concept', row, entry.glosa);
      if (col.ref) set('ref', row, text(`${number}`));
      sums[side] = sums[side].plus(amount);
      const summaryRow = row;
      lines.push({ row, account: line.account, side, cell: `${col[side]}${row}`, amount });
      if (line.fromCredits) fromCredits = `${col[side]}${row}`;
      row++;
      if (line.parts) {
        const partial = col.partial!;
        for (const part of line.parts) {
          set(side === 'credit' && col.indent ? 'indent' : 'account', row, part.account.name);
          if (col.code) set('code', row, text(part.account.code));
          set('partial', row, typedAmount(part.amount, form));
          lines.push({ row, account: part.account, side, cell: `${partial}${row}`, amount: part.amount, partOf: summaryRow });
          row++;
        }
        set(side, summaryRow, form === 'number' ? formula(`SUM(${partial}${summaryRow + 1}:${partial}${row - 1})`) : typedAmount(amount, form));
      } else if (!line.fromCredits) set(side, summaryRow, typedAmount(amount, form));
    });
    const last = row - 1;
    if (fromCredits) {
      const credits = lines.filter((l) => l.side === 'credit' && l.partOf === undefined).map((l) => l.cell);
      const rows = credits.map((c) => Number(c.replace(/^[A-Z]+/, '')));
      const contiguous = rows.every((r, i) => i === 0 || r === rows[i - 1] + 1);
      sheet.set(fromCredits, formula(contiguous ? `SUM(${credits[0]}:${credits.at(-1)})` : credits.join('+')));
    }
    if (style.glosa) {
      if (style.glosa.form === 'dash') writeRow(sheet, row, from, ['-']);
      set(style.glosa.in, row++, glosaText(style.glosa.form, entry.glosa));
    }
    const layoutEntry: JournalEntryLayout = { number, first, last, lines };
    whole.debit = whole.debit.plus(sums.debit);
    whole.credit = whole.credit.plus(sums.credit);
    if (style.after === 'sumas' || style.after === 'sumasBlank') {
      const sumas = style.sumas ?? { label: 'Sumas iguales', in: 'account' as JournalColumn };
      set(sumas.in, row, sumas.label);
      for (const side of ['debit', 'credit'] as const) {
        const letters = col[side]!;
        const cell =
          sumas.typed || form !== 'number' ? typedAmount(sums[side], form) : formula(`SUM(${letters}${first}:${letters}${last})`);
        set(side, row, cell);
        draft.derive(style.sheet, `${letters}${row}`, sums[side]);
      }
      layoutEntry.totalsRow = row++;
    }
    if (style.after === 'blank' || style.after === 'sumasBlank') row++;
    layout.entries.push(layoutEntry);
  });
  if (style.grandTotal) {
    set(style.grandTotal.in, row, style.grandTotal.label);
    for (const side of ['debit', 'credit'] as const) {
      const letters = col[side]!;
      const labels = col[style.sumas?.in ?? 'account']!;
      const f = style.after === 'sumas' || style.after === 'sumasBlank'
        ? `SUMIF(${labels}${journalStart}:${labels}${row - 1},"<>${style.sumas?.label ?? 'Sumas iguales'}",${letters}${journalStart}:${letters}${row - 1})`
        : `SUM(${letters}${journalStart}:${letters}${row - 1})`;
      set(side, row, form === 'number' ? formula(f) : typedAmount(whole[side], form));
      draft.derive(style.sheet, `${letters}${row}`, whole[side]);
    }
    draft.footers.push({ sheet: style.sheet, from: `${from}${row}`, to: `${shiftColumn(from, style.columns.length - 1)}${row}` });
    row++;
  }
  layout.next = row;
  draft.tables.push({ sheet: style.sheet, kind: 'journal', row: layout.headerRow });
  return layout;
}

// Trial balances and ledgers as tables.

export type SummaryColumn =
  | 'code'
  | 'account'
  | 'openingDebit'
  | 'openingCredit'
  | 'openingNet'
  | 'movementDebit'
  | 'movementCredit'
  | 'balanceDebit'
  | 'balanceCredit'
  | 'balanceNet';

export interface TableStyle {
  sheet: string;
  kind: 'trialBalance' | 'ledger';
  columns: [SummaryColumn, string][];
  /** Labels of the row above the headers, by column ("Movimientos", "Saldos"…). */
  groups?: Partial<Record<SummaryColumn, string>>;
  titles?: string[];
  top?: number;
  from?: string;
  /** How balances are written: typed by the student, or as formulas over the row's movements. */
  balances?: 'typed' | 'formula';
  /** The totals row: its label, and whether its sums are typed. */
  totals?: { label: string; typed?: boolean };
  /** Accounts with only an opening balance listed too. */
  extra?: Account[];
  /** Credit amounts of single balance columns: in parentheses as text (the default) or with a minus sign. */
  negatives?: 'parentheses' | 'minus';
}

export interface TableLayout {
  sheet: string;
  headerRow: number;
  col: Partial<Record<SummaryColumn, string>>;
  rowOf: Map<string, number>;
  first: number;
  last: number;
  totalsRow?: number;
  next: number;
}

export interface AccountFigures {
  openingDebit: Decimal;
  openingCredit: Decimal;
  openingNet: Decimal;
  movementDebit: Decimal;
  movementCredit: Decimal;
  balanceDebit: Decimal;
  balanceCredit: Decimal;
  balanceNet: Decimal;
}

export function figuresOf(account: Account, t: AccountTotals | undefined, withOpening: boolean): AccountFigures {
  const opening = withOpening ? new Decimal(account.opening ?? 0) : new Decimal(0);
  const debit = t?.debit ?? new Decimal(0);
  const credit = t?.credit ?? new Decimal(0);
  const net = opening.plus(debit).minus(credit);
  return {
    openingDebit: Decimal.max(0, opening),
    openingCredit: Decimal.max(0, opening.neg()),
    openingNet: opening,
    movementDebit: debit,
    movementCredit: credit,
    balanceDebit: Decimal.max(0, net),
    balanceCredit: Decimal.max(0, net.neg()),
    balanceNet: net,
  };
}

export function writeTable(draft: FixtureDraft, style: TableStyle, entries: readonly Entry[]): TableLayout {
  const sheet = sheetOf(draft.book, style.sheet);
  const from = style.from ?? 'A';
  const col: Partial<Record<SummaryColumn, string>> = {};
  style.columns.forEach(([kind], i) => (col[kind] = shiftColumn(from, i)));
  let row = style.top ?? 1;
  for (const title of style.titles ?? []) writeRow(sheet, row++, from, [title]);
  if (style.groups) {
    style.columns.forEach(([kind], i) => {
      const label = style.groups![kind];
      if (label) sheet.set(`${shiftColumn(from, i)}${row}`, text(label));
    });
    row++;
  }
  const headerRow = row;
  writeRow(sheet, row++, from, style.columns.map(([, h]) => h));
  const withOpening = style.columns.some(([k]) => k.startsWith('opening'));
  const totals = totalsOf(entries);
  const accounts = [...totals.values()].map((t) => t.account);
  for (const extra of style.extra ?? []) if (!accounts.some((a) => a.name === extra.name)) accounts.push(extra);
  // Listed in the order of the chart of accounts, as trial balances are.
  accounts.sort((a, b) => a.code.localeCompare(b.code));
  const first = row;
  const rowOf = new Map<string, number>();
  const sums = new Map<SummaryColumn, Decimal>();
  for (const account of accounts) {
    const f = figuresOf(account, totals.get(account.name), withOpening);
    rowOf.set(account.name, row);
    const at = (kind: SummaryColumn) => `${col[kind]}${row}`;
    for (const [kind] of style.columns) {
      const address = at(kind);
      if (kind === 'code') sheet.set(address, text(account.code));
      else if (kind === 'account') sheet.set(address, text(account.name));
      else if (kind === 'openingNet') sheet.set(address, style.negatives === 'minus' ? num(f.openingNet) : parenthesised(f.openingNet));
      else if (kind.startsWith('opening')) sheet.set(address, num(f[kind as keyof AccountFigures]));
      else {
        const amount = f[kind as keyof AccountFigures];
        sums.set(kind, (sums.get(kind) ?? new Decimal(0)).plus(amount));
        sheet.set(address, balanceCell(kind, amount, style, col, row, withOpening));
        draft.derive(style.sheet, address, amount);
      }
    }
    draft.noteAccountRow(account.name, { sheet: style.sheet, from: `${from}${row}`, to: `${shiftColumn(from, style.columns.length - 1)}${row}` });
    row++;
  }
  const last = row - 1;
  let totalsRow: number | undefined;
  if (style.totals) {
    totalsRow = row;
    sheet.set(`${col.account}${row}`, text(style.totals.label));
    for (const [kind] of style.columns) {
      if (kind === 'code' || kind === 'account' || kind === 'openingNet' || kind === 'balanceNet') continue;
      const letters = col[kind]!;
      const amount = kind.startsWith('opening')
        ? accounts.reduce((s, a) => s.plus(figuresOf(a, totals.get(a.name), withOpening)[kind as keyof AccountFigures]), new Decimal(0))
        : sums.get(kind)!;
      sheet.set(`${letters}${row}`, style.totals.typed ? num(amount) : formula(`SUM(${letters}${first}:${letters}${last})`));
      if (!kind.startsWith('opening')) draft.derive(style.sheet, `${letters}${row}`, amount);
    }
    row++;
  }
  const lastColumn = shiftColumn(from, style.columns.length - 1);
  draft.footers.push({ sheet: style.sheet, from: `${from}${headerRow}`, to: `${lastColumn}${headerRow}` });
  if (totalsRow) draft.footers.push({ sheet: style.sheet, from: `${from}${totalsRow}`, to: `${lastColumn}${totalsRow}` });
  draft.tables.push({ sheet: style.sheet, kind: style.kind, row: headerRow });
  return { sheet: style.sheet, headerRow, col, rowOf, first, last, totalsRow, next: row };
}

function balanceCell(kind: SummaryColumn, amount: Decimal, style: TableStyle, col: Partial<Record<SummaryColumn, string>>, row: number, withOpening: boolean): BookCell {
  if (kind === 'balanceNet') {
    if (style.balances === 'formula' && col.movementDebit && col.movementCredit) {
      const opening = col.openingNet ? `${col.openingNet}${row}+` : '';
      return formula(`${opening}${col.movementDebit}${row}-${col.movementCredit}${row}`);
    }
    return style.negatives === 'minus' ? num(amount) : parenthesised(amount);
  }
  if (style.balances !== 'formula' || !kind.startsWith('balance') || !col.movementDebit || !col.movementCredit) return num(amount);
  const d = `${col.movementDebit}${row}`;
  const c = `${col.movementCredit}${row}`;
  const opening = withOpening && col.openingDebit && col.openingCredit ? `${col.openingDebit}${row}-${col.openingCredit}${row}+` : '';
  const net = `${opening}${d}-${c}`;
  return formula(kind === 'balanceDebit' ? `MAX(0,${net})` : `MAX(0,-(${net}))`);
}

// T-accounts.

export interface TAccountStyle {
  sheet: string;
  /** T-accounts side by side in a band before the next band below. */
  perBand: number;
  /** Body rows of each T-account. */
  lines: number;
  top?: number;
  titles?: string[];
  /** The balance row: "S.D."/"S.A." beside the amount, or "Saldo". */
  saldo: 'SD/SA' | 'Saldo';
  /** The balance written as a formula over the two sums, or typed. */
  saldoFormula?: boolean;
}

export interface TAccountLayout {
  sheet: string;
  account: Account;
  debit: string;
  credit: string;
  title: number;
  first: number;
  last: number;
  sumRow: number;
  saldoRow: number;
}

/** T-accounts of the accounts the asientos move, each movement on its own line with its asiento number. */
export function writeTAccounts(draft: FixtureDraft, style: TAccountStyle, entries: readonly Entry[]): TAccountLayout[] {
  const sheet = sheetOf(draft.book, style.sheet);
  let top = style.top ?? 1;
  for (const title of style.titles ?? []) writeRow(sheet, top++, 'A', [title]);
  top++;
  const movements = new Map<string, { account: Account; list: { number: number; side: Side; amount: string }[] }>();
  entries.forEach((entry, e) => {
    for (const line of entry.lines) {
      const m = movements.get(line.account.name) ?? { account: line.account, list: [] };
      const side: Side = line.debit !== undefined ? 'debit' : 'credit';
      m.list.push({ number: e + 1, side, amount: line[side]! });
      movements.set(line.account.name, m);
    }
  });
  const layouts: TAccountLayout[] = [];
  const height = style.lines + 4;
  [...movements.values()].forEach(({ account, list }, i) => {
    const label = columnLetters(1 + (i % style.perBand) * 4);
    const debit = shiftColumn(label, 1);
    const credit = shiftColumn(label, 2);
    const title = top + Math.floor(i / style.perBand) * height;
    const first = title + 1;
    const last = title + style.lines;
    const sumRow = last + 1;
    const saldoRow = sumRow + 1;
    sheet.set(`${debit}${title}`, text(account.name));
    const rows = { debit: first, credit: first };
    const sums = { debit: new Decimal(0), credit: new Decimal(0) };
    const cells: Record<Side, string[]> = { debit: [], credit: [] };
    for (const m of list) {
      const at = rows[m.side]++;
      if (at > last) throw new Error(`La cuenta T de ${account.name} no tiene renglones suficientes`);
      const letters = m.side === 'debit' ? debit : credit;
      sheet.set(`${letters}${at}`, num(m.amount));
      if (m.side === 'debit') sheet.set(`${label}${at}`, text(`(${m.number})`));
      cells[m.side].push(`${style.sheet}!${letters}${at}`);
      sums[m.side] = sums[m.side].plus(m.amount);
    }
    for (const [side, letters] of [['debit', debit], ['credit', credit]] as const) {
      sheet.set(`${letters}${sumRow}`, formula(`SUM(${letters}${first}:${letters}${last})`));
      draft.derived.set(key(style.sheet, `${letters}${sumRow}`), sums[side].toString());
      // A side without movements stays empty; a link written into it must give 0.
      if (cells[side].length === 0) draft.derived.set(key(style.sheet, `${letters}${first}`), '0');
      else {
        draft.erasures.push({
          figure: key(style.sheet, `${letters}${sumRow}`),
          amount: sums[side].toString(),
          filledAt: key(style.sheet, `${letters}${first}`),
          blank: cells[side].concat(side === 'debit' ? cells.debit.map((c) => c.replace(`!${debit}`, `!${label}`)) : []),
        });
      }
    }
    const net = sums.debit.minus(sums.credit);
    const saldoSide = net.isNegative() ? credit : debit;
    const saldoAddress = `${saldoSide}${saldoRow}`;
    sheet.set(`${label}${saldoRow}`, text(style.saldo === 'Saldo' ? 'Saldo' : net.isNegative() ? 'S.A.' : 'S.D.'));
    sheet.set(
      saldoAddress,
      style.saldoFormula
        ? formula(net.isNegative() ? `${credit}${sumRow}-${debit}${sumRow}` : `${debit}${sumRow}-${credit}${sumRow}`)
        : num(net.abs()),
    );
    draft.derive(style.sheet, saldoAddress, net.abs(), !style.saldoFormula);
    draft.noteAccountRow(account.name, { sheet: style.sheet, from: `${label}${title}`, to: `${credit}${saldoRow}` });
    layouts.push({ sheet: style.sheet, account, debit, credit, title, first, last, sumRow, saldoRow });
  });
  draft.tables.push({ sheet: style.sheet, kind: 'tAccounts', row: top, count: layouts.length });
  return layouts;
}

// Financial statements.

export type StatementLine =
  | { label: string; heading: true }
  /** An account's balance on its usual side, typed or read from a trial-balance cell. */
  | { label: string; account: Account; side: Side; negate?: boolean }
  /** A subtotal: a formula over earlier lines named by their labels; `{Label}` stands for that line's amount cell. */
  | { label: string; formula: string };

export interface StatementStyle {
  sheet: string;
  titles: string[];
  /** The column of amounts. */
  amounts: string;
  lines: StatementLine[];
  /** Account lines read the trial balance's balance cells, instead of typed figures. */
  linked?: TableLayout;
  /** Account lines typed: erasable in the erased copy. */
  erasable?: boolean;
  top?: number;
}

export interface StatementLayout {
  sheet: string;
  rowOf: Map<string, number>;
  /** The column of labels and the column of amounts. */
  labels: string;
  amounts: string;
  /** Row of the last line. */
  last: number;
}

export function writeStatement(draft: FixtureDraft, style: StatementStyle, balances: Map<string, AccountFigures>): StatementLayout {
  const sheet = sheetOf(draft.book, style.sheet);
  let row = style.top ?? 1;
  for (const title of style.titles) writeRow(sheet, row++, 'A', [title]);
  row++;
  const first = row;
  const rowOf = new Map<string, number>();
  const amountOf = new Map<string, Decimal>();
  const labelColumn = columnLetters(columnNumber(style.amounts) - 1);
  for (const line of style.lines) {
    sheet.set(`${labelColumn}${row}`, text(line.label));
    rowOf.set(line.label, row);
    const address = `${style.amounts}${row}`;
    if ('account' in line) {
      const f = balances.get(line.account.name);
      if (!f) throw new Error(`Sin saldo de ${line.account.name}`);
      const onSide = line.side === 'debit' ? f.balanceDebit : f.balanceCredit;
      const amount = line.negate ? onSide.neg() : onSide;
      const source = style.linked?.rowOf.get(line.account.name);
      const balanceColumn = style.linked?.col[line.side === 'debit' ? 'balanceDebit' : 'balanceCredit'];
      if (style.linked && source && balanceColumn) {
        sheet.set(address, formula(`${line.negate ? '-' : ''}'${style.linked.sheet.replace(/'/g, "''")}'!${balanceColumn}${source}`));
        draft.derive(style.sheet, address, amount, false);
      } else {
        sheet.set(address, num(amount));
        draft.derive(style.sheet, address, amount, style.erasable ?? false);
      }
      amountOf.set(line.label, amount);
    } else if ('formula' in line) {
      const written = line.formula.replace(/\{([^}]+)\}/g, (_, label: string) => {
        const at = rowOf.get(label);
        if (at === undefined) throw new Error(`Renglón desconocido ${label}`);
        return `${style.amounts}${at}`;
      });
      sheet.set(address, formula(written));
      draft.computed.push(key(style.sheet, address));
    }
    row++;
  }
  draft.footers.push({ sheet: style.sheet, from: `${style.amounts}${first}`, to: `${style.amounts}${row - 1}` });
  draft.tables.push({ sheet: style.sheet, kind: 'statement', row: first });
  return { sheet: style.sheet, rowOf, labels: labelColumn, amounts: style.amounts, last: row - 1 };
}

/** Closing balances of every account after the given asientos, opening balances included when asked. */
export function balancesOf(entries: readonly Entry[], withOpening: boolean, extra: Account[] = []): Map<string, AccountFigures> {
  const totals = totalsOf(entries);
  const result = new Map<string, AccountFigures>();
  for (const t of totals.values()) result.set(t.account.name, figuresOf(t.account, t, withOpening));
  for (const a of extra) if (!result.has(a.name)) result.set(a.name, figuresOf(a, undefined, withOpening));
  return result;
}

/** Whether a cell lies inside an area (same sheet, within its rectangle). */
export function inArea(area: Area, sheet: string, address: string): boolean {
  if (area.sheet !== sheet) return false;
  const a = cellPosition(area.from);
  const b = cellPosition(area.to);
  const c = cellPosition(address);
  return c.row >= Math.min(a.row, b.row) && c.row <= Math.max(a.row, b.row) && c.column >= Math.min(a.column, b.column) && c.column <= Math.max(a.column, b.column);
}
