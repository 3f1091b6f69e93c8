// Small readings of a workbook that the model-formula checks share.

import { cellPosition, columnLetters, insideSheet } from '../formulas/cellAddress';
import type { Rectangle } from '../formulas/expandReferences';
import type { CellRecord, SheetModel, WorkbookModel } from '../workbookModel';

/** Sheets that hold a review or a change log, never part of the practice's own layout. */
const REVIEW_SHEETS = new Set(['revisión ledgora', 'cambios', 'cambios ledgora']);

export function isReviewSheet(name: string): boolean {
  return REVIEW_SHEETS.has(name.trim().toLowerCase());
}

export function practiceSheets(workbook: WorkbookModel): SheetModel[] {
  return workbook.sheets.filter((sheet) => !isReviewSheet(sheet.name));
}

/** Diacritics removed, white space collapsed, trimmed, lower case. */
export function normalizedText(text: string): string {
  return text.normalize('NFD').replace(/\p{Mn}/gu, '').replace(/\s+/g, ' ').trim().toLowerCase();
}

const ERROR_VALUE = /^#(?:NULL!|DIV\/0!|VALUE!|REF!|NAME\?|NUM!|N\/A|GETTING_DATA|SPILL!|CALC!|FIELD!|BLOCKED!|CONNECT!|BUSY!|UNKNOWN!)$/i;

export function holdsErrorValue(cell: CellRecord | undefined): boolean {
  return cell !== undefined && (cell.type === 'e' || ERROR_VALUE.test(cell.value.trim()));
}

export function hasFormulaText(cell: CellRecord | undefined): cell is CellRecord & { formula: string } {
  return cell?.formula !== undefined && cell.formula !== '';
}

/** A cell that holds neither a formula nor a visible value. */
export function isBlank(cell: CellRecord | undefined): boolean {
  return !hasFormulaText(cell) && (cell === undefined || cell.value.trim() === '');
}

/** The address without "$" marks, upper case, or nothing when it is not a cell of a sheet. */
export function plainCell(address: string): string | undefined {
  const m = /^\$?([A-Za-z]{1,3})\$?(\d+)$/.exec(address.trim());
  if (!m) return undefined;
  const plain = `${m[1].toUpperCase()}${m[2]}`;
  const at = cellPosition(plain);
  return insideSheet(at.column, at.row) ? plain : undefined;
}

export function area(rect: Rectangle): number {
  return (rect.lastColumn - rect.firstColumn + 1) * (rect.lastRow - rect.firstRow + 1);
}

/** The existing cells of a rectangle, walking whichever is shorter: its positions or the sheet's cells. */
export function cellsIn(sheet: SheetModel, rect: Rectangle): CellRecord[] {
  const found: CellRecord[] = [];
  if (area(rect) <= sheet.cells.size) {
    for (let row = rect.firstRow; row <= rect.lastRow; row++) {
      for (let column = rect.firstColumn; column <= rect.lastColumn; column++) {
        const cell = sheet.cells.get(`${columnLetters(column)}${row}`);
        if (cell) found.push(cell);
      }
    }
    return found;
  }
  for (const cell of sheet.cells.values()) {
    const at = cellPosition(cell.address);
    if (at.column >= rect.firstColumn && at.column <= rect.lastColumn && at.row >= rect.firstRow && at.row <= rect.lastRow) found.push(cell);
  }
  return found;
}

/** The sheet of this exact name. */
export function sheetNamed(workbook: WorkbookModel, name: string): SheetModel | undefined {
  return workbook.sheets.find((sheet) => sheet.name === name);
}
