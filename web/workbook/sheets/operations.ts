import type { Decimal } from '../../shared/decimal';
import type { Operation } from '../../engine/types';
import { FIRST_ROW, SHEET, STYLE, numberCell, valueOf, type Cell, type SheetModel } from '../model';

export const OPERATIONS_NOTE =
  'Entradas editables. Al agregar registros o modificar estructura/método, regenerar desde Ledgora. No alterar los identificadores.';

/** What the other sheets' formulas read from an operation's row. */
export interface OperationRow {
  row: number;
  operation: Operation;
  /** The numbers in E (base), F (rate) and H (quantity), when they are numbers. */
  base?: Decimal;
  rate?: Decimal;
  quantity?: Decimal;
}

export interface OperationsSheet {
  sheet: SheetModel;
  /** The row of each operation id (its first row, should an id repeat). */
  rowOf: Map<string, OperationRow>;
}

function numeric(cell: number | string): Decimal | undefined {
  return typeof cell === 'number' ? valueOf(cell) : undefined;
}

const absent = (figure: string | undefined) => figure === undefined || figure.trim() === '';

export function operationsSheet(operations: readonly Operation[]): OperationsSheet {
  const rows: Array<Cell[] | undefined> = [];
  const rowOf = new Map<string, OperationRow>();
  operations.forEach((op, index) => {
    const row = FIRST_ROW + index;
    const amount = numberCell(op.amount);
    const rate = numberCell(op.vatRate);
    // An empty text is an absent figure, as the engine reads it: written as 0 it would come back
    // from the sheet as a unit cost of zero.
    const quantity = absent(op.quantity) ? '' : numberCell(op.quantity!);
    const unitCost = absent(op.unitCost) ? '' : numberCell(op.unitCost!);
    rows[row] = [
      op.id,
      op.date,
      op.type,
      op.description,
      amount,
      rate,
      op.paymentMethod,
      quantity,
      unitCost,
      op.productId ?? '',
      op.confirmed ? 'Sí' : 'Pendiente',
      Array.isArray(op.sourceIds) ? op.sourceIds.join(', ') : '',
    ];
    if (!rowOf.has(op.id)) {
      rowOf.set(op.id, {
        row,
        operation: op,
        base: numeric(amount),
        rate: numeric(rate),
        quantity: absent(op.quantity) ? undefined : numeric(quantity),
      });
    }
  });
  return {
    sheet: {
      name: SHEET.operations,
      headers: ['ID', 'Fecha', 'Tipo', 'Concepto', 'Base sin IVA', 'Tasa IVA', 'Medio', 'Cantidad', 'Costo unitario', 'Producto', 'Confirmada', 'Origen'],
      widths: [38, 14, 20, 54, 20, 14, 15, 16, 18, 22, 16, 38],
      note: OPERATIONS_NOTE,
      rows,
      numberFormats: { 4: STYLE.money, 5: STYLE.rate, 8: STYLE.unitCost },
    },
    rowOf,
  };
}
