import { Decimal } from '../shared/decimal';
import { observation, type ObservationCode, type ObservationPlace } from './observations';
import type { Issue, JournalEntry, Operation, Project } from './types';
import { ACCOUNT } from './chart';
import { inPeriod } from './values';

// The working state of one computation. It lives only inside one call of
// computeProject, so the stages may add to it freely; nothing here outlives the call.

export const ZERO = new Decimal(0);
export const CENT = new Decimal('0.01');

/** Rounds to cents, half up; a value already at cents is returned as it is. */
export function toCents(value: Decimal): Decimal {
  return value.decimalPlaces() > 2 ? value.toDecimalPlaces(2) : value;
}

// Sign tests that build no temporary decimal (these run for every line of every entry).
export function isPositive(value: Decimal): boolean {
  return !value.isZero() && !value.isNeg();
}

export function isNegative(value: Decimal): boolean {
  return !value.isZero() && value.isNeg();
}

/** The smaller of two values, without the copies Decimal.min makes. */
export function smaller(a: Decimal, b: Decimal): Decimal {
  return a.lte(b) ? a : b;
}

/** The parsed amounts of one entry line. */
export interface LineAmount {
  debit: Decimal;
  credit: Decimal;
}

export interface AccountTotals {
  openingDebit: Decimal;
  openingCredit: Decimal;
  debit: Decimal;
  credit: Decimal;
}

/** a + b, without building a new value when a is zero. */
function add(a: Decimal, b: Decimal): Decimal {
  return a.isZero() ? b : a.plus(b);
}

/** Running per-account sums of the posted entries, kept as entries post. */
export class Ledger {
  private readonly totals = new Map<string, AccountTotals>();
  private readonly bankByOperation = new Map<string, Decimal>();

  post(entry: JournalEntry, amounts: readonly LineAmount[]): void {
    const opening = entry.kind === 'opening';
    let bank: Decimal | undefined;
    for (let i = 0; i < amounts.length; i++) {
      const code = entry.lines[i].accountCode;
      const { debit, credit } = amounts[i];
      let totals = this.totals.get(code);
      if (!totals) {
        totals = { openingDebit: ZERO, openingCredit: ZERO, debit: ZERO, credit: ZERO };
        this.totals.set(code, totals);
      }
      if (!debit.isZero()) {
        if (opening) totals.openingDebit = add(totals.openingDebit, debit);
        else totals.debit = add(totals.debit, debit);
      }
      if (!credit.isZero()) {
        if (opening) totals.openingCredit = add(totals.openingCredit, credit);
        else totals.credit = add(totals.credit, credit);
      }
      if (code === ACCOUNT.bank && entry.operationId !== undefined) {
        const movement = credit.isZero() ? debit : debit.isZero() ? credit.neg() : debit.minus(credit);
        bank = bank === undefined ? movement : bank.plus(movement);
      }
    }
    if (bank !== undefined && entry.operationId !== undefined) {
      const before = this.bankByOperation.get(entry.operationId);
      this.bankByOperation.set(entry.operationId, before ? before.plus(bank) : bank);
    }
  }

  totalsOf(code: string): AccountTotals | undefined {
    return this.totals.get(code);
  }

  /** Debits minus credits over every posted entry, the opening included. */
  balance(code: string): Decimal {
    const t = this.totals.get(code);
    return t ? t.openingDebit.plus(t.debit).minus(t.openingCredit).minus(t.credit) : ZERO;
  }

  /** Debits minus credits over the posted opening entries only. */
  openingBalance(code: string): Decimal {
    const t = this.totals.get(code);
    return t ? t.openingDebit.minus(t.openingCredit) : ZERO;
  }

  /** The 102.01 movement (debits minus credits) of the entries posted for one operation id. */
  bankMovementOf(operationId: string): Decimal {
    return this.bankByOperation.get(operationId) ?? ZERO;
  }
}

export interface Books {
  readonly project: Project;
  readonly period: string;
  /** The period followed by "-01". */
  readonly periodStart: string;
  readonly chart: ReadonlySet<string>;
  readonly issues: Issue[];
  readonly entries: JournalEntry[];
  readonly ledger: Ledger;
  /** Operations whose entry entered the journal, in posting order. */
  readonly postedOperations: Operation[];
  readonly posted: Set<Operation>;
  readonly postedIds: Set<string>;
  /** Reads a text that passed isAmountText. The same texts recur (rates, quantities), so each is read once. */
  readonly read: (text: string) => Decimal;
  /** inPeriod for this period, remembered per date text. */
  readonly isInPeriod: (date: unknown) => boolean;
}

export function openBooks(project: Project): Books {
  const period = typeof project.period === 'string' ? project.period : '';
  const numerals = new Map<string, Decimal>();
  const dates = new Map<string, boolean>();
  return {
    project,
    period,
    periodStart: `${period}-01`,
    chart: new Set((project.accounts ?? []).map((account) => account.code)),
    issues: [],
    entries: [],
    ledger: new Ledger(),
    postedOperations: [],
    posted: new Set(),
    postedIds: new Set(),
    read: (text) => {
      let value = numerals.get(text);
      if (value === undefined) {
        value = new Decimal(text.trim());
        numerals.set(text, value);
      }
      return value;
    },
    isInPeriod: (date) => {
      if (typeof date !== 'string') return false;
      let inside = dates.get(date);
      if (inside === undefined) {
        inside = inPeriod(date, period);
        dates.set(date, inside);
      }
      return inside;
    },
  };
}

export function raise<C extends ObservationCode>(
  books: Books,
  code: C,
  values: Parameters<typeof observation<C>>[1],
  place?: ObservationPlace,
): void {
  books.issues.push(observation(code, values, place));
}
