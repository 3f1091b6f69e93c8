import { createProject, isIsoDate, newId, normalizeText } from '../engine';
import type { Mode, Operation, OperationType, PaymentMethod, Project } from '../engine';
import { Decimal } from '../shared/decimal';
import { countOf } from '../shared/plural';

// A selected table becomes a new project with unconfirmed operations. The whole table is read
// before anything is replaced: the first bad row stops the reading with its message.

export const PROJECT_NAME = 'Proyecto desde Excel';
export const TOO_FEW_ROWS = 'Selecciona los encabezados y al menos una operación.';
export const MISSING_COLUMNS = 'La tabla requiere las columnas Fecha, Tipo e Importe (base antes de IVA).';

type Column = 'date' | 'type' | 'amount' | 'description' | 'vat' | 'method' | 'product' | 'quantity' | 'unitCost';

const HEADERS: Record<Column, readonly string[]> = {
  date: ['fecha', 'date'],
  type: ['tipo', 'type'],
  amount: ['importe', 'base', 'subtotal', 'amount'],
  description: ['descripcion', 'concepto', 'description'],
  vat: ['iva', 'tasa iva', 'vat'],
  method: ['medio', 'forma de pago', 'pago'],
  product: ['producto', 'product'],
  quantity: ['cantidad', 'quantity'],
  unitCost: ['costo unitario', 'unit cost'],
};

const TYPES: Record<string, OperationType> = {
  compra: 'purchase',
  purchase: 'purchase',
  venta: 'sale',
  sale: 'sale',
  gasto: 'expense',
  expense: 'expense',
  cobro: 'collection',
  collection: 'collection',
  pago: 'payment',
  payment: 'payment',
  aportacion: 'contribution',
  contribution: 'contribution',
  'devolucion compra': 'purchase_return',
  'devolucion venta': 'sale_return',
};

const METHODS: Record<string, PaymentMethod> = {
  efectivo: 'cash',
  cash: 'cash',
  banco: 'bank',
  transferencia: 'bank',
  bank: 'bank',
  credito: 'credit',
  credit: 'credit',
};

export const MODE_NAMES: Readonly<Record<Mode, string>> = { student: 'Práctica', business: 'Empresa', individual: 'Persona física' };

const DAY_MS = 86_400_000;
const SERIAL_ORIGIN = Date.UTC(1899, 11, 30);

function text(cell: unknown): string {
  return cell === null || cell === undefined ? '' : String(cell).trim();
}

const isEmpty = (cell: unknown) => text(cell) === '';

/** A cell as a number: Excel's own numbers, or text holding one; NaN for anything else. */
function numberOf(cell: unknown): number {
  if (typeof cell === 'number') return cell;
  const value = text(cell);
  return value === '' ? Number.NaN : Number(value);
}

/** The decimal text of a number, never in exponent notation. */
function decimalText(value: number | Decimal): string {
  return new Decimal(value).toFixed();
}

/** IVA as a fraction: "16%" and 16 are 0.16, 0.16 stays, 0 is 0; undefined when it is no number. */
export function readRate(cell: unknown): string | undefined {
  const value = text(cell);
  if (typeof cell === 'string' && value.includes('%')) {
    const percent = Number(value.replace('%', '').trim());
    return Number.isFinite(percent) && value.replace('%', '').trim() !== '' ? decimalText(new Decimal(percent).div(100)) : undefined;
  }
  const rate = numberOf(cell);
  if (!Number.isFinite(rate)) return undefined;
  return decimalText(rate > 1 ? new Decimal(rate).div(100) : new Decimal(rate));
}

/**
 * An operation date from a date serial, an ISO text or a day-first text; undefined otherwise, and
 * for a day the calendar does not have (31/02/2026), which would otherwise pass as a date.
 */
export function readDate(cell: unknown): string | undefined {
  let date: string | undefined;
  if (typeof cell === 'number') {
    if (!Number.isFinite(cell) || Math.abs(cell) > 2_958_465) return undefined;
    date = new Date(SERIAL_ORIGIN + Math.floor(cell) * DAY_MS).toISOString().slice(0, 10);
  } else {
    const value = text(cell);
    const iso = /^(\d{4}-\d{2}-\d{2})/.exec(value);
    const dayFirst = /^(\d{1,2})[/-](\d{1,2})[/-](\d{4})$/.exec(value);
    if (iso) date = iso[1];
    else if (dayFirst) date = `${dayFirst[3]}-${dayFirst[2].padStart(2, '0')}-${dayFirst[1].padStart(2, '0')}`;
  }
  return isIsoDate(date) ? date : undefined;
}

function findColumns(header: readonly unknown[]): Partial<Record<Column, number>> {
  const names = header.map((cell) => normalizeText(text(cell)));
  const found: Partial<Record<Column, number>> = {};
  for (const column of Object.keys(HEADERS) as Column[]) {
    const index = names.findIndex((name) => HEADERS[column].includes(name));
    if (index >= 0) found[column] = index;
  }
  return found;
}

function readRow(cells: readonly unknown[], n: number, columns: Partial<Record<Column, number>>): Operation {
  const at = (column: Column) => (columns[column] === undefined ? undefined : cells[columns[column]!]);

  const type = TYPES[normalizeText(text(at('type')))];
  if (!type) throw new Error(`Fila ${n}: tipo de operación sin identificar.`);

  const amount = numberOf(at('amount'));
  if (!Number.isFinite(amount) || amount < 0) throw new Error(`Fila ${n}: importe inválido.`);

  const rateCell = at('vat');
  if (isEmpty(rateCell)) throw new Error(`Fila ${n}: confirma la tasa de IVA; usa 0 para una base sin IVA.`);
  const vatRate = readRate(rateCell);
  if (vatRate === undefined) throw new Error(`Fila ${n}: tasa inválida.`);

  const paymentMethod = METHODS[normalizeText(text(at('method')))];
  if (!paymentMethod) throw new Error(`Fila ${n}: confirma Medio (efectivo, banco o crédito).`);

  const date = readDate(at('date'));
  if (date === undefined) throw new Error(`Fecha sin identificar: ${text(at('date'))}. Usa una fecha de Excel o AAAA-MM-DD.`);

  const operation: Operation = {
    id: newId(),
    date,
    type,
    description: columns.description === undefined ? text(at('type')) : text(at('description')),
    amount: decimalText(amount),
    vatRate,
    paymentMethod,
    sourceIds: [],
    confirmed: false,
  };
  for (const [column, member] of [['product', 'productId'], ['quantity', 'quantity'], ['unitCost', 'unitCost']] as const) {
    const cell = at(column);
    if (!isEmpty(cell)) operation[member] = typeof cell === 'number' ? decimalText(cell) : text(cell);
  }
  return operation;
}

/** The project read from a selected table, or the Spanish message of what stopped the reading. */
export function projectFromTable(values: readonly (readonly unknown[])[], mode: Mode, period: string): Project {
  if (values.length < 2) throw new Error(TOO_FEW_ROWS);
  const columns = findColumns(values[0]);
  if (columns.date === undefined || columns.type === undefined || columns.amount === undefined) throw new Error(MISSING_COLUMNS);
  const operations: Operation[] = [];
  values.slice(1).forEach((cells, index) => {
    if (cells.every(isEmpty)) return;
    operations.push(readRow(cells, index + 2, columns));
  });
  return { ...createProject(mode, PROJECT_NAME, period), operations };
}

/** The preview line of the tools' project. */
export function previewText(project: Project): string {
  return `${countOf(project.operations.length, 'operación leída', 'operaciones leídas')} · ${project.period} · ${MODE_NAMES[project.mode]}. Los datos aún requieren confirmación.`;
}
