import type { Decimal } from '../../shared/decimal';
import { CENT, ZERO } from '../decimals';
import { ACCOUNT } from '../chart';
import type { Triple } from '../entryLines';
import { REFUSAL, refuse } from '../refusals';
import type { Operation } from '../types';
import type { PostingContext } from './context';
import { present } from './gates';

/** Product and quantity of an operation that carries both. */
export interface Goods {
  readonly product: string;
  readonly quantity: Decimal;
}

export function goodsOf(op: Operation, readAmount: (value: unknown) => Decimal | undefined): Goods | undefined {
  const product = present(op.productId);
  const quantity = present(op.quantity);
  if (product === undefined || quantity === undefined) return undefined;
  const units = readAmount(quantity);
  return units === undefined ? undefined : { product, quantity: units };
}

/** A purchase opens a layer at base ÷ quantity; a captured unit cost is only checked. */
export function purchaseGoods(ctx: PostingContext, op: Operation, goods: Goods, base: Decimal): () => void {
  const unitCost = base.div(goods.quantity);
  const captured = present(op.unitCost);
  if (captured !== undefined) {
    const stated = ctx.books.readAmount(captured)?.times(goods.quantity);
    // Most captured costs agree exactly; only a difference needs measuring.
    if (!stated || (!stated.eq(base) && stated.minus(base).abs().gt(CENT))) refuse(REFUSAL.purchaseUnitCost);
  }
  return () => {
    ctx.inventory.add(goods.product, op.id, goods.quantity, unitCost);
    ctx.inventory.writeMovement(op, goods.product, 'in', goods.quantity, base);
  };
}

/** A sale takes its units (oldest first under FIFO) and, in the perpetual system, posts their cost. */
export function saleGoods(
  ctx: PostingContext,
  op: Operation,
  goods: Goods,
  triples: Triple[],
): () => void {
  const plan = ctx.inventory.planTake(goods.product, goods.quantity);
  const cost = plan.cost.toDecimalPlaces(2);
  if (ctx.perpetual) {
    triples.push([ACCOUNT.costOfSales, cost, ZERO], [ACCOUNT.merchandise, ZERO, cost]);
  }
  return () => {
    ctx.inventory.applyTake(plan);
    const items = plan.taken.map((item) => ({ lotId: item.lotId, quantity: item.quantity, unitCost: item.unitCost }));
    const first = items[0];
    const severalCosts = first !== undefined && items.some((item) => !item.unitCost.eq(first.unitCost));
    ctx.inventory.takenBySale.set(op.id, { items, severalCosts, next: 0 });
    ctx.inventory.writeMovement(op, goods.product, 'out', goods.quantity, cost);
  };
}

export function sumCosts(items: ReadonlyArray<{ quantity: Decimal; unitCost: Decimal }>): Decimal {
  let total = ZERO;
  for (const item of items) total = total.plus(item.quantity.times(item.unitCost));
  return total;
}
