import { describe, expect, it } from 'vitest';
import { buildAccountLink, createCellRanges, findJournalBlocks, findJournalRows, literalCriterion } from './index';
import { practice, table } from './practiceFixture';

describe('literalCriterion', () => {
  it.each([
    ['Bancos', '"Bancos"'],
    ['IVA 16% *', '"IVA 16% ~*"'],
    ['¿Otros?', '"¿Otros~?"'],
    ['~x', '"~~x"'],
    ['Caja "chica"', '"Caja ""chica"""'],
    ['<Sin cuenta>', '"=<Sin cuenta>"'],
    ['=Total', '"==Total"'],
  ])('%j is matched literally by %s', (text, criterion) => expect(literalCriterion(text)).toBe(criterion));
});

describe('buildAccountLink', () => {
  const rows = () => {
    const workbook = practice({
      Diario: table({
        4: ['Clave', 'Concepto', 'Cargo', 'Abono'],
        5: ['1102', 'Bancos', 100],
        6: ['1102', 'BANCOS', 50],
        7: ['1102', 'Bancos ', 25],
        8: ['3101', 'Capital', null, 175],
      }),
    });
    return findJournalRows(createCellRanges(workbook), findJournalBlocks(workbook));
  };

  it('writes one term per label as a conditional sum compares them, and names the source range', () => {
    expect(buildAccountLink(rows(), 'bancos', 'debit')).toEqual({
      formula: `SUM(SUMIF('Diario'!$B$5:$B$8,"BANCOS",'Diario'!$C$5:$C$8),SUMIF('Diario'!$B$5:$B$8,"Bancos ",'Diario'!$C$5:$C$8))`,
      source: 'Diario!C5:C8',
    });
    expect(buildAccountLink(rows(), 'Bancos', 'credit', '1102')?.formula).toBe(`SUMIF('Diario'!$A$5:$A$8,"1102",'Diario'!$D$5:$D$8)`);
  });

  it.each([
    ['an account with no journal line', 'Caja', undefined],
    ['a code that is not in the journal', 'Bancos', '9999'],
  ])('gives nothing for %s', (_, name, code) => expect(buildAccountLink(rows(), name, 'debit', code)).toBeUndefined());
});
