import type { Decimal } from '../../shared/decimal';
import { ZERO, isPositive, smaller } from '../decimals';
import { ACCOUNT } from '../chart';
import type { Triple } from '../entryLines';
import type { TakenItem } from '../inventory/layers';
import { REFUSAL, refuse } from '../refusals';
import type { Operation } from '../types';
import { isAmountText, toQuantity } from '../values';
import type { OperationAmounts, PostingContext } from './context';
import { present } from './gates';
import { goodsOf, sumCosts, type Goods } from './goods';
import { sameRate } from './rates';

export interface Returned {
  readonly original: Operation;
  /** The original's customer or supplier account. */
  readonly counterparty: string;
}

/**
 * A return undoes part of a posted sale or purchase: never more than its base,
 * on account only against what is still owed, refunded only from what was paid.
 */
export function checkReturn(ctx: PostingContext, op: Operation, amounts: OperationAmounts): Returned {
  const ofSale = op.type === 'sale_return';
  const relatedId = present(op.relatedOperationId);
  const original = relatedId === undefined ? undefined : ctx.byId.get(relatedId);
  if (original === undefined || original.type !== (ofSale ? 'sale' : 'purchase') || !ctx.books.posted.has(original)) {
    refuse(REFUSAL.returnWithoutOriginal);
  }
  if (!sameRate(ctx.books.readAmount, op.vatRate, original.vatRate)) refuse(REFUSAL.returnRate);

  const progress = ctx.progress.of(original.id);
  const originalBase = ctx.books.read(original.amount);
  const base = amounts.base;
  if (progress.returned.plus(base).gt(originalBase)) refuse(REFUSAL.returnAboveOriginal);
  const originalOnAccount = original.paymentMethod === 'credit';
  if (amounts.onAccount) {
    if (!originalOnAccount || progress.creditReturned.plus(base).plus(progress.settled).gt(originalBase)) {
      refuse(REFUSAL.returnOnAccountAboveOutstanding);
    }
  } else if (originalOnAccount && progress.settled.lt(progress.cashReturned.plus(base))) {
    refuse(REFUSAL.refundAboveSettled);
  }
  const counterparty = present(original.counterpartyCode) ?? (ofSale ? ACCOUNT.customers : ACCOUNT.suppliers);
  return { original, counterparty };
}

/**
 * The goods side of a return whose original moved goods: same product, no more
 * units than the original, and a base proportional to the original's price.
 * Returns the inventory work to apply once the entry posts, or undefined when the
 * original moved no goods.
 */
export function returnGoods(
  ctx: PostingContext,
  op: Operation,
  original: Operation,
  base: Decimal,
  triples: Triple[],
): (() => void) | undefined {
  const originalGoods = goodsOf(original, ctx.books.readAmount);
  if (!originalGoods) return undefined;
  const goods = goodsOf(op, ctx.books.readAmount);
  if (!goods || goods.product !== originalGoods.product) refuse(REFUSAL.returnProductQuantity);
  const progress = ctx.progress.of(original.id);
  if (progress.returnedQuantity.plus(goods.quantity).gt(originalGoods.quantity)) {
    refuse(REFUSAL.returnQuantityAboveOriginal);
  }
  const originalBase = ctx.books.read(original.amount);
  const proportional = originalBase.times(goods.quantity).div(originalGoods.quantity).toDecimalPlaces(2);
  if (!base.eq(proportional)) refuse(REFUSAL.returnBaseNotProportional);

  return op.type === 'sale_return'
    ? saleReturnGoods(ctx, op, original, originalGoods, goods, triples)
    : purchaseReturnGoods(ctx, op, original, originalGoods, goods);
}

/** Returned units re-enter at the cost at which they left, taken from the sale's own record. */
function saleReturnGoods(
  ctx: PostingContext,
  op: Operation,
  sale: Operation,
  saleGoods: Goods,
  goods: Goods,
  triples: Triple[],
): () => void {
  const units = ctx.inventory.takenBySale.get(sale.id) ?? { items: [], severalCosts: false, next: 0 };
  const confirmedText = present(op.unitCost);
  const remainingOfSale = saleGoods.quantity.minus(ctx.progress.of(sale.id).returnedQuantity);
  if (confirmedText === undefined && units.severalCosts && !goods.quantity.eq(remainingOfSale)) {
    refuse(REFUSAL.returnCostUnconfirmed);
  }
  // The user confirms the cost as the card shows it (six decimals at most): a layer
  // bought at 100 ÷ 3 is confirmed as 33.333333. A cost that is not a number matches no units.
  const confirmed =
    confirmedText === undefined ? undefined : isAmountText(confirmedText) ? toQuantity(ctx.books.read(confirmedText)) : null;

  const picks: Array<{ item: TakenItem; quantity: Decimal }> = [];
  let toPlace = goods.quantity;
  const { items } = units;
  for (let i = units.next; i < items.length && isPositive(toPlace); i++) {
    const item = items[i];
    if (confirmed === null || (confirmed !== undefined && toQuantity(item.unitCost) !== confirmed)) continue;
    const part = smaller(item.quantity, toPlace);
    if (part.isZero()) continue;
    picks.push({ item, quantity: part });
    toPlace = toPlace.minus(part);
  }
  const picked: TakenItem[] = picks.map(({ item, quantity }) => ({ lotId: item.lotId, quantity, unitCost: item.unitCost }));
  if (isPositive(toPlace)) refuse(REFUSAL.returnCostNotCovered);

  const cost = sumCosts(picked).toDecimalPlaces(2);
  if (ctx.perpetual) triples.push([ACCOUNT.merchandise, cost, ZERO], [ACCOUNT.costOfSales, ZERO, cost]);

  return () => {
    ctx.inventory.putBack(goods.product, picked);
    ctx.inventory.writeMovement(op, goods.product, 'in', goods.quantity, cost);
    // The same units cannot be returned twice. Picks fill the items of one layer id and
    // cost in their order, so reducing each picked item by its pick is the same as
    // reducing that layer's items in order.
    for (const { item, quantity } of picks) item.quantity = item.quantity.minus(quantity);
    while (units.next < items.length && items[units.next].quantity.isZero()) units.next++;
  };
}

/** Returned units leave the purchase's own layer (FIFO) or the average at their purchase cost. */
function purchaseReturnGoods(
  ctx: PostingContext,
  op: Operation,
  purchase: Operation,
  purchaseGoods: Goods,
  goods: Goods,
): () => void {
  const { inventory } = ctx;
  const cost = ctx.books.read(purchase.amount).div(purchaseGoods.quantity).times(goods.quantity).toDecimalPlaces(2);
  const plan = inventory.planTake(goods.product, goods.quantity, purchase.id);

  let apply: () => void;
  if (inventory.valuation === 'average') {
    const stockAfter = inventory.stockOf(goods.product).minus(goods.quantity);
    const valueBefore = inventory.valueOf(goods.product);
    if (valueBefore.lt(cost)) refuse(REFUSAL.returnAboveStockValue);
    if (isPositive(stockAfter)) {
      const unitCost = valueBefore.minus(cost).div(stockAfter);
      apply = () => inventory.resetAverage(goods.product, stockAfter, unitCost);
    } else if (valueBefore.eq(cost)) {
      apply = () => inventory.resetAverage(goods.product, ZERO, ZERO);
    } else {
      refuse(REFUSAL.returnLeavesValue);
    }
  } else {
    apply = () => inventory.applyTake(plan);
  }

  return () => {
    apply();
    inventory.writeMovement(op, goods.product, 'out', goods.quantity, cost);
  };
}
