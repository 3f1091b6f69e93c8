import type { Decimal } from '../shared/decimal';
import { toCents } from './decimals';
import { type LineAmount } from './ledger';
import type { EntryLine } from './types';

/** One line to be: account, debit, credit. */
export type Triple = readonly [accountCode: string, debit: Decimal, credit: Decimal];

export interface BuiltLines {
  lines: EntryLine[];
  amounts: LineAmount[];
}

/**
 * Lines of an engine-generated entry: triples with nothing on either side are
 * dropped, the rest are numbered "<owner>:<position>" and written with two decimals
 * by `writeMoney` (toMoney, or the books' remembered version of it).
 */
export function buildLines(ownerId: string, triples: readonly Triple[], writeMoney: (value: Decimal) => string): BuiltLines {
  const lines: EntryLine[] = [];
  const amounts: LineAmount[] = [];
  for (let i = 0; i < triples.length; i++) {
    const triple = triples[i];
    const accountCode = triple[0];
    const debit = triple[1];
    const credit = triple[2];
    if (debit.isZero() && credit.isZero()) continue;
    const roundedDebit = toCents(debit);
    const roundedCredit = toCents(credit);
    lines.push({
      id: `${ownerId}:${lines.length}`,
      accountCode,
      debit: writeMoney(roundedDebit),
      credit: writeMoney(roundedCredit),
    });
    amounts.push({ debit: roundedDebit, credit: roundedCredit });
  }
  return { lines, amounts };
}
