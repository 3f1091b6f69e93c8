import { Decimal } from '../../shared/decimal';
import { toMoney } from '../values';

// Plain numerals only: no sign, exponent or radix prefix, so a typed amount can never
// turn into a figure the user did not write. A trailing point is accepted ("1000.").
const PLAIN_NUMERAL = /^(?:\d+\.?\d*|\.\d+)$/;
const DECIMAL_COMMA_END = /,\d{1,2}$/;

/**
 * Reads a typed amount with either decimal convention: "1,234.50" and "1.234,50" are
 * both 1234.50, "12,5" is 12.50, "1,000" is 1000.00. Gives the amount with two decimals,
 * or undefined when it is not a number of at least one cent.
 */
export function readAmountText(text: string): string | undefined {
  let value = text.replace(/\s+/g, '');
  const lastComma = value.lastIndexOf(',');
  const lastPoint = value.lastIndexOf('.');
  if (lastComma >= 0 && lastPoint >= 0) {
    value = lastPoint > lastComma ? value.replace(/,/g, '') : value.replace(/\./g, '').replace(',', '.');
  } else if (lastComma >= 0) {
    value = DECIMAL_COMMA_END.test(value) ? value.replace(',', '.') : value.replace(/,/g, '');
  }
  if (!PLAIN_NUMERAL.test(value)) return undefined;
  // Judged after rounding: an amount that rounds to 0.00 is no amount to propose.
  const amount = toMoney(new Decimal(value));
  return new Decimal(amount).greaterThan(0) ? amount : undefined;
}
