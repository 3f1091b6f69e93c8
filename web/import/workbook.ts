import { Decimal } from '../shared/decimal';
import {
  ENTRY_KIND_LABELS,
  newId,
  toMoney,
  type BankTransaction,
  type EntryKind,
  type EntryLine,
  type Issue,
  type ManualEntry,
  type Operation,
  type OperationType,
  type Project,
  type SourceDocument,
} from '../engine';
import { checkWorkbook, readWorkbook, type SheetModel, type WorkbookModel } from '../practice';
import { readCellDate } from './dates';
import { normalized } from './normalize';
import { observation } from './observations';
import { readAmount } from './readAmount';
import { statementMovements } from './statement/movements';
import { rolesOfHeader } from './statement/headers';
import { HEADER_SEARCH_ROWS, readStatementGrid } from './statement/readStatement';
import { workbookStatementGrid } from './statement/statementFile';
import type { ReaderOutput } from './types';

const OPERATION_TYPES = new Set<string>([
  'purchase', 'sale', 'expense', 'collection', 'payment', 'purchase_return', 'sale_return', 'contribution', 'adjustment',
]);
const PAYMENT_METHODS = new Set(['cash', 'bank', 'credit']);
const ADMITTED_RATES = ['0', '0.08', '0.16'];
const RATE_TOLERANCE = new Decimal('0.00001');
const TOTAL_TOLERANCE = new Decimal('0.02');
const TEXT_LIMIT = 100_000;
const DESCRIPTION_LIMIT = 400;
const TEXT_CELLS_PER_SHEET = 200;
const ADDRESS = /^([A-Z]+)(\d+)$/;

/** Cell texts of one sheet by column letters and row number. */
class SheetCells {
  constructor(private readonly sheet: SheetModel) {}

  text(column: string, row: number): string {
    return this.sheet.cells.get(`${column}${row}`)?.value ?? '';
  }

  /** Row numbers from `first` on that hold any cell, ascending. */
  rowsFrom(first: number): number[] {
    const rows = new Set<number>();
    for (const address of this.sheet.cells.keys()) {
      const match = ADDRESS.exec(address);
      if (match && Number(match[2]) >= first) rows.add(Number(match[2]));
    }
    return [...rows].sort((a, b) => a - b);
  }
}

type Note = (code: Parameters<typeof observation>[0], ...values: string[]) => void;

function readOperationsSheet(sheet: SheetModel, workbook: WorkbookModel, project: Project, document: SourceDocument, note: Note): Operation[] {
  const cells = new SheetCells(sheet);
  if (normalized(cells.text('A', 4)) !== 'id') return [];
  const known = new Set(project.operations.map((operation) => operation.id));
  const operations: Operation[] = [];
  for (const row of cells.rowsFrom(5)) {
    const type = cells.text('C', row);
    if (!OPERATION_TYPES.has(type)) continue;
    const amount = readAmount(cells.text('E', row));
    const rate = readAmount(cells.text('F', row));
    if (amount === undefined || rate === undefined) continue;
    const id = cells.text('A', row);
    if (id !== '' && known.has(id)) {
      note('OPERATION_REVISION', id);
      continue;
    }
    const date = readCellDate(cells.text('B', row), project.period, workbook.date1904);
    if (date === undefined) {
      note('WORKBOOK_DATE', String(row));
      continue;
    }
    const method = cells.text('G', row);
    const operation: Operation = {
      id: id || newId(),
      date,
      type: type as OperationType,
      description: cells.text('D', row),
      amount,
      vatRate: rate,
      paymentMethod: PAYMENT_METHODS.has(method) ? (method as Operation['paymentMethod']) : 'credit',
      sourceIds: [document.id],
      confirmed: false,
    };
    const quantity = readAmount(cells.text('H', row));
    const unitCost = readAmount(cells.text('I', row));
    const productId = cells.text('J', row);
    if (quantity !== undefined) operation.quantity = quantity;
    if (unitCost !== undefined) operation.unitCost = unitCost;
    if (productId !== '') operation.productId = productId;
    operations.push(operation);
  }
  return operations;
}

interface SourceColumns {
  folio?: string;
  description: string;
  quantity?: string;
  subtotal: string;
  takenOff?: string;
  vat: string;
  total: string;
  payment: string;
  secondPayment: string;
}

const INCOME_COLUMNS: SourceColumns = {
  folio: 'E', description: 'G', quantity: 'H', subtotal: 'J', vat: 'K', total: 'L', payment: 'M', secondPayment: 'N',
};
const EXPENSE_COLUMNS: SourceColumns = {
  description: 'D', subtotal: 'G', takenOff: 'H', vat: 'J', total: 'K', payment: 'L', secondPayment: 'N',
};

function admittedRate(vat: Decimal, base: Decimal): string | undefined {
  const rate = base.isZero() ? new Decimal(0) : vat.dividedBy(base);
  return ADMITTED_RATES.find((admitted) => rate.minus(admitted).abs().lessThanOrEqualTo(RATE_TOLERANCE));
}

function readSourceSheet(
  sheet: SheetModel,
  income: boolean,
  workbook: WorkbookModel,
  project: Project,
  document: SourceDocument,
  note: Note,
): Operation[] {
  const cells = new SheetCells(sheet);
  const columns = income ? INCOME_COLUMNS : EXPENSE_COLUMNS;
  const invoices = new Set(project.operations.map((operation) => operation.invoiceId).filter((id) => id !== undefined));
  const operations: Operation[] = [];
  let pending = 0;
  for (const row of cells.rowsFrom(2)) {
    const description = cells.text(columns.description, row);
    if (description.trim() === '') continue;
    const subtotal = readAmount(cells.text(columns.subtotal, row));
    const vatText = readAmount(cells.text(columns.vat, row));
    const totalText = readAmount(cells.text(columns.total, row));
    if (subtotal === undefined || vatText === undefined || totalText === undefined || !new Decimal(subtotal).greaterThan(0)) {
      pending += 1;
      continue;
    }
    const takenOff = columns.takenOff ? readAmount(cells.text(columns.takenOff, row)) : undefined;
    const base = new Decimal(subtotal).minus(takenOff ?? '0');
    const vat = new Decimal(vatText);
    const rate = admittedRate(vat, base);
    const date = readCellDate(cells.text('A', row), project.period, workbook.date1904);
    if (rate === undefined || base.plus(vat).minus(totalText).abs().greaterThan(TOTAL_TOLERANCE) || date === undefined) {
      pending += 1;
      continue;
    }
    const folio = columns.folio ? cells.text(columns.folio, row).toUpperCase() : '';
    // Already imported from its CFDI or an earlier copy of this sheet: not pending, not proposed again.
    if (folio !== '' && invoices.has(folio)) continue;

    const payment = normalized(cells.text(columns.payment, row));
    const paymentWords = `${payment} ${normalized(cells.text(columns.secondPayment, row))}`;
    const paymentMethod = paymentWords.includes('credito') || paymentWords.includes('ppd')
      ? 'credit'
      : payment.includes('efectivo') || payment.includes('cash') ? 'cash' : 'bank';

    const operation: Operation = {
      id: newId(),
      date,
      type: income ? 'sale' : 'expense',
      description: description.slice(0, DESCRIPTION_LIMIT),
      amount: toMoney(base),
      vatRate: rate,
      paymentMethod,
      sourceIds: [document.id],
      confirmed: false,
      taxDeductible: false,
    };
    if (income) {
      const words = normalized(description);
      if (words.includes('cemento')) {
        const product = words.includes('25') ? 'CEMENTO_25KG' : words.includes('50') ? 'CEMENTO_50KG' : undefined;
        if (product) operation.productId = product;
      }
      const quantity = readAmount(cells.text(columns.quantity!, row));
      if (quantity !== undefined) operation.quantity = quantity;
      operation.invoiceId = folio;
    }
    operations.push(operation);
  }
  if (pending > 0) note('SOURCE_ROWS_PENDING', sheet.name, String(pending));
  return operations;
}

// The journal's "Tipo póliza" holds the Spanish name of the entry's kind; workbooks saved by
// earlier versions hold its code. Both read back as the same kind.
const ENTRY_KINDS = new Map<string, EntryKind>(
  (Object.entries(ENTRY_KIND_LABELS) as Array<[EntryKind, string]>).flatMap(([kind, label]) => [
    [kind, kind],
    [normalized(label), kind],
  ]),
);

function readJournalSheet(sheet: SheetModel, project: Project, document: SourceDocument): ManualEntry[] {
  const cells = new SheetCells(sheet);
  if (normalized(cells.text('C', 4)) !== 'codigo') return [];
  const chart = new Set(project.accounts.map((account) => account.code));
  const entries = new Map<string, ManualEntry>();
  for (const [address, cell] of sheet.cells) {
    const match = ADDRESS.exec(address);
    if (!match || match[1] !== 'I' || Number(match[2]) < 5 || cell.value === '') continue;
    const row = Number(match[2]);
    if (cells.text('J', row) !== '') continue;
    const accountCode = cells.text('C', row);
    if (!chart.has(accountCode)) continue;
    let entry = entries.get(cell.value);
    if (!entry) {
      entry = {
        id: cell.value,
        date: cells.text('A', row) || `${project.period}-01`,
        kind: ENTRY_KINDS.get(normalized(cells.text('B', row))) ?? 'opening',
        concept: cells.text('E', row) || 'Asiento importado',
        sourceIds: [document.id],
        lines: [],
      };
      entries.set(cell.value, entry);
    }
    const line: EntryLine = {
      id: newId(),
      accountCode,
      debit: readAmount(cells.text('G', row)) ?? '0',
      credit: readAmount(cells.text('H', row)) ?? '0',
    };
    entry.lines.push(line);
  }
  const existing = new Set(project.manualEntries.map((entry) => entry.id));
  return [...entries.values()].filter((entry) => !existing.has(entry.id));
}

function workbookText(workbook: WorkbookModel): string {
  const lines = workbook.sheets.map((sheet) => {
    const texts: string[] = [];
    for (const cell of sheet.cells.values()) {
      if (texts.length >= TEXT_CELLS_PER_SHEET) break;
      if (cell.type === 's' || cell.type === 'inlineStr') texts.push(`${cell.address} ${cell.value}`);
    }
    return `${sheet.name}: ${texts.join(' | ')}`;
  });
  return lines.join('\n').slice(0, TEXT_LIMIT);
}

/**
 * An .xlsx or .xlsm workbook: its review's findings as observations, the operations of an
 * exported Operaciones sheet (or of Ingresos and Gastos sheets) and the journal's own entries.
 */
export function readWorkbookDocument(bytes: Uint8Array, name: string, project: Project, document: SourceDocument): ReaderOutput {
  const workbook = readWorkbook(bytes);
  const audit = checkWorkbook(workbook, name);
  const issues: Issue[] = audit.findings.map((finding) => {
    const place = `${finding.sheet}!${finding.cell}`;
    return {
      id: newId(),
      code: `XLSX_${finding.code}`,
      title: finding.message,
      detail: finding.original !== undefined ? `${place}: ${finding.original}` : place,
      suggestion: finding.suggestion,
      severity: finding.severity,
      sourceId: document.id,
      location: place,
    };
  });
  const note: Note = (code, ...values) => issues.push(observation(code, document.id, ...values));

  const operations: Operation[] = [];
  const operationsSheet = workbook.sheets.find((sheet) => normalized(sheet.name) === 'operaciones');
  if (operationsSheet) {
    operations.push(...readOperationsSheet(operationsSheet, workbook, project, document, note));
  } else {
    for (const sheet of workbook.sheets) {
      const kind = normalized(sheet.name);
      if (kind === 'ingresos' || kind === 'gastos') {
        operations.push(...readSourceSheet(sheet, kind === 'ingresos', workbook, project, document, note));
      }
    }
  }
  const journal = workbook.sheets.find((sheet) => normalized(sheet.name) === 'diario');
  const entries = journal ? readJournalSheet(journal, project, document) : [];

  document.text = workbookText(workbook);
  // A workbook that is no Ledgora table may be a bank statement saved as .xlsx.
  let bankTransactions: BankTransaction[] = [];
  if (operations.length === 0 && entries.length === 0) {
    const grid = workbookStatementGrid(workbook.sheets, workbook.date1904, project.statementMappings ?? []);
    const reading = grid ? readStatementGrid(grid, project.period, project.statementMappings ?? []) : undefined;
    if (reading && reading.source !== 'none') {
      const statement = statementMovements(reading, project, document);
      bankTransactions = statement.bankTransactions;
      issues.push(...statement.issues);
    } else if (grid && grid.rows.slice(0, HEADER_SEARCH_ROWS).some((row) => rolesOfHeader(row).includes('date'))) {
      // A dated table whose amounts were not found: the user can assign its columns.
      document.statement = { lineCount: 0, needsMapping: true };
    }
  }
  note('WORKBOOK_MAPPING', String(operations.length));
  return { operations, entries, bankTransactions, issues, audit };
}
