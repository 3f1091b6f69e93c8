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
  // The lists are made at their final length: entries are kept for the whole result,
  // and a list grown by push keeps room for many more lines than an entry has.
  let count = 0;
  for (let i = 0; i < triples.length; i++) if (!isEmpty(triples[i])) count++;
  const lines = new Array<EntryLine>(count);
  const amounts = new Array<LineAmount>(count);
  const idPrefix = `${ownerId}:`;
  let position = 0;
  for (let i = 0; i < triples.length; i++) {
    const triple = triples[i];
    if (isEmpty(triple)) continue;
    const roundedDebit = toCents(triple[1]);
    const roundedCredit = toCents(triple[2]);
    lines[position] = {
      id: idPrefix + position,
      accountCode: triple[0],
      debit: writeMoney(roundedDebit),
      credit: writeMoney(roundedCredit),
    };
    amounts[position] = { debit: roundedDebit, credit: roundedCredit };
    position++;
  }
  return { lines, amounts };
}

function isEmpty(triple: Triple): boolean {
  return triple[1].isZero() && triple[2].isZero();
}
