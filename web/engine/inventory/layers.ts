import type { Decimal } from '../../shared/decimal';
import { ZERO, isPositive, smaller } from '../decimals';
import { REFUSAL, refuse } from '../refusals';
import type { InventoryRow, Valuation } from '../types';
import { toMoney, toQuantity } from '../values';

// Stock on hand per article as ordered cost layers. FIFO keeps one layer per
// entry (emptied layers stay, so returned units can regain their place); moving
// average keeps a single layer whose cost is recomputed on every entry.
// Quantities and costs stay unrounded; only posted amounts are rounded.

export interface Layer {
  readonly id: string;
  quantity: Decimal;
  readonly unitCost: Decimal;
  /** Position in the product's list, so a put-back can move the FIFO head back. */
  readonly position: number;
}

/** Units taken out of one layer. */
export interface TakenItem {
  readonly lotId: string;
  quantity: Decimal;
  readonly unitCost: Decimal;
}

/** The units one posted sale took, as they stand after its returns so far. */
export interface SaleUnits {
  readonly items: TakenItem[];
  /** Whether the items hold more than one unit cost (emptied items count too). */
  readonly severalCosts: boolean;
  /** Every item before this position has nothing left to return. */
  next: number;
}

export interface TakePlan {
  readonly product: string;
  readonly parts: ReadonlyArray<{ layer: Layer; quantity: Decimal }>;
  readonly taken: TakenItem[];
  /** Σ quantity × unit cost of the taken units, unrounded. */
  readonly cost: Decimal;
}

interface ProductLayers {
  layers: Layer[];
  byId: Map<string, Layer[]>;
  /** Every layer before this position is empty. */
  head: number;
  stock: Decimal;
  value: Decimal;
}

export class Inventory {
  readonly rows: InventoryRow[] = [];
  /** Units each posted sale took, reduced as they are returned. */
  readonly takenBySale = new Map<string, SaleUnits>();
  private readonly products = new Map<string, ProductLayers>();
  /**
   * The value the movements carried into the books: initial stock at its cost, then
   * each movement's rounded cost, signed. Unlike the layers' value it holds no
   * sub-cent remainders, so it can be held against 115.01 without rounding noise.
   */
  private booked = ZERO;

  constructor(readonly valuation: Valuation) {}

  stockOf(product: string): Decimal {
    return this.products.get(product)?.stock ?? ZERO;
  }

  valueOf(product: string): Decimal {
    return this.products.get(product)?.value ?? ZERO;
  }

  /** The value the movements carried into the books, for the comparison with the ledger. */
  bookedValue(): Decimal {
    return this.booked;
  }

  /** Σ of every product's value, unrounded. */
  totalValue(): Decimal {
    let total = ZERO;
    for (const entry of this.products.values()) total = total.plus(entry.value);
    return total;
  }

  add(product: string, id: string, quantity: Decimal, unitCost: Decimal): void {
    const entry = this.entryOf(product);
    if (this.valuation === 'average' && entry.layers.length > 0) {
      const stock = entry.stock.plus(quantity);
      const value = entry.value.plus(quantity.times(unitCost));
      this.replace(entry, `avg:${product}`, stock, stock.isZero() ? ZERO : value.div(stock));
      return;
    }
    const layer: Layer = { id, quantity, unitCost, position: entry.layers.length };
    entry.layers.push(layer);
    const sameId = entry.byId.get(id);
    if (sameId) sameId.push(layer);
    else entry.byId.set(id, [layer]);
    entry.stock = entry.stock.plus(quantity);
    entry.value = entry.value.plus(quantity.times(unitCost));
  }

  /**
   * Plans taking units out without touching the layers. FIFO with a source takes only
   * from the layers of that id; otherwise from every layer, oldest first.
   */
  planTake(product: string, quantity: Decimal, sourceId?: string): TakePlan {
    const entry = this.products.get(product);
    const fromSource = this.valuation === 'fifo' && sourceId !== undefined;
    const candidates = !entry ? [] : fromSource ? (entry.byId.get(sourceId) ?? []) : entry.layers;
    const start = fromSource || !entry ? 0 : entry.head;
    let available = ZERO;
    if (fromSource) for (const layer of candidates) available = available.plus(layer.quantity);
    else available = entry?.stock ?? ZERO;
    if (available.lt(quantity)) refuse(REFUSAL.notEnoughStock);

    const parts: Array<{ layer: Layer; quantity: Decimal }> = [];
    const taken: TakenItem[] = [];
    let needed = quantity;
    let cost = ZERO;
    for (let i = start; i < candidates.length && isPositive(needed); i++) {
      const layer = candidates[i];
      if (layer.quantity.isZero()) continue;
      const part = smaller(layer.quantity, needed);
      needed = part === needed ? ZERO : needed.minus(part);
      parts.push({ layer, quantity: part });
      taken.push({ lotId: layer.id, quantity: part, unitCost: layer.unitCost });
      const partCost = part.times(layer.unitCost);
      cost = cost === ZERO ? partCost : cost.plus(partCost);
    }
    return { product, parts, taken, cost };
  }

  applyTake(plan: TakePlan): void {
    const entry = this.products.get(plan.product);
    if (!entry) return;
    let taken = ZERO;
    for (const { layer, quantity } of plan.parts) {
      layer.quantity = layer.quantity.minus(quantity);
      taken = taken === ZERO ? quantity : taken.plus(quantity);
    }
    entry.stock = entry.stock.minus(taken);
    entry.value = this.valuation === 'average' ? layersValue(entry.layers) : entry.value.minus(plan.cost);
    while (entry.head < entry.layers.length && entry.layers[entry.head].quantity.isZero()) entry.head++;
  }

  /**
   * Returned units go back where they came from: under FIFO into their own layer
   * (regaining its place in the order), otherwise they re-enter at their old cost.
   */
  putBack(product: string, items: readonly TakenItem[]): void {
    for (const item of items) {
      const entry = this.entryOf(product);
      const home =
        this.valuation === 'fifo'
          ? entry.byId.get(item.lotId)?.find((layer) => layer.unitCost.eq(item.unitCost))
          : undefined;
      if (!home) {
        this.add(product, item.lotId, item.quantity, item.unitCost);
        continue;
      }
      home.quantity = home.quantity.plus(item.quantity);
      entry.stock = entry.stock.plus(item.quantity);
      entry.value = entry.value.plus(item.quantity.times(item.unitCost));
      if (home.position < entry.head) entry.head = home.position;
    }
  }

  /** The product's list becomes one average layer, or nothing when no units remain. */
  resetAverage(product: string, quantity: Decimal, unitCost: Decimal): void {
    const entry = this.entryOf(product);
    if (quantity.isZero()) {
      entry.layers = [];
      entry.byId = new Map();
      entry.head = 0;
      entry.stock = ZERO;
      entry.value = ZERO;
      return;
    }
    this.replace(entry, `avg:${product}`, quantity, unitCost);
  }

  /** The card row of an operation's goods entering or leaving at `cost` (never negative). */
  writeMovement(
    op: { id: string; date: string; description: string },
    product: string,
    direction: 'in' | 'out',
    quantity: Decimal,
    cost: Decimal,
  ): void {
    const units = toQuantity(quantity);
    this.writeRow({
      operationId: op.id,
      productId: product,
      date: op.date,
      description: op.description,
      incoming: direction === 'in' ? units : '0',
      outgoing: direction === 'out' ? units : '0',
      unitCost: toQuantity(cost.div(quantity)),
      cost: toMoney(cost),
    }, direction === 'in' ? cost : cost.neg());
  }

  /**
   * Writes the card row of a movement, with the product's stock and value after it;
   * `booked` is what the movement carried into the books (negative for an exit).
   */
  writeRow(row: Omit<InventoryRow, 'quantity' | 'balance'>, booked: Decimal): void {
    this.booked = this.booked.plus(booked);
    const product = row.productId;
    this.rows.push({
      operationId: row.operationId,
      productId: product,
      date: row.date,
      description: row.description,
      incoming: row.incoming,
      outgoing: row.outgoing,
      quantity: toQuantity(this.stockOf(product)),
      unitCost: row.unitCost,
      cost: row.cost,
      balance: toMoney(this.valueOf(product)),
    });
  }

  private entryOf(product: string): ProductLayers {
    let entry = this.products.get(product);
    if (!entry) {
      entry = { layers: [], byId: new Map(), head: 0, stock: ZERO, value: ZERO };
      this.products.set(product, entry);
    }
    return entry;
  }

  private replace(entry: ProductLayers, id: string, quantity: Decimal, unitCost: Decimal): void {
    const layer: Layer = { id, quantity, unitCost, position: 0 };
    entry.layers = [layer];
    entry.byId = new Map([[id, [layer]]]);
    entry.head = 0;
    entry.stock = quantity;
    entry.value = quantity.times(unitCost);
  }
}

function layersValue(layers: readonly Layer[]): Decimal {
  let value = ZERO;
  for (const layer of layers) value = value.plus(layer.quantity.times(layer.unitCost));
  return value;
}
