// One month of a small business for the statement flow in the browser and the desktop window:
// a project backup with its bank operations, and its bank's statement under headers no reader
// knows, so that the user assigns the columns. Once the user accepts the suggestions and makes
// the remaining operations from their movements, the bank reconciles to the cent.
import { createProject, type Operation, type Project } from '../../../engine';
import { TRUTH } from './statementFixtures';

const operation = (id: string, date: string, type: Operation['type'], description: string, amount: string, extra: Partial<Operation> = {}): Operation => ({
  id,
  date,
  type,
  description,
  amount,
  vatRate: '0.16',
  paymentMethod: 'bank',
  sourceIds: [],
  confirmed: true,
  ...extra,
});

export function scenarioProject(): Project {
  const base = createProject('business', 'Comercializadora del Bajío', '2026-01');
  return {
    ...base,
    rfc: 'CDB010101AAA',
    taxConfig: { ...base.taxConfig, openingBalancesConfirmed: true },
    manualEntries: [
      {
        id: 'apertura',
        date: '2026-01-01',
        concept: 'Asiento de apertura confirmado',
        kind: 'opening',
        sourceIds: [],
        lines: [
          { id: 'a1', accountCode: '102.01', debit: '80000.00', credit: '0.00' },
          { id: 'a2', accountCode: '301.01', debit: '0.00', credit: '80000.00' },
        ],
      },
    ],
    operations: [
      operation('venta-1210', '2026-01-01', 'sale', 'Venta de varilla a Ferretería López', '10000.00', { invoiceId: 'A-1210' }),
      operation('acero-1', '2026-01-04', 'expense', 'Compra de acero a Aceros del Norte', '30000.00'),
      operation('acero-2', '2026-01-05', 'expense', 'Compra de acero a Aceros del Norte', '30000.00'),
      operation('venta-penon', '2026-01-10', 'sale', 'Venta a crédito a Constructora Peñón', '36638.36', { paymentMethod: 'credit', invoiceId: 'A-1215' }),
    ],
  };
}

/** The backup file a user would restore. */
export function scenarioBackup(): string {
  return JSON.stringify({ format: 'Ledgora', version: 1, project: scenarioProject() });
}

/** The statement, pipe-separated, under headers of the bank's own. */
export const SCENARIO_HEADER = ['F. Mov', 'Texto', 'Débito MN', 'Crédito MN', 'Disp.'];
export function scenarioStatement(): string {
  const money = (amount: string) => (amount.startsWith('-') ? amount.slice(1) : amount);
  return [
    'BANCO DEL CENTRO · Consulta de movimientos',
    SCENARIO_HEADER.join('|'),
    ...TRUTH.map((t) => [`${t.date.slice(8)}/${t.date.slice(5, 7)}/${t.date.slice(0, 4)}`, t.description, t.amount.startsWith('-') ? money(t.amount) : '', t.amount.startsWith('-') ? '' : t.amount, t.balance].join('|')),
  ].join('\n');
}
