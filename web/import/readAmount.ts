import { Decimal } from '../shared/decimal';

const THOUSANDS_WITH_COMMAS = /^-?\d{1,3}(?:,\d{3})+(?:\.\d+)?$/;
const DECIMAL_COMMA = /^-?\d+(?:,\d{1,2})$/;
const THOUSANDS_WITH_POINTS = /^-?\d{1,3}(?:\.\d{3})+,\d{1,2}$/;
const PLAIN = /^-?\d*(?:\.\d+)?$/;
const WHITE_SPACE = /\s/g;

/**
 * Reads an amount as documents write it: "$ 1,234.50", "(500)", "1.234,56", "12,5".
 * Gives the plain decimal text ("1234.5", "-500") or undefined when the text is not one
 * unambiguous amount; "1,2345" could be either convention and is not read.
 */
export function readAmount(text: string): string | undefined {
  let value = String(text ?? '').trim().replace(/\$/g, '').replace(WHITE_SPACE, '');
  if (value.length > 2 && value.startsWith('(') && value.endsWith(')')) value = `-${value.slice(1, -1)}`;
  if (value.includes(',')) {
    if (THOUSANDS_WITH_COMMAS.test(value)) value = value.replace(/,/g, '');
    else if (DECIMAL_COMMA.test(value)) value = value.replace(',', '.');
    else if (THOUSANDS_WITH_POINTS.test(value)) value = value.replace(/\./g, '').replace(',', '.');
    else return undefined;
  }
  if (value === '' || value === '-' || !PLAIN.test(value)) return undefined;
  const decimal = new Decimal(value);
  return decimal.isZero() ? '0' : decimal.toFixed();
}
