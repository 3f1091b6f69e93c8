import { describe, expect, it } from 'vitest';
import { apertura, congelar, proyecto, venta } from '../engine/testing/fixtures';
import type { Project } from '../engine';
import { buildWorkbook, type CellSpec } from '../practice/testing/workbookFixture';
import { importDocument } from './importDocument';
import { archivo } from './testing/importFixtures';

const XLSX = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';
const importar = (sheets: Record<string, Record<string, CellSpec>>, project: Project = congelar(proyecto()), date1904 = false) =>
  importDocument(archivo('libro.xlsx', buildWorkbook({ sheets, date1904 }), XLSX), project);
const codigos = (r: { issues: { code: string }[] }) => r.issues.map((i) => i.code);

/** One row of an exported Operaciones sheet, from column A on. */
function fila(row: number, values: Array<CellSpec | undefined>): Record<string, CellSpec> {
  const cells: Record<string, CellSpec> = {};
  values.forEach((value, index) => {
    if (value !== undefined) cells[`${String.fromCharCode(65 + index)}${row}`] = value;
  });
  return cells;
}

describe('workbooks', () => {
  it('proposes the rows of an exported Operaciones sheet, unconfirmed', async () => {
    const r = await importar({
      Operaciones: {
        A4: 'ID', B4: 'Fecha', C4: 'Tipo',
        ...fila(5, ['op-1', '2026-01-10', 'sale', 'Venta de cemento', '1000', '0.16', 'cash', '10', '80', 'CEM']),
        ...fila(6, ['', '46037', 'expense', 'Luz', '200', '0.16', 'tarjeta']),
        ...fila(7, ['op-3', '2026-01-11', 'gift', 'Tipo desconocido', '1', '0']),
        ...fila(8, ['op-4', '2026-01-11', 'sale', 'Sin importe', 'mil', '0']),
        ...fila(9, ['op-5', 'ayer', 'sale', 'Fecha mala', '10', '0']),
      },
    });
    expect(r.operations).toMatchObject([
      { id: 'op-1', date: '2026-01-10', type: 'sale', description: 'Venta de cemento', amount: '1000', vatRate: '0.16', paymentMethod: 'cash', quantity: '10', unitCost: '80', productId: 'CEM', confirmed: false },
      { date: '2026-01-15', type: 'expense', description: 'Luz', paymentMethod: 'credit', confirmed: false },
    ]);
    expect(r.operations[1].id).toMatch(/^[0-9a-f-]{36}$/);
    expect(r.operations[1]).not.toHaveProperty('quantity');
    expect(codigos(r)).toEqual(['WORKBOOK_DATE', 'WORKBOOK_MAPPING']);
    expect(r.issues[0].detail).toBe('Fila 9: no se pudo interpretar la fecha.');
    expect(r.issues[1]).toMatchObject({ severity: 'info', title: 'Libro recibido y revisado', detail: '2 operaciones propuestas; requieren confirmación.' });
    expect(r.audit?.filename).toBe('libro.xlsx');
  });

  it('treats rows already in the project as another revision and proposes nothing twice', async () => {
    const project = congelar(proyecto({ operations: [venta('2026-01-10', '1000', { id: 'op-1' })] }));
    const r = await importar({ Operaciones: { A4: 'ID', ...fila(5, ['op-1', '2026-01-10', 'sale', 'Venta', '1000', '0.16']) } }, project);
    expect(r.operations).toEqual([]);
    expect(r.issues[0]).toMatchObject({ code: 'OPERATION_REVISION', detail: 'op-1: se conserva el registro vigente; el archivo se trata como evidencia de otra revisión.' });
  });

  it('reads no operation from an Operaciones sheet without its header, nor its Ingresos sheet', async () => {
    const r = await importar({
      Operaciones: { A4: 'Folio', ...fila(5, ['op-1', '2026-01-10', 'sale', 'Venta', '1000', '0.16']) },
      Ingresos: fila(2, ['2026-01-10', , , , 'F1', , 'Venta', , , '1000', '160', '1160']),
    });
    expect(r.operations).toEqual([]);
    expect(r.issues.at(-1)?.detail).toBe(
      'La estructura no es una tabla de operaciones Ledgora. El diagnóstico está disponible; sus cifras no se incorporaron automáticamente al diario.',
    );
  });

  it('reads Ingresos and Gastos sheets with the rate proved by their own figures', async () => {
    const project = congelar(proyecto({ operations: [venta('2026-01-02', '10', { uuid: 'YA-EXISTE' })] }));
    const r = await importar(
      {
        Ingresos: {
          ...fila(1, ['Fecha', , , , 'Folio', , 'Descripción']),
          ...fila(2, ['15/01/2026', , , , 'f-1', , 'Cemento gris 25 kg', '4', , '1000', '160', '1160', 'Crédito']),
          ...fila(3, ['16/01/2026', , , , '', , 'Cemento 50', , , '1000', '150', '1150', 'efectivo']),
          ...fila(4, ['17/01/2026', , , , 'ya-existe', , 'Ya importada', , , '100', '16', '116']),
          ...fila(5, ['18/01/2026', , , , '', , 'Arena', , , '500', '0', '500', 'Efectivo']),
          ...fila(6, ['', , , , '', , '', , , '1', '1', '1']),
        },
        Gastos: {
          ...fila(2, ['20/01/2026', , , 'Flete', , , '1100', '100', , '160', '1160', 'transferencia', , 'PPD']),
          ...fila(3, ['21/01/2026', , , 'Sin total', , , '100', , , '16']),
        },
      },
      project,
    );
    expect(r.operations).toMatchObject([
      { type: 'sale', date: '2026-01-15', amount: '1000.00', vatRate: '0.16', paymentMethod: 'credit', productId: 'CEMENTO_25KG', quantity: '4', invoiceId: 'F-1', taxDeductible: false },
      { type: 'sale', date: '2026-01-18', amount: '500.00', vatRate: '0', paymentMethod: 'cash', invoiceId: '' },
      { type: 'expense', date: '2026-01-20', amount: '1000.00', vatRate: '0.16', paymentMethod: 'credit' },
    ]);
    expect(r.issues.filter((i) => i.code === 'SOURCE_ROWS_PENDING').map((i) => [i.title, i.detail])).toEqual([
      ['Ingresos: registros que requieren captura', '1 concepto no tiene base/impuesto/total inequívocos o contiene impuestos mixtos. Se conserva su texto sin convertirlo en ceros.'],
      ['Gastos: registros que requieren captura', '1 concepto no tiene base/impuesto/total inequívocos o contiene impuestos mixtos. Se conserva su texto sin convertirlo en ceros.'],
    ]);
  });

  it('takes the entries of an exported journal that did not come from operations', async () => {
    const project = congelar(proyecto({ manualEntries: [apertura([['101.01', '10', '0'], ['301.01', '0', '10']], { id: 'ya' })] }));
    const r = await importar(
      {
        Diario: {
          C4: 'Código',
          ...fila(5, ['2026-01-01', , '101.01', , 'Apertura', , '5000', '', 'as-1']),
          ...fila(6, ['2026-01-01', , '301.01', , 'Apertura', , '', '5000', 'as-1']),
          ...fila(7, ['2026-01-03', , '101.01', , 'De una operación', , '10', '', 'as-2', 'op-9']),
          ...fila(8, ['2026-01-03', , '999.99', , 'Cuenta ajena', , '10', '', 'as-3']),
          ...fila(9, ['', , '101.01', , '', , '1', '', 'ya']),
        },
      },
      project,
    );
    expect(r.entries).toMatchObject([
      { id: 'as-1', date: '2026-01-01', kind: 'opening', concept: 'Apertura', lines: [{ accountCode: '101.01', debit: '5000', credit: '0' }, { accountCode: '301.01', debit: '0', credit: '5000' }] },
    ]);
    expect(r.entries[0].sourceIds).toEqual([r.documents[0].id]);
  });

  it('turns each finding of the review into an observation with its place', async () => {
    const r = await importar({ Balanza: { A1: 'Total', B1: '=SUM(B1:B3)', B2: 5 } });
    const finding = r.audit!.findings[0];
    const issue = r.issues.find((i) => i.code === `XLSX_${finding.code}`)!;
    expect(issue).toMatchObject({
      title: finding.message,
      detail: `${finding.sheet}!${finding.cell}${finding.original !== undefined ? `: ${finding.original}` : ''}`,
      suggestion: finding.suggestion,
      severity: finding.severity,
      location: `${finding.sheet}!${finding.cell}`,
      sourceId: r.documents[0].id,
    });
    expect(r.documents[0].text).toBe('Balanza: A1 Total');
  });

  it('ends the import with the workbook reader’s own message', async () => {
    await expect(importDocument(archivo('roto.xlsx', 'no es un zip'), proyecto())).rejects.toThrow(/^[¿¡A-ZÁÉÍÓÚ][^]*\.$/);
  });
});
