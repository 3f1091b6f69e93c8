import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { Decimal } from '../shared/decimal';
import { computeProject } from './computeProject';
import { goodsProject, goodsSteps, randomProjects } from './testing/arbitraries';
import { congelar } from './testing/fixtures';

const sum = (texts: string[]) => texts.reduce((total, text) => total.plus(text), new Decimal(0));

describe('computeProject on random projects', () => {
  it('never throws, posts only balanced entries, keeps the trial balance square and repeats itself exactly', () => {
    fc.assert(
      fc.property(randomProjects, (project) => {
        const frozen = congelar(structuredClone(project));
        const result = computeProject(frozen);

        for (const entry of result.entries) {
          expect(sum(entry.lines.map((line) => line.debit)).eq(sum(entry.lines.map((line) => line.credit)))).toBe(true);
          expect(entry.lines.length).toBeGreaterThanOrEqual(2);
        }
        const rows = result.trialBalance;
        expect(sum(rows.flatMap((row) => [row.openingDebit, row.debit])).eq(sum(rows.flatMap((row) => [row.openingCredit, row.credit])))).toBe(true);
        expect(sum(rows.map((row) => row.balanceDebit)).eq(sum(rows.map((row) => row.balanceCredit)))).toBe(true);
        // Every row adds up across: the opening balance on its side, the month's movements, the final balance.
        for (const row of rows) {
          const across = sum([row.openingBalanceDebit, row.debit]).minus(sum([row.openingBalanceCredit, row.credit]));
          expect(across.eq(sum([row.balanceDebit]).minus(row.balanceCredit)), row.account.code).toBe(true);
        }
        expect(sum(rows.map((row) => row.openingBalanceDebit)).eq(sum(rows.map((row) => row.openingBalanceCredit)))).toBe(true);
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

describe('inventory under random purchases, sales and returns', () => {
  it('keeps FIFO cards equal to the ledger and stock never negative', () => {
    fc.assert(
      fc.property(goodsSteps, (plan) => {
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
      fc.property(goodsSteps, (plan) => {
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
