import { readCellDate, readDate } from '../dates';
import { normalized } from '../normalize';
import { centsOf, centsText } from '../../shared/cents';
import { readAmount } from '../readAmount';

// Dates and amounts as Mexican banks print them in their statement exports. Each reader
// first tries the general reader, so that whatever it reads is read the same way here.

const MONTHS: Readonly<Record<string, string>> = {
  ene: '01', enero: '01', jan: '01', january: '01',
  feb: '02', febrero: '02', february: '02',
  mar: '03', marzo: '03', march: '03',
  abr: '04', abril: '04', apr: '04', april: '04',
  may: '05', mayo: '05',
  jun: '06', junio: '06', june: '06',
  jul: '07', julio: '07', july: '07',
  ago: '08', agosto: '08', aug: '08', august: '08',
  sep: '09', sept: '09', septiembre: '09', setiembre: '09', september: '09',
  oct: '10', octubre: '10', october: '10',
  nov: '11', noviembre: '11', november: '11',
  dic: '12', diciembre: '12', dec: '12', december: '12',
};

const TIME_SUFFIX = /\s+\d{1,2}:\d{2}(?::\d{2})?(?:\s*[ap]\.?\s*m\.?)?$/i;
const COMPACT = /^\d{8}$/;
const COMPACT_SHORT = /^\d{6}$/;
const SLASHED_ISO = /^(20\d{2})[/.](\d{1,2})[/.](\d{1,2})$/;
const DOTTED = /^(\d{1,2})\.(\d{1,2})\.(\d{2,4})$/;
// "15/ENE/2026", "15-ene-26", "15 ene 2026", "15 de enero de 2026", "15.ene.2026"
const MONTH_NAME = /^(\d{1,2})(?:\s+de\s+|[\s/.-]+)([a-z]+)\.?(?:(?:\s+del?\s+|\s*,\s*|[\s/.-]+)(\d{2,4}))?$/;
// "ENE 15, 2026", "enero 15 2026"
const MONTH_FIRST_NAME = /^([a-z]+)\.?[\s/.-]+(\d{1,2})(?:\s*,\s*|[\s/.-]+)(\d{4})$/;

function calendarDate(year: string, month: string, day: string): string | undefined {
  const fullYear = year.length === 2 ? `20${year}` : year;
  if (!/^20\d{2}$/.test(fullYear)) return undefined;
  return readDate(`${fullYear}-${month.padStart(2, '0')}-${day.padStart(2, '0')}`, '');
}

/**
 * A statement date: every form `readDate` reads, and also 02012025 (day, month, year run
 * together; 20260115 is read year first only when it cannot be a day-first date), 2026/01/15,
 * 15.01.2026, month names and abbreviations in Spanish ("15/ENE/2026", "15 de enero de 2026"),
 * and a trailing time of day. Without a year, the year of `period`.
 */
export function readStatementDate(text: string, period: string): string | undefined {
  // A leading apostrophe is how a spreadsheet marks a cell as text ("'02012026").
  const raw = String(text ?? '').trim().replace(/^'/, '').replace(TIME_SUFFIX, '');
  const general = readDate(raw, period);
  if (general !== undefined) return general;
  const value = normalized(raw).replace(/\s+/g, ' ');
  if (COMPACT.test(value)) {
    return calendarDate(value.slice(4), value.slice(2, 4), value.slice(0, 2)) ?? calendarDate(value.slice(0, 4), value.slice(4, 6), value.slice(6));
  }
  if (COMPACT_SHORT.test(value)) return calendarDate(value.slice(4), value.slice(2, 4), value.slice(0, 2));
  let match = SLASHED_ISO.exec(value);
  if (match) return calendarDate(match[1], match[2], match[3]);
  match = DOTTED.exec(value);
  if (match) return calendarDate(match[3], match[2], match[1]);
  match = MONTH_NAME.exec(value);
  if (match && MONTHS[match[2]]) return calendarDate(match[3] ?? String(period ?? '').slice(0, 4), MONTHS[match[2]], match[1]);
  match = MONTH_FIRST_NAME.exec(value);
  if (match && MONTHS[match[1]]) return calendarDate(match[3], MONTHS[match[1]], match[2]);
  return undefined;
}

/** As `readStatementDate`, and a spreadsheet serial day number for cells of a workbook. */
export function readStatementCellDate(text: string, period: string, date1904: boolean): string | undefined {
  return readStatementDate(text, period) ?? readCellDate(text, period, date1904);
}

const CURRENCY_WORDS = /\b(?:mxn|mxp|m\.?n\.?|pesos)\b/gi;

/** True when a cell says "nothing" rather than an amount: empty, "-", "$ -", "—". */
export function isNoAmount(text: string): boolean {
  return /^[\s$]*[-–—]?[\s$]*$/.test(String(text ?? ''));
}

/**
 * A statement amount: every form `readAmount` reads, and also a trailing minus ("1,250.00-"),
 * a leading plus, a minus before the currency sign and currency words ("MXN", "M.N.").
 * Gives the plain decimal text or undefined; a cell that says nothing gives undefined too.
 */
// The common case, read without building a decimal: "1,234.56", "$1,234.56", "-1234.5".
const COMMON = /^(-?)\$?(\d{1,3}(?:,\d{3})+|\d+)(\.\d{1,2})?$/;

export function readStatementAmount(text: string): string | undefined {
  const raw = String(text ?? '').trim().replace(/^'/, '');
  const common = COMMON.exec(raw);
  if (common) {
    const cents = centsOf(`${common[1]}${common[2].replace(/,/g, '')}${common[3] ?? ''}`);
    if (cents !== undefined) return cents === 0 ? '0' : centsText(cents).replace(/\.?0+$/, '');
  }
  if (isNoAmount(raw)) return undefined;
  const general = readAmount(raw);
  if (general !== undefined) return general;
  let value = raw.replace(CURRENCY_WORDS, '').replace(/\$/g, '').replace(/\s/g, '');
  let negative = false;
  if (value.endsWith('-') && value.length > 1) {
    negative = true;
    value = value.slice(0, -1);
  } else if (value.startsWith('+')) {
    value = value.slice(1);
  }
  const amount = readAmount(value);
  if (amount === undefined) return undefined;
  if (!negative || amount === '0') return amount;
  return amount.startsWith('-') ? undefined : `-${amount}`;
}
