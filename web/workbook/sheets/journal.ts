import { Decimal } from '../../shared/decimal';
import { ENTRY_KIND_LABELS } from '../../engine/project';
import type { Account, EntryKind, JournalEntry } from '../../engine/types';
import { FIRST_ROW, SHEET, STYLE, column, linkCell, ref, round2, toCell, type Cell, type SheetModel } from '../model';
import type { OperationRow } from './operations';

export interface JournalSheet {
  sheet: SheetModel;
  /** {last}: the last line's row, 5 when there are none, as the ledger's ranges end. */
  last: number;
  /** Σ of column G and of column H per account code, as SUMIF reads them. */
  debitsOf: Map<string, Decimal>;
  creditsOf: Map<string, Decimal>;
  /** Debits minus credits of an account on opening entries, as the SUMIFS over column B read them. */
  openingOf: (code: string) => Decimal;
  /** Σ of column G and of column H per account code on every other entry: the month's movements. */
  movementDebitsOf: Map<string, Decimal>;
  movementCreditsOf: Map<string, Decimal>;
  /** Journal rows of income and expense entries, for the vouchers. */
  incomeRows: number[];
  expenseRows: number[];
}

const ZERO = new Decimal(0);

/** Column B ("Tipo póliza") of a journal row: what the formulas that set the opening apart compare with. */
export function entryKindText(kind: EntryKind): string {
  return ENTRY_KIND_LABELS[kind] ?? kind;
}

/** The opening entries' text in column B. */
export const OPENING_KIND_TEXT = entryKindText('opening');

interface Links {
  operation: OperationRow;
  inventoryRows: number[] | undefined;
  inventoryCost: Decimal | undefined;
  /** For the collection or payment that completes an invoice: the rest of the invoice's IVA. */
  remainder?: Remainder;
}

interface Remainder {
  formula: string;
  value: Decimal;
}

/** One invoice's IVA and the parts already taken from it, as cells of "Operaciones". */
interface InvoiceParts {
  original: OperationRow;
  /** Rows of the collections or payments and of the returns on account posted so far. */
  parts: OperationRow[];
}

/**
 * The IVA of an invoice less what its earlier collections or payments and its returns on
 * account carried, each rounded on its own: the IVA that the part completing the invoice
 * carries. Undefined when a cell it needs holds no number.
 */
function remainderOf(invoice: InvoiceParts): Remainder | undefined {
  const { original, parts } = invoice;
  if (original.base === undefined || original.rate === undefined) return undefined;
  const vatOf = (row: OperationRow) => `ROUND(${ref(SHEET.operations, `E${row.row}`)}*${ref(SHEET.operations, `F${row.row}`)},2)`;
  let value = round2(original.base.times(original.rate));
  let formula = vatOf(original);
  for (const part of parts) {
    if (part.base === undefined || part.rate === undefined) return undefined;
    value = value.minus(round2(part.base.times(part.rate)));
    formula += `-${vatOf(part)}`;
  }
  return { formula, value };
}

/**
 * The formula that yields a line's amount from the operation's own cells, tried in
 * a fixed order. Each candidate is compared by the value it computes from the cells
 * it reads, so a linked amount always recalculates to the posted one.
 */
function linkedAmount(amount: Decimal, links: Links): string | undefined {
  const { operation, inventoryRows, inventoryCost } = links;
  const e = ref(SHEET.operations, `E${operation.row}`);
  const f = ref(SHEET.operations, `F${operation.row}`);
  const { base, rate } = operation;
  if (base !== undefined) {
    if (amount.eq(base)) return e;
    if (rate !== undefined) {
      const vat = round2(base.times(rate));
      if (vat.gt(0) && amount.eq(vat)) return `ROUND(${e}*${f},2)`;
      if (amount.eq(round2(base.times(rate.plus(1))))) return `ROUND(${e}*(1+${f}),2)`;
    }
  }
  if (inventoryRows && inventoryRows.length > 0 && inventoryCost !== undefined && inventoryCost.gt(0) && amount.eq(inventoryCost)) {
    return inventoryRows.map((row) => ref(SHEET.inventory, `I${row}`)).join('+');
  }
  const { remainder } = links;
  if (remainder && base !== undefined) {
    if (amount.eq(remainder.value)) return remainder.formula;
    if (amount.eq(base.plus(remainder.value))) return `${e}+${remainder.formula}`;
  }
  return undefined;
}

/**
 * Keeps, per invoice on account, the parts that took IVA from it, and gives a collection or
 * payment the remainder that applies should it be the one that completes the invoice.
 */
function invoiceTracker(operationRows: Map<string, OperationRow>): (operation: OperationRow) => Remainder | undefined {
  const invoices = new Map<string, InvoiceParts>();
  return (row) => {
    const { operation } = row;
    const relatedId = operation.relatedOperationId;
    const settles = operation.type === 'collection' || operation.type === 'payment';
    const returnsOnAccount = (operation.type === 'sale_return' || operation.type === 'purchase_return') && operation.paymentMethod === 'credit';
    if (relatedId === undefined || !(settles || returnsOnAccount)) return undefined;
    const original = operationRows.get(relatedId);
    if (!original) return undefined;
    let invoice = invoices.get(relatedId);
    if (!invoice) {
      invoice = { original, parts: [] };
      invoices.set(relatedId, invoice);
    }
    const remainder = settles ? remainderOf(invoice) : undefined;
    invoice.parts.push(row);
    return remainder;
  };
}

function add(map: Map<string, Decimal>, key: string, value: Decimal): void {
  if (value.isZero()) {
    if (!map.has(key)) map.set(key, ZERO);
    return;
  }
  const before = map.get(key);
  map.set(key, before ? before.plus(value) : value);
}

export function journalSheet(
  entries: readonly JournalEntry[],
  accounts: readonly Account[],
  operationRows: Map<string, OperationRow>,
  inventoryRowsOf: Map<string, number[]>,
  costAt: Map<number, Decimal>,
): JournalSheet {
  const names = new Map<string, string>();
  for (const account of accounts) if (!names.has(account.code)) names.set(account.code, account.name);
  const rows: Array<Cell[] | undefined> = [];
  const debitsOf = new Map<string, Decimal>();
  const creditsOf = new Map<string, Decimal>();
  const openingNet = new Map<string, Decimal>();
  const movementDebitsOf = new Map<string, Decimal>();
  const movementCreditsOf = new Map<string, Decimal>();
  const incomeRows: number[] = [];
  const expenseRows: number[] = [];
  let totalDebit = ZERO;
  let totalCredit = ZERO;
  let r = FIRST_ROW;
  const remainderFor = invoiceTracker(operationRows);

  for (const entry of entries) {
    const operation = entry.operationId === undefined ? undefined : operationRows.get(entry.operationId);
    let links: Links | undefined;
    if (operation) {
      const inventoryRows = inventoryRowsOf.get(operation.operation.id);
      const inventoryCost = inventoryRows?.reduce((sum, row) => sum.plus(costAt.get(row) ?? ZERO), ZERO);
      links = { operation, inventoryRows, inventoryCost, remainder: remainderFor(operation) };
    }
    const amountCell = (amount: Decimal): Cell => {
      const formula = links && amount.gt(0) ? linkedAmount(amount, links) : undefined;
      return formula ? { formula, result: toCell(amount) } : toCell(amount);
    };
    for (const line of entry.lines) {
      const debit = new Decimal(line.debit.trim());
      const credit = new Decimal(line.credit.trim());
      rows[r] = [
        entry.date,
        entryKindText(entry.kind),
        line.accountCode,
        names.get(line.accountCode) ?? line.accountCode,
        entry.concept,
        '',
        amountCell(debit),
        amountCell(credit),
        entry.id,
        entry.operationId ?? '',
      ];
      add(debitsOf, line.accountCode, debit);
      add(creditsOf, line.accountCode, credit);
      if (entry.kind === 'opening') add(openingNet, line.accountCode, debit.minus(credit));
      else {
        add(movementDebitsOf, line.accountCode, debit);
        add(movementCreditsOf, line.accountCode, credit);
      }
      totalDebit = totalDebit.plus(debit);
      totalCredit = totalCredit.plus(credit);
      if (entry.kind === 'income') incomeRows.push(r);
      else if (entry.kind === 'expense') expenseRows.push(r);
      r++;
    }
  }

  // With no lines the totals still sit two rows below the (empty) first row of data.
  const lastLine = r - 1;
  const last = Math.max(FIRST_ROW, lastLine);
  const h = lastLine + 2;
  const totals: Cell[] = [];
  totals[4] = 'SUMAS IGUALES';
  totals[6] = { formula: `SUM(G${FIRST_ROW}:G${last})`, result: toCell(totalDebit) };
  totals[7] = { formula: `SUM(H${FIRST_ROW}:H${last})`, result: toCell(totalCredit) };
  rows[h] = totals;
  const difference: Cell[] = [];
  difference[6] = { formula: `ROUND(G${h}-H${h},2)`, result: toCell(round2(totalDebit.minus(totalCredit))) };
  rows[h + 1] = difference;

  return {
    sheet: {
      name: SHEET.journal,
      headers: ['Fecha', 'Tipo póliza', 'Código', 'Cuenta', 'Concepto', 'Parcial', 'Debe', 'Haber', 'Asiento ID', 'Operación ID'],
      widths: [14, 18, 18, 42, 52, 18, 20, 20, 38, 38],
      rows,
      numberFormats: { 6: STYLE.money, 7: STYLE.money },
    },
    last,
    debitsOf,
    creditsOf,
    openingOf: (code) => openingNet.get(code) ?? ZERO,
    movementDebitsOf,
    movementCreditsOf,
    incomeRows,
    expenseRows,
  };
}

/** "Ingreso" or "Egreso": the journal rows of one kind of entry, each cell linked to the journal. */
export function voucherSheet(name: typeof SHEET.income | typeof SHEET.expense, journal: SheetModel, journalRows: readonly number[]): SheetModel {
  const rows: Array<Cell[] | undefined> = [];
  journalRows.forEach((source, index) => {
    const cells = journal.rows[source] ?? [];
    const row: Cell[] = [];
    for (let c = 0; c < 8; c++) {
      row.push(linkCell(SHEET.journal, `${column(c)}${source}`, cells[c]));
    }
    rows[FIRST_ROW + index] = row;
  });
  return {
    name,
    headers: ['Fecha', 'Póliza', 'Código', 'Cuenta', 'Concepto', 'Parcial', 'Debe', 'Haber'],
    widths: [14, 18, 18, 42, 52, 18, 20, 20],
    rows,
  };
}
