// Amounts as students type them into a cell as text: "$ 1,500.00", "21.361,95", "(3,000.00)",
// "1 500,00 Bs.", "-250". Money never has three decimals, so one separator followed by exactly
// three digits groups thousands, whichever it is; one followed by one or two digits is the
// decimal point. Anything else is not read: an amount is never guessed.

const CURRENCY = /^(?:\$|mxn|m\.?n\.?|usd|us\$|bs\.?f?\.?|bss\.?|€|eur|₡|crc|q|s\/\.?|cop|pen|clp|ars)\s*|\s*(?:\$|mxn|m\.?n\.?|usd|bs\.?f?\.?|bss\.?|€|eur|₡|crc|cop|pen|clp|ars)$/i;
const DIGITS = /^\d+$/;
const GROUPED = /^\d{1,3}([.,' ])\d{3}(?:\1\d{3})*$/;

/** The plain decimal text of an amount typed as text, or nothing when it does not read as one. */
export function readAmountText(text: string): string | undefined {
  // Plain digits (codes and numbers stored as text) are the commonest case by far.
  if (DIGITS.test(text)) return text.replace(/^0+(?=\d)/, '');
  // A word (an account's name, a description) is never an amount; currencies are short.
  if (!/\d/.test(text) || /\p{L}{5}/u.test(text)) return undefined;
  let rest = text.replace(/[\u00a0\u202f]/g, ' ').trim();
  let negative = false;
  const parenthesised = /^\((.*)\)$/.exec(rest);
  if (parenthesised) {
    negative = true;
    rest = parenthesised[1].trim();
  }
  for (let i = 0; i < 2; i++) rest = rest.replace(CURRENCY, '').trim();
  if (rest.startsWith('-') || rest.startsWith('+')) {
    negative = negative !== rest.startsWith('-');
    rest = rest.slice(1).trim();
  } else if (rest.endsWith('-')) {
    negative = !negative;
    rest = rest.slice(0, -1).trim();
  }
  rest = rest.replace(CURRENCY, '').trim();
  const digits = plainDigits(rest);
  if (digits === undefined) return undefined;
  return negative && !/^0(?:\.0+)?$/.test(digits) ? `-${digits}` : digits;
}

function plainDigits(text: string): string | undefined {
  if (/^\d+$/.test(text)) return text.replace(/^0+(?=\d)/, '');
  const last = Math.max(text.lastIndexOf('.'), text.lastIndexOf(','));
  if (last < 0) return undefined;
  const whole = text.slice(0, last);
  const tail = text.slice(last + 1);
  if (!/^\d+$/.test(tail)) return undefined;
  const separator = text[last];
  // One kind of separator, and what follows the last one is a group of three: thousands.
  if (tail.length === 3 && GROUPED.test(text) && !(whole.includes(separator === '.' ? ',' : '.'))) return text.replace(/[.,' ]/g, '').replace(/^0+(?=\d)/, '');
  if (tail.length > 2) return undefined;
  if (whole === '') return `0.${tail}`;
  // The part before the decimal point: plain digits, or thousands grouped with the other sign.
  if (/^\d+$/.test(whole)) return `${whole.replace(/^0+(?=\d)/, '')}.${tail}`;
  const grouped = GROUPED.exec(whole);
  if (!grouped || grouped[1] === separator) return undefined;
  return `${whole.replace(/[.,' ]/g, '')}.${tail}`;
}
