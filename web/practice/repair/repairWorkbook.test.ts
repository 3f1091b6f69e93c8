import { describe, expect, it } from 'vitest';
import { readWorkbook } from '../reader/readWorkbook';
import { buildWorkbook } from '../testing/workbookFixture';
import { repairWorkbook } from './repairWorkbook';
import { cellElement } from './testing/packageFiles';

/** Movements in D5:D11, a subtotal that sums itself and is stored with the Spanish name. */
const subtotal = () => buildWorkbook({ sheets: { Diario: { D5: 100, D6: 200, D11: 50, D12: 'Total', E12: { f: 'SUMA(E5:E12)', v: '0' }, E5: 1, E6: 2 } } });

/** A shared SUMA group: master B2, followers B3 and B4, which read as SUMA(A$1:A3) and SUMA(A$1:A4). */
const sharedGroup = () =>
  buildWorkbook({
    sheets: {
      Hoja: {
        A1: 1,
        A2: 2,
        A3: 3,
        A4: 4,
        B2: { f: 'SUMA(A$1:A2)', shared: { si: 0, ref: 'B2:B4' }, v: '3' },
        B3: { shared: { si: 0 }, v: '6' },
        B4: { shared: { si: 0 }, v: '10' },
      },
    },
  });

describe('the simple corrected copy', () => {
  it('repairs a self-sum stored as SUMA from the repaired formula', async () => {
    const result = await repairWorkbook(subtotal(), 'diario.xlsx');
    // SUM(E5:E12) alone would still include its own cell, so only the self-sum repair, which
    // also writes the English name, is written.
    expect(result.changes.map((c) => [c.code, c.cell, c.original, c.replacement])).toEqual([['SELF_SUM', 'E12', 'SUMA(E5:E12)', 'SUM(E5:E11)']]);
    const copy = readWorkbook(result.data);
    expect(copy.sheets[0].cells.get('E12')?.formula).toBe('SUM(E5:E11)');
    expect(result.after.findings.map((f) => f.code)).toEqual([]);
    expect(result.pending).toEqual([]);
  });

  it('gives the followers of a repaired shared master their own formulas', async () => {
    const result = await repairWorkbook(sharedGroup(), 'compartida.xlsx');
    const sheet = readWorkbook(result.data).sheets[0];
    expect(['B2', 'B3', 'B4'].map((a) => sheet.cells.get(a)?.formula)).toEqual(['SUM(A$1:A2)', 'SUM(A$1:A3)', 'SUM(A$1:A4)']);
    expect(sheet.xml).not.toMatch(/t="shared"/);
    expect(cellElement(sheet.xml, 'B2')).toBe('<c r="B2"><f>SUM(A$1:A2)</f></c>');
  });

  it('writes a report with changes, pending findings, the closing and the author rows', async () => {
    const data = buildWorkbook({ sheets: { Diario: { A1: '=SUMA(B1:B2)', B1: 1, B2: 2, C1: '=#REF!+1' } } });
    const result = await repairWorkbook(data, 'diario.xlsx');
    const report = readWorkbook(result.data).sheets[1];
    const row = (n: number) => ['A', 'B', 'C', 'D', 'E', 'F', 'G'].map((c) => report.cells.get(`${c}${n}`)?.value);
    expect(report.name).toBe('Revisión Ledgora');
    expect(row(2)).toEqual(['Corregido', 'Diario', 'A1', 'La función SUMA está guardada con nombre localizado dentro del archivo.', 'SUMA(B1:B2)', 'SUM(B1:B2)', 'Requiere recálculo nativo']);
    expect(row(3)).toEqual([
      'Pendiente',
      'Diario',
      'C1',
      'La fórmula contiene una referencia eliminada.',
      '#REF!+1',
      'Indicar la cuenta o celda original; no se puede reconstruir solo a partir de #REF!.',
      'No certificado',
    ]);
    expect(row(4)).toEqual(['Información', '', '', 'Se conserva el libro original; esta copia tiene reparaciones verificables.', '', '', 'El recálculo nativo y la auditoría integral no se han certificado.']);
    expect(row(5)).toEqual(['Autor', '', '', 'Ledgora · @tallyfen', '', 'contacto@ledgora.mx', 'México exclusivamente']);
  });

  it('replaces the report of a workbook that already has one', async () => {
    const data = buildWorkbook({ sheets: { Diario: { A1: 1 }, 'Revisión Ledgora': { A1: 'Estado', A2: 'Viejo', A3: 'Viejo', A9: 'Viejo' } } });
    const result = await repairWorkbook(data, 'exportado.xlsx');
    const copy = readWorkbook(result.data);
    expect(copy.sheets.map((s) => s.name)).toEqual(['Diario', 'Revisión Ledgora']);
    expect([...copy.sheets[1].cells.values()].map((c) => c.value).filter((v) => v === 'Viejo')).toEqual([]);
    expect(copy.sheets[1].cells.get('A2')?.value).toBe('Información');
  });

  it('fails with the reader message and nothing else for what is not a workbook', async () => {
    await expect(repairWorkbook(new TextEncoder().encode('hola'), 'x.xlsx')).rejects.toThrow(/no es un paquete ZIP válido/);
  });
});

describe('repairs that cannot be proved sound', () => {
  it('leaves a repair unwritten when its formula would rest on an error, and keeps it pending', async () => {
    const data = buildWorkbook({ sheets: { Diario: { A1: { v: '#DIV/0!', t: 'e', f: '1/0' }, A2: 2, B1: '=SUMA(A1:A2)' } } });
    const result = await repairWorkbook(data, 'errores.xlsx');
    expect(result.changes).toEqual([]);
    expect(readWorkbook(result.data).sheets[0].cells.get('B1')?.formula).toBe('SUMA(A1:A2)');
    expect(result.pending.map((f) => f.id)).toContain('LOCALIZED_FORMULA:Diario:B1');
  });
});
