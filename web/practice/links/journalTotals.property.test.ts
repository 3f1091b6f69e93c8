import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { readWorkbook } from '../reader/readWorkbook';
import { workbookCalculator } from '../testing/formulaEvaluator';
import { buildWorkbook } from '../testing/workbookFixture';
import type { WorkbookModel } from '../workbookModel';
import { classroomPractice, journalTotals, randomClassroomPractice } from './classroomPractices';
import { findMissingLinks } from './index';

// For random journals in the classroom shapes, every formula the link inference writes into the
// erased trial balance must add exactly the journal's total of its account and side (and the
// balances their difference), computed here from the pólizas themselves. The formulas are
// worked out by the test calculator of the few functions links use (SUMIF, SUM, MAX), independent
// of the link inference; LibreOffice recalculates a sample of the same journals in the layout
// test.

/** Link formulas worked out over a workbook model, the proposals' formulas read as if written. */
function evaluator(workbook: WorkbookModel, extra: Map<string, string>) {
  return workbookCalculator(workbook, extra).value;
}

describe('links over random classroom journals', () => {
  it('add exactly the journal’s total of each account and side, and every movement is linked', () => {
    fc.assert(
      fc.property(randomClassroomPractice, ({ layout, pólizas }) => {
        const practice = classroomPractice(layout, pólizas);
        const workbook = readWorkbook(buildWorkbook({ sheets: practice.sheets }));
        const proposals = findMissingLinks(workbook);
        const written = new Map(proposals.filter((p) => p.formula !== undefined).map((p) => [`${p.sheet}!${p.address}`, p.formula!]));
        const value = evaluator(workbook, written);
        for (const key of written.keys()) {
          const figure = practice.figures.get(key);
          expect(figure, `${key} no es una cifra borrada`).toBeDefined();
          const [sheet, address] = [key.slice(0, key.lastIndexOf('!')), key.slice(key.lastIndexOf('!') + 1)];
          expect(String(value(sheet, address)), `${key} = ${written.get(key)}`).toBe(new Decimal(figure!.amount).toString());
        }
        // Every shape here is one the review reads whole: each erased figure comes back.
        expect([...practice.figures.keys()].filter((key) => !written.has(key))).toEqual([]);
        expect(journalTotals(pólizas).size).toBeGreaterThan(0);
      }),
      { numRuns: 60 },
    );
  });
});
