import type { Decimal } from '../shared/decimal';
import { raise, type Books } from './books';
import { ZERO, isNegative, isPositive } from './decimals';
import { listOf } from './records';
import type { AccountType, BalanceSheet, IncomeStatement, TrialBalanceRow } from './types';
import { toMoney } from './values';

export interface Statements {
  trialBalance: TrialBalanceRow[];
  incomeStatement: IncomeStatement;
  balanceSheet: BalanceSheet;
}

/** A balance (debits minus credits) rounded to cents and written on its side: [debit, credit]. */
function sides(balance: Decimal): [string, string] {
  const rounded = balance.toDecimalPlaces(2);
  if (isPositive(rounded)) return [toMoney(rounded), '0.00'];
  if (isNegative(rounded)) return ['0.00', toMoney(rounded.neg())];
  return ['0.00', '0.00'];
}

/**
 * The trial balance (one row per account of the chart, movement or not), the
 * statement totals derived from its rounded balances, and the checks that the
 * balance sheet closes and that no account holds a balance against its nature.
 */
export function drawStatements(books: Books): Statements {
  const net = new Map<AccountType, Decimal>();
  const trialBalance = listOf(books.project.accounts).map((account): TrialBalanceRow => {
    const totals = books.ledger.totalsOf(account.code);
    const openingDebit = totals?.openingDebit ?? ZERO;
    const openingCredit = totals?.openingCredit ?? ZERO;
    const debit = totals?.debit ?? ZERO;
    const credit = totals?.credit ?? ZERO;
    const opening = openingDebit.minus(openingCredit);
    const balance = opening.plus(debit).minus(credit);
    const roundedBalance = balance.toDecimalPlaces(2);
    const [openingBalanceDebit, openingBalanceCredit] = sides(opening);
    const [balanceDebit, balanceCredit] = sides(balance);
    // The statements add the rounded balances, exactly as the rows show them.
    net.set(account.type, (net.get(account.type) ?? ZERO).plus(roundedBalance));
    return {
      account: { ...account },
      openingDebit: toMoney(openingDebit),
      openingCredit: toMoney(openingCredit),
      openingBalanceDebit,
      openingBalanceCredit,
      debit: toMoney(debit),
      credit: toMoney(credit),
      balanceDebit,
      balanceCredit,
    };
  });

  const netOf = (type: AccountType): Decimal => net.get(type) ?? ZERO;
  const revenue = netOf('income').neg();
  const costOfSales = netOf('cost');
  const expenses = netOf('expense');
  const profit = revenue.minus(costOfSales).minus(expenses);
  const assets = netOf('asset');
  const liabilities = netOf('liability').neg();
  const equity = netOf('equity').neg();
  const difference = assets.minus(liabilities).minus(equity).minus(profit);

  if (!difference.isZero()) raise(books, 'BALANCE_DIFFERENCE', [toMoney(difference)]);
  for (const row of trialBalance) {
    const { account } = row;
    const contrary =
      account.nature === 'debit' ? row.balanceCredit !== '0.00' : row.balanceDebit !== '0.00';
    if (contrary) raise(books, 'CONTRARY_BALANCE', [account.code, account.name]);
  }

  return {
    trialBalance,
    incomeStatement: {
      revenue: toMoney(revenue),
      costOfSales: toMoney(costOfSales),
      expenses: toMoney(expenses),
      profit: toMoney(profit),
    },
    balanceSheet: {
      assets: toMoney(assets),
      liabilities: toMoney(liabilities),
      equity: toMoney(equity),
      profit: toMoney(profit),
      difference: toMoney(difference),
    },
  };
}
