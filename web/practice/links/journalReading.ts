import type { WorkbookModel } from '../workbookModel';
import { findAccountBlocks, type AccountBlock } from './accountBlocks';
import { indexJournal, type JournalIndex } from './accountLink';
import { createCellRanges, type CellRanges } from './cellRanges';
import { findJournalBlocks, type JournalBlock, type JournalTable } from './journalBlocks';
import { findJournalRows, type JournalRow } from './journalRows';
import { outsideLineLabels } from './outsideLines';
import { pólizasOf } from './polizas';

/**
 * The journal of a workbook, read once for every link and check that is built from it, with
 * what is derived from it on first use (its pólizas, its closing entries, the other tables).
 * A reading belongs to one unchanged model.
 */
export interface JournalReading {
  ranges: CellRanges;
  journal: JournalIndex;
  blocks: readonly JournalBlock[];
  pólizas: Map<JournalTable, ReturnType<typeof pólizasOf>>;
  closing?: Set<JournalRow>;
  accountBlocks?: AccountBlock[];
  /** Readings of one exercise's journal, by the first row of the trial balance or ledger that takes it. */
  exercises?: Map<AccountBlock, JournalReading>;
}

/**
 * The journal a ledger or trial-balance table is taken from. A sheet that holds two exercises,
 * one below the other (pólizas, then their trial balance, then the next pólizas and theirs),
 * gives each table the journal tables written between the previous table and itself; any other
 * table takes the whole journal.
 */
export function exerciseReading(reading: JournalReading, blocks: readonly AccountBlock[], block: AccountBlock): JournalReading {
  const tables = [...new Set(reading.blocks.filter((b) => b.model === block.model).map((b) => b.table))];
  if (tables.length < 2) return reading;
  const previousEnd = Math.max(0, ...blocks.filter((b) => b.model === block.model && b.end < block.row).map((b) => b.end));
  const own = tables.filter((table) => table.start > previousEnd && table.end < block.row);
  if (own.length === 0 || own.length === tables.length) return reading;
  reading.exercises ??= new Map();
  let scoped = reading.exercises.get(block);
  if (!scoped) {
    const rows = reading.journal.rows.filter((row) => own.includes(row.journal.table));
    scoped = { ranges: reading.ranges, journal: indexJournal(rows, reading.journal.strays), blocks: reading.blocks.filter((b) => own.includes(b.table)), pólizas: reading.pólizas };
    reading.exercises.set(block, scoped);
  }
  return scoped;
}

export function readJournal(workbook: WorkbookModel, ranges: CellRanges = createCellRanges(workbook)): JournalReading {
  const blocks = findJournalBlocks(workbook);
  const rows = findJournalRows(ranges, blocks);
  return { ranges, journal: indexJournal(rows, outsideLineLabels(workbook, rows, blocks)), blocks, pólizas: new Map() };
}

/** The pólizas of a journal table, read once per reading. */
export function readingPólizas(reading: JournalReading, table: JournalTable, headerRow: number): ReturnType<typeof pólizasOf> {
  let found = reading.pólizas.get(table);
  if (!found) reading.pólizas.set(table, (found = pólizasOf(table, headerRow)));
  return found;
}

/** The ledger and trial-balance tables of the reading's workbook, found once. */
export function readingAccountBlocks(workbook: WorkbookModel, reading: JournalReading): AccountBlock[] {
  return (reading.accountBlocks ??= findAccountBlocks(workbook, reading.blocks));
}
