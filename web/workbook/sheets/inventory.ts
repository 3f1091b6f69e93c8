import { Decimal } from '../../shared/decimal';
import type { InitialStock, InventoryRow } from '../../engine/types';
import { isAmountText } from '../../engine/values';
import { FIRST_ROW, SHEET, STYLE, ref, round2, toCell, valueOf, type Cell, type SheetModel } from '../model';
import type { OperationRow } from './operations';

export const INVENTORY_NOTE =
  'Asignaciones de costo verificadas por Ledgora. Cambiar cantidades, costos, capas PEPS o método exige regenerar para reasignar costos de salidas y devoluciones.';

export interface InventorySheet {
  sheet: SheetModel;
  /** The sheet rows of each operation's movements (initial stock excluded). */
  rowsOf: Map<string, number[]>;
  /** The value of column I (cost of the movement) by sheet row. */
  costAt: Map<number, Decimal>;
}

const ZERO = new Decimal(0);

function decimal(text: string): Decimal {
  return new Decimal(text.trim());
}

/**
 * The card rows of initial stock come first, one per valid record. They are told
 * apart from operations by that position, not by their ids, which may repeat.
 */
function initialStockRows(rows: readonly InventoryRow[], records: readonly InitialStock[]): Map<number, InitialStock | undefined> {
  const found = new Map<number, InitialStock | undefined>();
  const ids = new Set(records.map((record) => record.id));
  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    if (!ids.has(row.operationId) || row.outgoing !== '0' || row.description !== 'Inventario inicial') break;
    const record = records.find(
      (candidate) =>
        candidate.id === row.operationId &&
        candidate.productId === row.productId &&
        isAmountText(candidate.quantity) &&
        isAmountText(candidate.unitCost) &&
        decimal(candidate.quantity).eq(row.incoming),
    );
    found.set(i, record);
  }
  return found;
}

/** Cells of one quantity column: a link to the operation's quantity when it reads the same. */
function quantityCell(quantity: Decimal, operation: OperationRow | undefined, source: string): { cell: Cell; value: Decimal } {
  if (quantity.gt(0) && operation?.quantity !== undefined && operation.quantity.eq(quantity)) {
    return { cell: { formula: ref(SHEET.operations, `${source}${operation.row}`), result: toCell(quantity) }, value: quantity };
  }
  return { cell: toCell(quantity), value: quantity };
}

export function inventorySheet(
  inventory: readonly InventoryRow[],
  initialStock: readonly InitialStock[],
  operationRows: Map<string, OperationRow>,
): InventorySheet {
  const rows: Array<Cell[] | undefined> = [];
  const rowsOf = new Map<string, number[]>();
  const costAt = new Map<number, Decimal>();
  const initial = initialStockRows(inventory, Array.isArray(initialStock) ? initialStock : []);
  // Running figures per product, as the formulas carry them from row to row.
  const previous = new Map<string, { row: number; stock: Decimal; balance: Decimal }>();

  inventory.forEach((item, index) => {
    const r = FIRST_ROW + index;
    const isInitial = initial.has(index);
    const operation = isInitial ? undefined : operationRows.get(item.operationId);
    if (!isInitial) {
      const list = rowsOf.get(item.operationId);
      if (list) list.push(r);
      else rowsOf.set(item.operationId, [r]);
    }

    const incoming = quantityCell(new Decimal(item.incoming), isInitial ? undefined : operation, 'H');
    const outgoing = quantityCell(new Decimal(item.outgoing), isInitial ? undefined : operation, 'H');
    const before = previous.get(item.productId);
    const stock = (before?.stock ?? ZERO).plus(incoming.value).minus(outgoing.value);

    let costCell: Cell;
    let cost: Decimal;
    const record = isInitial ? initial.get(index) : undefined;
    const rowCost = new Decimal(item.cost).abs();
    if (isInitial) {
      const unitText = record ? decimal(record.unitCost).toFixed() : new Decimal(item.unitCost).toFixed();
      cost = round2(incoming.value.times(unitText));
      costCell = { formula: `ROUND(E${r}*${unitText},2)`, result: toCell(cost) };
    } else if (operation?.operation.type === 'purchase' && operation.base !== undefined && operation.base.eq(rowCost)) {
      cost = operation.base;
      costCell = { formula: ref(SHEET.operations, `E${operation.row}`), result: toCell(cost) };
    } else {
      cost = rowCost;
      costCell = toCell(cost);
    }
    costAt.set(r, cost);

    const moved = incoming.value.plus(outgoing.value);
    const unitCost = moved.isZero() ? new Decimal(item.unitCost) : cost.div(moved);
    const balance = (before?.balance ?? ZERO).plus(incoming.value.gt(0) ? cost : cost.neg());
    const p = before ? `G${before.row}` : '0';
    const pj = before ? `J${before.row}` : '0';
    previous.set(item.productId, { row: r, stock, balance });

    rows[r] = [
      item.operationId,
      item.productId,
      item.date,
      item.description,
      incoming.cell,
      outgoing.cell,
      { formula: `${p}+E${r}-F${r}`, result: toCell(stock) },
      { formula: `I${r}/(E${r}+F${r})`, result: toCell(unitCost) },
      costCell,
      { formula: `${pj}+IF(E${r}>0,I${r},-I${r})`, result: toCell(balance) },
      toCell(new Decimal(item.cost)),
    ];
  });

  return {
    sheet: {
      name: SHEET.inventory,
      headers: ['Operación', 'Producto', 'Fecha', 'Concepto', 'Entradas', 'Salidas', 'Existencia', 'Costo unitario', 'Costo movimiento', 'Saldo calculado', 'Costo validado motor'],
      widths: [38, 22, 14, 48, 16, 16, 17, 20, 22, 22, 22],
      note: INVENTORY_NOTE,
      rows,
      formulaFormats: { 7: STYLE.unitCost },
    },
    rowsOf,
    costAt,
  };
}
