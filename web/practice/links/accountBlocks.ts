import type { SheetModel, WorkbookModel } from '../workbookModel';
import { accountHeader, blockEnd, findJournalBlocks, firstCodeHeader, headerCells, titledRole, type JournalBlock } from './journalBlocks';
import { labelReader, normalizeLabel, readSideHeader, sheetRoles, type Side } from './labels';
import { cellAt, isAccountNameCell } from './cellTests';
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
  /** One signed column of the balance (debit positive) and of the opening, where the table has no pair. */
  balanceNet?: number;
  openingNet?: number;
  /** Two columns claim the same role. */
  ambiguous: boolean;
  /** The block lies on a trial-balance sheet. */
  trialBalance: boolean;
}

const ACCOUNT_HEADER_ROWS = 150;
const GROUP_WORDS = /sald|movim|(?:^| )sumas?(?: |$)|inicial|anterior|apertura|(?:^| )mov(?: |$)/;
const OPENING = /inicial|anterior|apertura/;
// "Sin ajustes" and "con ajustes" tell two kinds of figures wherever they are written; "ajustada"
// or "ajustes" only over the figure columns (a title "Balanza ajustada" names one kind).
const TWO_KINDS = /(?:^| )(?:sin ajustes?|con ajustes?)(?: |$)/;
const ADJUSTMENT = /(?:^| )(?:ajustes|ajustad[oa]s?)(?: |$)/;

function roleOf(kind: 'opening' | 'movement' | 'balance', side: Side): ColumnRole {
  return `${kind}${side === 'debit' ? 'Debit' : 'Credit'}` as ColumnRole;
}

/**
 * Whether the table's figure columns are headed as before and after adjustments ("Sin ajustes",
 * "Ajustes", "Con ajustes"): only words over its figure columns count, so a title such as
 * "Balanza de comprobación ajustada" names an adjusted balance, not two kinds of figures.
 */
function mentionsAdjustment(rows: SheetRows, from: number, to: number, firstFigureColumn: number): boolean {
  for (let row = Math.max(1, from); row <= to; row++) {
    for (const placed of rows.row(row)) {
      if (placed.cell.value === '') continue;
      const label = normalizeLabel(placed.cell.value);
      if (TWO_KINDS.test(label) || (placed.column >= firstFigureColumn && ADJUSTMENT.test(label))) return true;
    }
  }
  return false;
}

function accountBlockAt(rows: SheetRows, row: number, trialBalance: boolean): AccountBlock | undefined {
  const sides = rows.row(row).flatMap((placed) => {
    const label = normalizeLabel(placed.cell.value);
    const heading = readSideHeader(label);
    return heading ? [{ column: placed.column, label, side: heading.side, group: heading.group }] : [];
  });
  if (sides.length < 2) return undefined;
  const header = headerCells(rows, row);
  const sheet = rows.sheet;
  const found = accountHeader(sheet, header, row);
  if (!found) return undefined;
  const account = found.account;
  const code = firstCodeHeader(header) ?? found.codes;
  // "Sumas iguales" is written under the codes as often as under the names.
  const end = blockEnd(sheet, row, account.column, rows.lastRow, code?.column);
  const block: AccountBlock = {
    sheet: sheet.name,
    model: sheet,
    row,
    start: row + 1,
    end,
    account: account.column,
    accountHeaderRow: account.row,
    adjustmentScope: mentionsAdjustment(rows, row - 4, Math.max(end, row), Math.min(...sides.map((side) => side.column))),
    ambiguous: false,
    trialBalance,
  };
  if (code) block.code = code.column;

  // A group label such as "Saldos" usually spans its columns from the leftmost one.
  let group = '';
  for (const heading of sides) {
    const above = row > 1 ? rows.row(row - 1).find((placed) => placed.column === heading.column) : undefined;
    const aboveLabel = above ? normalizeLabel(above.cell.value) : '';
    if (GROUP_WORDS.test(aboveLabel)) group = aboveLabel;
    // A heading that names its figures itself ("Saldo deudor", "Suma haber") says more than the group above it.
    const own = heading.group ?? group;
    const kind = OPENING.test(own)
      ? 'opening'
      : own.includes('sald') || (own === '' && trialBalance && /deudor|acreedor/.test(heading.label))
        ? 'balance'
        : 'movement';
    const role = roleOf(kind, heading.side);
    if (block[role] !== undefined) block.ambiguous = true;
    else block[role] = heading.column;
  }
  // One column for a balance, signed ("Saldo", "Saldo final"; "Saldo inicial" for the opening),
  // where the table has no pair of columns for it.
  for (const placed of rows.row(row)) {
    const label = normalizeLabel(placed.cell.value);
    if (placed.cell.formula !== undefined || readSideHeader(label)) continue;
    if (NET_OPENING.test(label) && block.openingDebit === undefined && block.openingCredit === undefined) block.openingNet ??= placed.column;
    else if (NET_BALANCE.test(label) && block.balanceDebit === undefined && block.balanceCredit === undefined) block.balanceNet ??= placed.column;
  }
  return block;
}

const NET_OPENING = /^saldos? (?:inicial|iniciales|anterior|de apertura)$/;
const NET_BALANCE = /^saldos?(?: (?:final|finales|actual|al cierre))?$/;

/** Whether the account names of a table are each written once, as a trial balance lists them. */
function listsEachAccountOnce(block: AccountBlock): boolean {
  const read = labelReader();
  const seen = new Set<string>();
  for (let row = block.start; row <= block.end; row++) {
    const cell = cellAt(block.model, block.account, row);
    if (!isAccountNameCell(cell, read)) continue;
    const name = read(cell.value);
    if (seen.has(name)) return false;
    seen.add(name);
  }
  return seen.size > 0;
}

/**
 * The ledger and trial-balance tables of one sheet. Headers are looked for in its first rows and
 * in the rows after each journal table on it (a trial balance written below the pólizas); a
 * table lying inside a journal table is that journal's header. A table is a trial balance or a
 * ledger by the title above it, else by the sheet's name; on a sheet whose name says nothing,
 * a table that lists each account once is a trial balance.
 */
function sheetAccountBlocks(sheet: SheetModel, journals: readonly JournalBlock[]): AccountBlock[] {
  const named = sheetRoles(sheet.name);
  const namedSomething = named.journal || named.trialBalance || named.ledger || named.statement;
  const tables = journals.filter((block) => block.model === sheet).map((block) => block.table);
  const windows = [{ from: 1, to: ACCOUNT_HEADER_ROWS }, ...tables.map((t) => ({ from: t.end + 1, to: t.end + ACCOUNT_HEADER_ROWS }))];
  const scanned = (row: number) => windows.some((w) => row >= w.from && row <= w.to);
  const insideJournal = (row: number) => tables.some((t) => row >= t.start - 2 && row <= t.end);
  const rows = sheetRows(sheet, tables.length === 0 ? ACCOUNT_HEADER_ROWS : scanned);
  const blocks: AccountBlock[] = [];
  let previousEnd = 0;
  for (let row = 1; row <= rows.lastRow; row++) {
    if (!scanned(row)) {
      const next = windows.filter((w) => w.from > row).map((w) => w.from);
      if (next.length === 0) break;
      row = Math.min(...next) - 1;
      continue;
    }
    if (insideJournal(row)) continue;
    const above = Math.max(previousEnd, ...tables.filter((t) => t.end < row).map((t) => t.end));
    const titled = titledRole(sheet, row, above);
    const trialBalance = titled !== undefined ? titled === 'trialBalance' : named.trialBalance || (!named.ledger && !namedSomething);
    const block = accountBlockAt(rows, row, trialBalance);
    if (!block) continue;
    row = Math.max(block.end, row);
    previousEnd = row;
    const kept = titled !== undefined ? titled === 'trialBalance' || titled === 'ledger' : named.trialBalance || named.ledger || (!namedSomething && listsEachAccountOnce(block));
    if (kept) blocks.push(block);
  }
  return blocks;
}

/** Ledger and trial-balance tables of every sheet, in workbook order. */
export function findAccountBlocks(workbook: WorkbookModel, journals: readonly JournalBlock[] = findJournalBlocks(workbook)): AccountBlock[] {
  return workbook.sheets.flatMap((sheet) => sheetAccountBlocks(sheet, journals));
}
