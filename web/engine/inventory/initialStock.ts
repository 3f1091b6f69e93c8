import { Decimal } from '../../shared/decimal';
import { raise, type Books } from '../books';
import { listOf } from '../records';
import type { InitialStock } from '../types';
import { isAmountText, isIsoDate, toQuantity } from '../values';
import type { Inventory } from './layers';

/**
 * Stock on hand at the start of the period opens each article's layers. It posts
 * nothing: its value must also be in the opening entry, which the ledger check proves.
 */
export function loadInitialStock(books: Books, inventory: Inventory): void {
  const records = [...listOf(books.project.inventoryInitial)].sort(byDate);
  for (const record of records) {
    const valid =
      isIsoDate(record.date) &&
      isAmountText(record.quantity) &&
      isAmountText(record.unitCost) &&
      !new Decimal(record.quantity.trim()).isZero();
    if (!valid) {
      raise(books, 'INITIAL_INVENTORY', [String(record.productId)]);
      continue;
    }
    if (record.date > books.periodStart) {
      raise(books, 'INITIAL_INVENTORY_DATE', [record.date]);
      continue;
    }
    const quantity = new Decimal(record.quantity.trim());
    const unitCost = new Decimal(record.unitCost.trim());
    inventory.add(record.productId, record.id, quantity, unitCost);
    inventory.writeRow({
      operationId: record.id,
      productId: record.productId,
      date: record.date,
      description: 'Inventario inicial',
      incoming: toQuantity(quantity),
      outgoing: '0',
      unitCost: toQuantity(unitCost),
      cost: '0.00',
    }, quantity.times(unitCost));
  }
}

function byDate(a: InitialStock, b: InitialStock): number {
  return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
}
