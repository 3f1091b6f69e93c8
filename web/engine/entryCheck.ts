import { raise, type Books } from './books';
import { ZERO, isNegative, isPositive } from './decimals';
import { type LineAmount } from './ledger';
import type { JournalEntry } from './types';
import { isAmountText, isIsoDate, toMoney } from './values';

/**
 * The check every entry passes before it is posted. Raises its observations and
 * returns the parsed line amounts when the entry may post, or null when it may not.
 * `known` carries amounts the engine generated itself, so they are not parsed again.
 */
export function checkEntry(books: Books, entry: JournalEntry, known?: readonly LineAmount[]): LineAmount[] | null {
  const location = entry.id;
  let failed = false;

  const date = entry.date;
  const datedWrong =
    !isIsoDate(date) ||
    (entry.kind === 'opening' ? date > books.periodStart : !books.isInPeriod(date));
  if (datedWrong) {
    raise(books, 'ENTRY_PERIOD', [entry.concept, String(date)], { location });
    failed = true;
  }

  const lines = Array.isArray(entry.lines) ? entry.lines : [];
  if (lines.length < 2) {
    raise(books, 'ENTRY_LINES', [entry.concept], { location });
    failed = true;
  }

  const amounts: LineAmount[] = new Array(lines.length);
  for (let i = 0; i < lines.length; i++) {
    const line = lines[i];
    if (!books.chart.has(line.accountCode)) {
      raise(books, 'ACCOUNT_UNKNOWN', [String(line.accountCode)], { location });
      failed = true;
    }
    const given = known?.[i];
    const valid = given
      ? !isNegative(given.debit) && !isNegative(given.credit)
      : isAmountText(line.debit) && isAmountText(line.credit);
    if (!valid) {
      raise(books, 'ENTRY_AMOUNT', [String(line.accountCode), String(line.debit), String(line.credit)], { location });
      failed = true;
      continue;
    }
    const amount = given ?? { debit: books.read(line.debit), credit: books.read(line.credit) };
    if (isPositive(amount.debit) && isPositive(amount.credit)) {
      raise(books, 'ENTRY_BOTH', [String(line.accountCode)], { location });
      failed = true;
    }
    amounts[i] = amount;
  }
  if (failed) return null;

  let debits = ZERO;
  let credits = ZERO;
  for (const amount of amounts) {
    if (!amount.debit.isZero()) debits = debits === ZERO ? amount.debit : debits.plus(amount.debit);
    if (!amount.credit.isZero()) credits = credits === ZERO ? amount.credit : credits.plus(amount.credit);
  }
  if (!debits.eq(credits)) {
    raise(books, 'UNBALANCED', [entry.concept, toMoney(debits), toMoney(credits)], { location });
    return null;
  }
  return amounts;
}

/** Posts the entry when it passes the check; reports whether it did. */
export function postChecked(books: Books, entry: JournalEntry, known?: readonly LineAmount[]): boolean {
  const amounts = checkEntry(books, entry, known);
  if (!amounts) return false;
  books.entries.push(entry);
  books.ledger.post(entry, amounts);
  return true;
}
