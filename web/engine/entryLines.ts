import type { Decimal } from '../shared/decimal';
import { toCents } from './decimals';
import { type LineAmount } from './ledger';
import type { EntryLine } from './types';
import { toMoney } from './values';

/** One line to be: account, debit, credit. */
export type Triple = readonly [accountCode: string, debit: Decimal, credit: Decimal];

export interface BuiltLines {
  lines: EntryLine[];
  amounts: LineAmount[];
}

/**
 * Lines of an engine-generated entry: triples with nothing on either side are
 * dropped, the rest are numbered "<owner>:<position>" and written with two decimals.
 */
export function buildLines(ownerId: string, triples: readonly Triple[]): BuiltLines {
  const lines: EntryLine[] = [];
  const amounts: LineAmount[] = [];
  for (const [accountCode, debit, credit] of triples) {
    if (debit.isZero() && credit.isZero()) continue;
    const roundedDebit = toCents(debit);
    const roundedCredit = toCents(credit);
    lines.push({
      id: `${ownerId}:${lines.length}`,
      accountCode,
      debit: toMoney(roundedDebit),
      credit: toMoney(roundedCredit),
    });
    amounts.push({ debit: roundedDebit, credit: roundedCredit });
  }
  return { lines, amounts };
}
