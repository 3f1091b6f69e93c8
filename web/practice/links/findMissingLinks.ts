import { cellPosition } from '../formulas/cellAddress';
import { scanReferences } from '../formulas/references';
import type { SheetModel, WorkbookModel } from '../workbookModel';
import { columnLetters } from '../formulas/cellAddress';
import type { AccountBlock } from './accountBlocks';
import { exerciseReading, readingAccountBlocks, readingPólizas, readJournal, type JournalReading } from './journalReading';
import { addressOf, cellAt, isAccountNameCell, isBlankCell } from './cellTests';
import { closingLines } from './closingEntries';
import type { JournalBlock, JournalTable } from './journalBlocks';
import type { JournalRow } from './journalRows';
import { tableTotalsRow, takenBeforeClosing, totalFormula } from './studentFigures';
import { absentAccountLink, buildAccountLink, indexJournal, type JournalIndex } from './accountLink';
import { blockProposals } from './blockLinks';
import { contains, referenceRectangle, type CellRanges } from './cellRanges';
import { createInsertionCheck } from './insertionCheck';
import { normalizeLabel, sheetRoles, type Side } from './labels';
import { LINK_TEXTS, totalCellText, type LinkProposal } from './linkProposal';
import { ProposalList } from './proposalList';
import { statementProposals, trialBalanceLines } from './statementLinks';
import { tAccountBalances, tAccountProposals } from './tAccounts';

/** Whether the closing entries move an account, by its name or code. */
function movedBy(closing: ReadonlySet<JournalRow>, name: string, code: string | undefined): boolean {
  const wanted = normalizeLabel(name);
  const wantedCode = normalizeLabel(code ?? '');
  for (const row of closing) {
    if (normalizeLabel(row.account.value) === wanted) return true;
    if (wantedCode !== '' && row.code !== undefined && normalizeLabel(row.code.value) === wantedCode) return true;
  }
  return false;
}

/**
 * The journal without its closing entries, when they are its last lines: the table that holds
 * them ends just above the first, so that a sum over it cannot take them. Nothing when a
 * closing line is followed by any other.
 */
function linesBeforeClosing(journal: JournalIndex, closing: ReadonlySet<JournalRow>): JournalIndex | undefined {
  const rows = journal.rows;
  const cut = rows.findIndex((row) => closing.has(row));
  if (cut <= 0 || rows.slice(cut).some((row) => !closing.has(row))) return undefined;
  const first = rows[cut];
  const table = first.journal.table;
  if (rows.slice(cut).some((row) => row.journal.table !== table)) return undefined;
  const end = first.row - 1;
  const shortened: JournalTable = { ...table, end };
  const blocks = new Map<JournalBlock, JournalBlock>();
  const kept = rows.slice(0, cut).map((row) => {
    if (row.journal.table !== table) return row;
    let block = blocks.get(row.journal);
    if (!block) blocks.set(row.journal, (block = { ...row.journal, table: shortened, end: Math.min(row.journal.end, end) }));
    return { ...row, journal: block };
  });
  return indexJournal(kept, journal.strays);
}

/**
 * For a table that writes each account's opening beside its movements, whether a journal line
 * belongs to one of the table's accounts, by name or code: an account the journal never names
 * then provably did not move, and its balance is its opening. Elsewhere a blank row may stand
 * for an account whose opening the journal left out, so no such proof is offered.
 */
function absenceProof(block: AccountBlock): ((row: JournalRow) => boolean) | undefined {
  const opening = block.openingDebit !== undefined || block.openingCredit !== undefined || block.openingNet !== undefined;
  if (!opening || block.movementDebit === undefined || block.movementCredit === undefined || block.ambiguous || block.adjustmentScope) return undefined;
  const names = new Set<string>();
  const codes = new Set<string>();
  for (let row = block.start; row <= block.end; row++) {
    const account = cellAt(block.model, block.account, row);
    if (!isAccountNameCell(account)) continue;
    names.add(normalizeLabel(account.value));
    const code = block.code === undefined ? '' : normalizeLabel(cellAt(block.model, block.code, row)?.value ?? '');
    if (code !== '') codes.add(code);
  }
  return (row) => names.has(normalizeLabel(row.account.value)) || (row.code !== undefined && codes.has(normalizeLabel(row.code.value)));
}

/** Blank cells of a totals line: the sum of the lines above it, when every one of them reads as a figure. */
function totalProposal(sheet: SheetModel, column: number, row: number, lines: readonly number[], label: string): LinkProposal | undefined {
  if (!isBlankCell(cellAt(sheet, column, row)) || lines.length === 0) return undefined;
  const proposal: LinkProposal = { sheet: sheet.name, address: addressOf(column, row), code: 'STUDENT_MISSING_LINK', ...totalCellText(label, columnLetters(column)) };
  const formula = totalFormula({ sheet, column, lines });
  if (formula !== undefined) {
    proposal.formula = formula;
    proposal.source = `${sheet.name}!${formula.slice(4, -1)}`;
  }
  return proposal;
}

/** The blank cells of the totals line below a ledger or trial-balance table. */
function blockTotalProposals(block: AccountBlock, covered: (address: string) => boolean): LinkProposal[] {
  const row = tableTotalsRow(block);
  if (row === undefined || block.ambiguous) return [];
  const lines: number[] = [];
  for (let r = block.start; r <= block.end; r++) if (isAccountNameCell(cellAt(block.model, block.account, r))) lines.push(r);
  const label = cellAt(block.model, block.account, row)?.value || 'Sumas iguales';
  const proposals: LinkProposal[] = [];
  for (const role of COLUMN_ROLES) {
    const column = block[role];
    const proposal = column === undefined ? undefined : totalProposal(block.model, column, row, lines, label);
    if (!proposal) continue;
    if (!lines.every((line) => covered(addressOf(column!, line)))) {
      delete proposal.formula;
      delete proposal.source;
    }
    proposals.push(proposal);
  }
  return proposals;
}

const COLUMN_ROLES = ['openingDebit', 'openingCredit', 'movementDebit', 'movementCredit', 'balanceDebit', 'balanceCredit'] as const;

/** The blank cells of the pólizas' totals lines: each adds the lines since the previous one. */
function journalTotalProposals(reading: JournalReading): LinkProposal[] {
  const proposals: LinkProposal[] = [];
  const tables = new Map<JournalTable, number>();
  for (const row of reading.journal.rows) if (!tables.has(row.journal.table)) tables.set(row.journal.table, row.journal.row);
  for (const [table, headerRow] of tables) {
    for (const line of readingPólizas(reading, table, headerRow).totals) {
      const label = cellAt(table.model, table.account, line.row)?.value || (table.indent === undefined ? '' : cellAt(table.model, table.indent, line.row)?.value) || 'Sumas iguales';
      // A totals line left empty is given back; one whose other side is written (a check of one
      // column, a formula of the student's) is the student's to complete.
      if (![table.debit, table.credit].every((column) => isBlankCell(cellAt(table.model, column, line.row)))) continue;
      for (const column of [table.debit, table.credit]) {
        const proposal = totalProposal(table.model, column, line.row, line.rows, label);
        if (proposal) proposals.push(proposal);
      }
    }
  }
  return proposals;
}

/** Whether a formula reads one of the given cells (by position, so blank cells count too). */
const CONDITIONAL_SUM = /SUMIF\(([^,()]+),("(?:[^"]|"")*"),([^,()]+)\)/g;

/**
 * Whether a conditional sum of the links reads an unfilled cell: one of its summed range whose
 * row its criterion takes. A blank póliza total beside no account name is not read by it.
 */
function conditionalSumReads(criteria: string, literal: string, summed: string, sheetName: string, ranges: CellRanges, cells: Map<SheetModel, { column: number; row: number }[]>): boolean {
  const [criteriaRef] = scanReferences(criteria);
  const [summedRef] = scanReferences(summed);
  const sheet = summedRef && ranges.findSheet(summedRef.sheet ?? sheetName);
  const criteriaSheet = criteriaRef && ranges.findSheet(criteriaRef.sheet ?? sheetName);
  const targets = sheet && cells.get(sheet);
  if (!targets) return false;
  const rect = referenceRectangle(summedRef);
  const criteriaRect = criteriaRef && referenceRectangle(criteriaRef);
  if (!rect || !criteriaRect || !criteriaSheet) return true;
  const wanted = literal.slice(1, -1).replace(/""/g, '"').replace(/~([~*?])/g, '$1').replace(/^=/, '').toLowerCase();
  return targets.some((t) => {
    if (!contains(rect, t.column, t.row)) return false;
    const label = cellAt(criteriaSheet, criteriaRect.firstColumn + (t.column - rect.firstColumn), criteriaRect.firstRow + (t.row - rect.firstRow));
    return label === undefined ? wanted === '' : label.value.toLowerCase() === wanted || label.formula !== undefined;
  });
}

function readsAnyOf(formula: string, sheetName: string, ranges: CellRanges, cells: Map<SheetModel, { column: number; row: number }[]>): boolean {
  let rest = formula;
  for (const m of formula.matchAll(CONDITIONAL_SUM)) {
    if (conditionalSumReads(m[1], m[2], m[3], sheetName, ranges, cells)) return true;
    rest = rest.replace(m[0], m[1]);
  }
  for (const ref of scanReferences(rest)) {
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
    for (const balance of tAccountBalances(sheet)) {
      if (!isBlankCell(sheet.cells.get(balance.address))) continue;
      // The sums of an empty T-account are sums of nothing until both sides are linked: its
      // balance is given back only when they are.
      const { column, first, last } = balance.account;
      let empty = true;
      for (let r = first; r <= last && empty; r++) empty = isBlankCell(cellAt(sheet, column, r)) && isBlankCell(cellAt(sheet, column + 1, r));
      const linked = !empty || [column, column + 1].every((c) => list.at(sheet.name, addressOf(c, first))?.formula !== undefined);
      const proposal: LinkProposal = {
        sheet: sheet.name,
        address: balance.address,
        code: 'STUDENT_MISSING_LINK',
        message: `Mayor de ${balance.account.title.value.trim()}: falta el saldo (${balance.label}).`,
        suggestion: 'Restar las sumas de los dos lados del esquema de mayor; el saldo queda del lado que indica su renglón.',
      };
      if (linked) {
        proposal.formula = balance.formula;
        proposal.source = `${sheet.name}!${balance.formula.replace('-', ' − ')}`;
      }
      list.add(proposal);
    }
  }

  const blocks = readingAccountBlocks(workbook, reading);
  for (const block of blocks) {
    // A blank cell is asked about only when the workbook holds something that could fill it: a
    // journal, or for a trial balance a ledger table. A trial balance exported on its own leaves
    // accounts without movement blank, and those are not questions.
    const sourced = journal.rows.length > 0 || (block.trialBalance && blocks.some((other) => other !== block && !other.trialBalance));
    // A trial balance that may have been taken before the closing entries gets no link for an
    // account those entries move: the whole journal's total would be the wrong figure.
    const exercise = exerciseReading(reading, blocks, block);
    const closing = closingLines(exercise);
    const beforeClosing = block.trialBalance && closing.size > 0 ? takenBeforeClosing(block, exercise, closing) : false;
    const listed = absenceProof(block);
    let everyLineListed: boolean | undefined;
    // Before the closing entries, an account they move adds only the lines above them.
    const open = beforeClosing === true ? linesBeforeClosing(exercise.journal, closing) : undefined;
    const link = (name: string, side: Side, code: string | undefined) => {
      if (beforeClosing !== false && movedBy(closing, name, code)) return open && buildAccountLink(open, name, side, code);
      const found = buildAccountLink(exercise.journal, name, side, code);
      if (found || !listed) return found;
      // Whether every journal line belongs to another row of the table is asked once per table.
      everyLineListed ??= exercise.journal.rows.every(listed);
      return everyLineListed ? absentAccountLink(exercise.journal, name, side, code) : undefined;
    };
    for (const p of blockProposals(block, link)) {
      if (sourced || p.code !== 'STUDENT_MISSING_LINK') list.add(p);
    }
    // A total over blank cells that nothing will fill would read them as zeros.
    const covered = (address: string) => !isBlankCell(block.model.cells.get(address)) || list.at(block.sheet, address) !== undefined;
    for (const p of blockTotalProposals(block, covered)) list.add(p);
  }
  for (const p of journalTotalProposals(reading)) list.add(p);

  const journalNames = new Set(journal.rows.map((row) => normalizeLabel(row.account.value)));
  const lines = trialBalanceLines(blocks);
  // Statements read the trial balance; after closing entries its result accounts are zero.
  const closed = closingLines(reading).size > 0;
  for (const sheet of workbook.sheets) {
    if (!sheetRoles(sheet.name).statement) continue;
    for (const p of statementProposals(sheet, journalNames, lines, list, ranges.findSheet, closed)) list.add(p);
  }

  const canInsert = createInsertionCheck(workbook, ranges);
  const sound = list.items.map((p) => {
    if (p.formula === undefined || canInsert(p.sheet, p.address, p.formula)) return p;
    const { formula: _dropped, ...rest } = p;
    return { ...rest, suggestion: LINK_TEXTS.unsound };
  });
  return completeness(sound, ranges);
}
