import ExcelJS from 'exceljs';
import { describe, expect, it } from 'vitest';
import { computeProject, createDemoProject } from '../engine';
import { buildWorkbook, describeWorkbook, numberFormatType, sheetCellPosition, toGoogleSheet, toGoogleSheets, toSheetCell, type GoogleSheet } from './index';
import { isFormula } from './model';

const BOLD_FILL = { textFormat: { bold: true }, backgroundColor: { red: 0.87, green: 0.94, blue: 0.91 } };
const DATE = { type: 'DATE', pattern: 'dd/mm/yyyy' };

describe('toSheetCell', () => {
  it.each<[string, unknown, string | undefined, object]>([
    ['a formula given apart', 'texto', 'B2*2', { userEnteredValue: { formulaValue: '=B2*2' } }],
    ['a formula with its cached result', { formula: 'SUM(A1:A3)', result: 6 }, undefined, { userEnteredValue: { formulaValue: '=SUM(A1:A3)' } }],
    ['a formula already starting with "="', { formula: '=A1', result: 'x' }, undefined, { userEnteredValue: { formulaValue: '=A1' } }],
    ['a finite number', -12.5, undefined, { userEnteredValue: { numberValue: -12.5 } }],
    ['an infinite number', Infinity, undefined, { userEnteredValue: { stringValue: 'Dato no disponible' } }],
    ['NaN', NaN, undefined, { userEnteredValue: { stringValue: 'Dato no disponible' } }],
    ['false', false, undefined, { userEnteredValue: { boolValue: false } }],
    [
      'a date with a time of day',
      new Date(Date.UTC(1899, 11, 31, 6)),
      undefined,
      { userEnteredValue: { numberValue: 1.25 }, userEnteredFormat: { numberFormat: DATE } },
    ],
    ['an invalid date', new Date(Number.NaN), undefined, { userEnteredValue: { stringValue: 'Dato no disponible' } }],
    ['null', null, undefined, {}],
    ['undefined', undefined, undefined, {}],
    ['a result without its formula', { result: 7 }, undefined, { userEnteredValue: { numberValue: 7 } }],
    ['a non-finite result', { result: -Infinity }, undefined, { userEnteredValue: { stringValue: 'Dato no disponible' } }],
    ['rich text', { richText: [{ text: 'Saldo ' }, { font: { bold: true }, text: 'final' }] }, undefined, { userEnteredValue: { stringValue: 'Saldo final' } }],
    ['a hyperlink', { text: 'SAT', hyperlink: 'https://www.sat.gob.mx' }, undefined, { userEnteredValue: { stringValue: 'SAT' } }],
    ['a hyperlink without text', { hyperlink: 'https://www.sat.gob.mx' }, undefined, { userEnteredValue: { stringValue: '' } }],
    ['an error value', { error: '#DIV/0!' }, undefined, { userEnteredValue: { stringValue: '#DIV/0!' } }],
    ['a text', 'Caja y bancos', undefined, { userEnteredValue: { stringValue: 'Caja y bancos' } }],
    ['an empty text', '', undefined, { userEnteredValue: { stringValue: '' } }],
  ])('converts %s', (_case, value, formula, expected) => {
    expect(toSheetCell(value, formula)).toEqual(expected);
  });
});

describe('cell addresses', () => {
  it.each([
    ['A1', 0, 0],
    ['$B$7', 6, 1],
    ['Z10', 9, 25],
    ['AA1', 0, 26],
    ['$AZ3', 2, 51],
    ['XFD1048576', 1048575, 16383],
  ])('%s is row %i, column %i', (address, row, column) => {
    expect(sheetCellPosition(address)).toEqual({ row, column });
  });

  it.each(['', '1A', 'A', '12', 'A1B', 'A-1', 'A0', "'Hoja'!A1", 'A1:B2'])('refuses "%s"', (address) => {
    expect(() => sheetCellPosition(address)).toThrow(new Error(`Referencia no compatible: ${address}`));
  });
});

describe('number format kinds', () => {
  it.each([
    ['0.00%', 'PERCENT'],
    ['"$"#,##0.00', 'CURRENCY'],
    ['#,##0.00 €', 'CURRENCY'],
    ['£#,##0', 'CURRENCY'],
    ['0%;"$"0', 'PERCENT'],
    ['yyyy-mm-dd', 'DATE'],
    ['DD/MM/YYYY', 'DATE'],
    ['mm/yy', 'DATE'],
    ['m/d/yy', 'DATE'],
    ['d/m/yyyy', 'DATE'],
    ['d-mmm', 'NUMBER'],
    ['#,##0.00;[Red](#,##0.00)', 'NUMBER'],
    ['#,##0.000000', 'NUMBER'],
  ])('%s is %s', (pattern, type) => {
    expect(numberFormatType(pattern)).toBe(type);
  });
});

describe('one worksheet as a Google sheet', () => {
  const workbook = new ExcelJS.Workbook();
  const sheet = workbook.addWorksheet('Prueba');
  sheet.getCell('A1').value = new Date(Date.UTC(2026, 2, 15, 12));
  sheet.getCell('B1').value = 'Título';
  sheet.mergeCells('B1:C1');
  sheet.getCell('A3').value = { formula: 'SUM(A5:A6)', result: 7 };
  sheet.getCell('A3').numFmt = '#,##0.00';
  sheet.getCell('C3').value = { sharedFormula: 'A3', result: 5 } as ExcelJS.CellSharedFormulaValue;
  sheet.getCell('A5').value = 0.25;
  sheet.getCell('A5').numFmt = '0.00%';
  sheet.getCell('B5').value = 1.5;
  sheet.getCell('B5').numFmt = 'General';
  sheet.getCell('D5').value = Infinity;
  sheet.getCell('D5').numFmt = '#,##0.00';
  sheet.getCell('F5').value = true;
  sheet.getCell('A6').value = 6.75;
  sheet.getCell('A6').numFmt = '"$"#,##0.00';
  sheet.getCell('B6').value = new Date(Date.UTC(1900, 0, 1));
  sheet.getCell('B6').numFmt = 'yyyy-mm-dd';
  sheet.mergeCells('A8:B9');
  sheet.getCell('A8').value = 'Nota';

  it('places every cell at its row and column, with formats, merges and grid size', () => {
    const converted = toGoogleSheet(sheet, 3);
    const header = { userEnteredFormat: BOLD_FILL };
    expect(converted).toEqual({
      properties: { sheetId: 3, title: 'Prueba', gridProperties: { rowCount: 100, columnCount: 12, frozenRowCount: 1 } },
      merges: [
        { sheetId: 3, startRowIndex: 0, endRowIndex: 1, startColumnIndex: 1, endColumnIndex: 3 },
        { sheetId: 3, startRowIndex: 7, endRowIndex: 9, startColumnIndex: 0, endColumnIndex: 2 },
      ],
      data: [
        {
          startRow: 0,
          startColumn: 0,
          rowData: [
            {
              values: [
                // A header date keeps its date format and gains bold and the fill.
                { userEnteredValue: { numberValue: 46096.5 }, userEnteredFormat: { numberFormat: DATE, ...BOLD_FILL } },
                { userEnteredValue: { stringValue: 'Título' }, userEnteredFormat: BOLD_FILL },
                header,
              ],
            },
            { values: [] },
            {
              values: [
                // Formulas go as formulas, cached results and shared-formula copies alike.
                { userEnteredValue: { formulaValue: '=SUM(A5:A6)' } },
                {},
                { userEnteredValue: { formulaValue: '=SUM(C5:C6)' } },
              ],
            },
            { values: [] },
            {
              values: [
                { userEnteredValue: { numberValue: 0.25 }, userEnteredFormat: { numberFormat: { type: 'PERCENT', pattern: '0.00%' } } },
                { userEnteredValue: { numberValue: 1.5 } },
                {},
                { userEnteredValue: { stringValue: 'Dato no disponible' } },
                {},
                { userEnteredValue: { boolValue: true } },
              ],
            },
            {
              values: [
                { userEnteredValue: { numberValue: 6.75 }, userEnteredFormat: { numberFormat: { type: 'CURRENCY', pattern: '"$"#,##0.00' } } },
                { userEnteredValue: { numberValue: 2 }, userEnteredFormat: { numberFormat: { type: 'DATE', pattern: 'yyyy-mm-dd' } } },
              ],
            },
            { values: [] },
            { values: [{ userEnteredValue: { stringValue: 'Nota' } }, {}] },
            { values: [{}, {}] },
          ],
        },
      ],
    });
  });

  it('grows the grid past the worksheet by five rows and one column', () => {
    const wide = new ExcelJS.Workbook().addWorksheet('Amplia');
    wide.getCell(120, 15).value = 'fin';
    const { gridProperties } = toGoogleSheet(wide, 0).properties;
    expect(gridProperties).toEqual({ rowCount: 125, columnCount: 16, frozenRowCount: 1 });
  });
});

/** Every leaf must survive JSON unchanged: texts, finite numbers and booleans only. */
function leavesAreJson(value: unknown, path: string): string[] {
  if (typeof value === 'string' || typeof value === 'boolean') return [];
  if (typeof value === 'number') return Number.isFinite(value) ? [] : [path];
  if (Array.isArray(value)) return value.flatMap((item, index) => leavesAreJson(item, `${path}[${index}]`));
  if (typeof value === 'object' && value !== null && Object.getPrototypeOf(value) === Object.prototype) {
    return Object.entries(value).flatMap(([key, item]) => leavesAreJson(item, `${path}.${key}`));
  }
  return [path];
}

describe('the accounting workbook of a demo project', async () => {
  const project = createDemoProject('business');
  const result = computeProject(project);
  const model = describeWorkbook(project, result);
  const workbook = await buildWorkbook(project, result);
  const sheets: GoogleSheet[] = toGoogleSheets(workbook);
  const cellAt = (sheet: GoogleSheet, row: number, column: number) => sheet.data[0].rowData[row]?.values[column];

  it('has one sheet per worksheet, in order, with the title rows merged', () => {
    expect(sheets.map((sheet) => sheet.properties.title)).toEqual(model.sheets.map((sheet) => sheet.name));
    sheets.forEach((sheet, index) => {
      const span = Math.max(model.sheets[index].headers.length, 2);
      expect(sheet.properties.sheetId).toBe(index);
      expect(sheet.merges).toEqual([0, 1].map((row) => ({ sheetId: index, startRowIndex: row, endRowIndex: row + 1, startColumnIndex: 0, endColumnIndex: span })));
      expect(cellAt(sheet, 0, 0)?.userEnteredValue?.stringValue).toBe(`${project.name} · ${model.sheets[index].name}`);
    });
  });

  it('sizes each grid from the rows and columns the worksheet uses', () => {
    sheets.forEach((sheet, index) => {
      const described = model.sheets[index];
      let lastRow = 4;
      let lastColumn = Math.max(described.headers.length, 2);
      described.rows.forEach((cells, row) => {
        if (!cells) return;
        lastRow = Math.max(lastRow, row);
        cells.forEach((cell, column) => {
          if (cell !== null && cell !== undefined) lastColumn = Math.max(lastColumn, column + 1);
        });
      });
      expect(sheet.data[0].rowData).toHaveLength(lastRow);
      expect(sheet.properties.gridProperties).toEqual({ rowCount: Math.max(100, lastRow + 5), columnCount: Math.max(12, lastColumn + 1), frozenRowCount: 1 });
    });
  });

  it('sends every formula the workbook writes, unchanged, at its own row and column', () => {
    let described = 0;
    model.sheets.forEach((sheet, index) => {
      sheet.rows.forEach((cells, row) =>
        cells?.forEach((cell, column) => {
          if (!isFormula(cell)) return;
          described++;
          expect(cellAt(sheets[index], row - 1, column), `${sheet.name} row ${row} column ${column + 1}`).toEqual({
            userEnteredValue: { formulaValue: `=${cell.formula}` },
          });
        }),
      );
    });
    let inWorkbook = 0;
    workbook.worksheets.forEach((worksheet, index) =>
      worksheet.eachRow((row, rowNumber) =>
        row.eachCell((cell, columnNumber) => {
          if (!cell.formula) return;
          inWorkbook++;
          expect(cellAt(sheets[index], rowNumber - 1, columnNumber - 1)?.userEnteredValue?.formulaValue).toBe(`=${cell.formula}`);
        }),
      ),
    );
    const sent = sheets.flatMap((sheet) => sheet.data[0].rowData.flatMap((row) => row.values)).filter((cell) => cell.userEnteredValue?.formulaValue);
    expect(described).toBeGreaterThan(100);
    expect(sent).toHaveLength(described);
    expect(inWorkbook).toBe(described);
  });

  it('keeps the plain figures with their workbook formats, and serialises to JSON without loss', () => {
    const formats = new Set(
      sheets.flatMap((sheet) => sheet.data[0].rowData.flatMap((row) => row.values.map((cell) => cell.userEnteredFormat?.numberFormat?.pattern))),
    );
    expect(formats.has('#,##0.00;[Red](#,##0.00)')).toBe(true);
    expect(leavesAreJson(sheets, 'sheets')).toEqual([]);
    expect(JSON.parse(JSON.stringify(sheets))).toEqual(sheets);
  });
});
