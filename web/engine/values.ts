import { Decimal } from '../shared/decimal';

/** Anything the decimal constructor reads: a Decimal, a numeral text or a safe integer. */
export type DecimalInput = Decimal | string | number;

const AMOUNT_TEXT = /^(?:\d+(?:\.\d+)?|\.\d+)$/;
const PERIOD_TEXT = /^\d{4}-(?:0[1-9]|1[0-2])$/;
const DASH = 45;
const DIGIT_ZERO = 48;

/** A random version-4 UUID in lower case; a time-and-random text where the platform has none. */
export function newId(): string {
  const cryptoApi = (globalThis as { crypto?: { randomUUID?: () => string } }).crypto;
  if (cryptoApi && typeof cryptoApi.randomUUID === 'function') {
    return cryptoApi.randomUUID().toLowerCase();
  }
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2)}`;
}

function plain(value: Decimal): string {
  // Rounding a small negative value can leave a negative zero; it is written as zero.
  return value.isZero() ? '0' : value.toFixed();
}

/** Two decimals, half up, always written with both decimals ("0.00", "-6960.00"). */
export function toMoney(value: DecimalInput): string {
  const decimal = value instanceof Decimal ? value : new Decimal(value);
  if (decimal.isZero()) return '0.00';
  if (decimal.decimalPlaces() <= 2) {
    // Already at cents (most posted amounts): pad the exact text instead of rounding a copy.
    const exact = decimal.toFixed();
    const point = exact.indexOf('.');
    return point < 0 ? `${exact}.00` : point === exact.length - 2 ? `${exact}0` : exact;
  }
  const text = decimal.toFixed(2, Decimal.ROUND_HALF_UP);
  // A small negative value rounds to a negative zero, which is written as zero.
  return text === '-0.00' ? '0.00' : text;
}

/** At most six decimals, half up, in the shortest plain form ("50", "33.333333"). */
export function toQuantity(value: DecimalInput): string {
  const decimal = value instanceof Decimal ? value : new Decimal(value);
  return plain(decimal.decimalPlaces() <= 6 ? decimal : decimal.toDecimalPlaces(6, Decimal.ROUND_HALF_UP));
}

/** A plain non-negative decimal numeral once trimmed: "6000", "0.08", ".16". */
export function isAmountText(value: unknown): value is string {
  return typeof value === 'string' && AMOUNT_TEXT.test(value.trim());
}

/** A YYYY-MM-DD text naming a real calendar day. */
export function isIsoDate(value: unknown): value is string {
  // Read digit by digit: every entry and operation passes here, and a regular
  // expression match would build its groups and texts each time.
  if (typeof value !== 'string' || value.length !== 10) return false;
  if (value.charCodeAt(4) !== DASH || value.charCodeAt(7) !== DASH) return false;
  const year = digitsAt(value, 0, 4);
  const month = digitsAt(value, 5, 2);
  const day = digitsAt(value, 8, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1) return false;
  return day <= daysInMonth(year, month);
}

/** The number written by `count` ASCII digits from `start`, or -1 when one is not a digit. */
function digitsAt(text: string, start: number, count: number): number {
  let number = 0;
  for (let i = start; i < start + count; i++) {
    const digit = text.charCodeAt(i) - DIGIT_ZERO;
    if (digit < 0 || digit > 9) return -1;
    number = number * 10 + digit;
  }
  return number;
}

/** A YYYY-MM text with month 01 to 12. */
export function isPeriod(value: unknown): value is string {
  return typeof value === 'string' && PERIOD_TEXT.test(value);
}

export function inPeriod(date: unknown, period: string): boolean {
  return isIsoDate(date) && date.slice(0, 7) === period;
}

export function daysInMonth(year: number, month: number): number {
  if (month === 2) {
    const leap = (year % 4 === 0 && year % 100 !== 0) || year % 400 === 0;
    return leap ? 29 : 28;
  }
  return month === 4 || month === 6 || month === 9 || month === 11 ? 30 : 31;
}
