// How every view writes amounts, dates and periods. Amounts are formatted from their
// decimal text, never through a binary float, so that large figures keep every cent.

import { Decimal } from '../../../shared/decimal';

/** A finite decimal from text or a number; null for anything else. */
export function decimalOf(value: unknown): Decimal | null {
  if (typeof value !== 'string' && typeof value !== 'number') return null;
  try {
    const amount = new Decimal(value);
    return amount.isFinite() ? amount : null;
  } catch {
    return null;
  }
}

/** Mexican pesos as es-MX writes them ("$1,234.50", "-$80.00"); anything not numeric is $0.00. */
export function formatMoney(value: unknown): string {
  const amount = decimalOf(value) ?? new Decimal(0);
  const fixed = amount.abs().toFixed(2);
  const [whole, cents] = fixed.split('.');
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  const negative = amount.isNegative() && !amount.toDecimalPlaces(2).isZero();
  return `${negative ? '-' : ''}$${grouped}.${cents}`;
}

/** A quantity without trailing zeros, grouped for reading ("1,250.5"). */
export function formatQuantity(value: unknown): string {
  const amount = decimalOf(value);
  if (!amount) return '0';
  const [whole, fraction] = amount.toDecimalPlaces(6).toFixed().split('.');
  const grouped = whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',');
  return fraction ? `${grouped}.${fraction}` : grouped;
}

const DATE = new Intl.DateTimeFormat('es-MX', { day: '2-digit', month: 'short', year: 'numeric' });
const PERIOD = new Intl.DateTimeFormat('es-MX', { month: 'long', year: 'numeric' });
const TIME = new Intl.DateTimeFormat('es-MX', { hour: '2-digit', minute: '2-digit' });
const DATE_TIME = new Intl.DateTimeFormat('es-MX', { dateStyle: 'medium', timeStyle: 'short' });

/** A YYYY-MM-DD date read at noon, so that no time zone moves it to another day. */
export function formatDate(value: string): string {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
  if (!match) return value;
  const date = new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]), 12);
  return Number.isNaN(date.getTime()) ? value : DATE.format(date);
}

/** A YYYY-MM period as month name and year ("enero de 2026"). */
export function formatPeriod(value: string): string {
  const match = /^(\d{4})-(\d{2})$/.exec(value);
  if (!match) return value;
  return PERIOD.format(new Date(Number(match[1]), Number(match[2]) - 1, 15, 12));
}

/** Hours and minutes of an ISO time, as the chat shows them. */
export function formatTime(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : TIME.format(date);
}

export function formatDateTime(iso: string): string {
  const date = new Date(iso);
  return Number.isNaN(date.getTime()) ? iso : DATE_TIME.format(date);
}

/** The first day of a period, where new records start. */
export const firstDayOf = (period: string): string => `${period}-01`;

export function isZero(value: unknown): boolean {
  const amount = decimalOf(value);
  return amount === null || amount.isZero();
}
