import { cellPosition } from '../formulas/cellAddress';
import type { SheetModel, WorkbookModel } from '../workbookModel';
import { isAmountCell } from './cellTests';
import { findJournalBlocks, type JournalBlock } from './journalBlocks';

const HEADER_AREA_ROWS = 8;

/**
 * Whether a cell is a sheet's heading rather than data: no formula, in the first eight rows,
 * above the body of every journal table of its sheet, and alone in its row among amounts.
 * Pass the journal blocks when asking about many cells of one workbook.
 */
export function isHeaderCell(
  workbook: WorkbookModel,
  sheetName: string,
  address: string,
  journalBlocks: readonly JournalBlock[] = findJournalBlocks(workbook),
): boolean {
  const sheet: SheetModel | undefined = workbook.sheets.find((s) => s.name === sheetName);
  const cell = sheet?.cells.get(address);
  if (!sheet || !cell || cell.formula !== undefined) return false;
  const { row } = cellPosition(address);
  if (row < 1 || row > HEADER_AREA_ROWS) return false;
  if (journalBlocks.some((block) => block.sheet === sheet.name && row >= block.start)) return false;
  for (const other of sheet.cells.values()) {
    if (other !== cell && cellPosition(other.address).row === row && isAmountCell(other)) return false;
  }
  return true;
}
