import { Decimal } from '../shared/decimal';
import { readAmount } from './readAmount';

const ISO_START = /^(20\d{2})-(\d{2})-(\d{2})(?:$|[ T])/;
const DAY_FIRST = /^(\d{1,2})[/-](\d{1,2})(?:[/-](\d{2,4}))?$/;
const DAY_MS = 86_400_000;
const EPOCH_1900 = Date.UTC(1899, 11, 30);
const EPOCH_1904 = Date.UTC(1904, 0, 1);

/** The date if it names a real calendar day (it survives a trip through a UTC noon). */
function realDate(year: string, month: string, day: string): string | undefined {
  const text = `${year}-${month.padStart(2, '0')}-${day.padStart(2, '0')}`;
  const time = Date.parse(`${text}T12:00:00Z`);
  if (Number.isNaN(time)) return undefined;
  return new Date(time).toISOString().slice(0, 10) === text ? text : undefined;
}

/**
 * Reads a date as statements and workbooks write it: "2026-01-15", "2026-01-15T10:30:00",
 * "15/01/2026", "15-1-26", or "15/01" within `period` (YYYY-MM). Month-first dates are never
 * read. Gives YYYY-MM-DD or undefined.
 */
export function readDate(text: string, period: string): string | undefined {
  const value = String(text ?? '').trim();
  const iso = ISO_START.exec(value);
  if (iso) return realDate(iso[1], iso[2], iso[3]);
  const dayFirst = DAY_FIRST.exec(value);
  if (!dayFirst) return undefined;
  const [, day, month, yearText] = dayFirst;
  let year: string;
  if (yearText === undefined) year = String(period ?? '').slice(0, 4);
  else if (yearText.length === 2) year = `20${yearText}`;
  else year = yearText;
  if (!/^\d{4}$/.test(year)) return undefined;
  return realDate(year, month, day);
}

/** As `readDate`, and a spreadsheet serial day number strictly between 40,000 and 80,000. */
export function readCellDate(text: string, period: string, date1904: boolean): string | undefined {
  const amount = readAmount(String(text ?? ''));
  if (amount !== undefined) {
    const serial = new Decimal(amount);
    if (serial.greaterThan(40_000) && serial.lessThan(80_000)) {
      const days = serial.floor().toNumber();
      return new Date((date1904 ? EPOCH_1904 : EPOCH_1900) + days * DAY_MS).toISOString().slice(0, 10);
    }
  }
  return readDate(text, period);
}
