import { describe, expect, it } from 'vitest';
import type { CellSpec } from '../testing/workbookFixture';
import { canInsertFormula, createInsertionCheck, isHeaderCell } from './index';
import { practice, table } from './practiceFixture';

describe('canInsertFormula', () => {
  const book = () =>
    practice({
      Diario: { B5: 10, B6: '=B5*2', B7: { f: '1/0', v: '#DIV/0!', t: 'e' }, B8: { v: '#N/A', t: 'str' }, B9: '=SUM(#REF!)', C1: '=Mayor!B7' },
      Mayor: { A1: 'x' },
    });

  it.each([
    ['a plain read', 'Mayor', 'B7', 'SUM(Diario!B5:B6)', true],
    ['an empty cell', 'Mayor', 'B7', 'Diario!Z99', true],
    ['a cell holding an error value', 'Mayor', 'B7', 'SUM(Diario!B5:B7)', false],
    ['error text typed as a value', 'Mayor', 'B7', 'Diario!B8+1', false],
    ['a deleted reference further down', 'Mayor', 'B7', 'Diario!B9', false],
    ['its own cell', 'Mayor', 'B7', 'B7+1', false],
    ['a cell that reads it back', 'Mayor', 'B7', 'Diario!C1', false],
    ['a range covering its own cell', 'Mayor', 'A2', 'SUM(A1:A3)', false],
  ])('%s', (_, sheet, address, formula, expected) => {
    const workbook = book();
    const before = workbook.sheets.map((s) => [...s.cells.entries()]);
    expect(canInsertFormula(workbook, sheet, address, formula)).toBe(expected);
    expect(workbook.sheets.map((s) => [...s.cells.entries()])).toEqual(before);
  });

  it('handles a long chain without recursion and stops past 20,000 cells', () => {
    const chain = (length: number) => {
      const cells: Record<string, CellSpec> = { A1: 1 };
      for (let row = 2; row <= length; row++) cells[`A${row}`] = `=A${row - 1}`;
      return practice({ Hoja: cells });
    };
    expect(canInsertFormula(chain(19_999), 'Hoja', 'B1', 'A19999')).toBe(true);
    expect(canInsertFormula(chain(20_000), 'Hoja', 'B1', 'A20000')).toBe(false);
    const cycle = chain(15_000);
    expect(canInsertFormula(cycle, 'Hoja', 'A1', 'A15000')).toBe(false);
  });
  it('counts the cells of a range against the same budget, with or without an index', () => {
    const cells: Record<string, CellSpec> = {};
    for (let row = 1; row <= 20_000; row++) cells[`A${row}`] = 1;
    const workbook = practice({ Hoja: cells });
    const indexed = createInsertionCheck(workbook);
    for (const [formula, expected] of [
      ['SUM(A1:A19999)', true],
      ['SUM(A1:A20000)', false],
      ['SUM(A:A)', false],
      ['SUM(A2:A3)+A1', true],
    ] as const) {
      expect(canInsertFormula(workbook, 'Hoja', 'B1', formula), formula).toBe(expected);
      expect(indexed('Hoja', 'B1', formula), formula).toBe(expected);
    }
  });
});

describe('isHeaderCell', () => {
  const workbook = practice({
    Diario: table({
      1: ['Libro diario enero 2025'],
      2: ['Enero 2025', 1000],
      4: ['Cuenta', 'Debe', 'Haber'],
      5: ['15 enero 2025', 1000],
      6: ['Capital', null, 1000],
    }),
    Balanza: table({ 1: ['=Diario!A1'], 2: ['Balanza al 31 de enero 2025'], 9: ['Enero 2025'] }),
  });

  it.each([
    ['Diario', 'A1', true],
    ['Diario', 'A2', false],
    ['Diario', 'A5', false],
    ['Balanza', 'A1', false],
    ['Balanza', 'A2', true],
    ['Balanza', 'A9', false],
  ])('%s!%s: %s', (sheet, address, expected) => expect(isHeaderCell(workbook, sheet, address)).toBe(expected));
});
