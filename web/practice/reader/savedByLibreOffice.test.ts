import { beforeAll, describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { hasLibreOffice as soffice, recalculateInLibreOffice } from '../../workbook/testing/libreOffice';
import { practiceWorkbook, FIRST_ROW, PRACTICE_ACCOUNTS } from '../testing/practiceWorkbooks';
import { checkWorkbook, readWorkbook } from '../index';
import { readWorkbookWith, scanningReaders, treeReaders } from './readWorkbook';
import { packageParts, zipParts, type CellSpec } from '../testing/workbookFixture';
import type { WorkbookModel } from '../workbookModel';

// Workbooks written by a real spreadsheet program, not by us: LibreOffice Calc opens our
// sources, recalculates every formula and saves them again as .xlsx with its own writer.

function practiceSource(): Uint8Array {
  const diario: Record<string, CellSpec> = {
    A1: 'Póliza de diario — enero de 2026', A3: 'Cuenta', B3: 'Debe', C3: 'Doble', D3: 'Fecha',
    E1: '=E2', E2: '=E1', F1: '=suma(B4:B5)', G1: '=B4/0',
    H4: { xml: '<c r="H4" t="inlineStr"><is><r><t>Caja </t></r><r><t>chica</t></r></is></c>' },
  };
  for (let row = 4; row <= 10; row++) {
    diario[`A${row}`] = row % 2 ? 'Bancos' : 'Capital social';
    diario[`B${row}`] = row * 100;
    diario[`C${row}`] = `=B${row}*2`;
    diario[`D${row}`] = 45_000 + row;
  }
  diario.B11 = '=SUM(B4:B10)';
  const parts = packageParts({
    sheets: { Diario: diario, 'Balanza de comprobación': { A1: 'Diferencia', B1: 0, C1: "='Diario'!B11", D1: 'Enero de 2025' } },
    date1904: true,
  });
  // A merged title over the journal's columns.
  parts['xl/worksheets/sheet1.xml'] = String(parts['xl/worksheets/sheet1.xml']).replace(
    '</sheetData>',
    '</sheetData><mergeCells count="1"><mergeCell ref="A1:D1"/></mergeCells>',
  );
  return zipParts(parts);
}

describe.skipIf(!soffice)('workbooks saved by LibreOffice', () => {
  const saved = new Map<string, Uint8Array>();

  beforeAll(() => {
    const sources = new Map([
      ['practica', practiceSource()],
      ['generada', practiceWorkbook({ lines: 400, seed: 7 })],
    ]);
    const run = recalculateInLibreOffice(sources, 90_000);
    for (const name of sources.keys()) {
      const bytes = run.saved.get(name);
      if (!bytes) throw new Error(`LibreOffice did not save ${name}.xlsx: ${run.stderr}`);
      saved.set(name, bytes);
    }
  }, 120_000);

  const summary = (model: WorkbookModel) => model.sheets.map((s) => ({ name: s.name, xml: s.xml, cells: [...s.cells.entries()] }));

  it('reads them exactly as the tree parser does', () => {
    for (const bytes of saved.values()) {
      const scanned = readWorkbookWith(bytes, scanningReaders);
      const parsed = readWorkbookWith(bytes, treeReaders);
      expect(summary(scanned)).toEqual(summary(parsed));
      expect(scanned.sharedStrings).toEqual(parsed.sharedStrings);
    }
  });

  it('reads shared and rich strings, recalculated values, styles, merged cells and the 1904 date system', () => {
    const workbook = readWorkbook(saved.get('practica')!);
    const diario = workbook.sheets[0].cells;
    expect(workbook.sheets.map((s) => s.name)).toEqual(['Diario', 'Balanza de comprobación']);
    expect(workbook.date1904).toBe(true);
    expect(workbook.files.has('xl/styles.xml')).toBe(true);
    expect(workbook.sheets[0].xml).toContain('<mergeCell ref="A1:D1"/>');
    expect(diario.get('A1')).toMatchObject({ value: 'Póliza de diario — enero de 2026', type: 's' });
    expect(diario.get('H4')).toMatchObject({ value: 'Caja chica' });
    expect(diario.get('C5')).toMatchObject({ formula: 'B5*2', value: '1000' });
    expect(diario.get('B11')).toMatchObject({ formula: 'SUM(B4:B10)', value: '4900' });
    expect(workbook.sheets[1].cells.get('C1')).toMatchObject({ formula: "Diario!B11", value: '4900' });
    for (const sheet of workbook.sheets) expect(new TextEncoder().encode(sheet.xml)).toEqual(workbook.files.get(sheet.path));
  });

  it('finds what the practice stores: a localized name, a cycle, stored errors and a typed check', () => {
    const { findings } = checkWorkbook(readWorkbook(saved.get('practica')!), 'practica.xlsx');
    expect(findings.map((f) => f.id)).toEqual([
      'CACHED_ERROR:Diario:E1',
      'LOCALIZED_FORMULA:Diario:F1',
      'CACHED_ERROR:Diario:F1',
      'CACHED_ERROR:Diario:G1',
      'CACHED_ERROR:Diario:E2',
      'HARDCODED_CHECK:Balanza de comprobación:B1',
      'CIRCULAR_REFERENCE:Diario:E1',
      'CIRCULAR_REFERENCE:Diario:E2',
      'PERIOD_CONFLICT:Balanza de comprobación:D1',
    ]);
  });

  it('agrees with the generated practice: LibreOffice recalculates the cached ledger totals we wrote', () => {
    const ours = readWorkbook(practiceWorkbook({ lines: 400, seed: 7 }));
    const theirs = readWorkbook(saved.get('generada')!);
    const amount = (model: WorkbookModel, sheet: number, address: string) => new Decimal(model.sheets[sheet].cells.get(address)!.value).toFixed(2);
    for (let row = FIRST_ROW; row < FIRST_ROW + PRACTICE_ACCOUNTS.length; row++) {
      for (const column of ['C', 'D', 'E', 'F']) {
        expect(amount(theirs, 1, `${column}${row}`)).toBe(amount(ours, 1, `${column}${row}`));
        expect(amount(theirs, 2, `${column}${row}`)).toBe(amount(ours, 2, `${column}${row}`));
      }
    }
    expect(theirs.sheets[1].cells.get(`C${FIRST_ROW}`)!.formula).toBe(ours.sheets[1].cells.get(`C${FIRST_ROW}`)!.formula);
    expect(checkWorkbook(theirs, 'generada.xlsx').findings).toEqual([]);
  });
});

describe.skipIf(soffice)('workbooks saved by LibreOffice', () => {
  it.skip('need LibreOffice Calc (soffice); scripts/setup.sh installs it', () => undefined);
});
