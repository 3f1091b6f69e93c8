import { Decimal } from '../../shared/decimal';
import type { CellRecord } from '../workbookModel';
import { readAmountText } from './amountText';

// The figure a cell shows a student: a typed number, the stored result of a formula, or an
// amount typed as text in the forms students write it. Checks judge the student's figures
// this way; links, which must add cells in a formula, never take text.

const NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/** The plain decimal text of the figure a cell shows, if it shows one. */
export function figureText(cell: CellRecord | undefined): string | undefined {
  if (cell === undefined || cell.type === 'e') return undefined;
  const text = cell.value.trim();
  if (cell.type === 's' || cell.type === 'inlineStr' || cell.type === 'str') return /\d/.test(text) ? readAmountText(text) : undefined;
  return NUMBER.test(text) ? text : undefined;
}

/** The figure a cell shows; nothing when there is none. */
export function figureOf(cell: CellRecord | undefined): Decimal | undefined {
  const text = figureText(cell);
  return text === undefined ? undefined : new Decimal(text);
}

/** Amounts as the student reads them: thousands with commas, two decimals. */
export { groupedMoney as money } from '../../shared/moneyText';
