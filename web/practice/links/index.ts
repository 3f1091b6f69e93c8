// Link inference of the practice review: which sheets are journal, ledger, trial balance and
// statements, which of their cells are empty where a link belongs, and the formulas that fill
// them when the source is proved.
export { findMissingLinks } from './findMissingLinks';
export { readJournal, type JournalReading } from './journalReading';
export { canInsertFormula, createInsertionCheck, type InsertionCheck } from './insertionCheck';
export { buildAccountLink, indexJournal, journalTotal, literalCriterion, type AccountLink, type JournalIndex } from './accountLink';
export { linkFinding, type LinkProposal, type LinkCode } from './linkProposal';
export { findJournalBlocks, blockEnd, type JournalBlock, type JournalTable } from './journalBlocks';
export { findJournalRows, type JournalRow } from './journalRows';
export { findAccountBlocks, type AccountBlock, type ColumnRole } from './accountBlocks';
export { isBlankCell, isAmountCell } from './cellTests';
export { isHeaderCell } from './headerCell';
export { normalizeLabel, sheetRoles, type Side, type SheetRoles } from './labels';
export { createCellRanges, type CellRanges } from './cellRanges';
export { reachesCell } from './reachesCell';
export { linkCoefficient } from './linkCoefficient';
export { checkStudentFigures, money, type StudentCheckCode } from './studentFigures';
export { textAmountFindings, TEXT_AMOUNTS, type TextAmountCell } from './textAmounts';
export { accountNature } from './natures';
