import type { CellRecord } from './workbookModel';

/** Canonical decomposition, diacritical marks removed, lower case (not trimmed). */
export function normalizeText(text: string): string {
  return text.normalize('NFD').replace(/\p{Mn}/gu, '').toLowerCase();
}

export function hasFormula(cell: CellRecord | undefined): boolean {
  return cell?.formula !== undefined && cell.formula !== '';
}

const NUMBER = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;

/** Whether a stored value reads as a finite number (blanks around it allowed). */
export function isNumberText(text: string): boolean {
  return NUMBER.test(text.trim());
}
