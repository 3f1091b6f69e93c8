import { Decimal } from '../../shared/decimal';
import { ACCOUNT_TYPE_LABELS } from '../../engine/project';
import type { Account } from '../../engine/types';
import { FIRST_ROW, SHEET, ref, round2, toCell, type Cell, type SheetModel } from '../model';
import { OPENING_KIND_TEXT, type JournalSheet } from './journal';

const ZERO = new Decimal(0);

/**
 * The trial balance's columns in the Mexican form: opening balance (debit, credit), the
 * month's debits and credits, final balance (debit, credit). Each row adds up across:
 * the opening is the month's starting point, never one of its movements.
 */
export const TRIAL_BALANCE_COLUMN = {
  openingDebit: 'D',
  openingCredit: 'E',
  debit: 'F',
  credit: 'G',
  balanceDebit: 'H',
  balanceCredit: 'I',
} as const;
const TB = TRIAL_BALANCE_COLUMN;

/** The balances of one account row, as the ledger's formulas compute them. */
export interface AccountFigures {
  account: Account;
  row: number;
  balanceDebit: Decimal;
  balanceCredit: Decimal;
}

export interface LedgerSheets {
  ledger: SheetModel;
  trialBalance: SheetModel;
  accounts: AccountFigures[];
  /** {y}: the last account row, at least 5. */
  lastAccountRow: number;
}

export function ledgerSheets(accounts: readonly Account[], journal: JournalSheet): LedgerSheets {
  const ledgerRows: Array<Cell[] | undefined> = [];
  const balanceRows: Array<Cell[] | undefined> = [];
  const figures: AccountFigures[] = [];
  const { last } = journal;

  // SUMIFS of the journal's lines of one account whose "Tipo póliza" is or is not the opening.
  const journalSum = (amounts: 'G' | 'H', r: number, kind: string) =>
    `SUMIFS('Diario'!$${amounts}$5:$${amounts}$${last},'Diario'!$C$5:$C$${last},A${r},'Diario'!$B$5:$B$${last},"${kind}")`;
  const columns = [TB.openingDebit, TB.openingCredit, TB.debit, TB.credit, TB.balanceDebit, TB.balanceCredit] as const;
  const sums = columns.map(() => ZERO);

  accounts.forEach((account, n) => {
    const r = n + FIRST_ROW;
    const debit = journal.debitsOf.get(account.code) ?? ZERO;
    const credit = journal.creditsOf.get(account.code) ?? ZERO;
    const balanceDebit = Decimal.max(0, round2(debit.minus(credit)));
    const balanceCredit = Decimal.max(0, round2(credit.minus(debit)));
    ledgerRows[r] = [
      account.code,
      account.name,
      { formula: `SUMIF('Diario'!$C$5:$C$${last},A${r},'Diario'!$G$5:$G$${last})`, result: toCell(debit) },
      { formula: `SUMIF('Diario'!$C$5:$C$${last},A${r},'Diario'!$H$5:$H$${last})`, result: toCell(credit) },
      { formula: `MAX(0,ROUND(C${r}-D${r},2))`, result: toCell(balanceDebit) },
      { formula: `MAX(0,ROUND(D${r}-C${r},2))`, result: toCell(balanceCredit) },
    ];
    const opening = round2(journal.openingOf(account.code));
    const openingNet = `ROUND(${journalSum('G', r, OPENING_KIND_TEXT)}-${journalSum('H', r, OPENING_KIND_TEXT)},2)`;
    const values = [
      Decimal.max(0, opening),
      Decimal.max(0, opening.neg()),
      journal.movementDebitsOf.get(account.code) ?? ZERO,
      journal.movementCreditsOf.get(account.code) ?? ZERO,
      balanceDebit,
      balanceCredit,
    ];
    balanceRows[r] = [
      account.code,
      account.name,
      ACCOUNT_TYPE_LABELS[account.type] ?? account.type,
      { formula: `MAX(0,${openingNet})`, result: toCell(values[0]) },
      { formula: `MAX(0,-${openingNet})`, result: toCell(values[1]) },
      { formula: journalSum('G', r, `<>${OPENING_KIND_TEXT}`), result: toCell(values[2]) },
      { formula: journalSum('H', r, `<>${OPENING_KIND_TEXT}`), result: toCell(values[3]) },
      // The final balance is the ledger's, which sums every line of the account.
      { formula: ref(SHEET.ledger, `E${r}`), result: toCell(balanceDebit) },
      { formula: ref(SHEET.ledger, `F${r}`), result: toCell(balanceCredit) },
    ];
    values.forEach((value, i) => {
      sums[i] = sums[i].plus(value);
    });
    figures.push({ account, row: r, balanceDebit, balanceCredit });
  });

  const y = Math.max(FIRST_ROW, FIRST_ROW + accounts.length - 1);
  const b = y + 2;
  const totals: Cell[] = [];
  const difference: Cell[] = [];
  totals[1] = 'SUMAS';
  difference[1] = 'Diferencia';
  columns.forEach((letter, i) => {
    const index = letter.charCodeAt(0) - 65;
    totals[index] = { formula: `SUM(${letter}5:${letter}${y})`, result: toCell(sums[i]) };
    // Under each debit column, the debit total less the credit total beside it.
    if (i % 2 === 0) {
      const credit = columns[i + 1];
      difference[index] = { formula: `ROUND(${letter}${b}-${credit}${b},2)`, result: toCell(round2(sums[i].minus(sums[i + 1]))) };
    }
  });
  balanceRows[b] = totals;
  balanceRows[b + 1] = difference;

  return {
    ledger: {
      name: SHEET.ledger,
      headers: ['Código', 'Cuenta', 'Debe', 'Haber', 'Saldo deudor', 'Saldo acreedor'],
      widths: [20, 50, 22, 22, 22, 22],
      rows: ledgerRows,
    },
    trialBalance: {
      name: SHEET.trialBalance,
      headers: ['Código', 'Cuenta', 'Tipo', 'Saldo inicial deudor', 'Saldo inicial acreedor', 'Debe', 'Haber', 'Saldo final deudor', 'Saldo final acreedor'],
      widths: [20, 50, 18, 22, 22, 22, 22, 22, 22],
      rows: balanceRows,
    },
    accounts: figures,
    lastAccountRow: y,
  };
}
