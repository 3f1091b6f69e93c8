import type { EngineResult, Project } from '../engine/types';
import { TAB_ORDER, type SheetModel, type SheetName } from './model';
import { bankSheet } from './sheets/bank';
import { inventoryCards } from './sheets/cards';
import { inventorySheet } from './sheets/inventory';
import { journalSheet, voucherSheet } from './sheets/journal';
import { ledgerSheets } from './sheets/ledger';
import { operationsSheet } from './sheets/operations';
import { chartSheet, documentsSheet, reviewSheet, taxSheet } from './sheets/records';
import { statementSheets } from './sheets/statements';

export interface WorkbookModel {
  /** Row 1 of every sheet begins with it. */
  projectName: string;
  /** Row 2 of every sheet. */
  subtitle: string;
  /** The sixteen sheets in tab order. */
  sheets: SheetModel[];
}

function list<T>(value: readonly T[] | undefined): readonly T[] {
  return Array.isArray(value) ? value : [];
}

export function methodLabel(project: Pick<Project, 'inventorySystem' | 'valuation'>): string {
  if (project.inventorySystem === 'analytical') return 'Analítico';
  return project.valuation === 'average' ? 'Perpetuos / promedio móvil' : 'Perpetuos / PEPS';
}

/**
 * The whole workbook as sheets of cells. Sheets are filled in the order their
 * formulas need: operations, chart and inventory fix the rows the journal links to,
 * the journal the ledger's ranges, the ledger the statements' and the bank's rows.
 */
export function describeWorkbook(project: Project, result: EngineResult): WorkbookModel {
  const accounts = list(project.accounts);
  const operations = operationsSheet(list(project.operations));
  const chart = chartSheet(accounts);
  const inventory = inventorySheet(list(result.inventory), list(project.inventoryInitial), operations.rowOf);
  const journal = journalSheet(list(result.entries), accounts, operations.rowOf, inventory.rowsOf, inventory.costAt);
  const income = voucherSheet('Ingreso', journal.sheet, journal.incomeRows);
  const expense = voucherSheet('Egreso', journal.sheet, journal.expenseRows);
  const ledger = ledgerSheets(accounts, journal);
  const statements = statementSheets(ledger);
  const [fifoCard, averageCard] = inventoryCards(project.valuation, inventory.sheet);
  const bank = bankSheet(list(project.bankTransactions), project.period, journal, ledger);

  const byName = new Map<SheetName, SheetModel>();
  for (const sheet of [
    income,
    expense,
    journal.sheet,
    ledger.ledger,
    ledger.trialBalance,
    fifoCard,
    averageCard,
    statements.incomeStatement,
    statements.balanceSheet,
    bank,
    operations.sheet,
    chart,
    inventory.sheet,
    taxSheet(result.taxes),
    documentsSheet(list(project.documents)),
    reviewSheet(list(result.issues)),
  ]) {
    byName.set(sheet.name, sheet);
  }
  return {
    projectName: project.name,
    subtitle: `México · ${project.period} · ${project.currency} · ${methodLabel(project)} · ${project.ruleSetId}`,
    sheets: TAB_ORDER.map((name) => byName.get(name)!),
  };
}
