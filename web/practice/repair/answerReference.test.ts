import { describe, expect, it } from 'vitest';
import { readWorkbook } from '../reader/readWorkbook';
import { buildWorkbook } from '../testing/workbookFixture';
import { readAnswerReference } from './answerReference';

const workbook = readWorkbook(
  buildWorkbook({
    sheets: {
      Diario: { D8: 100, D9: 200, D10: '=D8+D9', D12: 50, F1: '=Mayor!B7*2', G1: '=SUM(Mayor!B1:B9)' },
      'Balanza de comprobación': { D6: 10, D7: 20 },
      "O'Neil": { A1: 5 },
      Mayor: { A7: 'Caja', C7: '=Diario!F1' },
    },
  }),
);
const TARGET = 'Mayor!B7';

describe('reading an answer as a reference', () => {
  it.each([
    ['Diario!D8', "'Diario'!D8"],
    ['  =diario!d8:d12 ', "'Diario'!D8:D12"],
    ['Diario!$D$8', "'Diario'!$D$8"],
    ["'Balanza de comprobación'!D6:D10", "'Balanza de comprobación'!D6:D10"],
    ["'O''Neil'!a1", "'O''Neil'!A1"],
    [' DIARIO !D9', "'Diario'!D9"],
  ])('accepts %s as %s', (answer, expected) => {
    expect(readAnswerReference(answer, workbook, TARGET)).toBe(expected);
  });

  it.each([
    ['a bare address', 'D8'],
    ['an unknown sheet', 'Hoja9!D8'],
    ['two equals signs', '==Diario!D8'],
    ['text around the reference', 'Diario!D8 por favor'],
    ['a reversed range', 'Diario!D12:D8'],
    ['a row outside the sheet', 'Diario!D0'],
    ['a column outside the sheet', 'Diario!XFE1'],
    ['an empty range', 'Diario!A1:C5'],
    ['a range over 50,000 cells', 'Diario!A1:Z2000'],
    ['the question cell itself', 'Mayor!B7'],
    ['a range over the question cell, even while it does not exist', 'Mayor!A7:C7'],
    ['a cell whose formula reads the question cell', 'Diario!F1'],
    ['a cell that reaches it through another formula', 'Mayor!C7'],
    ['a cell whose range covers the question cell', 'Diario!G1'],
  ])('refuses %s', (_, answer) => {
    expect(readAnswerReference(answer, workbook, TARGET)).toBeUndefined();
  });

  it('accepts a range of exactly 50,000 cells', () => {
    const big = readWorkbook(buildWorkbook({ sheets: { Diario: { A1: 1 } } }));
    expect(readAnswerReference('Diario!A1:A50000', big, 'Diario!B1')).toBe("'Diario'!A1:A50000");
  });
});
