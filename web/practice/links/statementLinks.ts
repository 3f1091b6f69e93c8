import { cellPosition } from '../formulas/cellAddress';
import { scanReferences } from '../formulas/references';
import type { SheetModel } from '../workbookModel';
import type { AccountBlock } from './accountBlocks';
import { quotedSheet } from './accountLink';
import { addressOf, cellAt, isBlankCell } from './cellTests';
import { normalizeLabel, sideHeader, type Side } from './labels';
import { LINK_TEXTS, statementCellText, type LinkProposal } from './linkProposal';
import type { ProposalList } from './proposalList';

const HEADER_COLUMNS = 6;
const HEADER_ROWS = 12;

export interface TrialBalanceLine {
  block: AccountBlock;
  row: number;
}

/** Rows of the unambiguous trial-balance tables by normalised account name. */
export function trialBalanceLines(blocks: readonly AccountBlock[]): Map<string, TrialBalanceLine[]> {
  const lines = new Map<string, TrialBalanceLine[]>();
  for (const block of blocks) {
    if (!block.trialBalance || block.ambiguous) continue;
    for (let row = block.start; row <= block.end; row++) {
      const cell = cellAt(block.model, block.account, row);
      if (isBlankCell(cell)) continue;
      const name = normalizeLabel(cell!.value);
      if (name === '') continue;
      const list = lines.get(name);
      if (list) list.push({ block, row });
      else lines.set(name, [{ block, row }]);
    }
  }
  return lines;
}

/** Side headers above and to the right of an account line, nearest row first, one per column. */
function sideColumns(sheet: SheetModel, column: number, row: number): { column: number; side: Side }[] {
  const found: { column: number; side: Side }[] = [];
  for (let r = row - 1; r >= Math.max(1, row - HEADER_ROWS); r--) {
    for (let c = column + 1; c <= column + HEADER_COLUMNS; c++) {
      if (found.some((f) => f.column === c)) continue;
      const cell = cellAt(sheet, c, r);
      const side = cell === undefined ? undefined : sideHeader(normalizeLabel(cell.value));
      if (side) found.push({ column: c, side });
    }
  }
  return found;
}

function refersToAnotherSheet(sheet: SheetModel, findSheet: (name: string) => SheetModel | undefined): boolean {
  for (const cell of sheet.cells.values()) {
    if (!cell.formula || !cell.formula.includes('!')) continue;
    for (const ref of scanReferences(cell.formula)) {
      if (ref.sheet === undefined) continue;
      const other = findSheet(ref.sheet);
      if (other && other !== sheet) return true;
    }
  }
  return false;
}

/**
 * Blank amounts of a statement's account lines, linked to the trial balance's balance cell of
 * their side when exactly one trial-balance line carries the account. A statement with no such
 * line and no link to another sheet is reported as a whole.
 */
export function statementProposals(
  sheet: SheetModel,
  journalNames: ReadonlySet<string>,
  lines: ReadonlyMap<string, TrialBalanceLine[]>,
  earlier: ProposalList,
  findSheet: (name: string) => SheetModel | undefined,
): LinkProposal[] {
  const proposals: LinkProposal[] = [];
  let blanks = 0;
  let accountLines = 0;
  for (const cell of sheet.cells.values()) {
    if (cell.formula !== undefined || isBlankCell(cell)) continue;
    const name = normalizeLabel(cell.value);
    if (!journalNames.has(name)) continue;
    if (lines.has(name)) accountLines++;
    const { column, row } = cellPosition(cell.address);
    for (const header of sideColumns(sheet, column, row)) {
      if (!isBlankCell(cellAt(sheet, header.column, row))) continue;
      blanks++;
      const proposal: LinkProposal = {
        sheet: sheet.name,
        address: addressOf(header.column, row),
        code: 'STUDENT_MISSING_LINK',
        ...statementCellText(cell.value),
      };
      const candidates = lines.get(name) ?? [];
      const source = candidates.length === 1 ? candidates[0] : undefined;
      const balanceColumn = source && (header.side === 'debit' ? source.block.balanceDebit : source.block.balanceCredit);
      if (source && balanceColumn !== undefined) {
        const address = addressOf(balanceColumn, source.row);
        const filled = !isBlankCell(cellAt(source.block.model, balanceColumn, source.row)) || earlier.at(source.block.sheet, address)?.formula !== undefined;
        if (filled) {
          proposal.formula = `${quotedSheet(source.block.sheet)}!${address}`;
          proposal.source = `${source.block.sheet}!${address}`;
        }
      }
      proposals.push(proposal);
    }
  }
  // Without a trial balance in the workbook there is nothing a statement should be linked to.
  // A statement whose account lines are the trial balance's accounts has its figures checked
  // against their balances; the note is for one whose lines cannot be told.
  if (blanks === 0 && accountLines === 0 && lines.size > 0 && !refersToAnotherSheet(sheet, findSheet)) {
    proposals.push({ sheet: sheet.name, address: '', code: 'STUDENT_REPORT_LAYOUT', ...LINK_TEXTS.statementWithoutLinks });
  }
  return proposals;
}
