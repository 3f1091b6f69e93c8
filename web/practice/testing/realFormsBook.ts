import { Decimal } from '../../shared/decimal';
import { cellPosition, columnLetters, columnNumber } from '../formulas/cellAddress';
import { escapeXml } from '../reader/xmlText';
import { calculator, type Source, type Value } from './formulaEvaluator';
import { buildWorkbook, type CellSpec } from './workbookFixture';

// The workbooks of the real-forms fixtures, written cell by cell: numbers, texts (amounts typed
// as text among them) and formulas. When a workbook is written out, every formula is given the
// result a spreadsheet program would have stored with it, worked out by the test calculator,
// so that the review reads what a saved workbook holds.

/** An amount as the fixtures give it: decimal text, a number or a decimal. */
export type Amount = string | number | Decimal;

/** A text cell may carry the amount it stands for, when it is an amount typed as text. */
export type BookCell = { number: string } | { text: string; amount?: string } | { formula: string };
export type Sheet = Map<string, BookCell>;
/** Sheets in workbook order. */
export type Book = Map<string, Sheet>;

export const num = (amount: Amount): BookCell => ({ number: new Decimal(amount).toString() });
export const text = (value: string): BookCell => ({ text: value });
export const formula = (f: string): BookCell => ({ formula: f.replace(/^=/, '') });

export function cloneBook(book: Book): Book {
  return new Map([...book].map(([name, sheet]) => [name, new Map(sheet)]));
}

/** Column letters moved right by a number of columns. */
export const shiftColumn = (letters: string, by: number) => columnLetters(columnNumber(letters) + by);

export function sheetOf(book: Book, name: string): Sheet {
  let sheet = book.get(name);
  if (!sheet) book.set(name, (sheet = new Map()));
  return sheet;
}

/** Writes a row of values from a column on; null leaves a cell out. */
export function writeRow(sheet: Sheet, row: number, from: string, values: (BookCell | string | null)[]): void {
  values.forEach((v, i) => {
    if (v === null) return;
    sheet.set(`${shiftColumn(from, i)}${row}`, typeof v === 'string' ? (v.startsWith('=') ? formula(v) : text(v)) : v);
  });
}

/** The results of every formula of a book, as a spreadsheet program computes them. */
export function bookCalculator(book: Book) {
  const names = new Map([...book.keys()].map((n) => [n.toLowerCase(), n]));
  return calculator(
    (sheet, address): Source => book.get(sheet)?.get(address),
    (name) => names.get(name.trim().toLowerCase()),
  );
}

function specOf(cell: BookCell, result: Value, address: string): CellSpec {
  if ('number' in cell) return { v: cell.number };
  if ('text' in cell) return { xml: `<c r="${address}" t="inlineStr"><is><t xml:space="preserve">${escapeXml(cell.text)}</t></is></c>` };
  if (result instanceof Decimal) return { f: cell.formula, v: result.toString() };
  if (typeof result === 'string') return { f: cell.formula, v: result, t: 'str' };
  return { f: cell.formula, v: '0' };
}

/** The .xlsx package of a book, every formula with its stored result. */
export function writeBook(book: Book): Uint8Array {
  const calc = bookCalculator(book);
  const sheets: Record<string, Record<string, CellSpec>> = {};
  for (const [name, sheet] of book) {
    const cells: Record<string, CellSpec> = {};
    const ordered = [...sheet.keys()].sort((a, b) => {
      const pa = cellPosition(a);
      const pb = cellPosition(b);
      return pa.row - pb.row || pa.column - pb.column;
    });
    for (const address of ordered) {
      const cell = sheet.get(address)!;
      cells[address] = specOf(cell, 'formula' in cell ? calc.value(name, address) : undefined, address);
    }
    sheets[name] = cells;
  }
  return buildWorkbook({ sheets });
}

// Amounts as students type them.

export type AmountForm = 'number' | 'latam' | 'dollar';

function grouped(value: Decimal, thousands: string, decimal: string): string {
  const [whole, cents] = value.abs().toFixed(2).split('.');
  return `${whole.replace(/\B(?=(\d{3})+(?!\d))/g, thousands)}${decimal}${cents}`;
}

/** "21.361,95" (Venezuela, Spain), "$ 1,500.00" (Mexico), negative amounts in parentheses. */
export function typedAmount(amount: Amount, form: AmountForm): BookCell {
  const value = new Decimal(amount);
  if (form === 'number') return num(value);
  const body = form === 'latam' ? grouped(value, '.', ',') : `$ ${grouped(value, ',', '.')}`;
  return { text: value.isNegative() ? `(${body.replace('$ ', '')})` : body, amount: value.toString() };
}

/** A signed balance written in one column, credits in parentheses as accounting reports show them. */
export const parenthesised = (amount: Amount): BookCell => {
  const value = new Decimal(amount);
  return value.isNegative() ? { text: `(${grouped(value, ',', '.')})`, amount: value.toString() } : num(value);
};
