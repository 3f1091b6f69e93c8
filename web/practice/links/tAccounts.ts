import { cellPosition, columnNumber } from '../formulas/cellAddress';
import type { CellRecord, SheetModel } from '../workbookModel';
import type { AccountLink } from './accountLink';
import { addressOf, cellAt, isBlankCell } from './cellTests';
import { tAccountText, type LinkProposal } from './linkProposal';
import { isAccountCodeHeader, isAccountNameHeader, isPartialHeader, isTotalsLabel, normalizeLabel, sideHeader, type Side } from './labels';

const COLUMN_SUM = /^\+?SUM\(\$?([A-Z]+)\$?(\d+):\$?([A-Z]+)\$?(\d+)\)$/i;

/** The rows a formula sums when it is SUM of one stretch of the given column ending just above `row`. */
function columnSum(formula: string | undefined, column: number, row: number): { first: number; last: number } | undefined {
  const m = formula === undefined ? null : COLUMN_SUM.exec(formula.trim());
  if (!m || columnNumber(m[1]) !== column || columnNumber(m[3]) !== column) return undefined;
  const first = Number(m[2]);
  const last = Number(m[4]);
  if (last !== row - 1 || first > last || first < 2) return undefined;
  return { first, last };
}

/**
 * A table's column heading ("Debe", "Cuenta", "Saldo"…): the totals row of an empty ledger
 * table sums its columns just like a T-account, but its columns are the table's, not an account.
 */
function isColumnHeading(text: string): boolean {
  const label = normalizeLabel(text);
  return sideHeader(label) !== undefined || isAccountNameHeader(label) || isAccountCodeHeader(label) || isPartialHeader(label) || isTotalsLabel(label);
}

/** A T-account drawn on a ledger sheet: its title, its two columns, its movement rows and the row of its totals. */
export interface TAccount {
  title: CellRecord;
  /** The debit column; the credit column is the next one. */
  column: number;
  first: number;
  last: number;
  totalRow: number;
}

/**
 * The T-accounts of a ledger sheet: a pair of column totals, SUM over the same rows just above
 * them, under a typed title that is not a table's column heading.
 */
export function findTAccounts(sheet: SheetModel): TAccount[] {
  const found: TAccount[] = [];
  for (const cell of sheet.cells.values()) {
    if (!cell.formula) continue;
    const { column, row } = cellPosition(cell.address);
    const rows = columnSum(cell.formula, column, row);
    if (!rows) continue;
    const neighbour = cellAt(sheet, column + 1, row);
    const other = columnSum(neighbour?.formula?.replace(/\$/g, ''), column + 1, row);
    if (!other || other.first !== rows.first) continue;
    const title = cellAt(sheet, column, rows.first - 1);
    if (!title || title.formula !== undefined || isBlankCell(title) || isColumnHeading(title.value)) continue;
    found.push({ title, column, first: rows.first, last: rows.last, totalRow: row });
  }
  return found;
}

/**
 * Empty T-accounts of a ledger sheet, with nothing written between title and totals. Each
 * side's first cell is proposed, linked to the journal lines of the title's account when that
 * is proved.
 */
export function tAccountProposals(sheet: SheetModel, link: (title: string, side: Side) => AccountLink | undefined): LinkProposal[] {
  const proposals: LinkProposal[] = [];
  for (const { title, column, first, last } of findTAccounts(sheet)) {
    let empty = true;
    for (let r = first; r <= last && empty; r++) {
      empty = isBlankCell(cellAt(sheet, column, r)) && isBlankCell(cellAt(sheet, column + 1, r));
    }
    if (!empty) continue;
    for (const [side, at] of [['debit', column], ['credit', column + 1]] as const) {
      const found = link(title.value, side);
      const proposal: LinkProposal = {
        sheet: sheet.name,
        address: addressOf(at, first),
        code: 'STUDENT_MISSING_LINK',
        ...tAccountText(title.value, side),
      };
      if (found) {
        proposal.formula = found.formula;
        proposal.source = found.source;
      }
      proposals.push(proposal);
    }
  }
  return proposals;
}

const BALANCE_LABEL = /^(?:s ?d|saldo deudor|s ?a|saldo acreedor)$/;

/**
 * The balance row under a T-account's totals ("S.D." or "S.A." written beside it): its side is
 * the one the label names, and its figure the difference of the two totals. A row labelled only
 * "Saldo" does not say its side and is left to the student.
 */
export function tAccountBalances(sheet: SheetModel): { account: TAccount; address: string; formula: string; side: Side; label: string }[] {
  const found: { account: TAccount; address: string; formula: string; side: Side; label: string }[] = [];
  for (const account of findTAccounts(sheet)) {
    const row = account.totalRow + 1;
    const labelCell = cellAt(sheet, account.column - 1, row);
    const label = labelCell === undefined || labelCell.formula !== undefined ? '' : normalizeLabel(labelCell.value);
    if (!BALANCE_LABEL.test(label)) continue;
    const side: Side = /^(?:s ?d|saldo deudor)$/.test(label) ? 'debit' : 'credit';
    const debit = addressOf(account.column, account.totalRow);
    const credit = addressOf(account.column + 1, account.totalRow);
    const at = side === 'debit' ? account.column : account.column + 1;
    found.push({ account, address: addressOf(at, row), formula: side === 'debit' ? `${debit}-${credit}` : `${credit}-${debit}`, side, label: labelCell!.value.trim() });
  }
  return found;
}
