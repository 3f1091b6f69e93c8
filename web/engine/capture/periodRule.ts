// Patterns run on normalized text (no accents, lower case). JavaScript's \b without the
// `i` flag separates ASCII letters, digits and underscore from everything else, which is
// exactly the word boundary the chat rules need.

const MONTHS: Record<string, string> = {
  enero: '01',
  febrero: '02',
  marzo: '03',
  abril: '04',
  mayo: '05',
  junio: '06',
  julio: '07',
  agosto: '08',
  septiembre: '09',
  setiembre: '09',
  octubre: '10',
  noviembre: '11',
  diciembre: '12',
};

const MONTH_NAME_PERIOD = new RegExp(`\\b(${Object.keys(MONTHS).join('|')})\\s+(?:de\\s+)?(20\\d\\d)\\b`);
// "2026-3", "2026/07"; a full date such as 2026-01-15 also names its month.
const NUMERIC_PERIOD = /(20\d\d)[-/](0?[1-9]|1[0-2])\b/;

/** The period (YYYY-MM) a message names, the month-name form first; undefined when none. */
export function findPeriod(normalized: string): string | undefined {
  const named = MONTH_NAME_PERIOD.exec(normalized);
  if (named) return `${named[2]}-${MONTHS[named[1]]}`;
  const numeric = NUMERIC_PERIOD.exec(normalized);
  if (numeric) return `${numeric[1]}-${numeric[2].padStart(2, '0')}`;
  return undefined;
}
