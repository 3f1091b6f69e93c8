import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { Decimal } from '../shared/decimal';
import { computeProject } from './computeProject';
import { congelar, proyecto } from './testing/fixtures';
import { opening, randomProjects as projects } from './testing/randomProjects';
import type { Operation, Project } from './types';

const sum = (texts: string[]) => texts.reduce((total, text) => total.plus(text), new Decimal(0));

describe('computeProject on random projects', () => {
  it('never throws, posts only balanced entries, keeps the trial balance square and repeats itself exactly', () => {
    fc.assert(
      fc.property(projects, (project) => {
        const frozen = congelar(structuredClone(project));
        const result = computeProject(frozen);

        for (const entry of result.entries) {
          expect(sum(entry.lines.map((line) => line.debit)).eq(sum(entry.lines.map((line) => line.credit)))).toBe(true);
          expect(entry.lines.length).toBeGreaterThanOrEqual(2);
        }
        const rows = result.trialBalance;
        expect(sum(rows.flatMap((row) => [row.openingDebit, row.debit])).eq(sum(rows.flatMap((row) => [row.openingCredit, row.credit])))).toBe(true);
        expect(sum(rows.map((row) => row.balanceDebit)).eq(sum(rows.map((row) => row.balanceCredit)))).toBe(true);
        expect(result.balanceSheet.difference).toBe('0.00');
        expect(result.inventory.every((row) => !row.quantity.startsWith('-'))).toBe(true);
        const operationEntries = result.entries.filter((entry) => entry.id.startsWith('op:') && !entry.id.startsWith('op:asset:') && !entry.id.startsWith('op:analytical:'));
        expect(new Set(operationEntries.map((entry) => entry.operationId)).size).toBe(operationEntries.length);

        expect(computeProject(frozen)).toEqual(result);
        expect(frozen).toEqual(project);
      }),
      { numRuns: 300 },
    );
  });
});

// Goods bought at whole-peso unit costs and sold in whole units: FIFO costs are
// then exact, so the cards must agree with 115.01 to the cent after any mix of
// purchases, sales and returns, and stock can never go below zero.
type Step =
  | { kind: 'purchase'; quantity: number; unitCost: number }
  | { kind: 'sale'; quantity: number; price: number }
  | { kind: 'sale_return' | 'purchase_return'; pick: number; quantity: number };

const steps: fc.Arbitrary<Step[]> = fc.array(
  fc.oneof(
    fc.record({ kind: fc.constant('purchase' as const), quantity: fc.integer({ min: 1, max: 20 }), unitCost: fc.integer({ min: 1, max: 200 }) }),
    fc.record({ kind: fc.constant('sale' as const), quantity: fc.integer({ min: 1, max: 30 }), price: fc.integer({ min: 1, max: 300 }) }),
    fc.record({ kind: fc.constantFrom('sale_return' as const, 'purchase_return' as const), pick: fc.nat(), quantity: fc.integer({ min: 1, max: 6 }) }),
  ),
  { maxLength: 30 },
);

function goodsProject(plan: Step[], valuation: 'fifo' | 'average'): Project {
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

describe('inventory under random purchases, sales and returns', () => {
  it('keeps FIFO cards equal to the ledger and stock never negative', () => {
    fc.assert(
      fc.property(steps, (plan) => {
        const result = computeProject(congelar(goodsProject(plan, 'fifo')));
        const refusals = result.issues.filter((issue) => issue.code !== 'OPERATION_INCOMPLETE' && issue.code !== 'BANK_STATEMENT');
        expect(refusals).toEqual([]);
        const stock = result.inventory.at(-1);
        const ledger = result.trialBalance.find((row) => row.account.code === '115.01');
        expect(stock?.balance).toBe(ledger?.balanceDebit);
        expect(result.inventory.every((row) => !row.quantity.startsWith('-') && !row.balance.startsWith('-'))).toBe(true);
        const moved = result.inventory.reduce((total, row) => total.plus(row.incoming).minus(row.outgoing), new Decimal(0));
        expect(moved.toString()).toBe(stock?.quantity);
      }),
      { numRuns: 150 },
    );
  });

  it('keeps average stock non-negative and its value within cents of the ledger', () => {
    fc.assert(
      fc.property(steps, (plan) => {
        const result = computeProject(congelar(goodsProject(plan, 'average')));
        expect(result.inventory.every((row) => !row.quantity.startsWith('-'))).toBe(true);
        expect(result.issues.map((issue) => issue.code)).not.toContain('INVENTORY_LEDGER');
        const stock = result.inventory.at(-1);
        const ledger = result.trialBalance.find((row) => row.account.code === '115.01');
        const drift = new Decimal(stock?.balance ?? '0').minus(ledger?.balanceDebit ?? '0').abs();
        // Each average sale or return rounds its cost once: at most half a cent apiece.
        expect(drift.lte(new Decimal(plan.length).times('0.005').plus('0.01'))).toBe(true);
      }),
      { numRuns: 150 },
    );
  });
});
