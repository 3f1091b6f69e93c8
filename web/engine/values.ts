import { Decimal } from '../shared/decimal';

/** Anything the decimal constructor reads: a Decimal, a numeral text or a safe integer. */
export type DecimalInput = Decimal | string | number;

const AMOUNT_TEXT = /^(?:\d+(?:\.\d+)?|\.\d+)$/;
const ISO_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;
const PERIOD_TEXT = /^\d{4}-(?:0[1-9]|1[0-2])$/;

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
  if (typeof value !== 'string') return false;
  const match = ISO_DATE.exec(value);
  if (!match) return false;
  const year = Number(match[1]);
  const month = Number(match[2]);
  const day = Number(match[3]);
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= daysInMonth(year, month);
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
