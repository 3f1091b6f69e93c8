import { cellPosition } from '../formulas/cellAddress';
import { scanReferences } from '../formulas/references';
import type { SheetModel } from '../workbookModel';
import type { AccountBlock } from './accountBlocks';
import { quotedSheet } from './accountLink';
import { addressOf, cellAt, isBlankCell } from './cellTests';
import { normalizeLabel, sideHeader, type Side } from './labels';
import { LINK_TEXTS, statementCellText, type LinkProposal } from './linkProposal';
import type { ProposalList } from './proposalList';
import { usualNature } from './natures';
import { rowLabel, signedCells } from './statementChecks';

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
  closed = false,
): LinkProposal[] {
  const proposals: LinkProposal[] = [];
  let blanks = 0;
  let accountLines = 0;
  let terms: StatementTerms | undefined;
  for (const cell of sheet.cells.values()) {
    if (cell.formula !== undefined || isBlankCell(cell)) continue;
    const name = normalizeLabel(cell.value);
    if (!journalNames.has(name)) continue;
    if (lines.has(name)) accountLines++;
    const { column, row } = cellPosition(cell.address);
    const headers = sideColumns(sheet, column, row);
    if (headers.length === 0) {
      const line = unheadedLine(sheet, column, row, (terms ??= statementTerms(sheet)), lines.get(name) ?? [], earlier, closed);
      if (line) {
        blanks++;
        proposals.push({ sheet: sheet.name, address: line.address, code: 'STUDENT_MISSING_LINK', ...statementCellText(cell.value), ...(line.formula ? { formula: line.formula, source: line.source } : {}) });
      }
      continue;
    }
    for (const header of headers) {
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

/** The sheet's formulas that add and subtract its own cells, by the cells they take. */
interface StatementTerms {
  /** For each cell taken, the formula cells taking it and the sign they give it. */
  takenBy: Map<string, { formula: string; sign: 1 | -1 }[]>;
  terms: Map<string, { sign: 1 | -1; address: string }[]>;
  orientation: Map<string, Side | null>;
}

function statementTerms(sheet: SheetModel): StatementTerms {
  const takenBy = new Map<string, { formula: string; sign: 1 | -1 }[]>();
  const terms = new Map<string, { sign: 1 | -1; address: string }[]>();
  for (const cell of sheet.cells.values()) {
    if (!cell.formula) continue;
    const signed = signedCells(cell.formula);
    if (!signed) continue;
    terms.set(cell.address, signed);
    for (const term of signed) {
      const list = takenBy.get(term.address);
      if (list) list.push({ formula: cell.address, sign: term.sign });
      else takenBy.set(term.address, [{ formula: cell.address, sign: term.sign }]);
    }
  }
  return { takenBy, terms, orientation: new Map() };
}

/**
 * The side a subtotal reads its figures from: that of the first figure it adds, an account line
 * (by the account's usual nature) or another subtotal. Ventas − Costo reads credits; Caja +
 * Bancos + … reads debits.
 */
function orientationOf(sheet: SheetModel, formula: string, found: StatementTerms, depth = 0): Side | undefined {
  if (found.orientation.has(formula)) return found.orientation.get(formula) ?? undefined;
  found.orientation.set(formula, null);
  let side: Side | undefined;
  const first = found.terms.get(formula)?.find((term) => term.sign === 1);
  if (first && depth < 20) {
    if (found.terms.has(first.address)) side = orientationOf(sheet, first.address, found, depth + 1);
    else {
      const { column, row } = cellPosition(first.address);
      side = usualNature(rowLabel(sheet, column, row));
    }
  }
  found.orientation.set(formula, side ?? null);
  return side;
}

/**
 * The blank figure of an account line in a statement without Debe/Haber headings, when the
 * statement's own subtotals say where it goes and with which sign: the one blank cell of the
 * row that they add or subtract. A subtotal that reads credits (Ventas − Costo) takes Ventas as
 * its credit balance and the Costo it subtracts as its debit balance; one that reads debits
 * (the assets) takes a contra account it adds as a negative figure. Every subtotal taking the
 * cell must agree. The figure is the trial balance's, so a closed journal gives none.
 */
function unheadedLine(
  sheet: SheetModel,
  column: number,
  row: number,
  found: StatementTerms,
  candidates: readonly TrialBalanceLine[],
  earlier: ProposalList,
  closed: boolean,
): { address: string; formula?: string; source?: string } | undefined {
  let address: string | undefined;
  for (let c = column + 1; c <= column + HEADER_COLUMNS; c++) {
    const here = addressOf(c, row);
    if (!isBlankCell(cellAt(sheet, c, row))) return undefined;
    if (!found.takenBy.has(here)) continue;
    if (address !== undefined) return undefined;
    address = here;
  }
  if (address === undefined) return undefined;
  const result: { address: string; formula?: string; source?: string } = { address };
  if (closed || candidates.length !== 1) return result;
  let debitPositive: boolean | undefined;
  for (const { formula, sign } of found.takenBy.get(address)!) {
    const side = orientationOf(sheet, formula, found);
    if (side === undefined) return result;
    const reading = (sign === 1) === (side === 'debit');
    if (debitPositive !== undefined && debitPositive !== reading) return result;
    debitPositive = reading;
  }
  const { block, row: tbRow } = candidates[0];
  const filled = (c: number) => {
    const at = addressOf(c, tbRow);
    return !isBlankCell(cellAt(block.model, c, tbRow)) || earlier.at(block.sheet, at)?.formula !== undefined;
  };
  const ref = (c: number) => `${quotedSheet(block.sheet)}!${addressOf(c, tbRow)}`;
  const plain = (c: number) => `${block.sheet}!${addressOf(c, tbRow)}`;
  if (block.balanceDebit !== undefined && block.balanceCredit !== undefined) {
    if (!filled(block.balanceDebit) || !filled(block.balanceCredit)) return result;
    const [plus, minus] = debitPositive ? [block.balanceDebit, block.balanceCredit] : [block.balanceCredit, block.balanceDebit];
    result.formula = `${ref(plus)}-${ref(minus)}`;
    result.source = `${plain(plus)} − ${plain(minus)}`;
  }
  return result;
}
