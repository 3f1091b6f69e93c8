import { describe, expect, it } from 'vitest';
import { reviewPractice } from '../repair/reviewPractice';
import { buildWorkbook } from '../testing/workbookFixture';
import { findMissingLinks } from './findMissingLinks';
import { practice, table } from './practiceFixture';

// A trial balance exported on its own by an accounting program: the company and the period above
// the header, no formulas and no journal. Accounts without movement leave Debe or Haber blank.
const exported = () =>
  table({
    1: ['Papelería del Centro SA de CV'],
    2: ['Periodo: 2026-07'],
    4: ['Cuenta', 'Debe', 'Haber'],
    5: ['Bancos', 1000],
    6: ['Capital', null, 1000],
    7: ['Clientes'],
    8: ['Proveedores', null, 500],
    9: ['Inventario', 500],
  });

describe('a trial balance without any source in the workbook', () => {
  it('asks nothing about blank Debe and Haber cells, and never takes the preamble for accounts', async () => {
    expect(findMissingLinks(practice({ Balanza: exported() })).filter((p) => p.code === 'STUDENT_MISSING_LINK')).toEqual([]);
    const review = await reviewPractice(buildWorkbook({ sheets: { 'Balanza julio': exported() } }), 'balanza.xlsx', {});
    expect(review.questions).toEqual([]);
    expect(review.pending.filter((finding) => /^[A-Z]+[12]$/.test(finding.cell))).toEqual([]);
  });

  it('still asks when a ledger table in another sheet could fill it', () => {
    const ledger = table({ 4: ['Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'], 5: ['Clientes', 300, null, 300] });
    const asked = findMissingLinks(practice({ Mayor: ledger, Balanza: exported() })).filter((p) => p.sheet === 'Balanza' && p.code === 'STUDENT_MISSING_LINK');
    expect(asked.length).toBeGreaterThan(0);
  });
});
