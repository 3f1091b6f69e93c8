import type { CellRecord } from '../workbookModel';
import type { CellRanges } from './cellRanges';
import { addressOf, cellAt, isAmountCell } from './cellTests';
import { accountCellOf, type JournalBlock } from './journalBlocks';
import { labelReader, type Side } from './labels';
import { linkCoefficient } from './linkCoefficient';
import { reachesCell } from './reachesCell';

/** One line of a journal that carries an amount (or a partial amount) for an account. */
export interface JournalRow {
  journal: JournalBlock;
  row: number;
  /** The account-name cell: in the table's account column, or indented one column right. */
  account: CellRecord;
  /** The code cell, when the block has a code column and the cell exists. */
  code?: CellRecord;
  /** The partial amount, when it provably belongs to one side. */
  partial?: { address: string; side: Side };
  /** A partial amount whose side cannot be proved, or a figure typed as text on a side. */
  unresolved?: true;
  /** The line's figure is typed as text: a conditional sum leaves it out, though the student's figure reads. */
  typedText?: true;
}

const PARTIAL_LOOKUP_ROWS = 8;

/**
 * The side a partial amount belongs to: the nearest line above (at most eight rows, inside the
 * block) that has an amount on exactly one side, when one of the two cells adds the other
 * exactly once and they do not feed each other.
 */
function partialSide(ranges: CellRanges, block: JournalBlock, row: number): Side | undefined {
  const sheet = block.model;
  const partial = addressOf(block.partial!, row);
  for (let above = row - 1; above >= Math.max(block.start, row - PARTIAL_LOOKUP_ROWS); above--) {
    const debit = isAmountCell(cellAt(sheet, block.debit, above));
    const credit = isAmountCell(cellAt(sheet, block.credit, above));
    if (!debit && !credit) continue;
    if (debit && credit) return undefined;
    const side: Side = debit ? 'debit' : 'credit';
    const amount = addressOf(debit ? block.debit : block.credit, above);
    const partialReaches = reachesCell(ranges, sheet, partial, amount);
    const amountReaches = reachesCell(ranges, sheet, amount, partial);
    if (partialReaches && amountReaches) return undefined;
    if (partialReaches && linkCoefficient(ranges, sheet, partial, amount) === 1) return side;
    if (amountReaches && linkCoefficient(ranges, sheet, amount, partial) === 1) return side;
    return undefined;
  }
  return undefined;
}

/** Text with a digit where an amount belongs; a dash or a word for "nothing" is not one. */
export function isTypedFigure(cell: CellRecord | undefined): cell is CellRecord {
  return cell !== undefined && cell.formula === undefined && !isAmountCell(cell) && /\d/.test(cell.value);
}

/** The lines of the journal blocks that take part in the accounts, in block and row order. */
export function findJournalRows(ranges: CellRanges, blocks: readonly JournalBlock[]): JournalRow[] {
  const rows: JournalRow[] = [];
  const read = labelReader();
  for (const block of blocks) {
    const sheet = block.model;
    for (let row = block.start; row <= block.end; row++) {
      const account = accountCellOf(sheet, block, row, read);
      if (!account) continue;
      const line: JournalRow = { journal: block, row, account };
      if (block.code !== undefined) {
        const code = cellAt(sheet, block.code, row);
        if (code) line.code = code;
      }
      const debit = cellAt(sheet, block.debit, row);
      const credit = cellAt(sheet, block.credit, row);
      // A figure typed as text ("1,000.00", "$500") is an amount to the student and nothing to
      // a conditional sum: a formula would leave it out, so the account's side is not proved.
      if (isTypedFigure(debit) || isTypedFigure(credit)) {
        line.unresolved = true;
        line.typedText = true;
        rows.push(line);
        continue;
      }
      if (isAmountCell(debit) || isAmountCell(credit)) {
        rows.push(line);
        continue;
      }
      if (block.partial === undefined || !isAmountCell(cellAt(sheet, block.partial, row))) continue;
      const side = partialSide(ranges, block, row);
      if (side) line.partial = { address: addressOf(block.partial, row), side };
      else line.unresolved = true;
      rows.push(line);
    }
  }
  return rows;
}
