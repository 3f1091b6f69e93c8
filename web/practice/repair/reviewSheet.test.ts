import { describe, expect, it } from 'vitest';
import { readWorkbook } from '../reader/readWorkbook';
import { buildWorkbook, packageParts, zipParts } from '../testing/workbookFixture';
import { finishPackage } from './finishPackage';
import { HEADER_ROW, type ReviewRow } from './reviewRows';
import { appendReviewRows, writeReviewSheet } from './reviewSheet';
import { partTexts } from './testing/packageFiles';

const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const row = (text: string): ReviewRow => ['Pendiente', 'Diario', 'D8', text, '', 'Indicar', 'No certificado'];

/** A workbook whose sheets have ids 1, 2 and 5 and whose relationships go up to rId7. */
function sparseIds(): Uint8Array {
  const parts = packageParts({ sheets: { Diario: { A1: 'Cuenta' }, Mayor: { A1: 1 }, Balanza: { A1: 2 } } });
  parts['xl/workbook.xml'] = (parts['xl/workbook.xml'] as string)
    .replace('sheetId="3" r:id="rId3"', 'sheetId="5" r:id="rId7"')
    .replace('</sheets>', '</sheets><calcPr calcId="124519"/>');
  parts['xl/_rels/workbook.xml.rels'] = (parts['xl/_rels/workbook.xml.rels'] as string).replace('Id="rId3"', 'Id="rId7"');
  return zipParts(parts);
}

describe('the review sheet', () => {
  it('is added as the last tab with the next sheet id, relationship id and part name', () => {
    const workbook = readWorkbook(sparseIds());
    writeReviewSheet(workbook, [HEADER_ROW, row('Falta la fuente')]);
    const texts = partTexts(finishPackage(workbook));
    expect(texts.get('xl/workbook.xml')).toMatch(/<sheet name="Balanza" sheetId="5" r:id="rId7"\/><sheet name="Revisión Ledgora" sheetId="6" r:id="rId8"\/><\/sheets>/);
    expect(texts.get('xl/_rels/workbook.xml.rels')).toContain(`<Relationship Id="rId8" Type="${REL}/worksheet" Target="worksheets/sheet6_ledgora.xml"/></Relationships>`);
    expect(texts.get('[Content_Types].xml')).toContain(
      '<Override PartName="/xl/worksheets/sheet6_ledgora.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
    );
    const copy = readWorkbook(finishPackage(workbook));
    expect(copy.sheets.map((s) => s.name)).toEqual(['Diario', 'Mayor', 'Balanza', 'Revisión Ledgora']);
    const review = copy.sheets[3];
    expect(review.path).toBe('xl/worksheets/sheet6_ledgora.xml');
    expect(['A1', 'G1', 'D2', 'F2'].map((a) => review.cells.get(a)?.value)).toEqual(['Estado', 'Alcance', 'Falta la fuente', 'Indicar']);
    expect(review.cells.get('E2')).toEqual({ address: 'E2', value: '', type: 'inlineStr' });
    expect(review.xml).toContain('<dimension ref="A1:G2"/>');
    expect(review.xml).toContain('<autoFilter ref="A1:G2"/>');
    expect(review.xml).toContain('<sheetFormatPr defaultRowHeight="30"/>');
    expect(review.xml).toContain('<cols><col min="1" max="2" width="22" customWidth="1"/><col min="3" max="7" width="55" customWidth="1"/></cols>');
    expect(review.xml).toContain('<sheetView workbookViewId="0"/>');
  });

  it('declares the relationship namespace on the new entry when the workbook part does not', () => {
    const parts = packageParts({ sheets: { Diario: { A1: 1 } } });
    parts['xl/workbook.xml'] = (parts['xl/workbook.xml'] as string)
      .replace(` xmlns:r="${REL}"`, '')
      .replace('<sheet name="Diario" sheetId="1" r:id="rId1"/>', `<sheet xmlns:rel="${REL}" name="Diario" sheetId="1" rel:id="rId1"/>`);
    const workbook = readWorkbook(zipParts(parts));
    writeReviewSheet(workbook, [HEADER_ROW]);
    const copy = readWorkbook(finishPackage(workbook));
    expect(copy.sheets.map((s) => s.name)).toEqual(['Diario', 'Revisión Ledgora']);
  });

  it('writes the new entries with the prefixes a prefixed package uses', () => {
    const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
    const parts = packageParts({ sheets: { Diario: { A1: 1 } } });
    parts['xl/workbook.xml'] = `<x:workbook xmlns:x="${MAIN}" xmlns:rel="${REL}"><x:sheets><x:sheet name="Diario" sheetId="1" rel:id="rId1"/></x:sheets></x:workbook>`;
    const workbook = readWorkbook(zipParts(parts));
    writeReviewSheet(workbook, [HEADER_ROW]);
    const copy = finishPackage(workbook);
    expect(partTexts(copy).get('xl/workbook.xml')).toBe(
      `<x:workbook xmlns:x="${MAIN}" xmlns:rel="${REL}"><x:sheets><x:sheet name="Diario" sheetId="1" rel:id="rId1"/><x:sheet name="Revisión Ledgora" sheetId="2" rel:id="rId2"/></x:sheets>` +
        '<x:calcPr calcId="191029" fullCalcOnLoad="1" forceFullCalc="1" calcMode="auto"/></x:workbook>',
    );
    expect(readWorkbook(copy).sheets.map((s) => s.name)).toEqual(['Diario', 'Revisión Ledgora']);
  });

  it('replaces the content of an existing "Revisión Ledgora" in its own part', () => {
    const workbook = readWorkbook(buildWorkbook({ sheets: { Diario: { A1: 1 }, 'Revisión Ledgora': { A1: 'Viejo', A2: 'Viejo', A3: 'Viejo' } } }));
    writeReviewSheet(workbook, [HEADER_ROW]);
    const copy = readWorkbook(finishPackage(workbook));
    expect(copy.sheets.map((s) => [s.name, s.path])).toEqual([
      ['Diario', 'xl/worksheets/sheet1.xml'],
      ['Revisión Ledgora', 'xl/worksheets/sheet2.xml'],
    ]);
    expect([...copy.sheets[1].cells.values()].map((c) => c.value)).toEqual([...HEADER_ROW]);
  });

  it('appends below the last used row of an earlier report and keeps its rows', () => {
    const workbook = readWorkbook(buildWorkbook({ sheets: { Diario: { A1: 1 }, 'Revisión Ledgora': { A1: 'Estado', B1: 'Hoja', A2: 'Pendiente' } } }));
    appendReviewRows(workbook, [HEADER_ROW, row('Nuevo')]);
    const review = readWorkbook(finishPackage(workbook)).sheets[1];
    expect(review.cells.get('A2')?.value).toBe('Pendiente');
    expect(review.cells.get('A3')?.value).toBe('Estado');
    expect(review.cells.get('D4')?.value).toBe('Nuevo');
    expect(review.xml).toContain('<dimension ref="A1:G4"/>');
  });

  it.each(['Cambios', 'CAMBIOS LEDGORA'])('appends to a change log named %s', (name) => {
    const parts = packageParts({ sheets: { Diario: { A1: 1 }, [name]: { A1: 'Nota' } } });
    parts['xl/worksheets/sheet2.xml'] = (parts['xl/worksheets/sheet2.xml'] as string).replace(
      '</sheetData>',
      '<row r="6" ht="30" customHeight="1"/></sheetData>',
    );
    const workbook = readWorkbook(zipParts(parts));
    appendReviewRows(workbook, [HEADER_ROW]);
    const copy = readWorkbook(finishPackage(workbook));
    expect(copy.sheets.map((s) => s.name)).toEqual(['Diario', name]);
    // A formatted empty row below the last text is not overwritten by a second row element.
    expect(copy.sheets[1].cells.get('A7')?.value).toBe('Estado');
    expect([...copy.sheets[1].xml.matchAll(/<row r="(\d+)"/g)].map((m) => m[1])).toEqual(['1', '6', '7']);
  });

  it('creates the report when the workbook has none', () => {
    const workbook = readWorkbook(buildWorkbook({ sheets: { Diario: { A1: 1 } } }));
    appendReviewRows(workbook, [HEADER_ROW]);
    expect(readWorkbook(finishPackage(workbook)).sheets.map((s) => s.name)).toEqual(['Diario', 'Revisión Ledgora']);
  });
});
