import { describe, expect, it } from 'vitest';
import { readWorkbook } from '../reader/readWorkbook';
import { ACCEPT_PROPOSAL } from './questions';
import { reviewPractice } from './reviewPractice';
import { diario, mayor, practice } from './testing/practiceFixtures';
import { reviewSheetTexts } from './testing/packageFiles';
import type { CellSpec } from '../testing/workbookFixture';

const BALANZA = 'Balanza de comprobación';

/**
 * Bancos is left empty in the trial balance (the review links it) and Capital's credit is typed as
 * 900 although the journal credits 1,000: once Excel computes the links, the balance still does
 * not square. The "Sumas iguales" row adds each column with formulas whose stored results are
 * those of the student's file.
 */
function balanzaPractice(totals: Record<string, CellSpec> = {}) {
  return practice({
    Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]]),
    [BALANZA]: mayor(['Bancos', 'Capital'], {
      B8: 0,
      C8: 900,
      D8: 0,
      E8: 900,
      A9: 'Sumas iguales',
      B9: { f: 'SUM(B7:B8)', v: '0' },
      C9: { f: 'SUM(C7:C8)', v: '900' },
      D9: { f: 'SUM(D7:D8)', v: '0' },
      E9: { f: 'SUM(E7:E8)', v: '900' },
      ...totals,
    }),
  });
}

describe('the copy checked after the repairs', () => {
  it('says first that the trial balance still does not square once its new formulas are computed', async () => {
    const result = await reviewPractice(balanzaPractice(), 'balanza.xlsx', {});
    expect(result.changes.map((c) => c.cell)).toEqual(['B7', 'C7', 'D7', 'E7']);
    expect(result.verdict.sentences).toEqual([
      `Tu balanza sigue sin cuadrar: deudor 1,000.00, acreedor 900.00, diferencia 100.00 (los movimientos de ${BALANZA}).`,
      `Tu balanza sigue sin cuadrar: deudor 1,000.00, acreedor 900.00, diferencia 100.00 (los saldos de ${BALANZA}).`,
    ]);
    expect(result.verdict.unverified).toEqual([]);
    // The original could not be judged (Bancos was empty): only the copy shows it.
    expect(result.before.findings.some((f) => f.code === 'STUDENT_TRIAL_BALANCE_UNSQUARED')).toBe(false);
    expect(result.pending.filter((f) => f.code === 'STUDENT_TRIAL_BALANCE_UNSQUARED').map((f) => f.cell)).toEqual(['B9', 'D9']);
    const rows = reviewSheetTexts(result.data);
    expect(rows[0][0]).toBe('Estado');
    expect(rows[1]).toEqual([
      'Sigue sin cuadrar',
      BALANZA,
      'B9',
      result.verdict.sentences[0],
      '',
      result.verdict.stillWrong[0].suggestion,
      'Calculado sobre esta copia con sus fórmulas nuevas',
    ]);
    expect(rows[2][0]).toBe('Sigue sin cuadrar');
    expect(rows[3][0]).toBe('Conectado / corregido');
    // The copy keeps the formulas without results: Excel computes them on opening.
    expect(readWorkbook(result.data).sheets[1].cells.get('B7')).toMatchObject({ value: '' });
  });

  it('says nothing is wrong once the user accepts the journal figure and the balances follow it', async () => {
    const id = `STUDENT_FIGURE_MISMATCH:${BALANZA}:C8`;
    const first = await reviewPractice(balanzaPractice({ E8: { f: 'MAX(0,C8-B8)', v: '900' } }), 'balanza.xlsx', {});
    expect(first.questions.map((q) => [q.id, q.kind])).toContainEqual([id, 'confirm']);
    expect(first.verdict.sentences[0]).toMatch(/^Tu balanza sigue sin cuadrar: deudor 1,000\.00, acreedor 900\.00/);

    const result = await reviewPractice(balanzaPractice({ E8: { f: 'MAX(0,C8-B8)', v: '900' } }), 'balanza.xlsx', { [id]: ACCEPT_PROPOSAL });
    expect(result.changes.map((c) => c.cell)).toContain('C8');
    expect(result.verdict).toEqual({ sentences: [], stillWrong: [], unverified: [] });
    expect(reviewSheetTexts(result.data)[1][0]).toBe('Conectado / corregido');
  });

  it('says the copy could not be verified when a formula reading the new cells cannot be computed here', async () => {
    const result = await reviewPractice(balanzaPractice({ C8: 1000, E8: 1000, B9: { f: 'ROUND(SUM(B7:B8),2)', v: '0' } }), 'balanza.xlsx', {});
    expect(result.verdict.stillWrong).toEqual([]);
    expect(result.verdict.unverified).toEqual([`${BALANZA}!B9`]);
    expect(result.verdict.sentences).toEqual([
      `No se pudo comprobar que la copia cuadre: una fórmula de la copia no se puede calcular aquí (${BALANZA}!B9). Excel la calculará al abrirla; revisa su resultado.`,
    ]);
    expect(reviewSheetTexts(result.data)[1].slice(0, 4)).toEqual(['Sin comprobar', '', '', result.verdict.sentences[0]]);
  });

  it('reads the totals row as Excel shows it, where an empty balance counts as zero', async () => {
    // Capital's balances are left empty and nothing in the journal proves them: the row is not
    // judged, but the "Sumas iguales" row the student wrote shows the difference.
    const result = await reviewPractice(
      practice({
        Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]]),
        [BALANZA]: mayor(['Bancos', 'Capital'], {
          B7: 1000, C7: 0, D7: 1000, E7: 0,
          B8: 0, C8: 1000, D8: { f: 'Hoja2!Z1', v: '0' }, E8: { f: 'Hoja2!Z1', v: '0' },
          A9: 'Sumas iguales',
          B9: { f: 'SUM(B7:B8)', v: '1000' }, C9: { f: 'SUM(C7:C8)', v: '1000' },
          D9: { f: 'SUM(D7:D8)', v: '1000' }, E9: { f: 'SUM(E7:E8)', v: '0' },
        }),
        Hoja2: { A1: 'Notas' },
      }),
      'balanza.xlsx',
      {},
    );
    expect(result.verdict.sentences).toEqual([`Tu balanza sigue sin cuadrar: deudor 1,000.00, acreedor 0.00, diferencia 1,000.00 (los saldos de ${BALANZA}).`]);
  });
});
