import { cellPosition } from '../formulas/cellAddress';
import type { CellRecord, SheetModel } from '../workbookModel';

/** One cell with its position, as the table scans use it. */
export interface PlacedCell {
  column: number;
  row: number;
  cell: CellRecord;
}

export interface SheetRows {
  sheet: SheetModel;
  /** The largest row number that has any cell; 0 for an empty sheet. */
  lastRow: number;
  /** Cells of one row, left to right; only rows up to the indexed limit are kept. */
  row(row: number): readonly PlacedCell[];
}

const NONE: readonly PlacedCell[] = Object.freeze([]);

/**
 * One pass over a sheet: its last row, and its cells by row up to `indexUpTo`. Journals can
 * hold millions of cells of which only the header area is ever scanned row by row, so they
 * are indexed only that far.
 */
export function sheetRows(sheet: SheetModel, indexUpTo: number | ((row: number) => boolean) = Infinity): SheetRows {
  const indexed = typeof indexUpTo === 'number' ? (row: number) => row <= indexUpTo : indexUpTo;
  const rows = new Map<number, PlacedCell[]>();
  let lastRow = 0;
  for (const cell of sheet.cells.values()) {
    const { column, row } = cellPosition(cell.address);
    if (row === 0) continue;
    if (row > lastRow) lastRow = row;
    if (!indexed(row)) continue;
    let list = rows.get(row);
    if (!list) rows.set(row, (list = []));
    list.push({ column, row, cell });
  }
  for (const list of rows.values()) list.sort((a, b) => a.column - b.column);
  return { sheet, lastRow, row: (row) => rows.get(row) ?? NONE };
}
