import { columnLetters } from '../formulas/cellAddress';
import type { CellRecord, SheetModel } from '../workbookModel';
import { readAmountText } from './amountText';
import { isTotalsLabel, normalizeLabel } from './labels';

// The few questions asked of single cells everywhere in the link inference.

const NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

export function hasFormulaElement(cell: CellRecord | undefined): boolean {
  return cell?.formula !== undefined;
}

/** A cell is blank when it does not exist, or has no formula element and nothing but blanks as value. */
export function isBlankCell(cell: CellRecord | undefined): boolean {
  return cell === undefined || (cell.formula === undefined && cell.value.trim() === '');
}

/** An amount: a non-empty formula, or a finite number that is not stored as text. */
export function isAmountCell(cell: CellRecord | undefined): boolean {
  if (cell === undefined) return false;
  if (cell.formula !== undefined && cell.formula !== '') return true;
  if (cell.type === 's' || cell.type === 'inlineStr') return false;
  return NUMBER.test(cell.value.trim());
}

/** A typed account name: no formula, at least one letter, and not the words of a totals line. */
export function isAccountNameCell(cell: CellRecord | undefined, label: (text: string) => string = normalizeLabel): cell is CellRecord {
  if (cell === undefined || cell.formula !== undefined) return false;
  return /\p{L}/u.test(cell.value) && !isTotalsLabel(label(cell.value));
}

/** The cell at a column and row; workbooks write addresses as plain upper-case text such as "B7". */
export function cellAt(sheet: SheetModel, column: number, row: number): CellRecord | undefined {
  if (column < 1 || row < 1) return undefined;
  return sheet.cells.get(columnLetters(column) + row);
}

export function addressOf(column: number, row: number): string {
  return columnLetters(column) + row;
}

/** An amount, or a figure typed as text in a form students write amounts ("$ 1,500.00", "21.361,95"). */
export function isFigureCell(cell: CellRecord | undefined): boolean {
  if (isAmountCell(cell)) return true;
  return cell !== undefined && cell.formula === undefined && /\d/.test(cell.value) && readAmountText(cell.value) !== undefined;
}
