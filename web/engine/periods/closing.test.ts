import { describe, expect, it } from 'vitest';
import { createDemoProject } from '../demo';
import type { BankTransaction, Operation, Project, SourceDocument } from '../types';
import { closePeriod, reopenPeriod } from './closing';
import { restoreRevision } from './revisions';
import { congelar as deepFreeze } from '../testing/fixtures';

const BLOCKED =
  'Resolver incidencias, documentos/operaciones pendientes y conciliación; confirmar saldos iniciales antes de cerrar.';
const NEEDS_RFC = 'Capturar y confirmar el RFC antes de cerrar el proyecto profesional.';
const NEEDS_TAX_DATA = 'Completar los datos del papel de trabajo fiscal antes de cerrar este proyecto profesional.';

const business = deepFreeze(createDemoProject('business'));

function gasto(overrides: Partial<Operation>): Operation {
  return {
    id: 'gasto-extra',
    date: '2026-01-20',
    type: 'expense',
    description: 'Papelería pagada en caja',
    amount: '100',
    vatRate: '0',
    paymentMethod: 'cash',
    sourceIds: [],
    confirmed: true,
    taxDeductible: true,
    ...overrides,
  };
}

const pendingDocument: SourceDocument = {
  id: 'doc-1',
  name: 'factura.xml',
  mime: 'application/xml',
  hash: 'a'.repeat(64),
  importedAt: '2026-01-20T10:00:00.000Z',
  status: 'pending',
};
const unmatchedDeposit: BankTransaction = { id: 'bank-9', date: '2026-01-25', description: 'Depósito', amount: '500' };

const withOperation = (project: Project, operation: Operation) => ({
  ...project,
  operations: [...project.operations, operation],
});

describe('closePeriod', () => {
  it('closes the business demonstration, keeping the open project under the closing label', () => {
    const closed = closePeriod(business);
    expect(closed.closed).toBe(true);
    expect(closed.revisions).toHaveLength(1);
    const revision = closed.revisions[0];
    expect(revision.label).toBe('Cierre 2026-01 · mx-2026-v1');
    const snapshot = JSON.parse(revision.snapshot);
    expect(snapshot.closed).toBe(false);
    expect(snapshot.revisions).toEqual([]);
    expect(closed.updatedAt).toBe(revision.at);
  });

  it.each<[string, Project, string]>([
    ['an unconfirmed imported operation', withOperation(business, gasto({ confirmed: false })), BLOCKED],
    ['an error observation', withOperation(business, gasto({ date: '2026-02-03' })), BLOCKED],
    ['a pending document', { ...business, documents: [pendingDocument] }, BLOCKED],
    ['an unmatched bank movement', { ...business, bankTransactions: [...business.bankTransactions, unmatchedDeposit] }, BLOCKED],
    [
      'unconfirmed opening balances',
      { ...business, taxConfig: { ...business.taxConfig, openingBalancesConfirmed: false } },
      BLOCKED,
    ],
    ['a blank RFC', { ...business, rfc: '   ' }, NEEDS_RFC],
    ['no profit coefficient', { ...business, taxConfig: { ...business.taxConfig, coefficient: '' } }, NEEDS_TAX_DATA],
    [
      'an undecided deduction',
      withOperation(business, gasto({ taxDeductible: undefined })),
      NEEDS_TAX_DATA,
    ],
    ['an individual without RFC', { ...createDemoProject('individual'), rfc: '' }, NEEDS_RFC],
  ])('refuses a project with %s', (_, project, message) => {
    expect(() => closePeriod(deepFreeze(project))).toThrow(message);
  });

  it('closes a business project whose only warning is a contrary balance', () => {
    // Cash starts at zero, so paying from it leaves the cash box with a credit balance.
    const project = deepFreeze(withOperation(business, gasto({})));
    expect(closePeriod(project).closed).toBe(true);
  });

  it('closes a practice without RFC or tax data when nothing blocks it', () => {
    const demo = createDemoProject('student');
    const practice = deepFreeze({ ...demo, rfc: '', taxConfig: { ...demo.taxConfig, coefficient: '', previousIsr: '' } });
    expect(closePeriod(practice).closed).toBe(true);
    expect(() => closePeriod(deepFreeze({ ...practice, documents: [pendingDocument] }))).toThrow(BLOCKED);
  });
});

describe('reopenPeriod', () => {
  const closed = deepFreeze(closePeriod(business));

  it.each([['abc'], ['  abcd  '], [''], ['😀😀😀😀']])('refuses the reason %j', (reason) => {
    expect(() => reopenPeriod(closed, reason)).toThrow('Indicar el motivo de la reapertura.');
  });

  it('opens with the trimmed reason in the label, keeping the closed state', () => {
    const reopened = reopenPeriod(closed, '  Falta una factura de enero \n');
    expect(reopened.closed).toBe(false);
    const revision = reopened.revisions.at(-1)!;
    expect(revision.label).toBe('Reapertura: Falta una factura de enero');
    expect(JSON.parse(revision.snapshot).closed).toBe(true);
  });

  it('restoring the closed state gives an open project', () => {
    const reopened = deepFreeze(reopenPeriod(closed, 'ajuste de cierre'));
    const restored = restoreRevision(reopened, reopened.revisions.at(-1)!.id);
    expect(restored.closed).toBe(false);
    expect(restored.revisions.map((r) => r.label)).toEqual([
      'Cierre 2026-01 · mx-2026-v1',
      'Reapertura: ajuste de cierre',
      'Antes de restaurar: Reapertura: ajuste de cierre',
    ]);
    // Restoring is allowed on a closed project too, and opens it.
    expect(restoreRevision(closed, closed.revisions[0].id).closed).toBe(false);
  });
});
