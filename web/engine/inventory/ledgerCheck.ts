import { Decimal } from '../../shared/decimal';
import { raise, type Books } from '../books';
import { CENT } from '../decimals';
import { ACCOUNT } from '../chart';
import type { TrialBalanceRow } from '../types';
import { toMoney } from '../values';
import type { Inventory } from './layers';

/** In the perpetual system the inventory cards must add up to the 115.01 balance (a cent is tolerated). */
export function checkInventoryAgainstLedger(books: Books, inventory: Inventory, trialBalance: readonly TrialBalanceRow[]): void {
  if (books.project.inventorySystem === 'analytical' || inventory.rows.length === 0) return;
  const card = inventory.totalValue().toDecimalPlaces(2);
  const row = trialBalance.find((candidate) => candidate.account.code === ACCOUNT.merchandise);
  const ledger = row ? new Decimal(row.balanceDebit).minus(row.balanceCredit) : new Decimal(0);
  if (card.minus(ledger).abs().gt(CENT)) {
    raise(books, 'INVENTORY_LEDGER', [toMoney(card), toMoney(ledger)]);
  }
}
