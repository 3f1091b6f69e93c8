// Random projects for property tests of the engine and of everything built on it.
// They are assembled from valid and invalid pieces: malformed amounts, dates, ids and
// references must become observations, never exceptions.

import fc from 'fast-check';
import { Decimal } from '../../shared/decimal';
import { defaultChartOfAccounts } from '../chart';
import type {
  Account,
  BankTransaction,
  FixedAsset,
  InitialStock,
  ManualEntry,
  Operation,
  OperationType,
  Project,
  SourceDocument,
} from '../types';
import { proyecto } from './fixtures';

const CODES = defaultChartOfAccounts.map((account) => account.code);
const TYPES: OperationType[] = ['purchase', 'sale', 'collection', 'payment', 'purchase_return', 'sale_return', 'expense', 'contribution', 'adjustment'];

const date = fc.oneof(
  { weight: 8, arbitrary: fc.integer({ min: 1, max: 31 }).map((day) => `2026-01-${String(day).padStart(2, '0')}`) },
  { weight: 1, arbitrary: fc.constantFrom('2025-12-15', '2026-02-01', '2026-01-32', '2026-02-30', '', 'enero') },
);
// Amounts at most at cent precision keep the trial balance exactly square; finer ones are tested apart.
const amount = fc.oneof(
  { weight: 6, arbitrary: fc.integer({ min: 1, max: 2_000_000 }).map((cents) => new Decimal(cents).div(100).toString()) },
  { weight: 2, arbitrary: fc.constantFrom('100', '1000', '16000', '0.01', '.5', '250.005') },
  { weight: 1, arbitrary: fc.constantFrom('0', '-5', '1e3', '1,000', '12.', '', 'abc') },
);
const entryAmount = fc.oneof(
  { weight: 6, arbitrary: fc.integer({ min: 0, max: 1_000_000 }).map((cents) => new Decimal(cents).div(100).toFixed(2)) },
  { weight: 1, arbitrary: fc.constantFrom('0', '-1', 'x', '') },
);
const rate = fc.constantFrom('0.16', '.16', '0', '0.08', '0.160', '1', '1.5', 'IVA');
const quantity = fc.constantFrom('1', '5', '10', '50', '80', '0.5', '3', '0', '-1', 'x');
const product = fc.constantFrom('OMEGA', 'BETA', '');
const method = fc.constantFrom<'cash' | 'bank' | 'credit'>('cash', 'bank', 'credit');
const account = fc.oneof({ weight: 9, arbitrary: fc.constantFrom(...CODES) }, { weight: 1, arbitrary: fc.constant('999.99') });

/** Mostly absent; present one time in `1 + absentWeight`. */
function sometimes<T>(arbitrary: fc.Arbitrary<T>, absentWeight = 3): fc.Arbitrary<T | undefined> {
  return fc.oneof({ weight: absentWeight, arbitrary: fc.constant(undefined) }, { weight: 1, arbitrary });
}

const goods = fc.oneof(
  { weight: 3, arbitrary: fc.constant({}) },
  { weight: 3, arbitrary: fc.record({ productId: fc.constantFrom('OMEGA', 'BETA'), quantity: fc.constantFrom('1', '5', '10', '50', '80', '0.5', '3') }) },
  { weight: 1, arbitrary: fc.record({ productId: sometimes(product, 1), quantity: sometimes(quantity, 1) }) },
);

function operations(count: number): fc.Arbitrary<Operation[]> {
  const ids = Array.from({ length: count }, (_, i) => `op${i}`);
  const one = (id: string, index: number) =>
    fc
      .record({
        id: fc.oneof({ weight: 12, arbitrary: fc.constant(id) }, { weight: 1, arbitrary: fc.constantFrom(...ids) }),
        date,
        type: fc.oneof(
          { weight: 4, arbitrary: fc.constantFrom<OperationType>('purchase', 'sale', 'expense') },
          { weight: 3, arbitrary: fc.constantFrom(...TYPES) },
        ),
        amount,
        vatRate: fc.oneof({ weight: 5, arbitrary: fc.constant('0.16') }, { weight: 2, arbitrary: rate }),
        paymentMethod: method,
        confirmed: fc.oneof({ weight: 6, arbitrary: fc.constant(true) }, { weight: 1, arbitrary: fc.constant(false) }),
        goods,
        unitCost: sometimes(fc.constantFrom('100', '120', '0', 'x', '')),
        relatedOperationId: fc.oneof(
          { weight: 4, arbitrary: index > 0 ? fc.constantFrom(...ids.slice(0, index)) : fc.constant('missing') },
          { weight: 1, arbitrary: fc.constantFrom(...ids, 'missing') },
        ),
        invoiceId: sometimes(fc.constantFrom('uuid-a', 'UUID-A', 'uuid-b', '')),
        counterpartyCode: sometimes(fc.constantFrom('105.01', '201.01', '999.99', ''), 5),
        accountCode: sometimes(fc.constantFrom('601.01', '602.01', '115.01', '999.99')),
        taxDeductible: sometimes(fc.boolean(), 1),
        referenceOnly: sometimes(fc.boolean(), 6),
        openingOutstandingBase: sometimes(amount, 4),
      })
      .map(({ goods: parts, ...fields }) => {
        const op = { description: `Operación ${id}`, sourceIds: [], ...fields, ...parts } as Operation;
        for (const key of Object.keys(op) as Array<keyof Operation>) if (op[key] === undefined) delete op[key];
        return op;
      });
  return fc.tuple(...ids.map(one));
}

const manualEntry: fc.Arbitrary<ManualEntry> = fc
  .record({
    id: fc.constantFrom('m1', 'm2', 'm3'),
    date: fc.oneof(fc.constant('2026-01-01'), date),
    kind: fc.constantFrom('opening', 'diary', 'adjustment', 'income', 'expense'),
    lines: fc.array(
      fc.oneof(
        { weight: 4, arbitrary: fc.record({ accountCode: account, debit: entryAmount, credit: fc.constant('0') }) },
        { weight: 4, arbitrary: fc.record({ accountCode: account, debit: fc.constant('0.00'), credit: entryAmount }) },
        { weight: 1, arbitrary: fc.record({ accountCode: account, debit: entryAmount, credit: entryAmount }) },
      ),
      { maxLength: 4 },
    ),
    sourceIds: fc.constantFrom<string[]>([], ['doc-1'], ['doc-2']),
  })
  .map((fields) => ({
    ...fields,
    concept: `Asiento ${fields.id}`,
    lines: fields.lines.map((line, i) => ({ id: `${fields.id}-${i}`, ...line })),
  }));

/** A balanced opening with stock, so that many operations can post. */
export const opening: ManualEntry = {
  id: 'opening',
  date: '2026-01-01',
  concept: 'Asiento de apertura confirmado',
  kind: 'opening',
  sourceIds: [],
  lines: [
    { id: 'o1', accountCode: '102.01', debit: '500000.00', credit: '0.00' },
    { id: 'o2', accountCode: '115.01', debit: '10000.00', credit: '0.00' },
    { id: 'o3', accountCode: '105.01', debit: '5000.00', credit: '0.00' },
    { id: 'o4', accountCode: '301.01', debit: '0.00', credit: '515000.00' },
  ],
};

const initialStock: fc.Arbitrary<InitialStock[]> = fc.array(
  fc.record({ id: fc.constantFrom('i1', 'i2'), productId: product, date: fc.oneof(fc.constant('2026-01-01'), date), quantity, unitCost: fc.constantFrom('100', '0', '33.3', '-1', 'x') }),
  { maxLength: 3 },
);

const bank = (opIds: string[]): fc.Arbitrary<BankTransaction[]> =>
  fc.array(
    fc
      .record({
        id: fc.constantFrom('b1', 'b2', 'b3'),
        date,
        amount: fc.oneof(amount, amount.map((text) => `-${text}`)),
        matchedOperationId: sometimes(fc.constantFrom(...opIds, 'missing'), 1),
      })
      .map((fields) => {
        const movement: BankTransaction = { description: 'Movimiento', ...fields };
        if (movement.matchedOperationId === undefined) delete movement.matchedOperationId;
        return movement;
      }),
    { maxLength: 5 },
  );

const asset: fc.Arbitrary<FixedAsset> = fc.record({
  id: fc.constantFrom('a1', 'a2'),
  name: fc.constant('Equipo'),
  type: fc.constantFrom('depreciation', 'amortization'),
  cost: fc.oneof(amount, fc.constant('0.10')),
  residual: fc.constantFrom('0', '10', 'x'),
  usefulLifeMonths: fc.constantFrom(1, 3, 15, 60, 0, 2.5),
  startDate: fc.constantFrom('2026-01-15', '2025-11-01', '2024-01-01', '2026-02-30'),
  accountCode: fc.constant('150.01'),
  expenseAccountCode: fc.constantFrom('603.01', '', '999.99'),
});

const documents: fc.Arbitrary<SourceDocument[]> = fc.array(
  fc.record({
    id: fc.constantFrom('doc-1', 'doc-2'),
    name: fc.constant('factura.xml'),
    mime: fc.constant('application/xml'),
    hash: fc.constantFrom('a'.repeat(64), 'b'.repeat(64), ''),
    importedAt: fc.constant('2026-01-02T00:00:00.000Z'),
    status: fc.constantFrom('pending', 'confirmed', 'duplicate'),
  }),
  { maxLength: 3 },
);

const chart: fc.Arbitrary<Account[]> = fc
  .subarray(CODES, { minLength: CODES.length - 3 })
  .map((codes) => defaultChartOfAccounts.filter((entry) => codes.includes(entry.code)).map((entry) => ({ ...entry })));

export const randomProjects: fc.Arbitrary<Project> = fc.integer({ min: 0, max: 25 }).chain((count) =>
  fc
    .record({
      operations: operations(count),
      manualEntries: fc.array(manualEntry, { maxLength: 3 }),
      withOpening: fc.boolean(),
      inventoryInitial: initialStock,
      bankTransactions: bank(Array.from({ length: count }, (_, i) => `op${i}`).concat('missing')),
      assets: fc.array(asset, { maxLength: 2 }),
      documents,
      accounts: fc.oneof({ weight: 4, arbitrary: fc.constant(defaultChartOfAccounts.map((entry) => ({ ...entry }))) }, { weight: 1, arbitrary: chart }),
      period: fc.oneof({ weight: 8, arbitrary: fc.constant('2026-01') }, { weight: 1, arbitrary: fc.constantFrom('2025-12', '2026-13') }),
      valuation: fc.constantFrom<'fifo' | 'average'>('fifo', 'average'),
      inventorySystem: fc.constantFrom<'perpetual' | 'analytical'>('perpetual', 'perpetual', 'analytical'),
      finalInventory: fc.constantFrom('', '0', '8000', '100000', 'x'),
      openingBalancesConfirmed: fc.boolean(),
    })
    .map(({ withOpening, finalInventory, openingBalancesConfirmed, manualEntries, ...parts }) =>
      proyecto({
        ...parts,
        manualEntries: withOpening ? [opening, ...manualEntries] : manualEntries,
        inventoryInitial: parts.inventoryInitial.length > 0 ? parts.inventoryInitial : [{ id: 'i0', productId: 'OMEGA', date: '2026-01-01', quantity: '100', unitCost: '100' }],
        taxConfig: { finalInventory, openingBalancesConfirmed },
      }),
    ),
);

// Goods bought at whole-peso unit costs and sold in whole units: FIFO costs are
// then exact, so the cards must agree with 115.01 to the cent after any mix of
// purchases, sales and returns, and stock can never go below zero.
export type Step =
  | { kind: 'purchase'; quantity: number; unitCost: number }
  | { kind: 'sale'; quantity: number; price: number }
  | { kind: 'sale_return' | 'purchase_return'; pick: number; quantity: number };

export const goodsSteps: fc.Arbitrary<Step[]> = fc.array(
  fc.oneof(
    fc.record({ kind: fc.constant('purchase' as const), quantity: fc.integer({ min: 1, max: 20 }), unitCost: fc.integer({ min: 1, max: 200 }) }),
    fc.record({ kind: fc.constant('sale' as const), quantity: fc.integer({ min: 1, max: 30 }), price: fc.integer({ min: 1, max: 300 }) }),
    fc.record({ kind: fc.constantFrom('sale_return' as const, 'purchase_return' as const), pick: fc.nat(), quantity: fc.integer({ min: 1, max: 6 }) }),
  ),
  { maxLength: 30 },
);

export function goodsProject(plan: Step[], valuation: 'fifo' | 'average'): Project {
  const operations: Operation[] = [];
  const unitPrice = new Map<string, number>();
  plan.forEach((step, i) => {
    const base = { id: `g${i}`, date: `2026-01-${String(1 + Math.floor(i / 2)).padStart(2, '0')}`, description: `Paso ${i}`, vatRate: '0.16', paymentMethod: 'bank' as const, sourceIds: [], confirmed: true, productId: 'OMEGA' };
    if (step.kind === 'purchase' || step.kind === 'sale') {
      const each = step.kind === 'purchase' ? step.unitCost : step.price;
      unitPrice.set(base.id, each);
      operations.push({ ...base, type: step.kind, amount: String(each * step.quantity), quantity: String(step.quantity) });
      return;
    }
    const originals = operations.filter((op) => op.type === (step.kind === 'sale_return' ? 'sale' : 'purchase'));
    if (originals.length === 0) return;
    const original = originals[step.pick % originals.length];
    operations.push({ ...base, type: step.kind, amount: String((unitPrice.get(original.id) ?? 0) * step.quantity), quantity: String(step.quantity), relatedOperationId: original.id });
  });
  return proyecto({
    valuation,
    manualEntries: [{ ...opening, lines: opening.lines.filter((line) => line.accountCode !== '105.01').map((line) => (line.accountCode === '301.01' ? { ...line, credit: '510000.00' } : line)) }],
    inventoryInitial: [{ id: 'i0', productId: 'OMEGA', date: '2026-01-01', quantity: '100', unitCost: '100' }],
    operations,
  });
}
