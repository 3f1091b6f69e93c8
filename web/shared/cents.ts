// Whole cents as integers, for the hot paths that compare and add statement amounts by the ten
// thousand. Integers below 2^53 are exact, so this is exact arithmetic, not binary fractions;
// an amount finer than a cent or too large to be held exactly gives undefined, and the caller
// falls back to Decimal.

const MONEY = /^(-?)(\d+)(?:\.(\d{1,2}))?$/;
const LIMIT = Number.MAX_SAFE_INTEGER / 1000;

/** The exact number of cents of a plain decimal text with at most two decimals ("-1234.5" is -123450). */
export function centsOf(text: string): number | undefined {
  const match = MONEY.exec(text);
  if (!match) return undefined;
  const cents = Number(match[2]) * 100 + Number((match[3] ?? '').padEnd(2, '0'));
  if (!(cents < LIMIT)) return undefined;
  return match[1] === '-' && cents !== 0 ? -cents : cents;
}

/** Cents written as a decimal text with two decimals: -123450 is "-1234.50". */
export function centsText(cents: number): string {
  const negative = cents < 0;
  const magnitude = String(Math.abs(cents)).padStart(3, '0');
  return `${negative ? '-' : ''}${magnitude.slice(0, -2)}.${magnitude.slice(-2)}`;
}
