import type { Valuation } from '../../engine/types';
import { FIRST_ROW, SHEET, column, linkCell, type Cell, type SheetModel } from '../model';

export const SELECTED_CARD_NOTE = 'Método seleccionado; datos vinculados al auxiliar de inventarios.';
export const OTHER_CARD_NOTE =
  'Método alternativo no aplicado. Cambiar método en Ledgora y generar una revisión para comparar.';

const HEADERS = ['Operación', 'Producto', 'Fecha', 'Concepto', 'Entradas', 'Salidas', 'Existencia', 'Costo unitario', 'Costo movimiento', 'Saldo'];
const WIDTHS = [38, 22, 14, 48, 16, 16, 17, 20, 22, 22];

/** The FIFO and average-cost cards: the project's method links every row of "Inventario", the other only says why it is empty. */
export function inventoryCards(valuation: Valuation, inventory: SheetModel): [SheetModel, SheetModel] {
  const linked: Array<Cell[] | undefined> = [];
  for (let r = FIRST_ROW; r < inventory.rows.length; r++) {
    const source = inventory.rows[r];
    if (!source) continue;
    const row: Cell[] = [];
    for (let c = 0; c < 10; c++) row.push(linkCell(SHEET.inventory, `${column(c)}${r}`, source[c]));
    linked[r] = row;
  }
  const average = valuation === 'average';
  const card = (name: SheetModel['name'], selected: boolean): SheetModel => ({
    name,
    headers: HEADERS,
    widths: WIDTHS,
    note: selected ? SELECTED_CARD_NOTE : OTHER_CARD_NOTE,
    rows: selected ? linked : [],
  });
  return [card(SHEET.fifoCard, !average), card(SHEET.averageCard, average)];
}
