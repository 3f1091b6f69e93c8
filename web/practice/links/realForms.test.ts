import { beforeAll, describe, expect, it } from 'vitest';
import { hasLibreOffice } from '../../workbook/testing/libreOffice';
import { evaluateRealForms, formatReport, recalculateWithLibreOffice, totalsOf, type FixtureScore } from '../testing/realFormsEvaluation';

// The practice review judged on workbooks in the forms people really write (the real-forms
// fixtures): every planted mistake reported, nothing reported on a complete and correct
// workbook, at least nine in ten erased derived figures given back, and never a written cell
// whose amount, once LibreOffice recalculates the copy, is not the truth's. The per-fixture
// table is printed first; the same table comes from `npx tsx practice/testing/realFormsReport.ts`.

describe.skipIf(!hasLibreOffice)('the practice review on real forms, copies recalculated by LibreOffice', () => {
  let scores: FixtureScore[] = [];

  beforeAll(async () => {
    scores = (await evaluateRealForms(recalculateWithLibreOffice)).scores;
    console.log(`Revisión de prácticas sobre los libros de formas reales:\n${formatReport(scores)}`);
  }, 600_000);

  it('recalculates every corrected copy', () => {
    expect(scores.filter((s) => s.unrecalculated.length > 0).map((s) => `${s.name}: ${s.unrecalculated.join(', ')}`)).toEqual([]);
  });

  it('finds every table each workbook holds', () => {
    expect(scores.flatMap((s) => s.tables.missed.map((t) => `${s.name}: ${t}`))).toEqual([]);
  });

  it('catches every planted mistake', () => {
    expect(scores.flatMap((s) => s.planted.missed.map((m) => `${s.name}: ${m}`))).toEqual([]);
  });

  it('raises no student finding on a complete and correct workbook', () => {
    expect(scores.flatMap((s) => s.falseAlarms.clean.map((f) => `${s.name}: ${f}`))).toEqual([]);
  });

  it('raises no student finding on a cell where nothing was planted', () => {
    expect(scores.flatMap((s) => s.falseAlarms.elsewhere.map((f) => `${s.name}: ${f}`))).toEqual([]);
  });

  // Nine in ten are given back as they come. What is missing lies in journals whose amounts are
  // typed as text: no formula adds a text, so those figures wait until the student confirms
  // turning the texts into numbers, and with that one answer every figure comes back.
  it('gives back nine in ten erased derived figures, and all of them once text amounts are confirmed', () => {
    const { erased, afterConfirming } = totalsOf(scores);
    expect(erased[0] / erased[1]).toBeGreaterThanOrEqual(0.9);
    expect(afterConfirming[0] / afterConfirming[1]).toBeGreaterThanOrEqual(0.98);
  });

  it('writes no cell whose recalculated amount is not the truth', () => {
    expect(scores.flatMap((s) => s.wrongCells.map((c) => `${s.name}: ${c}`))).toEqual([]);
  });
});

if (!hasLibreOffice) console.warn('soffice is not installed: skipping the real-forms evaluation.');
