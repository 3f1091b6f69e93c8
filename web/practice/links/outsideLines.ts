import { cellPosition } from '../formulas/cellAddress';
import type { CellRecord, WorkbookModel } from '../workbookModel';
import { isBlankCell, isFigureCell } from './cellTests';
import type { JournalBlock, JournalTable } from './journalBlocks';
import type { JournalRow } from './journalRows';
import { labelReader, sheetRoles, titleRole } from './labels';

/**
 * Whether cells of one row, left to right, read as a line: an amount with a label before it.
 * Outside the journal tables any text or number can label a line (a code, a name); inside a
 * table's rows it takes a word, since dates and póliza numbers stand before amounts on every
 * line there.
 */
function readsAsLine(cells: readonly CellRecord[], labelledByWords: boolean): boolean {
  let labelled = false;
  for (const cell of cells) {
    if (isFigureCell(cell)) {
      if (labelled) return true;
      if (!labelledByWords) labelled = true;
    } else if (labelledByWords ? /\p{L}/u.test(cell.value) : /[\p{L}\p{N}]/u.test(cell.value)) labelled = true;
  }
  return false;
}

function isSorted(numbers: readonly number[]): boolean {
  for (let i = 1; i < numbers.length; i++) if (numbers[i] < numbers[i - 1]) return false;
  return true;
}

/** Whether a sorted list holds a number. */
function holds(sorted: readonly number[], value: number): boolean {
  let low = 0;
  let high = sorted.length - 1;
  while (low <= high) {
    const middle = (low + high) >> 1;
    if (sorted[middle] === value) return true;
    if (sorted[middle] < value) low = middle + 1;
    else high = middle - 1;
  }
  return false;
}

/**
 * The texts of every line written on a journal sheet that its journal tables do not take in:
 * a row outside the tables, a row inside one that is not one of its lines (a póliza in other
 * columns), or the part of a line right of the table's columns (a summary beside it), when
 * it reads as an amount with a label before it. Such a line may be an account's movement that
 * no sum over the tables would take (a póliza under a header of another shape, past the rows
 * where headers are looked for, beside the table, on a journal sheet whose header was not
 * recognised), so the accounts it names are not linked. Texts are normalised; the set is empty
 * when every line lies inside a table.
 */
export function outsideLineLabels(workbook: WorkbookModel, lines: readonly JournalRow[], blocks: readonly JournalBlock[]): Set<string> {
  const labels = new Set<string>();
  const read = labelReader();
  for (const sheet of workbook.sheets) {
    if (!blocks.some((block) => block.model === sheet) && !sheetRoles(sheet.name).journal) continue;
    const tables: JournalTable[] = [];
    const lineRows: number[] = [];
    for (const line of lines) {
      if (line.journal.model !== sheet) continue;
      if (!tables.includes(line.journal.table)) tables.push(line.journal.table);
      lineRows.push(line.row);
    }
    if (!isSorted(lineRows)) lineRows.sort((a, b) => a - b);

    // One pass over the sheet's cells, which come row by row; each row is judged when it ends.
    let current = 0;
    let inTable = false;
    // On a line of a table, the columns up to the table's last one are the table's reading.
    let ownUpTo = 0;
    let cells: CellRecord[] = [];
    let columns: number[] = [];
    // Below the title of a trial balance, ledger or statement written on the journal's sheet,
    // lines are that table's, up to the next journal table.
    let otherTable = false;
    const judge = () => {
      if (cells.length === 0) return;
      if (!inTable && cells.some((cell) => cell.formula === undefined && /\p{L}/u.test(cell.value) && (titleRole(cell.value) ?? 'journal') !== 'journal')) otherTable = true;
      if (otherTable && !inTable) return;
      if (!isSorted(columns)) {
        const order = columns.map((_, i) => i).sort((x, y) => columns[x] - columns[y]);
        cells = order.map((i) => cells[i]);
      }
      if (readsAsLine(cells, inTable)) for (const cell of cells) labels.add(read(cell.value));
    };
    for (const cell of sheet.cells.values()) {
      const { column, row } = cellPosition(cell.address);
      if (row === 0) continue;
      if (row !== current) {
        judge();
        current = row;
        const table = tables.find((t) => row >= t.start && row <= t.end);
        inTable = table !== undefined;
        if (inTable) otherTable = false;
        ownUpTo = table && holds(lineRows, row) ? Math.max(table.account, table.indent ?? 0, table.code ?? 0, table.partial ?? 0, table.debit, table.credit) : 0;
        cells = [];
        columns = [];
      }
      if (column <= ownUpTo) continue;
      if (isBlankCell(cell)) continue;
      cells.push(cell);
      columns.push(column);
    }
    judge();
  }
  labels.delete('');
  return labels;
}
