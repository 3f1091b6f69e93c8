import { Decimal } from '../../shared/decimal';
import { raise, type Books } from '../books';
import type { Operation } from '../types';
import { isAmountText, isIsoDate } from '../values';

/** Types whose CFDI may be posted only once. */
export const INVOICED: ReadonlySet<string> = new Set(['purchase', 'sale', 'expense']);

export interface GateState {
  readonly seenIds: Set<string>;
  /** Upper-case CFDI UUIDs of the posted purchases, sales and expenses. */
  readonly postedInvoices: Set<string>;
}

/** The numbers of an operation that passed the gates, read once. */
export interface GatedAmounts {
  readonly amount: Decimal;
  readonly vatRate: Decimal;
}

const ONE = new Decimal(1);

/**
 * The checks an operation passes before it is posted, in order; the first that
 * applies raises its observation and keeps the operation out. Returns the
 * operation's amount and rate when it passed, null otherwise.
 */
export function passGates(books: Books, state: GateState, op: Operation): GatedAmounts | null {
  if (state.seenIds.has(op.id)) {
    raise(books, 'DUPLICATE_OPERATION', [op.description], placeOf(op));
    return null;
  }
  state.seenIds.add(op.id);

  if (op.confirmed !== true) {
    raise(books, 'OPERATION_PENDING', [op.description], placeOf(op));
    return null;
  }
  if (op.referenceOnly === true) {
    // Kept only so that this month's collections and payments can refer to it.
    if (!isOpeningReferenceShape(op, books.periodStart)) raise(books, 'REFERENCE_OPENING', [op.description], placeOf(op));
    return null;
  }
  if (!books.isInPeriod(op.date)) {
    raise(books, 'OPERATION_PERIOD', [op.description, String(op.date)], placeOf(op));
    return null;
  }
  const amount = books.readAmount(op.amount);
  const vatRate = books.readAmount(op.vatRate);
  // An exempt operation carries no IVA: an exempt one with a rate says two different things.
  if (!amount || amount.isZero() || !vatRate || vatRate.gt(ONE) || (op.vatExempt === true && !vatRate.isZero())) {
    raise(books, 'OPERATION_AMOUNT', [op.description], placeOf(op));
    return null;
  }
  const invoice = present(op.invoiceId);
  if (INVOICED.has(op.type) && invoice !== undefined && state.postedInvoices.has(invoice.toUpperCase())) {
    raise(books, 'DUPLICATE_UUID', [invoice], placeOf(op));
    return null;
  }
  const product = present(op.productId);
  const quantity = present(op.quantity);
  if ((product === undefined) !== (quantity === undefined)) {
    raise(books, 'PRODUCT_QUANTITY', [op.description], placeOf(op));
    return null;
  }
  if (quantity !== undefined) {
    const units = books.readAmount(quantity);
    if (!units || units.isZero()) {
      raise(books, 'QUANTITY', [quantity], placeOf(op));
      return null;
    }
  }
  return { amount, vatRate };
}

/** Where an observation about the operation points; built only when one is raised. */
function placeOf(op: Operation): { operationId: string } {
  return { operationId: op.id };
}

/** A reference-only document that can stand for a balance owed at the start of the period. */
export function isOpeningReferenceShape(op: Operation, periodStart: string): boolean {
  return (
    isIsoDate(op.date) &&
    op.date < periodStart &&
    INVOICED.has(op.type) &&
    op.paymentMethod === 'credit' &&
    isAmountText(op.openingOutstandingBase) &&
    isAmountText(op.amount) &&
    !decimal(op.openingOutstandingBase).gt(decimal(op.amount))
  );
}

/** An optional text with a value; an empty text counts as absent. */
export function present(value: string | undefined): string | undefined {
  return typeof value === 'string' && value !== '' ? value : undefined;
}

/** Reads a text that passed isAmountText. */
export function decimal(text: string): Decimal {
  return new Decimal(text.trim());
}
