import { Decimal } from '../shared/decimal';

// Small helpers over the one decimal configuration. The sign tests and `smaller`
// build no temporary values: they run for every line of every entry.

export const ZERO = new Decimal(0);
export const CENT = new Decimal('0.01');

/** Rounds to cents, half up; a value already at cents is returned as it is. */
export function toCents(value: Decimal): Decimal {
  return value.decimalPlaces() > 2 ? value.toDecimalPlaces(2) : value;
}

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

