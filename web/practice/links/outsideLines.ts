import { cellPosition } from '../cellAddress';
import type { CellRecord, SheetModel, WorkbookModel } from '../workbookModel';
import { isAmountCell, isBlankCell } from './cellTests';
import { isJournalLine, type JournalBlock, type JournalTable } from './journalBlocks';
import { labelReader, sheetRoles } from './labels';

interface PlacedCell {
  column: number;
  cell: CellRecord;
}

const ownColumns = (table: JournalTable) => [table.account, table.code, table.partial, table.debit, table.credit];

/**
 * Whether cells of one row, left to right, read as a line: an amount with a label before it.
 * Outside the journal tables any text or number can label a line (a code, a name); inside a
 * table's rows it takes a word, since dates and póliza numbers stand before amounts on every
 * line there.
 */
function readsAsLine(cells: readonly PlacedCell[], labelledByWords: boolean): boolean {
  let labelled = false;
  for (const { cell } of cells) {
    if (isAmountCell(cell)) {
      if (labelled) return true;
      if (!labelledByWords) labelled = true;
    } else if (labelledByWords ? /\p{L}/u.test(cell.value) : /[\p{L}\p{N}]/u.test(cell.value)) labelled = true;
  }
  return false;
}

/**
 * The texts of every line written on a journal sheet that its journal tables do not take in:
 * a row outside the tables, a row inside one that is not a line of its columns (a póliza in
 * other columns), or the part of a line outside the table's own columns (a summary beside
 * it), when it reads as an amount with a label before it. Such a line may be an account's
 * movement that no sum over the tables would take (a póliza under a header of another shape,
 * past the rows where headers are looked for, beside the table, on a journal sheet whose header
 * was not recognised), so the accounts it names are not linked. Texts are normalised; the set
 * is empty when every line lies inside a table.
 */
export function outsideLineLabels(workbook: WorkbookModel, blocks: readonly JournalBlock[]): Set<string> {
  const labels = new Set<string>();
  const read = labelReader();
  for (const sheet of workbook.sheets) {
    if (!sheetRoles(sheet.name).journal) continue;
    const tables: JournalTable[] = [];
    for (const block of blocks) if (block.model === sheet && !tables.includes(block.table)) tables.push(block.table);
    const judge = (row: number, cells: PlacedCell[]) => {
      cells.sort((a, b) => a.column - b.column);
      const table = tables.find((t) => row >= t.start && row <= t.end);
      let judged = cells;
      if (table && isJournalLine(sheet, table, row)) {
        const own = ownColumns(table);
        judged = cells.filter((c) => !own.includes(c.column));
      }
      if (!readsAsLine(judged, table !== undefined)) return;
      for (const { cell } of judged) labels.add(read(cell.value));
    };
    eachRow(sheet, judge);
  }
  labels.delete('');
  return labels;
}

/** The non-blank cells of a sheet row by row, in sheet order (rows as runs of the same row number). */
function eachRow(sheet: SheetModel, visit: (row: number, cells: PlacedCell[]) => void): void {
  let current = 0;
  let cells: PlacedCell[] = [];
  for (const cell of sheet.cells.values()) {
    const { column, row } = cellPosition(cell.address);
    if (row === 0 || isBlankCell(cell)) continue;
    if (row !== current) {
      if (cells.length > 0) visit(current, cells);
      current = row;
      cells = [];
    }
    cells.push({ column, cell });
  }
  if (cells.length > 0) visit(current, cells);
}
