import { cellKey, cellPosition, columnNumber, insideSheet } from './cellAddress';
import { scanReferences } from './references';
import { buildSheetGrid, type SheetGrid } from '../sheetGrid';
import { MAX_COLUMN, MAX_ROW, type Reference, type SheetModel, type WorkbookModel } from '../workbookModel';

export interface Rectangle {
  firstColumn: number;
  firstRow: number;
  lastColumn: number;
  lastRow: number;
}

/** The rectangle a reference covers, or nothing when it lies outside the sheet or is reversed. */
export function referenceRectangle(ref: Reference): Rectangle | undefined {
  let rect: Rectangle;
  if (ref.kind === 'columns') {
    rect = { firstColumn: columnNumber(ref.first), firstRow: 1, lastColumn: columnNumber(ref.last ?? ref.first), lastRow: MAX_ROW };
  } else if (ref.kind === 'rows') {
    rect = { firstColumn: 1, firstRow: Number(ref.first.replace('$', '')), lastColumn: MAX_COLUMN, lastRow: Number((ref.last ?? ref.first).replace('$', '')) };
  } else {
    const first = cellPosition(ref.first);
    const last = ref.last === undefined ? first : cellPosition(ref.last);
    rect = { firstColumn: first.column, firstRow: first.row, lastColumn: last.column, lastRow: last.row };
  }
  if (!insideSheet(rect.firstColumn, rect.firstRow) || !insideSheet(rect.lastColumn, rect.lastRow)) return undefined;
  if (rect.lastColumn < rect.firstColumn || rect.lastRow < rect.firstRow) return undefined;
  return rect;
}

export function isSingleCell(ref: Reference): boolean {
  return ref.kind === 'cells' && ref.last === undefined;
}

/** Sheets by trimmed, case-blind name; the first of two equal names wins. */
export function sheetFinder(workbook: WorkbookModel): (name: string) => SheetModel | undefined {
  const byName = new Map<string, SheetModel>();
  for (const sheet of workbook.sheets) {
    const key = sheet.name.trim().toLowerCase();
    if (!byName.has(key)) byName.set(key, sheet);
  }
  return (name) => byName.get(name.trim().toLowerCase());
}

type RangeCells = (sheet: SheetModel, rect: Rectangle) => Iterable<string>;

function expandWith(
  formula: string,
  sheetName: string,
  findSheet: (name: string) => SheetModel | undefined,
  rangeCells: RangeCells,
): string[] {
  const keys = new Set<string>();
  for (const ref of scanReferences(formula)) {
    const sheet = findSheet(ref.sheet ?? sheetName);
    if (!sheet) continue;
    const rect = referenceRectangle(ref);
    if (!rect) continue;
    if (isSingleCell(ref)) keys.add(cellKey(sheet.name, ref.first));
    else for (const address of rangeCells(sheet, rect)) keys.add(cellKey(sheet.name, address));
  }
  return [...keys];
}

function scanRange(sheet: SheetModel, rect: Rectangle): string[] {
  const found: string[] = [];
  for (const address of sheet.cells.keys()) {
    const { column, row } = cellPosition(address);
    if (column >= rect.firstColumn && column <= rect.lastColumn && row >= rect.firstRow && row <= rect.lastRow) found.push(address);
  }
  return found;
}

/**
 * Cell keys a formula refers to, without repeats, in order of discovery. A single cell counts
 * whether or not it exists; a range counts only the cells that exist, so a whole-column
 * reference costs as many steps as the sheet has cells, never a million.
 */
export function expandReferences(formula: string, sheetName: string, workbook: WorkbookModel): string[] {
  return expandWith(formula, sheetName, sheetFinder(workbook), scanRange);
}

export interface CellIndex {
  /** Same answer as `expandReferences` on the model the index was built from. */
  expand(formula: string, sheetName: string): string[];
}

/**
 * For many expansions over one model that does not change meanwhile: each sheet is arranged
 * by column once, so a range costs the cells inside it rather than the whole sheet.
 */
export function createCellIndex(workbook: WorkbookModel): CellIndex {
  const findSheet = sheetFinder(workbook);
  const grids = new Map<SheetModel, SheetGrid<string>>();
  const rangeCells: RangeCells = (sheet, rect) => {
    let grid = grids.get(sheet);
    if (!grid) {
      grid = buildSheetGrid(sheet, (cell) => cell.address);
      grids.set(sheet, grid);
    }
    return grid.itemsIn(rect.firstColumn, rect.firstRow, rect.lastColumn, rect.lastRow);
  };
  return { expand: (formula, sheetName) => expandWith(formula, sheetName, findSheet, rangeCells) };
}

/**
 * Whether the expansion of a formula would list an existing cell: some reference on that
 * cell's sheet covers its position. Answers without building the expansion.
 */
export function refersToCell(
  formula: string,
  sheetName: string,
  findSheet: (name: string) => SheetModel | undefined,
  target: SheetModel,
  column: number,
  row: number,
): boolean {
  for (const ref of scanReferences(formula)) {
    if (findSheet(ref.sheet ?? sheetName) !== target) continue;
    const rect = referenceRectangle(ref);
    if (rect && column >= rect.firstColumn && column <= rect.lastColumn && row >= rect.firstRow && row <= rect.lastRow) return true;
  }
  return false;
}
