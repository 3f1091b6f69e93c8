import { Decimal } from '../../shared/decimal';

/**
 * Reads an amount that already passed `isAmountText`. Captured texts may carry surrounding
 * blanks, which that check forgives and the decimal constructor does not.
 */
export function amountOf(text: string): Decimal {
  return new Decimal(text.trim());
}
