import { Decimal } from '../../shared/decimal';
import { ACCOUNT_TYPE_LABELS } from '../../engine/project';
import type { Account } from '../../engine/types';
import { FIRST_ROW, SHEET, ref, round2, toCell, type Cell, type SheetModel } from '../model';
import type { JournalSheet } from './journal';

const ZERO = new Decimal(0);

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
  const sums = { debit: ZERO, credit: ZERO, balanceDebit: ZERO, balanceCredit: ZERO };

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
    balanceRows[r] = [
      account.code,
      account.name,
      ACCOUNT_TYPE_LABELS[account.type] ?? account.type,
      { formula: ref(SHEET.ledger, `C${r}`), result: toCell(debit) },
      { formula: ref(SHEET.ledger, `D${r}`), result: toCell(credit) },
      { formula: ref(SHEET.ledger, `E${r}`), result: toCell(balanceDebit) },
      { formula: ref(SHEET.ledger, `F${r}`), result: toCell(balanceCredit) },
    ];
    sums.debit = sums.debit.plus(debit);
    sums.credit = sums.credit.plus(credit);
    sums.balanceDebit = sums.balanceDebit.plus(balanceDebit);
    sums.balanceCredit = sums.balanceCredit.plus(balanceCredit);
    figures.push({ account, row: r, balanceDebit, balanceCredit });
  });

  const y = Math.max(FIRST_ROW, FIRST_ROW + accounts.length - 1);
  const b = y + 2;
  const totals: Cell[] = [];
  totals[1] = 'SUMAS';
  totals[3] = { formula: `SUM(D5:D${y})`, result: toCell(sums.debit) };
  totals[4] = { formula: `SUM(E5:E${y})`, result: toCell(sums.credit) };
  totals[5] = { formula: `SUM(F5:F${y})`, result: toCell(sums.balanceDebit) };
  totals[6] = { formula: `SUM(G5:G${y})`, result: toCell(sums.balanceCredit) };
  balanceRows[b] = totals;
  const difference: Cell[] = [];
  difference[1] = 'Diferencia';
  difference[3] = { formula: `ROUND(D${b}-E${b},2)`, result: toCell(round2(sums.debit.minus(sums.credit))) };
  difference[5] = { formula: `ROUND(F${b}-G${b},2)`, result: toCell(round2(sums.balanceDebit.minus(sums.balanceCredit))) };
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
      headers: ['Código', 'Cuenta', 'Tipo', 'Debe', 'Haber', 'Saldo deudor', 'Saldo acreedor'],
      widths: [20, 50, 18, 22, 22, 22, 22],
      rows: balanceRows,
    },
    accounts: figures,
    lastAccountRow: y,
  };
}
