import { Decimal } from '../../shared/decimal';
import { bookCalculator, cloneBook, formula, num, typedAmount, type Amount, type AmountForm, type Book } from './realFormsBook';
import {
  key,
  splitKey,
  totalsOf,
  type Account,
  type Area,
  type Entry,
  type FixtureDraft,
  type JournalLayout,
  type PlantedMistake,
  type Side,
  type StatementLayout,
  type StudentCode,
  type SummaryColumn,
  type TableLayout,
  type TAccountLayout,
  type Truth,
} from './realFormsWriters';

// A real-forms fixture in its three variants: complete and correct, with planted mistakes (each
// recorded with where it must be reported and which other cells it spoils), and with its derived
// figures erased (each recorded with the amount it must come back with).

export interface RealForm {
  name: string;
  /** The forms the fixture stands for, in a few words. */
  forms: string;
  clean: Book;
  planted: Book;
  erased: Book;
  truth: Truth;
}

const cellArea = (sheet: string, address: string): Area => ({ sheet, from: address, to: address });

const COLUMN_WORDS: Record<SummaryColumn, string> = {
  code: 'código',
  account: 'cuenta',
  openingDebit: 'saldo inicial deudor',
  openingCredit: 'saldo inicial acreedor',
  openingNet: 'saldo inicial',
  movementDebit: 'cargos',
  movementCredit: 'abonos',
  balanceDebit: 'saldo deudor',
  balanceCredit: 'saldo acreedor',
  balanceNet: 'saldo final',
};

/** Mistakes planted into a copy of a complete fixture. */
export class Planter {
  readonly book: Book;
  readonly mistakes: PlantedMistake[] = [];

  constructor(private readonly draft: FixtureDraft) {
    this.book = cloneBook(draft.book);
  }

  private sheet(name: string) {
    return this.book.get(name)!;
  }

  private consequences(account: string): Area[] {
    return [...(this.draft.accountRows.get(account) ?? []), ...this.draft.footers];
  }

  /** One line of an asiento typed with another amount: the asiento no longer balances. */
  unbalance(journal: JournalLayout, entry: number, line: number, amount: Amount, form: AmountForm = 'number'): this {
    const e = journal.entries[entry];
    const l = e.lines[line];
    this.sheet(journal.sheet).set(l.cell, typedAmount(amount, form));
    const columns = Object.values(journal.col).sort((a, b) => a.length - b.length || a.localeCompare(b));
    const end = e.totalsRow ?? e.last + 2;
    this.mistakes.push({
      description: `Asiento ${e.number}: ${l.account.name} con ${amount} en lugar de ${l.amount}`,
      codes: ['STUDENT_POLIZA_UNBALANCED'],
      at: { sheet: journal.sheet, from: `${columns[0]}${e.first - 1}`, to: `${columns.at(-1)}${end}` },
      affects: this.consequences(l.account.name),
    });
    return this;
  }

  /** An asiento's "Sumas iguales" figure typed with a wrong number. */
  wrongTotal(journal: JournalLayout, entry: number, side: Side, amount: Amount, form: AmountForm = 'number'): this {
    const e = journal.entries[entry];
    const address = `${journal.col[side]}${e.totalsRow}`;
    this.sheet(journal.sheet).set(address, typedAmount(amount, form));
    this.mistakes.push({
      description: `Sumas iguales del asiento ${e.number} escritas a mano con ${amount}`,
      codes: ['STUDENT_POLIZA_TOTAL', 'STUDENT_TOTAL_RANGE'],
      at: cellArea(journal.sheet, address),
      affects: [],
    });
    return this;
  }

  /** An asiento's total whose SUM leaves out its last line. */
  shortRange(journal: JournalLayout, entry: number, side: Side): this {
    const e = journal.entries[entry];
    const letters = journal.col[side]!;
    const address = `${letters}${e.totalsRow}`;
    const lines = e.lines.filter((l) => l.side === side && l.partOf === undefined).map((l) => l.row);
    const last = Math.max(...lines);
    this.sheet(journal.sheet).set(address, formula(`SUM(${letters}${e.first}:${letters}${last - 1})`));
    this.mistakes.push({
      description: `La suma del asiento ${e.number} deja fuera la fila ${last}`,
      codes: ['STUDENT_TOTAL_RANGE', 'STUDENT_POLIZA_TOTAL'],
      at: cellArea(journal.sheet, address),
      affects: [],
    });
    return this;
  }

  /** A typed figure of a trial balance or ledger that disagrees with the journal. */
  tableFigure(table: TableLayout, account: Account, role: SummaryColumn, amount: Amount): this {
    const address = `${table.col[role]}${table.rowOf.get(account.name)}`;
    this.sheet(table.sheet).set(address, num(amount));
    this.mistakes.push({
      description: `${table.sheet}: ${COLUMN_WORDS[role]} de ${account.name} escritos con ${amount}`,
      codes: ['STUDENT_FIGURE_MISMATCH', 'STUDENT_BALANCE_MISMATCH'],
      at: cellArea(table.sheet, address),
      affects: this.consequences(account.name),
    });
    return this;
  }

  /** A balance typed with another amount: the trial balance no longer squares. */
  unsquare(table: TableLayout, account: Account, role: SummaryColumn, amount: Amount): this {
    const address = `${table.col[role]}${table.rowOf.get(account.name)}`;
    this.sheet(table.sheet).set(address, num(amount));
    const columns = Object.values(table.col).sort((a, b) => a.length - b.length || a.localeCompare(b));
    this.mistakes.push({
      description: `${table.sheet}: saldo de ${account.name} escrito con ${amount}; la balanza no cuadra`,
      codes: ['STUDENT_TRIAL_BALANCE_UNSQUARED', 'STUDENT_BALANCE_MISMATCH'],
      at: { sheet: table.sheet, from: `${columns[0]}${table.headerRow}`, to: `${columns.at(-1)}${table.totalsRow ?? table.last}` },
      affects: this.consequences(account.name),
    });
    return this;
  }

  /** A total of the trial balance typed with a wrong number in place of its SUM. */
  tableTotal(table: TableLayout, role: SummaryColumn, amount: Amount): this {
    const address = `${table.col[role]}${table.totalsRow}`;
    this.sheet(table.sheet).set(address, num(amount));
    this.mistakes.push({
      description: `${table.sheet}: total de ${COLUMN_WORDS[role]} escrito a mano con ${amount}`,
      codes: ['STUDENT_COLUMN_TOTAL', 'STUDENT_FIGURE_MISMATCH', 'STUDENT_POLIZA_TOTAL', 'STUDENT_TOTAL_RANGE', 'STUDENT_TRIAL_BALANCE_UNSQUARED', 'STUDENT_BALANCE_MISMATCH'],
      at: cellArea(table.sheet, address),
      affects: this.draft.footers,
    });
    return this;
  }

  /** A credit balance written in the debit column (Ventas deudora). */
  contrary(table: TableLayout, account: Account, from: 'balanceCredit' | 'balanceDebit' = 'balanceCredit'): this {
    const row = table.rowOf.get(account.name)!;
    const to = from === 'balanceCredit' ? 'balanceDebit' : 'balanceCredit';
    const sheet = this.sheet(table.sheet);
    const amount = this.draft.derived.get(key(table.sheet, `${table.col[from]}${row}`))!;
    sheet.set(`${table.col[to]}${row}`, num(amount));
    sheet.set(`${table.col[from]}${row}`, num(0));
    const address = `${table.col[to]}${row}`;
    this.mistakes.push({
      description: `${table.sheet}: saldo de ${account.name} en la columna contraria`,
      codes: ['STUDENT_CONTRARY_BALANCE'],
      at: cellArea(table.sheet, address),
      affects: this.consequences(account.name),
    });
    return this;
  }

  /** A T-account movement typed with another amount. */
  tFigure(t: TAccountLayout, side: Side, amount: Amount): this {
    const letters = side === 'debit' ? t.debit : t.credit;
    this.sheet(t.sheet).set(`${letters}${t.first}`, num(amount));
    this.mistakes.push({
      description: `${t.sheet}: primer movimiento de ${t.account.name} escrito con ${amount}`,
      codes: ['STUDENT_FIGURE_MISMATCH'],
      at: { sheet: t.sheet, from: `${t.debit}${t.title}`, to: `${t.credit}${t.saldoRow}` },
      affects: this.consequences(t.account.name),
    });
    return this;
  }

  /** A statement figure typed so that it no longer ties to the trial balance. */
  statementFigure(statement: StatementLayout, label: string, amount: Amount): this {
    const address = `${statement.amounts}${statement.rowOf.get(label)}`;
    this.sheet(statement.sheet).set(address, num(amount));
    this.mistakes.push({
      description: `${statement.sheet}: ${label} escrito con ${amount}; no coincide con la balanza`,
      codes: ['STUDENT_STATEMENT_MISMATCH'],
      // Reported at the figure, or at a total below it that no longer ties.
      at: { sheet: statement.sheet, from: address, to: `${statement.amounts}${statement.last}` },
      affects: this.draft.footers,
    });
    return this;
  }

  /** A subtotal whose formula adds what its labels say to subtract. */
  statementSign(statement: StatementLayout, label: string, wrong: string): this {
    const address = `${statement.amounts}${statement.rowOf.get(label)}`;
    const written = wrong.replace(/\{([^}]+)\}/g, (_, l: string) => `${statement.amounts}${statement.rowOf.get(l)}`);
    this.sheet(statement.sheet).set(address, formula(written));
    this.mistakes.push({
      description: `${statement.sheet}: ${label} = ${written} suma lo que debe restar`,
      codes: ['STUDENT_STATEMENT_SIGN'],
      at: { sheet: statement.sheet, from: `${statement.labels}${statement.rowOf.get(label)}`, to: address },
      affects: this.draft.footers,
    });
    return this;
  }
}

/** The fixture's three variants and its truth, from a complete draft and the mistakes planted in its copy. */
export function finishFixture(
  name: string,
  forms: string,
  draft: FixtureDraft,
  planter: Planter,
  summarized: readonly Entry[],
  withOpening: boolean,
): RealForm {
  const calc = bookCalculator(draft.book);
  for (const k of draft.computed) {
    const [sheet, address] = splitKey(k);
    const v = calc.value(sheet, address);
    if (v instanceof Decimal) draft.derived.set(k, v.toString());
  }
  const erased = cloneBook(draft.book);
  for (const figure of draft.erasures) {
    for (const k of figure.blank) {
      const [sheet, address] = splitKey(k);
      erased.get(sheet)!.delete(address);
    }
  }
  const accounts = new Map<string, { debit: Decimal; credit: Decimal; opening: Decimal }>();
  for (const t of totalsOf(summarized).values()) {
    accounts.set(t.account.name, { debit: t.debit, credit: t.credit, opening: new Decimal(withOpening ? (t.account.opening ?? 0) : 0) });
  }
  return {
    name,
    forms,
    clean: draft.book,
    planted: planter.book,
    erased,
    truth: { tables: draft.tables, planted: planter.mistakes, erased: draft.erasures, derived: draft.derived, accounts },
  };
}

