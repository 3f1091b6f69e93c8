import { describe, expect, it } from 'vitest';
import { computeProject } from '../computeProject';
import { createDemoProject } from '../demo';
import type { BankTransaction, Operation, Project, SourceDocument } from '../types';
import { closePeriod, closingBlockers, reopenPeriod, type ClosingPlace } from './closing';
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

describe('closingBlockers', () => {
  const entryPending = {
    id: 'asiento-importado',
    date: '2026-01-15',
    concept: 'Asiento leído de un libro',
    kind: 'adjustment' as const,
    sourceIds: ['doc-1'],
    lines: [
      { id: 'a', accountCode: '101.01', debit: '10.00', credit: '0.00' },
      { id: 'b', accountCode: '102.01', debit: '0.00', credit: '10.00' },
    ],
  };
  it.each<[string, Project, Array<[string, ClosingPlace['kind'], string?]>]>([
    ['nothing for the demonstration', business, []],
    ['an unconfirmed operation', withOperation(business, gasto({ confirmed: false })), [['Operación pendiente de confirmar', 'operation', 'gasto-extra']]],
    ['a pending document', { ...business, documents: [pendingDocument] }, [['Documento pendiente de confirmar', 'document', 'doc-1']]],
    [
      'an entry waiting for its document',
      { ...business, documents: [pendingDocument], manualEntries: [...business.manualEntries, entryPending] },
      [
        ['Documento pendiente de confirmar', 'document', 'doc-1'],
        ['Asiento importado sin confirmar', 'entry', 'asiento-importado'],
      ],
    ],
    ['an unmatched bank movement', { ...business, bankTransactions: [...business.bankTransactions, unmatchedDeposit] }, [['Movimientos bancarios sin relacionar', 'bank'], ['Diferencia en conciliación bancaria', 'bank']]],
    ['an error with no place of its own', withOperation(business, gasto({ date: '2026-02-03' })), [['Operación fuera del periodo', 'operation', 'gasto-extra'], ['Papel de trabajo fiscal incompleto', 'taxData']]],
    ['unconfirmed opening balances', { ...business, taxConfig: { ...business.taxConfig, openingBalancesConfirmed: false } }, [['Saldos iniciales sin confirmar', 'opening'], ['Papel de trabajo fiscal incompleto', 'taxData']]],
    ['a blank RFC and no coefficient', { ...business, rfc: ' ', taxConfig: { ...business.taxConfig, coefficient: '' } }, [['RFC sin capturar', 'rfc'], ['Papel de trabajo fiscal incompleto', 'taxData']]],
    ['a practice without RFC', { ...createDemoProject('student'), rfc: '' }, []],
  ])('lists %s, each with its place', (_, project, expected) => {
    const listed = closingBlockers(deepFreeze(project)).map(({ title, place }) => {
      const id = 'operationId' in place ? place.operationId : 'documentId' in place ? place.documentId : 'entryId' in place ? place.entryId : undefined;
      return id === undefined ? [title, place.kind] : [title, place.kind, id];
    });
    expect(listed).toEqual(expected);
    // The list and the closing agree: the period closes exactly when nothing is listed.
    if (expected.length === 0) expect(closePeriod(deepFreeze(project)).closed).toBe(true);
    else expect(() => closePeriod(deepFreeze(project))).toThrow();
  });

  it('points an observation without a record of its own at its card, by its place among the issues', () => {
    const project = deepFreeze({ ...business, inventoryInitial: [...business.inventoryInitial, { id: 'x', productId: 'ZETA', date: '2026-01-01', quantity: '-1', unitCost: '5' }] });
    const [first] = closingBlockers(project);
    expect(first.title).toBe('Inventario inicial inválido');
    if (first.place.kind !== 'observation') throw new Error(first.place.kind);
    expect(computeProject(project).issues[first.place.index].title).toBe(first.title);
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
