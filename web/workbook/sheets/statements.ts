import { Decimal } from '../../shared/decimal';
import { ACCOUNT_TYPE_LABELS } from '../../engine/project';
import type { AccountType } from '../../engine/types';
import { FIRST_ROW, SHEET, ref, round2, toCell, type Cell, type SheetModel } from '../model';
import { TRIAL_BALANCE_COLUMN, type LedgerSheets } from './ledger';

const ZERO = new Decimal(0);

/** The trial balance's final balances: debit and credit. */
const DEBIT = TRIAL_BALANCE_COLUMN.balanceDebit;
const CREDIT = TRIAL_BALANCE_COLUMN.balanceCredit;
type Side = typeof DEBIT | typeof CREDIT;

export interface StatementSheets {
  incomeStatement: SheetModel;
  balanceSheet: SheetModel;
}

export function statementSheets(ledger: LedgerSheets): StatementSheets {
  const y = ledger.lastAccountRow;
  const range = (column: string) => ref(SHEET.trialBalance, `$${column}$5:$${column}$${y}`);
  // The trial balance names each account's type in Spanish, as the catalogue does.
  const term = (type: AccountType, side: Side) => `SUMIF(${range('C')},"${ACCOUNT_TYPE_LABELS[type]}",${range(side)})`;
  const sum = (type: AccountType, side: Side) =>
    ledger.accounts.reduce((total, row) => (row.account.type === type ? total.plus(side === DEBIT ? row.balanceDebit : row.balanceCredit) : total), ZERO);
  /** S(t, plus) − S(t, minus), with the value it computes. */
  const net = (type: AccountType, plus: Side, minus: Side): { formula: string; value: Decimal } => ({
    formula: `${term(type, plus)}-${term(type, minus)}`,
    value: sum(type, plus).minus(sum(type, minus)),
  });
  const formulaCell = (cell: { formula: string; value: Decimal }): Cell => ({ formula: cell.formula, result: toCell(cell.value) });

  const revenue = net('income', CREDIT, DEBIT);
  const cost = net('cost', DEBIT, CREDIT);
  const gross = revenue.value.minus(cost.value);
  const expenses = net('expense', DEBIT, CREDIT);
  const profit = gross.minus(expenses.value);
  const incomeRows: Array<Cell[] | undefined> = [];
  incomeRows[FIRST_ROW] = ['Ingresos netos', formulaCell(revenue)];
  incomeRows[FIRST_ROW + 1] = ['Costo de ventas', formulaCell(cost)];
  incomeRows[FIRST_ROW + 2] = ['Utilidad bruta', { formula: 'B5-B6', result: toCell(gross) }];
  incomeRows[FIRST_ROW + 3] = ['Gastos', formulaCell(expenses)];
  incomeRows[FIRST_ROW + 4] = ['Resultado contable antes de impuestos', { formula: 'B7-B8', result: toCell(profit) }];

  const assets = net('asset', DEBIT, CREDIT);
  const liabilities = net('liability', CREDIT, DEBIT);
  const equity = net('equity', CREDIT, DEBIT);
  const liabilitiesAndEquity = liabilities.value.plus(equity.value).plus(profit);
  const balanceRows: Array<Cell[] | undefined> = [];
  balanceRows[FIRST_ROW] = ['Activo', formulaCell(assets)];
  balanceRows[FIRST_ROW + 1] = ['Pasivo', formulaCell(liabilities)];
  balanceRows[FIRST_ROW + 2] = ['Capital antes del resultado', formulaCell(equity)];
  balanceRows[FIRST_ROW + 3] = ['Resultado del periodo', { formula: ref(SHEET.incomeStatement, 'B9'), result: toCell(profit) }];
  balanceRows[FIRST_ROW + 4] = ['Pasivo más capital', { formula: 'SUM(B6:B8)', result: toCell(liabilitiesAndEquity) }];
  balanceRows[FIRST_ROW + 5] = ['Diferencia', { formula: 'ROUND(B5-B9,2)', result: toCell(round2(assets.value.minus(liabilitiesAndEquity))) }];

  return {
    incomeStatement: { name: SHEET.incomeStatement, headers: ['Concepto', 'Importe'], widths: [55, 28], rows: incomeRows },
    balanceSheet: { name: SHEET.balanceSheet, headers: ['Concepto', 'Importe'], widths: [55, 28], rows: balanceRows },
  };
}
