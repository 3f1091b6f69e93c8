import { postAssetCharges } from './assets';
import { reconcileBank } from './bank';
import { openBooks, raise } from './books';
import { checkDocuments } from './documents';
import { postAnalyticalClosing } from './inventory/analyticalClosing';
import { loadInitialStock } from './inventory/initialStock';
import { Inventory } from './inventory/layers';
import { checkInventoryAgainstLedger } from './inventory/ledgerCheck';
import { postManualEntries } from './manualEntries';
import { postOperations } from './operations';
import { checkProject } from './projectChecks';
import { drawStatements } from './statements';
import { computeTaxes } from './taxes';
import type { EngineResult, Project } from './types';

/**
 * The whole engine: the project in, every figure and observation out. It never
 * refuses a project for its content: what cannot be posted is left out of the
 * books and explained by an observation. It changes nothing and keeps nothing.
 */
export function computeProject(project: Project): EngineResult {
  const books = openBooks(project);
  const inventory = new Inventory(project.valuation === 'average' ? 'average' : 'fifo');

  checkProject(books);
  checkDocuments(books);
  postManualEntries(books);
  loadInitialStock(books, inventory);
  postOperations(books, inventory);
  if (project.inventorySystem === 'analytical') postAnalyticalClosing(books);
  postAssetCharges(books);
  const statements = drawStatements(books);
  checkInventoryAgainstLedger(books, inventory, statements.trialBalance);
  const bankReconciliation = reconcileBank(books, statements.trialBalance);
  if (books.entries.length === 0 && !books.issues.some((issue) => issue.code === 'EMPTY')) {
    raise(books, 'NO_POSTED_ENTRIES', []);
  }
  const taxes = computeTaxes(project, books.entries, books.postedOperations, books.issues, books.read, books.paidVat);

  return {
    entries: books.entries,
    trialBalance: statements.trialBalance,
    inventory: inventory.rows,
    issues: books.issues,
    incomeStatement: statements.incomeStatement,
    balanceSheet: statements.balanceSheet,
    taxes,
    bankReconciliation,
  };
}
