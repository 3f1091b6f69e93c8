import { describe, expect, it } from 'vitest';
import { findMissingLinks, linkFinding } from './index';
import { movementsAndBalances, practice, simpleJournal, table } from './practiceFixture';

const formulas = (list: ReturnType<typeof findMissingLinks>) => Object.fromEntries(list.map((p) => [`${p.sheet}!${p.address}`, p.formula]));

describe('ledger tables linked to the journal', () => {
  it('fills movements with SUMIF over the journal and balances from the movements', () => {
    const links = findMissingLinks(practice({ Diario: simpleJournal(), Mayor: movementsAndBalances(['Bancos']) }));
    expect(formulas(links)).toEqual({
      'Mayor!B7': `SUMIF('Diario'!$A$5:$A$6,"Bancos",'Diario'!$B$5:$B$6)`,
      'Mayor!C7': `SUMIF('Diario'!$A$5:$A$6,"Bancos",'Diario'!$C$5:$C$6)`,
      'Mayor!D7': 'MAX(0,B7-C7)',
      'Mayor!E7': 'MAX(0,C7-B7)',
    });
    expect(links[0]).toMatchObject({
      code: 'STUDENT_MISSING_LINK',
      message: 'Bancos: la columna B no tiene importe ni fórmula.',
      suggestion: 'Indicar la celda o rango fuente de cargos/saldo deudor para Bancos; los saldos de apertura se conservan como datos de entrada.',
      source: 'Diario!B5:B6 / Diario!C5:C6',
    });
    expect(linkFinding(links[0])).toEqual({
      id: 'STUDENT_MISSING_LINK:Mayor:B7',
      code: 'STUDENT_MISSING_LINK',
      severity: 'warning',
      sheet: 'Mayor',
      cell: 'B7',
      message: links[0].message,
      suggestion: links[0].suggestion,
      repairable: true,
      replacement: links[0].formula,
    });
  });
});
