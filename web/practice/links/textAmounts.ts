import type { Finding } from '../checks/findings';
import { cellPosition } from '../formulas/cellAddress';
import type { CellRecord, WorkbookModel } from '../workbookModel';
import type { AccountBlock } from './accountBlocks';
import { readAmountText } from './amountText';
import { addressOf, cellAt } from './cellTests';
import { isTypedFigure } from './journalRows';
import { money } from './figures';
import { readingAccountBlocks, type JournalReading } from './journalReading';
import type { JournalTable } from './journalBlocks';
import { Decimal } from '../../shared/decimal';

// Amounts typed as text ("$ 1,500.00", "21.361,95") read as figures to the student and to our
// checks, but a spreadsheet formula adds none of them: nothing can be linked to a journal whose
// amounts are text. Turning them into numbers changes the student's cells and rests on our
// reading of each text, so it is offered per table and done only when the student confirms.

export const TEXT_AMOUNTS = 'TEXT_AMOUNTS';

/** One cell of a conversion: its address and the plain decimal it becomes. */
export interface TextAmountCell {
  address: string;
  text: string;
  value: string;
}

const FIGURE_ROLES = ['openingDebit', 'openingCredit', 'movementDebit', 'movementCredit', 'balanceDebit', 'balanceCredit', 'balanceNet', 'openingNet'] as const;


interface Table {
  sheet: string;
  cells: Set<CellRecord>;
}

function collect(table: Table, cell: CellRecord | undefined): void {
  if (isTypedFigure(cell)) table.cells.add(cell);
}

function journalTables(reading: JournalReading): Table[] {
  const tables = new Map<JournalTable, Table>();
  for (const block of reading.blocks) {
    let table = tables.get(block.table);
    if (!table) tables.set(block.table, (table = { sheet: block.sheet, cells: new Set() }));
    for (let row = block.start; row <= block.end; row++) {
      for (const column of [block.debit, block.credit, block.partial]) if (column !== undefined) collect(table, cellAt(block.model, column, row));
    }
  }
  return [...tables.values()];
}

function accountTables(blocks: readonly AccountBlock[]): Table[] {
  return blocks.map((block) => {
    const table: Table = { sheet: block.sheet, cells: new Set() };
    if (block.ambiguous) return table;
    for (let row = block.start; row <= block.end; row++) {
      for (const role of FIGURE_ROLES) {
        const column = block[role];
        if (column !== undefined) collect(table, cellAt(block.model, column, row));
      }
    }
    return table;
  });
}

/** The smallest range holding every cell. */
function rangeOf(cells: readonly TextAmountCell[]): string {
  const positions = cells.map((cell) => cellPosition(cell.address));
  const first = addressOf(Math.min(...positions.map((p) => p.column)), Math.min(...positions.map((p) => p.row)));
  const last = addressOf(Math.max(...positions.map((p) => p.column)), Math.max(...positions.map((p) => p.row)));
  return first === last ? first : `${first}:${last}`;
}

/**
 * One finding per journal, ledger or trial-balance table holding amounts typed as text, with
 * the numbers they become. A table with one text that does not read as an amount gets none:
 * converting only part of it would leave the same gap and hide the cell nobody could read.
 */
export function textAmountFindings(workbook: WorkbookModel, reading: JournalReading): Finding[] {
  const findings: Finding[] = [];
  for (const table of [...journalTables(reading), ...accountTables(readingAccountBlocks(workbook, reading))]) {
    if (table.cells.size === 0) continue;
    const cells: TextAmountCell[] = [];
    for (const cell of table.cells) {
      const value = readAmountText(cell.value);
      if (value === undefined) break;
      cells.push({ address: cell.address, text: cell.value, value });
    }
    if (cells.length !== table.cells.size) continue;
    const example = cells[0];
    const range = rangeOf(cells);
    const count = cells.length === 1 ? 'un importe está escrito' : `${cells.length} importes están escritos`;
    findings.push({
      id: `${TEXT_AMOUNTS}:${table.sheet}:${example.address}`,
      code: TEXT_AMOUNTS,
      severity: 'warning',
      sheet: table.sheet,
      cell: example.address,
      message: `En ${table.sheet}!${range} ${count} como texto (por ejemplo «${example.text.trim()}»): Excel no los suma y no pueden enlazarse con fórmulas.`,
      suggestion: `Convertirlos a números con el mismo importe: «${example.text.trim()}» queda como ${money(new Decimal(example.value))}.`,
      repairable: false,
      conversion: cells,
    });
  }
  return findings;
}
