import { cellPosition, columnLetters } from '../formulas/cellAddress';
import { scanReferences } from '../formulas/references';
import { lowerBound } from '../sheetGrid';
import { referenceRectangle, sheetFinder, type Rectangle } from '../formulas/expandReferences';
import type { CellRecord, Reference, SheetModel, WorkbookModel } from '../workbookModel';

// Walking the cells a formula refers to, for a model that does not change during the walk.
// Ranges are read through a per-column index built on first use, and every walk can stop as
// soon as it has seen enough: a journal column may hold hundreds of thousands of cells while
// the checks that read it give up after a few dozen or a few thousand.

export { referenceRectangle, type Rectangle };

export function contains(rect: Rectangle, column: number, row: number): boolean {
  return column >= rect.firstColumn && column <= rect.lastColumn && row >= rect.firstRow && row <= rect.lastRow;
}

interface ColumnCells {
  rows: number[];
  cells: CellRecord[];
}

interface ColumnIndex {
  columns: number[];
  byColumn: Map<number, ColumnCells>;
}

/** A visitor returns false to stop the walk. */
export type CellVisitor = (sheet: SheetModel, address: string, cell: CellRecord | undefined) => boolean;

export interface CellRanges {
  findSheet(name: string): SheetModel | undefined;
  /** Visits the existing cells of a rectangle; false when the visitor stopped the walk. */
  eachCellIn(sheet: SheetModel, rect: Rectangle, visit: CellVisitor): boolean;
  /** How many existing cells a rectangle holds, counted up to one more than `atMost`. */
  countIn(sheet: SheetModel, rect: Rectangle, atMost: number): number;
  /**
   * Visits what `expandReferences` would list for the formula: a single cell whether or not
   * it exists, the existing cells of a range. Keys may repeat; false when stopped, or when a
   * range holds more cells than `rangeLimit`.
   */
  eachReferenced(formula: string, sheetName: string, visit: CellVisitor, options?: ReferenceOptions): boolean;
}

export interface ReferenceOptions {
  /** Only references to the formula's own sheet. */
  sameSheetOnly?: boolean;
  /** A cell to treat as existing inside the ranges that cover it. */
  extra?: ExtraCell;
  rangeLimit?: number;
}

/** A cell treated as existing although the model does not hold it (a formula being tried). */
export interface ExtraCell {
  sheet: SheetModel;
  address: string;
  column: number;
  row: number;
}

function buildColumnIndex(sheet: SheetModel): ColumnIndex {
  const byColumn = new Map<number, ColumnCells>();
  for (const cell of sheet.cells.values()) {
    const { column, row } = cellPosition(cell.address);
    if (column === 0) continue;
    let entry = byColumn.get(column);
    if (!entry) byColumn.set(column, (entry = { rows: [], cells: [] }));
    entry.rows.push(row);
    entry.cells.push(cell);
  }
  for (const [column, entry] of byColumn) {
    let sorted = true;
    for (let i = 1; i < entry.rows.length && sorted; i++) sorted = entry.rows[i] >= entry.rows[i - 1];
    if (sorted) continue;
    const order = entry.rows.map((_, i) => i).sort((a, b) => entry.rows[a] - entry.rows[b]);
    byColumn.set(column, { rows: order.map((i) => entry.rows[i]), cells: order.map((i) => entry.cells[i]) });
  }
  return { columns: [...byColumn.keys()].sort((a, b) => a - b), byColumn };
}



/** Ranges are read through a per-column index of each sheet, built on first use. */
function indexedCells(): Pick<CellRanges, 'eachCellIn' | 'countIn'> {
  const indexes = new Map<SheetModel, ColumnIndex>();
  const indexOf = (sheet: SheetModel) => {
    let index = indexes.get(sheet);
    if (!index) indexes.set(sheet, (index = buildColumnIndex(sheet)));
    return index;
  };
  return {
    eachCellIn(sheet, rect, visit) {
      const index = indexOf(sheet);
      for (let c = lowerBound(index.columns, rect.firstColumn); c < index.columns.length && index.columns[c] <= rect.lastColumn; c++) {
        const entry = index.byColumn.get(index.columns[c])!;
        for (let r = lowerBound(entry.rows, rect.firstRow); r < entry.rows.length && entry.rows[r] <= rect.lastRow; r++) {
          const cell = entry.cells[r];
          if (!visit(sheet, cell.address, cell)) return false;
        }
      }
      return true;
    },
    countIn(sheet, rect, atMost) {
      const index = indexOf(sheet);
      let count = 0;
      for (let c = lowerBound(index.columns, rect.firstColumn); c < index.columns.length && index.columns[c] <= rect.lastColumn; c++) {
        const rows = index.byColumn.get(index.columns[c])!.rows;
        count += lowerBound(rows, rect.lastRow + 1) - lowerBound(rows, rect.firstRow);
      }
      return Math.min(count, atMost + 1);
    },
  };
}

const SMALL_AREA = 50_000;

/**
 * Ranges read without an index, for a single walk: a small rectangle position by position, a
 * large one by a pass over the sheet that stops as soon as the walk has seen enough.
 */
function directCells(): Pick<CellRanges, 'eachCellIn' | 'countIn'> {
  const area = (rect: Rectangle) => (rect.lastColumn - rect.firstColumn + 1) * (rect.lastRow - rect.firstRow + 1);
  const eachCellIn: CellRanges['eachCellIn'] = (sheet, rect, visit) => {
    if (area(rect) <= SMALL_AREA) {
      for (let row = rect.firstRow; row <= rect.lastRow; row++) {
        for (let column = rect.firstColumn; column <= rect.lastColumn; column++) {
          const cell = sheet.cells.get(columnLetters(column) + row);
          if (cell && !visit(sheet, cell.address, cell)) return false;
        }
      }
      return true;
    }
    for (const cell of sheet.cells.values()) {
      const { column, row } = cellPosition(cell.address);
      if (contains(rect, column, row) && !visit(sheet, cell.address, cell)) return false;
    }
    return true;
  };
  return {
    eachCellIn,
    countIn(sheet, rect, atMost) {
      let count = 0;
      eachCellIn(sheet, rect, () => ++count <= atMost);
      return count;
    },
  };
}

/**
 * Range reading for walks over a workbook that does not change meanwhile. `indexed` suits many
 * walks over one model; without it nothing is prepared, which suits one walk.
 */
export function createCellRanges(workbook: WorkbookModel, indexed = true): CellRanges {
  const findSheet = sheetFinder(workbook);
  const { eachCellIn, countIn } = indexed ? indexedCells() : directCells();

  return {
    findSheet,
    eachCellIn,
    countIn,
    eachReferenced(formula, sheetName, visit, { sameSheetOnly = false, extra, rangeLimit = Infinity } = {}) {
      const own = findSheet(sheetName);
      for (const ref of scanReferences(formula)) {
        const sheet = findSheet(ref.sheet ?? sheetName);
        if (!sheet || (sameSheetOnly && sheet !== own)) continue;
        const rect = referenceRectangle(ref);
        if (!rect) continue;
        if (ref.kind === 'cells' && ref.last === undefined) {
          const address = ref.first.replace(/\$/g, '').toUpperCase();
          if (!visit(sheet, address, sheet.cells.get(address))) return false;
        } else {
          if (rangeLimit !== Infinity && countIn(sheet, rect, rangeLimit) > rangeLimit) return false;
          if (!eachCellIn(sheet, rect, visit)) return false;
          if (extra && extra.sheet === sheet && contains(rect, extra.column, extra.row) && !sheet.cells.has(extra.address)) {
            if (!visit(sheet, extra.address, undefined)) return false;
          }
        }
      }
      return true;
    },
  };
}
