import type { SheetModel, WorkbookModel } from '../workbookModel';
import { accountHeader, blockEnd, firstCodeHeader, headerCells } from './journalBlocks';
import { normalizeLabel, sheetRoles, sideHeader, type Side } from './labels';
import { sheetRows, type SheetRows } from './sheetRows';

export type ColumnRole = 'openingDebit' | 'openingCredit' | 'movementDebit' | 'movementCredit' | 'balanceDebit' | 'balanceCredit';

/** A ledger or trial-balance table: one row per account, columns by role. */
export interface AccountBlock extends Partial<Record<ColumnRole, number>> {
  sheet: string;
  model: SheetModel;
  /** Header row (of the side headers). */
  row: number;
  start: number;
  /** Last body row; below `start` when the table has no body. */
  end: number;
  account: number;
  /** Row of the account-name header: the header row or the one above it. */
  accountHeaderRow: number;
  code?: number;
  /** The table separates figures before and after adjustments. */
  adjustmentScope: boolean;
  /** Two columns claim the same role. */
  ambiguous: boolean;
  /** The block lies on a trial-balance sheet. */
  trialBalance: boolean;
}

const ACCOUNT_HEADER_ROWS = 150;
const GROUP_WORDS = /sald|movim|sumas|inicial|anterior|apertura/;
const OPENING = /inicial|anterior|apertura/;
const ADJUSTMENT = /(?:^| )(?:sin ajustes|con ajustes|ajustad[oa]s?)(?: |$)/;

function roleOf(kind: 'opening' | 'movement' | 'balance', side: Side): ColumnRole {
  return `${kind}${side === 'debit' ? 'Debit' : 'Credit'}` as ColumnRole;
}

function mentionsAdjustment(rows: SheetRows, from: number, to: number): boolean {
  for (let row = Math.max(1, from); row <= to; row++) {
    for (const placed of rows.row(row)) {
      if (placed.cell.value !== '' && ADJUSTMENT.test(normalizeLabel(placed.cell.value))) return true;
    }
  }
  return false;
}

function accountBlockAt(rows: SheetRows, row: number, trialBalance: boolean): AccountBlock | undefined {
  const sides = rows.row(row).flatMap((placed) => {
    const label = normalizeLabel(placed.cell.value);
    const side = sideHeader(label);
    return side ? [{ column: placed.column, label, side }] : [];
  });
  if (sides.length < 2) return undefined;
  const header = headerCells(rows, row);
  const sheet = rows.sheet;
  const found = accountHeader(sheet, header, row);
  if (!found) return undefined;
  const account = found.account;
  const end = blockEnd(sheet, row, account.column, rows.lastRow);
  const block: AccountBlock = {
    sheet: sheet.name,
    model: sheet,
    row,
    start: row + 1,
    end,
    account: account.column,
    accountHeaderRow: account.row,
    adjustmentScope: mentionsAdjustment(rows, row - 4, Math.max(end, row)),
    ambiguous: false,
    trialBalance,
  };
  const code = firstCodeHeader(header) ?? found.codes;
  if (code) block.code = code.column;

  // A group label such as "Saldos" usually spans its columns from the leftmost one.
  let group = '';
  for (const heading of sides) {
    const above = row > 1 ? rows.row(row - 1).find((placed) => placed.column === heading.column) : undefined;
    const aboveLabel = above ? normalizeLabel(above.cell.value) : '';
    if (GROUP_WORDS.test(aboveLabel)) group = aboveLabel;
    const kind = OPENING.test(group)
      ? 'opening'
      : group.includes('sald') || (group === '' && trialBalance && /deudor|acreedor/.test(heading.label))
        ? 'balance'
        : 'movement';
    const role = roleOf(kind, heading.side);
    if (block[role] !== undefined) block.ambiguous = true;
    else block[role] = heading.column;
  }
  return block;
}

function sheetAccountBlocks(sheet: SheetModel, trialBalance: boolean): AccountBlock[] {
  const rows = sheetRows(sheet);
  const blocks: AccountBlock[] = [];
  const limit = Math.min(rows.lastRow, ACCOUNT_HEADER_ROWS);
  for (let row = 1; row <= limit; row++) {
    const block = accountBlockAt(rows, row, trialBalance);
    if (!block) continue;
    blocks.push(block);
    row = Math.max(block.end, row);
  }
  return blocks;
}

/** Ledger and trial-balance tables of every such sheet, in workbook order. */
export function findAccountBlocks(workbook: WorkbookModel): AccountBlock[] {
  return workbook.sheets.flatMap((sheet) => {
    const roles = sheetRoles(sheet.name);
    return roles.trialBalance || roles.ledger ? sheetAccountBlocks(sheet, roles.trialBalance) : [];
  });
}
