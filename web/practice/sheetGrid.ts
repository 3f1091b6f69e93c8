import { cellPosition } from './formulas/cellAddress';
import type { CellRecord, SheetModel } from './workbookModel';

/**
 * Cells of one sheet arranged by column and row, so that a range finds the cells inside it
 * without walking the whole sheet. Built for one pass over an unchanging model; results come
 * back in cell order (the order of the sheet XML), as a walk over the sheet would give them.
 */
export interface SheetGrid<T> {
  itemsIn(firstColumn: number, firstRow: number, lastColumn: number, lastRow: number): T[];
  /** The same items, handed one by one without building a list. */
  visit(firstColumn: number, firstRow: number, lastColumn: number, lastRow: number, visitor: (item: T) => void): void;
}

interface ColumnCells<T> {
  rows: number[];
  ordinals: number[];
  items: T[];
  /** Whether sheet order and row order agree within the column (they do in any sheet Excel writes). */
  inSheetOrder: boolean;
}

export function buildSheetGrid<T>(
  sheet: SheetModel,
  pick: (cell: CellRecord, ordinal: number) => T | undefined,
): SheetGrid<T> {
  const columns = new Map<number, ColumnCells<T>>();
  let ordinal = 0;
  for (const cell of sheet.cells.values()) {
    const item = pick(cell, ordinal);
    if (item !== undefined) {
      const { column, row } = cellPosition(cell.address);
      if (column > 0) {
        let entry = columns.get(column);
        if (!entry) {
          entry = { rows: [], ordinals: [], items: [], inSheetOrder: true };
          columns.set(column, entry);
        }
        entry.rows.push(row);
        entry.ordinals.push(ordinal);
        entry.items.push(item);
      }
    }
    ordinal++;
  }
  for (const [column, entry] of columns) columns.set(column, sortedByRow(entry));
  const columnNumbers = [...columns.keys()].sort((a, b) => a - b);

  const segmentsIn = (firstColumn: number, firstRow: number, lastColumn: number, lastRow: number) => {
    const segments: { entry: ColumnCells<T>; from: number; to: number }[] = [];
    for (let c = lowerBound(columnNumbers, firstColumn); c < columnNumbers.length && columnNumbers[c] <= lastColumn; c++) {
      const entry = columns.get(columnNumbers[c])!;
      const from = lowerBound(entry.rows, firstRow);
      const to = lowerBound(entry.rows, lastRow + 1);
      if (to > from) segments.push({ entry, from, to });
    }
    return segments;
  };

  // Cells of several columns put back in sheet order.
  const merged = (segments: { entry: ColumnCells<T>; from: number; to: number }[]): T[] => {
    const total = segments.reduce((sum, s) => sum + s.to - s.from, 0);
    const ordinals = new Float64Array(total);
    const items: T[] = new Array(total);
    let at = 0;
    for (const { entry, from, to } of segments) {
      for (let r = from; r < to; r++, at++) {
        ordinals[at] = entry.ordinals[r];
        items[at] = entry.items[r];
      }
    }
    const order = Array.from({ length: total }, (_, i) => i).sort((a, b) => ordinals[a] - ordinals[b]);
    return order.map((i) => items[i]);
  };

  return {
    itemsIn(firstColumn, firstRow, lastColumn, lastRow) {
      const segments = segmentsIn(firstColumn, firstRow, lastColumn, lastRow);
      if (segments.length === 0) return [];
      if (segments.length === 1 && segments[0].entry.inSheetOrder) return segments[0].entry.items.slice(segments[0].from, segments[0].to);
      return merged(segments);
    },
    visit(firstColumn, firstRow, lastColumn, lastRow, visitor) {
      const segments = segmentsIn(firstColumn, firstRow, lastColumn, lastRow);
      if (segments.length === 1 && segments[0].entry.inSheetOrder) {
        const { entry, from, to } = segments[0];
        for (let r = from; r < to; r++) visitor(entry.items[r]);
      } else if (segments.length > 0) {
        for (const item of merged(segments)) visitor(item);
      }
    },
  };
}

function sortedByRow<T>(entry: ColumnCells<T>): ColumnCells<T> {
  let sorted = true;
  for (let i = 1; i < entry.rows.length; i++) {
    if (entry.rows[i] < entry.rows[i - 1]) {
      sorted = false;
      break;
    }
  }
  if (sorted) return entry;
  const order = entry.rows.map((_, i) => i).sort((a, b) => entry.rows[a] - entry.rows[b] || entry.ordinals[a] - entry.ordinals[b]);
  return {
    rows: order.map((i) => entry.rows[i]),
    ordinals: order.map((i) => entry.ordinals[i]),
    items: order.map((i) => entry.items[i]),
    inSheetOrder: false,
  };
}

/** First index whose value is not below `wanted`, in an ascending list. */
export function lowerBound(values: number[], wanted: number): number {
  let lo = 0;
  let hi = values.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (values[mid] < wanted) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
