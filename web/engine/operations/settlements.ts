import type { Decimal } from '../../shared/decimal';
import { ACCOUNT } from '../chart';
import { REFUSAL, refuse } from '../refusals';
import type { Operation } from '../types';
import { isAmountText, isIsoDate } from '../values';
import type { OperationAmounts, PostingContext } from './context';
import { present } from './gates';
import { sameRate } from './rates';

export interface Settled {
  readonly original: Operation;
  /** The original's customer or supplier account. */
  readonly counterparty: string;
  /** The IVA this collection or payment moves out of the pending account. */
  readonly vat: Decimal;
  /** Base plus that IVA: what changes hands. */
  readonly total: Decimal;
}

/**
 * A collection or payment settles an on-account sale, purchase or expense that is
 * already posted, or that stands for a confirmed opening balance, for no more than
 * what is still owed.
 */
export function checkSettlement(ctx: PostingContext, op: Operation, amounts: OperationAmounts): Settled {
  const collecting = op.type === 'collection';
  if (op.paymentMethod === 'credit') refuse(REFUSAL.settlementOnAccount);

  const relatedId = present(op.relatedOperationId);
  const original = relatedId === undefined ? undefined : ctx.byId.get(relatedId);
  const suitable =
    original !== undefined &&
    original.paymentMethod === 'credit' &&
    (collecting ? original.type === 'sale' : original.type === 'purchase' || original.type === 'expense');
  if (!suitable) refuse(REFUSAL.settlementWithoutOriginal);

  const openingReference = isValidOpeningReference(ctx, original);
  if (!openingReference && !ctx.books.posted.has(original)) refuse(REFUSAL.originalNotPosted);
  if (!sameRate(ctx.books.readAmount, op.vatRate, original.vatRate)) refuse(REFUSAL.settlementRate);

  const progress = ctx.progress.of(original.id);
  const limit = ctx.books.read(openingReference ? (original.openingOutstandingBase as string) : original.amount);
  const settledAfter = progress.settled.plus(amounts.base);
  // Adding no returns would give back the same (already rounded) sum.
  const reduced = progress.creditReturned.isZero() ? settledAfter : settledAfter.plus(progress.creditReturned);
  if (reduced.gt(limit)) {
    refuse(REFUSAL.settlementAboveOutstanding);
  }

  // IVA is collected or paid with the invoice (LIVA art. 1-B): the part that completes it
  // carries whatever its own rounding left over, so the parts add up to the invoice's IVA.
  let vat = amounts.vat;
  let total = amounts.total;
  if (reduced.eq(limit)) {
    const invoiceVat = ctx.figures.of(limit, ctx.books.read(original.vatRate)).vat;
    const remainder = invoiceVat.minus(progress.settledVat).minus(progress.creditReturnedVat);
    if (!remainder.eq(vat)) {
      vat = remainder;
      total = amounts.base.plus(remainder);
    }
  }

  const counterparty =
    present(original.counterpartyCode) ?? (collecting ? ACCOUNT.customers : ACCOUNT.suppliers);
  if (openingReference) {
    const debitBalance: Decimal = ctx.books.ledger.balance(counterparty);
    const owed = collecting ? debitBalance : debitBalance.neg();
    if (owed.lt(total)) refuse(REFUSAL.openingBalanceShort);
  }
  return { original, counterparty, vat, total };
}

function isValidOpeningReference(ctx: PostingContext, original: Operation): boolean {
  const { books } = ctx;
  return (
    original.referenceOnly === true &&
    isIsoDate(original.date) &&
    original.date < books.periodStart &&
    books.project.taxConfig?.openingBalancesConfirmed === true &&
    isAmountText(original.openingOutstandingBase) &&
    isAmountText(original.amount) &&
    !ctx.books.read(original.openingOutstandingBase).gt(ctx.books.read(original.amount))
  );
}
