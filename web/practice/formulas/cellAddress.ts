import { MAX_COLUMN, MAX_ROW } from '../workbookModel';

/** Column letters to number: A = 1, Z = 26, AA = 27; "$" ignored, any case; 0 when not letters. */
export function columnNumber(letters: string): number {
  let n = 0;
  let seen = false;
  for (let i = 0; i < letters.length; i++) {
    const code = letters.charCodeAt(i);
    if (code === 36) continue; // "$"
    const upper = code >= 97 && code <= 122 ? code - 32 : code;
    if (upper < 65 || upper > 90) return 0;
    n = n * 26 + (upper - 64);
    seen = true;
  }
  return seen ? n : 0;
}

/** Column number to letters (bijective base 26); empty for numbers below 1. */
export function columnLetters(column: number): string {
  let n = Math.floor(column);
  let letters = '';
  while (n > 0) {
    const rest = (n - 1) % 26;
    letters = String.fromCharCode(65 + rest) + letters;
    n = (n - 1 - rest) / 26;
  }
  return letters;
}

export interface CellPosition {
  column: number;
  row: number;
}

const NOWHERE: CellPosition = Object.freeze({ column: 0, row: 0 });

/**
 * Column and row of an address such as "B7" or "$B$7"; 0 and 0 when it is not letters
 * followed by digits. Read by hand because every cell of a large sheet passes through here.
 */
export function cellPosition(address: string): CellPosition {
  const n = address.length;
  let i = 0;
  if (i < n && address.charCodeAt(i) === 36) i++;
  let column = 0;
  const lettersStart = i;
  for (; i < n; i++) {
    const code = address.charCodeAt(i);
    const upper = code >= 97 && code <= 122 ? code - 32 : code;
    if (upper < 65 || upper > 90) break;
    column = column * 26 + (upper - 64);
  }
  if (i === lettersStart) return NOWHERE;
  if (i < n && address.charCodeAt(i) === 36) i++;
  const digitsStart = i;
  let row = 0;
  for (; i < n; i++) {
    const code = address.charCodeAt(i);
    if (code < 48 || code > 57) return NOWHERE;
    row = row * 10 + (code - 48);
  }
  if (i === digitsStart) return NOWHERE;
  return { column, row };
}

export function insideSheet(column: number, row: number): boolean {
  return column >= 1 && column <= MAX_COLUMN && row >= 1 && row <= MAX_ROW;
}

/** Address in the form used by cell keys: upper case, no "$". */
export function plainAddress(address: string): string {
  return address.replace(/\$/g, '').toUpperCase();
}

/** The text sheet!ADDRESS that names one cell throughout the review. */
export function cellKey(sheet: string, address: string): string {
  return `${sheet}!${plainAddress(address)}`;
}
