import { Decimal } from '../../shared/decimal';
import { raise, type Books } from '../books';
import { CENT } from '../decimals';
import { ACCOUNT } from '../chart';
import type { TrialBalanceRow } from '../types';
import { toMoney } from '../values';
import type { Inventory } from './layers';

/**
 * In the perpetual system the inventory cards must agree with the 115.01 balance (a
 * cent is tolerated). What is compared is the value the card movements carried into
 * the books: every exit posts its cost rounded to cents while the layers keep the
 * unrounded cost, so after a few sales at a moving average the layers' value drifts
 * by cents from the ledger without anything being wrong. The observation still shows
 * the card as the user sees it.
 */
export function checkInventoryAgainstLedger(books: Books, inventory: Inventory, trialBalance: readonly TrialBalanceRow[]): void {
  if (books.project.inventorySystem === 'analytical' || inventory.rows.length === 0) return;
  const row = trialBalance.find((candidate) => candidate.account.code === ACCOUNT.merchandise);
  const ledger = row ? new Decimal(row.balanceDebit).minus(row.balanceCredit) : new Decimal(0);
  if (inventory.bookedValue().toDecimalPlaces(2).minus(ledger).abs().gt(CENT)) {
    raise(books, 'INVENTORY_LEDGER', [toMoney(inventory.totalValue()), toMoney(ledger)]);
  }
}
