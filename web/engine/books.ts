import type { Decimal } from '../shared/decimal';
import { Ledger } from './ledger';
import { rememberMoneyTexts, rememberReadings } from './remembered';
import { observation, type ObservationCode, type ObservationPlace } from './observations';
import type { Issue, JournalEntry, Operation, Project } from './types';
import { inPeriod } from './values';

// The working state of one computation. It lives only inside one call of
// computeProject, so the stages may add to it freely; nothing here outlives the call.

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
  /**
   * IVA each posted operation paid in the period, by operation id: purchases and expenses
   * not on account and payments add, refunded purchase returns take back. Whether it is
   * creditable is the tax paper's question.
   */
  readonly paidVat: Map<string, Decimal>;
  /** Reads a text that passed isAmountText. The same texts recur (rates, quantities), so each is read once. */
  readonly read: (text: string) => Decimal;
  /** The value of a text that passes isAmountText, read once per text; undefined for anything else. */
  readonly readAmount: (value: unknown) => Decimal | undefined;
  /** toMoney, remembered per value: the same base, IVA and total recur on many lines. */
  readonly money: (value: Decimal) => string;
  /** inPeriod for this period, remembered per date text. */
  readonly isInPeriod: (date: unknown) => boolean;
}

export function openBooks(project: Project): Books {
  const period = typeof project.period === 'string' ? project.period : '';
  const { read, readAmount } = rememberReadings();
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
    paidVat: new Map(),
    read,
    readAmount,
    money: rememberMoneyTexts(),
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
