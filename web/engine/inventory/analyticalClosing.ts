import { Decimal } from '../../shared/decimal';
import { raise, type Books } from '../books';
import { ZERO, isNegative, isPositive } from '../decimals';
import { type LineAmount } from '../ledger';
import { ACCOUNT } from '../chart';
import { postChecked } from '../entryCheck';
import { buildLines, type Triple } from '../entryLines';
import type { EntryLine, JournalEntry } from '../types';
import { daysInMonth, isAmountText, isPeriod, toMoney } from '../values';

const CONCEPT = 'Determinación de costo de ventas e inventario final (analítico)';
const PURCHASE_ACCOUNTS = [ACCOUNT.purchases, ACCOUNT.purchaseExpenses, ACCOUNT.purchaseReturns] as const;

/**
 * Under the analytical method the cost of sales is known only at the end of the
 * month: opening inventory plus net purchases minus the confirmed final inventory.
 * The entry replaces the opening inventory by the final one and closes the purchase accounts.
 */
export function postAnalyticalClosing(books: Books): void {
  const { ledger } = books;
  const netPurchases = PURCHASE_ACCOUNTS.reduce((sum, code) => sum.plus(ledger.balance(code)), ZERO);
  const openingInventory = ledger.openingBalance(ACCOUNT.merchandise);

  const finalText = books.project.taxConfig?.finalInventory;
  if (!isAmountText(finalText)) {
    raise(books, 'FINAL_INVENTORY', []);
    return;
  }
  const finalInventory = new Decimal(finalText.trim());
  const cost = openingInventory.plus(netPurchases).minus(finalInventory);
  if (isNegative(cost)) {
    raise(books, 'ANALYTIC_COST', []);
    return;
  }
  if (openingInventory.isZero() && netPurchases.isZero() && finalInventory.isZero()) return;

  const triples: Triple[] = [
    [ACCOUNT.costOfSales, cost, ZERO],
    [ACCOUNT.merchandise, finalInventory, openingInventory],
  ];
  for (const code of PURCHASE_ACCOUNTS) {
    const balance = ledger.balance(code);
    if (isPositive(balance)) triples.push([code, ZERO, balance]);
    else if (isNegative(balance)) triples.push([code, balance.neg(), ZERO]);
  }

  const operationId = `analytical:${books.period}`;
  const built = buildLines(operationId, triples, books.money);
  // Each line keeps only its net side; lines that net to nothing go (ids keep their numbers).
  const lines: EntryLine[] = [];
  const amounts: LineAmount[] = [];
  built.lines.forEach((line, i) => {
    const { debit, credit } = built.amounts[i];
    const net = debit.minus(credit);
    if (net.isZero()) return;
    const netDebit = isPositive(net) ? net : ZERO;
    const netCredit = isNegative(net) ? net.neg() : ZERO;
    lines.push({ ...line, debit: toMoney(netDebit), credit: toMoney(netCredit) });
    amounts.push({ debit: netDebit, credit: netCredit });
  });
  if (lines.length === 0) return;

  const entry: JournalEntry = {
    id: `op:${operationId}`,
    operationId,
    date: lastDayOf(books.period),
    concept: CONCEPT,
    kind: 'adjustment',
    sourceIds: [],
    lines,
  };
  postChecked(books, entry, amounts);
}

function lastDayOf(period: string): string {
  if (!isPeriod(period)) return `${period}-01`;
  const day = daysInMonth(Number(period.slice(0, 4)), Number(period.slice(5, 7)));
  return `${period}-${String(day).padStart(2, '0')}`;
}
