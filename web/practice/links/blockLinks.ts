import { columnLetters } from '../formulas/cellAddress';
import type { AccountBlock, ColumnRole } from './accountBlocks';
import type { AccountLink } from './accountLink';
import { addressOf, cellAt, isAccountNameCell, isAmountCell, isBlankCell } from './cellTests';
import type { Side } from './labels';
import { Decimal } from '../../shared/decimal';
import { figureOf } from './figures';
import { blockCellText, LINK_TEXTS, type LinkProposal } from './linkProposal';

export type AccountLinker = (name: string, side: Side, code: string | undefined) => AccountLink | undefined;

const FILLED_ROLES: { role: ColumnRole; side: Side; balance: boolean }[] = [
  { role: 'movementDebit', side: 'debit', balance: false },
  { role: 'movementCredit', side: 'credit', balance: false },
  { role: 'balanceDebit', side: 'debit', balance: true },
  { role: 'balanceCredit', side: 'credit', balance: true },
];

/**
 * The balance of one side from the movements (cells of the row, or the journal links where the
 * table has no movement column) and, when the table has them, the opening balances. Nothing
 * when a figure it needs is not there to be read.
 */
function balanceFormula(block: AccountBlock, row: number, side: Side, debit: AccountLink | undefined, credit: AccountLink | undefined): string | undefined {
  const sheet = block.model;
  const at = (role: ColumnRole) => (block[role] === undefined ? undefined : cellAt(sheet, block[role]!, row));
  const hasOpening = block.openingDebit !== undefined || block.openingCredit !== undefined;
  if (hasOpening && !openingReads(block, row)) return undefined;
  const movementsTyped = isAmountCell(at('movementDebit')) && isAmountCell(at('movementCredit'));
  if (!movementsTyped && !(debit && credit)) return undefined;
  // A movement cell holding text such as "-" would make the balance an error value.
  for (const role of ['movementDebit', 'movementCredit'] as const) {
    const cell = at(role);
    if (block[role] !== undefined && !isAmountCell(cell) && !isBlankCell(cell)) return undefined;
  }
  const D = block.movementDebit !== undefined ? addressOf(block.movementDebit, row) : debit!.formula;
  const C = block.movementCredit !== undefined ? addressOf(block.movementCredit, row) : credit!.formula;
  if (!hasOpening) return side === 'debit' ? `MAX(0,${D}-${C})` : `MAX(0,${C}-${D})`;
  const OD = addressOf(block.openingDebit!, row);
  const OC = addressOf(block.openingCredit!, row);
  return side === 'debit' ? `MAX(0,(${OD}-${OC})+(${D}-${C}))` : `MAX(0,-(${OD}-${OC})-(${D}-${C}))`;
}

/**
 * Whether a row's opening balance is written: both opening cells are figures, or one is and the
 * other is blank (a balance has one side), or both are blank in a table whose other rows write
 * their openings (the account opened at nothing). A table whose openings are all blank has them
 * still to be filled in: the balance is then not proved.
 */
function openingReads(block: AccountBlock, row: number): boolean {
  const sheet = block.model;
  const cells = (r: number) => [block.openingDebit, block.openingCredit].map((column) => (column === undefined ? undefined : cellAt(sheet, column, r)));
  const own = cells(row);
  if (own.some((cell) => !isBlankCell(cell) && !isAmountCell(cell))) return false;
  if (own.some((cell) => isAmountCell(cell))) return true;
  if (block.openingDebit === undefined || block.openingCredit === undefined) return false;
  for (let r = block.start; r <= block.end; r++) {
    if (r !== row && isAccountNameCell(cellAt(sheet, block.account, r)) && cells(r).some((cell) => isAmountCell(cell))) return true;
  }
  return false;
}

/** Blank movement and balance cells of the account rows of one ledger or trial-balance table. */
export function blockProposals(block: AccountBlock, link: AccountLinker): LinkProposal[] {
  const sheet = block.model;
  if (block.ambiguous) {
    return [{ sheet: block.sheet, address: addressOf(block.account, block.accountHeaderRow), code: 'STUDENT_ACCOUNT_LAYOUT', ...LINK_TEXTS.ambiguousBlock }];
  }
  const proposals: LinkProposal[] = [];
  let accounts = 0;
  for (let row = block.start; row <= block.end; row++) {
    const account = cellAt(sheet, block.account, row);
    if (!isAccountNameCell(account)) continue;
    accounts++;
    const code = block.code !== undefined ? cellAt(sheet, block.code, row)?.value : undefined;
    // Journal totals cannot be split between figures before and after adjustments.
    const debit = block.adjustmentScope ? undefined : link(account.value, 'debit', code);
    const credit = block.adjustmentScope ? undefined : link(account.value, 'credit', code);
    const bothSources = debit && credit ? `${debit.source} / ${credit.source}` : undefined;
    for (const { role, side, balance } of FILLED_ROLES) {
      const column = block[role];
      if (column === undefined || !isBlankCell(cellAt(sheet, column, row))) continue;
      const own = side === 'debit' ? debit : credit;
      const formula = balance ? balanceFormula(block, row, side, debit, credit) : own?.formula;
      const source = bothSources ?? (balance ? undefined : own?.source);
      const proposal: LinkProposal = {
        sheet: block.sheet,
        address: addressOf(column, row),
        code: 'STUDENT_MISSING_LINK',
        ...blockCellText(account.value, columnLetters(column), side, block.adjustmentScope),
      };
      if (formula !== undefined) proposal.formula = formula;
      if (source !== undefined) proposal.source = source;
      proposals.push(proposal);
    }
  }
  proposals.push(...netBalanceProposals(block, link));
  if (block.trialBalance && accounts === 0) {
    proposals.push({ sheet: block.sheet, address: addressOf(block.account, block.start), code: 'STUDENT_ACCOUNT_LAYOUT', ...LINK_TEXTS.trialBalanceWithoutAccounts });
  }
  return proposals;
}

/**
 * Whether a table's signed balance column reads debit minus credit: no row shows a figure that
 * is its movements' balance with the sign turned (a credit balance written positive). A table
 * with no written balance reads so too, as such columns are kept.
 */
function signedDebitFirst(block: AccountBlock): boolean {
  const sheet = block.model;
  for (let row = block.start; row <= block.end; row++) {
    if (!isAccountNameCell(cellAt(sheet, block.account, row))) continue;
    const read = (column: number | undefined) => (column === undefined ? new Decimal(0) : figureOf(cellAt(sheet, column, row)));
    const written = read(block.balanceNet);
    const figures = [read(block.openingNet), read(block.movementDebit), read(block.movementCredit)];
    if (written === undefined || figures.some((f) => f === undefined)) continue;
    const [opening, debit, credit] = figures as Decimal[];
    const net = opening.plus(debit).minus(credit);
    if (!net.isZero() && written.equals(net.neg())) return false;
  }
  return true;
}

/** Blank cells of a signed balance column: opening plus debits minus credits. */
function netBalanceProposals(block: AccountBlock, link: AccountLinker): LinkProposal[] {
  if (block.balanceNet === undefined || block.ambiguous || block.adjustmentScope) return [];
  const sheet = block.model;
  const signed = signedDebitFirst(block);
  const proposals: LinkProposal[] = [];
  for (let row = block.start; row <= block.end; row++) {
    const account = cellAt(sheet, block.account, row);
    if (!isAccountNameCell(account) || !isBlankCell(cellAt(sheet, block.balanceNet, row))) continue;
    const code = block.code !== undefined ? cellAt(sheet, block.code, row)?.value : undefined;
    const term = (role: 'movementDebit' | 'movementCredit', side: Side) => {
      const column = block[role];
      if (column !== undefined) {
        const cell = cellAt(sheet, column, row);
        // A blank movement is filled by its own link first; text would make the balance an error.
        return isAmountCell(cell) || isBlankCell(cell) ? addressOf(column, row) : undefined;
      }
      return link(account.value, side, code)?.formula;
    };
    const debit = term('movementDebit', 'debit');
    const credit = term('movementCredit', 'credit');
    const openingCell = block.openingNet === undefined ? undefined : cellAt(sheet, block.openingNet, row);
    const opening = block.openingNet === undefined ? undefined : isAmountCell(openingCell) ? addressOf(block.openingNet, row) : null;
    const proposal: LinkProposal = {
      sheet: block.sheet,
      address: addressOf(block.balanceNet, row),
      code: 'STUDENT_MISSING_LINK',
      ...blockCellText(account.value, columnLetters(block.balanceNet), 'debit', false),
    };
    if (signed && debit !== undefined && credit !== undefined && opening !== null) {
      proposal.formula = `${opening === undefined ? '' : `${opening}+`}${debit}-${credit}`;
    }
    proposals.push(proposal);
  }
  return proposals;
}
