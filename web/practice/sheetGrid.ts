import { cellPosition } from './cellAddress';
import type { CellRecord, SheetModel } from './workbookModel';

/**
 * Cells of one sheet arranged by column and row, so that a range finds the cells inside it
 * without walking the whole sheet. Built for one pass over an unchanging model; results come
 * back in cell order (the order of the sheet XML), as a walk over the sheet would give them.
 */
export interface SheetGrid<T> {
  itemsIn(firstColumn: number, firstRow: number, lastColumn: number, lastRow: number): T[];
}

interface ColumnCells<T> {
  rows: number[];
  ordinals: number[];
  items: T[];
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
          entry = { rows: [], ordinals: [], items: [] };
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

  return {
    itemsIn(firstColumn, firstRow, lastColumn, lastRow) {
      const hits: { ordinal: number; item: T }[] = [];
      let touched = 0;
      for (let c = lowerBound(columnNumbers, firstColumn); c < columnNumbers.length; c++) {
        if (columnNumbers[c] > lastColumn) break;
        const entry = columns.get(columnNumbers[c])!;
        let found = false;
        for (let r = lowerBound(entry.rows, firstRow); r < entry.rows.length && entry.rows[r] <= lastRow; r++) {
          hits.push({ ordinal: entry.ordinals[r], item: entry.items[r] });
          found = true;
        }
        if (found) touched++;
      }
      if (touched > 1) hits.sort((a, b) => a.ordinal - b.ordinal);
      return hits.map((hit) => hit.item);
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
  };
}

function lowerBound(values: number[], wanted: number): number {
  let lo = 0;
  let hi = values.length;
  while (lo < hi) {
    const mid = (lo + hi) >>> 1;
    if (values[mid] < wanted) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}
