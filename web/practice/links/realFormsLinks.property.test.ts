import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { hasLibreOffice } from '../../workbook/testing/libreOffice';
import { reviewPractice, type PracticeReviewResult } from '../repair';
import type { RealForm } from '../testing/realFormsFixture';
import { writeBook } from '../testing/realFormsBook';
import { recalculateWithCalculator, recalculateWithLibreOffice, wrongWrites } from '../testing/realFormsEvaluation';
import { buildRandomPractice, randomPractice } from '../testing/realFormsRandom';

// For random journals in the forms people write (numbered asientos, dates on the first line,
// "-1-" rows, glosas, indented credits, Sumas iguales, amounts typed as text, a debit written as
// a formula over its credits), with the trial balance or T-accounts erased: every cell the
// review writes must recalculate to exactly the figure the journal gives, never to another.
// Many journals are worked out by the test calculator; a few go through LibreOffice, which also
// confirms the calculator's results on the same cells.

describe('links written over random journals in real forms', () => {
  it('recalculate to exactly the journal’s figures (test calculator)', async () => {
    await fc.assert(
      fc.asyncProperty(randomPractice, async (practice) => {
        const form = buildRandomPractice(practice);
        const review = await reviewPractice(writeBook(form.erased), 'práctica.xlsx', {});
        if (review.changes.length === 0) return;
        const copy = recalculateWithCalculator(new Map([['copia', review.data]])).get('copia')!;
        expect(wrongWrites(form, 'erased', review, copy)).toEqual([]);
      }),
      { numRuns: 60 },
    );
  }, 300_000);

  it.skipIf(!hasLibreOffice)('recalculate to exactly the journal’s figures in LibreOffice, as the test calculator says', async () => {
    // The first few journals the review writes links into: a spreadsheet start costs seconds.
    const forms: RealForm[] = [];
    const reviews: PracticeReviewResult[] = [];
    for (const practice of fc.sample(randomPractice, { numRuns: 120, seed: 27 })) {
      const form = buildRandomPractice(practice);
      const review = await reviewPractice(writeBook(form.erased), 'práctica.xlsx', {});
      if (review.changes.length === 0) continue;
      forms.push(form);
      reviews.push(review);
      if (reviews.length === 5) break;
    }
    expect(reviews.length).toBeGreaterThan(0);
    const copies = new Map(reviews.map((review, i) => [`aleatoria${i}`, review.data]));
    const byLibreOffice = recalculateWithLibreOffice(copies);
    const byCalculator = recalculateWithCalculator(copies);
    reviews.forEach((review, i) => {
      const name = `aleatoria${i}`;
      const copy = byLibreOffice.get(name);
      expect(copy, `LibreOffice no devolvió ${name}`).toBeDefined();
      expect(wrongWrites(forms[i], 'erased', review, copy!)).toEqual([]);
      for (const change of review.changes) {
        const read = (source: typeof copy) => source!.sheets.find((s) => s.name === change.sheet)!.cells.get(change.cell)!.value;
        expect(new Decimal(read(byCalculator.get(name)) || 0).equals(read(copy) || 0), `${change.sheet}!${change.cell}`).toBe(true);
      }
    });
  }, 300_000);
});
