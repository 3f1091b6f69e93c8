import { Decimal } from '../shared/decimal';
import { raise, type Books } from './books';
import { ZERO } from './decimals';
import { ACCOUNT } from './chart';
import { listOf } from './records';
import type { BankReconciliation, TrialBalanceRow } from './types';
import { isAmountText, toMoney } from './values';

/**
 * Reconciles account 102.01 with the month's statement movements. Movements are
 * matched to operations by identifier only; the amounts of a match are then
 * compared with the bank lines of the operation's entry.
 */
export function reconcileBank(books: Books, trialBalance: readonly TrialBalanceRow[]): BankReconciliation {
  const { ledger } = books;
  const opening = ledger.openingBalance(ACCOUNT.bank);
  const row = trialBalance.find((candidate) => candidate.account.code === ACCOUNT.bank);
  const ledgerBalance = row ? new Decimal(row.balanceDebit).minus(row.balanceCredit) : ZERO;

  let movementCount = 0;
  let statement = opening;
  let unmatchedCount = 0;
  const matchedTotals = new Map<string, Decimal>();
  // Statements repeat the same amounts; each text is read once.
  const amounts = new Map<unknown, Decimal | undefined>();
  for (const movement of listOf(books.project.bankTransactions)) {
    if (!books.isInPeriod(movement.date)) continue;
    movementCount++;
    let amount = amounts.get(movement.amount);
    if (amount === undefined && !amounts.has(movement.amount)) {
      amount = signedAmount(books, movement.amount);
      amounts.set(movement.amount, amount);
    }
    if (amount) statement = statement.plus(amount);
    const matched = movement.matchedOperationId;
    if (typeof matched !== 'string' || !books.postedIds.has(matched)) unmatchedCount++;
    if (typeof matched === 'string' && amount) {
      const before = matchedTotals.get(matched);
      matchedTotals.set(matched, before ? before.plus(amount) : amount);
    }
  }

  const ledgerText = toMoney(ledgerBalance);
  const statementText = toMoney(statement);
  const difference = ledgerBalance.minus(statementText);
  if (movementCount === 0 && ledgerText !== toMoney(opening)) raise(books, 'BANK_STATEMENT', []);
  if (unmatchedCount > 0) raise(books, 'BANK_UNMATCHED', [String(unmatchedCount)]);
  if (movementCount > 0 && !difference.isZero()) raise(books, 'BANK_DIFFERENCE', [ledgerText, statementText]);
  for (const [operationId, total] of matchedTotals) {
    const inEntries = ledger.bankMovementOf(operationId);
    if (!total.eq(inEntries)) {
      raise(books, 'BANK_MATCH_MISMATCH', [toMoney(total), toMoney(inEntries)], { operationId });
    }
  }

  return {
    ledgerBalance: ledgerText,
    statementBalance: statementText,
    difference: toMoney(difference),
    unmatchedCount,
  };
}

/** A statement amount: a plain decimal numeral with an optional leading minus sign. */
function signedAmount(books: Books, value: unknown): Decimal | undefined {
  if (typeof value !== 'string') return undefined;
  const text = value.trim();
  const negative = text.startsWith('-');
  const magnitude = negative ? text.slice(1) : text;
  if (!isAmountText(magnitude)) return undefined;
  const amount = books.read(magnitude);
  return negative ? amount.neg() : amount;
}
