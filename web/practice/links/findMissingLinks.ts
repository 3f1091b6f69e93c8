import { cellPosition } from '../formulas/cellAddress';
import { scanReferences } from '../formulas/references';
import type { SheetModel, WorkbookModel } from '../workbookModel';
import { findAccountBlocks } from './accountBlocks';
import { buildAccountLink, indexJournal, type JournalIndex } from './accountLink';
import { blockProposals } from './blockLinks';
import { contains, createCellRanges, referenceRectangle, type CellRanges } from './cellRanges';
import { createInsertionCheck } from './insertionCheck';
import { findJournalBlocks } from './journalBlocks';
import { findJournalRows } from './journalRows';
import { normalizeLabel, sheetRoles } from './labels';
import { outsideLineLabels } from './outsideLines';
import { LINK_TEXTS, type LinkProposal } from './linkProposal';
import { ProposalList } from './proposalList';
import { statementProposals, trialBalanceLines } from './statementLinks';
import { tAccountProposals } from './tAccounts';

/** The journal of a workbook, read once for every link that is built from it. */
export interface JournalReading {
  ranges: CellRanges;
  journal: JournalIndex;
}

export function readJournal(workbook: WorkbookModel, ranges: CellRanges = createCellRanges(workbook)): JournalReading {
  const rows = findJournalRows(ranges, findJournalBlocks(workbook));
  return { ranges, journal: indexJournal(rows, outsideLineLabels(workbook, rows)) };
}

/** Whether a formula reads one of the given cells (by position, so blank cells count too). */
function readsAnyOf(formula: string, sheetName: string, ranges: CellRanges, cells: Map<SheetModel, { column: number; row: number }[]>): boolean {
  for (const ref of scanReferences(formula)) {
    const sheet = ranges.findSheet(ref.sheet ?? sheetName);
    const targets = sheet && cells.get(sheet);
    if (!targets) continue;
    const rect = referenceRectangle(ref);
    if (rect && targets.some((t) => contains(rect, t.column, t.row))) return true;
  }
  return false;
}

/**
 * Removes formulas that read the cell of another proposal left without one, until none does:
 * an empty source is never read as a zero balance.
 */
function completeness(proposals: LinkProposal[], ranges: CellRanges): LinkProposal[] {
  let list = proposals;
  for (let changed = true; changed; ) {
    changed = false;
    const open = new Map<SheetModel, { column: number; row: number }[]>();
    for (const p of list) {
      if (p.formula !== undefined || p.address === '') continue;
      const sheet = ranges.findSheet(p.sheet);
      if (!sheet) continue;
      const cells = open.get(sheet) ?? [];
      cells.push(cellPosition(p.address));
      open.set(sheet, cells);
    }
    if (open.size === 0) break;
    list = list.map((p) => {
      if (p.formula === undefined || !readsAnyOf(p.formula, p.sheet, ranges, open)) return p;
      changed = true;
      const { formula: _dropped, ...rest } = p;
      return { ...rest, suggestion: LINK_TEXTS.incomplete };
    });
  }
  return list;
}

/**
 * The cells that should be linked to the journal or the trial balance and are empty, each
 * with a formula only when its source is proved: T-accounts, ledger and trial-balance tables,
 * then statements; then every formula is walked for cycles and errors, and formulas that read
 * another unfilled cell are withdrawn. The workbook is only read; a journal reading made for it
 * may be passed in, so that other checks of the same unchanged model share it.
 */
export function findMissingLinks(workbook: WorkbookModel, reading: JournalReading = readJournal(workbook)): LinkProposal[] {
  const { ranges, journal } = reading;
  const list = new ProposalList();

  for (const sheet of workbook.sheets) {
    if (!sheetRoles(sheet.name).ledger) continue;
    for (const p of tAccountProposals(sheet, (title, side) => buildAccountLink(journal, title, side))) list.add(p);
  }

  const blocks = findAccountBlocks(workbook);
  for (const block of blocks) {
    // A blank cell is asked about only when the workbook holds something that could fill it: a
    // journal, or for a trial balance a ledger table. A trial balance exported on its own leaves
    // accounts without movement blank, and those are not questions.
    const sourced = journal.rows.length > 0 || (block.trialBalance && blocks.some((other) => other !== block && !other.trialBalance));
    for (const p of blockProposals(block, (name, side, code) => buildAccountLink(journal, name, side, code))) {
      if (sourced || p.code !== 'STUDENT_MISSING_LINK') list.add(p);
    }
  }

  const journalNames = new Set(journal.rows.map((row) => normalizeLabel(row.account.value)));
  const lines = trialBalanceLines(blocks);
  for (const sheet of workbook.sheets) {
    if (!sheetRoles(sheet.name).statement) continue;
    for (const p of statementProposals(sheet, journalNames, lines, list, ranges.findSheet)) list.add(p);
  }

  const canInsert = createInsertionCheck(workbook, ranges);
  const sound = list.items.map((p) => {
    if (p.formula === undefined || canInsert(p.sheet, p.address, p.formula)) return p;
    const { formula: _dropped, ...rest } = p;
    return { ...rest, suggestion: LINK_TEXTS.unsound };
  });
  return completeness(sound, ranges);
}
