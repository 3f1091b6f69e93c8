import { describe, expect, it } from 'vitest';
import { buildWorkbook } from '../testing/workbookFixture';
import fc from 'fast-check';
import { CellMap } from '../reader/cellMap';
import { createCellIndex } from './expandReferences';
import type { WorkbookModel } from '../workbookModel';
import { expandReferences, readWorkbook, scanReferences, shiftFormula } from '../index';

describe('reference scanner', () => {
  it('reads sheet, kind and endpoints of every reference', () => {
    const refs = scanReferences(`SUM('Balanza de comprobación'!$D$6:D10)+Mayor!B5*C:C+'O''Brien'!2:$3+LOG10(A1)`);
    expect(refs).toEqual([
      { index: 4, text: `'Balanza de comprobación'!$D$6:D10`, sheet: 'Balanza de comprobación', kind: 'cells', first: '$D$6', last: 'D10' },
      { index: 40, text: 'Mayor!B5', sheet: 'Mayor', kind: 'cells', first: 'B5' },
      { index: 49, text: 'C:C', kind: 'columns', first: 'C', last: 'C' },
      { index: 53, text: `'O''Brien'!2:$3`, sheet: "O'Brien", kind: 'rows', first: '2', last: '$3' },
      { index: 75, text: 'A1', kind: 'cells', first: 'A1' },
    ]);
  });

  it.each([
    ['LOG10(2)+ATAN2(1,2)'],
    ['"A1 y B2"&"Mayor!C3"'],
    ['[1]Hoja!A1'],
    ['Hoja1.A1+A1B+_A1'],
    ['A01+A0'],
  ])('finds no reference in %s', (formula) => {
    expect(scanReferences(formula)).toEqual([]);
  });
});

describe('shifting formulas', () => {
  it.each([
    ['SUM(A$1:A2)', 0, 1, 'SUM(A$1:A3)'],
    ['A1+$B$1', 2, 2, 'C3+$B$1'],
    ["'Hoja 1'!b2+Diario!$C3", 1, -1, "'Hoja 1'!C1+Diario!$C2"],
    ['SUM(C:C)+SUM(2:2)', 1, 3, 'SUM(D:D)+SUM(5:5)'],
    ['XFD1+A1', 1, 0, '#REF!+B1'],
    ['A1:B2', 0, -1, '#REF!:B1'],
    ['"A1"&A1', 0, 1, '"A1"&A2'],
  ])('%s moved %i columns and %i rows reads %s', (formula, columns, rows, expected) => {
    expect(shiftFormula(formula, columns, rows)).toBe(expected);
  });
});

describe('expanding references', () => {
  const workbook = readWorkbook(
    buildWorkbook({
      sheets: {
        Diario: { D5: 1, D8: '=D5', B5: 'Bancos' },
        'Balanza de comprobación': { D6: 10, D7: 20, D9: 30, D12: 40, E7: 5 },
        Mayor: { A1: 'x' },
      },
    }),
  );

  it.each([
    ["SUM('Balanza de comprobación'!D6:D10)", 'Diario', ['Balanza de comprobación!D6', 'Balanza de comprobación!D7', 'Balanza de comprobación!D9']],
    ['Mayor!$b$5', 'Diario', ['Mayor!B5']],
    ['Hoja9!A1', 'Diario', []],
    ['D10:D6', 'Balanza de comprobación', []],
    ['D5+D:D+d5', 'Diario', ['Diario!D5', 'Diario!D8']],
    [" mayor !A1+'BALANZA DE COMPROBACIÓN'!E:E", 'Diario', ['Mayor!A1', 'Balanza de comprobación!E7']],
    ['6:7', 'Balanza de comprobación', ['Balanza de comprobación!D6', 'Balanza de comprobación!D7', 'Balanza de comprobación!E7']],
    ['XFE1+A0', 'Diario', []],
  ])('%s on %s', (formula, sheet, keys) => {
    expect(expandReferences(formula, sheet, workbook)).toEqual(keys);
    expect(createCellIndex(workbook).expand(formula, sheet)).toEqual(keys);
  });
});

describe('expanding against an index', () => {
  it('gives the plain expansion for any cells in any order', () => {
    const address = fc.tuple(fc.constantFrom('A', 'B', 'C', 'D', 'AA'), fc.integer({ min: 1, max: 9 })).map(([c, r]) => `${c}${r}`);
    const reference = fc.oneof(
      address,
      fc.tuple(address, address).map(([a, b]) => `${a}:${b}`),
      fc.tuple(fc.constantFrom('A', 'B', 'C'), fc.constantFrom('B', 'D', 'AA')).map(([a, b]) => `${a}:${b}`),
      fc.tuple(fc.integer({ min: 1, max: 9 }), fc.integer({ min: 1, max: 9 })).map(([a, b]) => `${a}:${b}`),
    );
    fc.assert(
      fc.property(fc.uniqueArray(address, { maxLength: 30 }), fc.array(fc.tuple(fc.constantFrom('', 'Uno!', 'dos!'), reference), { maxLength: 4 }), (addresses, refs) => {
        const workbook: WorkbookModel = {
          files: new Map(),
          sharedStrings: [],
          date1904: false,
          sheets: ['Uno', 'Dos'].map((name) => ({
            name,
            path: '',
            xml: '',
            cells: new CellMap(addresses.map((a) => [a, { address: a, value: '1', type: 'n' }] as const)),
          })),
        };
        const formula = refs.map(([sheet, ref]) => sheet + ref).join('+');
        expect(createCellIndex(workbook).expand(formula, 'Uno')).toEqual(expandReferences(formula, 'Uno', workbook));
      }),
      { numRuns: 300 },
    );
  });
});
