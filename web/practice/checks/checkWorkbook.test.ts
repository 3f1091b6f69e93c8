import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { cellKey, checkWorkbook, expandReferences, readWorkbook, reviewWorkbook, type Finding, type WorkbookModel } from '../index';
import { buildWorkbook, type CellSpec, type WorkbookSpec } from '../testing/workbookFixture';

const review = (spec: WorkbookSpec) => checkWorkbook(readWorkbook(buildWorkbook(spec)), 'practica.xlsx');
const brief = (findings: Finding[]) => findings.map((f) => [f.code, `${f.sheet}!${f.cell}`, f.replacement ?? null]);
const column = (letter: string, from: number, values: CellSpec[]) => Object.fromEntries(values.map((v, i) => [`${letter}${from + i}`, v]));
const movements = column('D', 5, [100, 200, 300, 400, 500, 600, 700]);

describe('sums over their own cell', () => {
  it.each<[string, Record<string, CellSpec>, [string, string, string | null][]]>([
    ['a subtotal summing down to itself', { ...movements, D12: '=SUM(D5:D12)' }, [['SELF_SUM', 'Diario!D12', 'SUM(D5:D11)'], ['CIRCULAR_REFERENCE', 'Diario!D12', null]]],
    ['a range past the subtotal with nothing below', { ...movements, D12: '=+sum($D$5:D15)' }, [['SELF_SUM', 'Diario!D12', 'SUM(D5:D11)'], ['CIRCULAR_REFERENCE', 'Diario!D12', null]]],
    ['a typed amount below the subtotal', { ...movements, D12: '=SUM(D5:D15)', D14: 50 }, [['SELF_REFERENCE', 'Diario!D12', null], ['CIRCULAR_REFERENCE', 'Diario!D12', null]]],
    ['the subtotal on the first row of its range', { D5: '=SUM(D5:D9)', D6: 1 }, [['SELF_REFERENCE', 'Diario!D5', null], ['CIRCULAR_REFERENCE', 'Diario!D5', null]]],
    ['a movement that depends on the subtotal', { ...movements, D8: '=D12*0.5', D12: '=SUM(D5:D12)' }, [['SELF_REFERENCE', 'Diario!D12', null], ['CIRCULAR_REFERENCE', 'Diario!D8', null], ['CIRCULAR_REFERENCE', 'Diario!D12', null]]],
    ['a sum of another column', { ...movements, E12: '=SUM(D5:D12)' }, []],
  ])('%s', (_, cells, expected) => {
    expect(brief(review({ sheets: { Diario: cells } }).findings)).toEqual(expected);
  });
});

describe('cell checks', () => {
  it.each<[string, Record<string, CellSpec>, [string, string, string | null][]]>([
    ['a localized SUM', { A1: 1, B1: '=suma(A1:A3)' }, [['LOCALIZED_FORMULA', 'Diario!B1', 'SUM(A1:A3)']]],
    ['SUMA only inside a text', { B1: '=IF(A1>0,"SUMA(A1)","")' }, []],
    ['a deleted reference', { B1: "=SUM(#REF!)+'Diario'!#REF!" }, [['BROKEN_REFERENCE', 'Diario!B1', null]]],
    ['a zero typed under Diferencia', { A3: 'Diferencia', B3: 'x', C3: 0 }, [['HARDCODED_CHECK', 'Diario!C3', null]]],
    ['a zero typed beside Comprobación', { D3: 'Comprobación', E3: 0 }, [['HARDCODED_CHECK', 'Diario!E3', null]]],
    ['Diferencia five columns to the left', { A3: 'Diferencia', F3: 0 }, []],
    ['a difference computed by formula', { A3: 'Diferencia', C3: { f: 'A1-B1', v: '0' } }, []],
  ])('%s', (_, cells, expected) => {
    expect(brief(review({ sheets: { Diario: cells } }).findings)).toEqual(expected);
  });

  it('names a stored error and tells a computed one from a typed one', () => {
    const { findings } = review({ sheets: { Diario: { B1: { f: 'A1/A2', v: '#DIV/0!', t: 'e' }, B2: '#N/A', B3: { v: ' #name? ', t: 'str' } } } });
    expect(findings.map((f) => [f.cell, f.message, f.suggestion])).toEqual([
      ['B1', 'Resultado guardado #DIV/0!.', 'Revisar precedentes y recalcular en Excel.'],
      ['B2', 'Resultado guardado #N/A como texto.', 'Verificar el origen: un texto de error no constituye un importe válido.'],
      ['B3', 'Resultado guardado  #name? .', 'Verificar el origen: un texto de error no constituye un importe válido.'],
    ]);
  });

  it('gives each finding its fixed code, severity, texts and formulas', () => {
    const [localized, selfSum] = review({ sheets: { Diario: { ...movements, D12: '=SUMA(D5:D12)' } } }).findings;
    expect(localized).toEqual({
      id: 'LOCALIZED_FORMULA:Diario:D12', code: 'LOCALIZED_FORMULA', severity: 'error', sheet: 'Diario', cell: 'D12',
      message: 'La función SUMA está guardada con nombre localizado dentro del archivo.',
      suggestion: 'Guardar la función OOXML como SUM; Excel mostrará el nombre de su idioma.',
      repairable: true, original: 'SUMA(D5:D12)', replacement: 'SUM(D5:D12)',
    });
    expect(selfSum).toMatchObject({ code: 'SELF_SUM', original: 'SUMA(D5:D12)', replacement: 'SUM(D5:D11)', repairable: true });
  });
});

describe('circular dependencies', () => {
  it('marks the cells of each cycle in the order the walk finds them', () => {
    const { findings } = review({ sheets: { Diario: { A1: '=B1', B1: '=Mayor!C2+A1', C1: '=A1', D1: '=D1' }, Mayor: { C2: '=Diario!B1', C3: '=SUM(Diario!A:A)' } } });
    expect(brief(findings)).toEqual([
      ['CIRCULAR_REFERENCE', 'Diario!B1', null],
      ['CIRCULAR_REFERENCE', 'Mayor!C2', null],
      ['CIRCULAR_REFERENCE', 'Diario!A1', null],
      ['CIRCULAR_REFERENCE', 'Diario!D1', null],
    ]);
  });

  /** The walk as plainly as it can be written, with nested calls: fine for small graphs. */
  function recursiveWalk(workbook: WorkbookModel): string[] {
    const formulas = new Map<string, { sheet: string; formula: string }>();
    for (const sheet of workbook.sheets)
      for (const cell of sheet.cells.values()) if (cell.formula !== undefined) formulas.set(cellKey(sheet.name, cell.address), { sheet: sheet.name, formula: cell.formula });
    const state = new Map<string, 'path' | 'done'>();
    const path: string[] = [];
    const marked: string[] = [];
    const visit = (key: string) => {
      state.set(key, 'path');
      path.push(key);
      const { sheet, formula } = formulas.get(key)!;
      for (const next of expandReferences(formula, sheet, workbook).filter((k) => formulas.has(k))) {
        if (!state.has(next)) visit(next);
        else if (state.get(next) === 'path') for (const node of path.slice(path.indexOf(next))) if (!marked.includes(node)) marked.push(node);
      }
      path.pop();
      state.set(key, 'done');
    };
    for (const key of formulas.keys()) if (!state.has(key)) visit(key);
    return marked;
  }

  it('marks the same cells in the same order as a recursive walk', () => {
    const address = fc.tuple(fc.constantFrom('A', 'B', 'C'), fc.integer({ min: 1, max: 4 })).map(([c, r]) => `${c}${r}`);
    const reference = fc.oneof(address, fc.tuple(address, address).map(([a, b]) => `${a}:${b}`), fc.constant('Mayor!A1:C2'), fc.constant('B:B'));
    const formula = fc.array(reference, { minLength: 1, maxLength: 3 }).map((refs) => `=${refs.join('+')}`);
    const sheet = fc.dictionary(address, fc.oneof(formula, fc.constant<CellSpec>(1)), { maxKeys: 10 });
    fc.assert(
      fc.property(sheet, sheet, (diario, mayor) => {
        const workbook = readWorkbook(buildWorkbook({ sheets: { Diario: diario, Mayor: mayor } }));
        const found = checkWorkbook(workbook, 'x').findings.filter((f) => f.code === 'CIRCULAR_REFERENCE').map((f) => `${f.sheet}!${f.cell}`);
        expect(found).toEqual(recursiveWalk(workbook));
      }),
      { numRuns: 200 },
    );
  });

  it('walks a column of 50,000 chained formulas without running out of stack', () => {
    const chain: Record<string, CellSpec> = { A1: '=A50000' };
    for (let row = 2; row <= 50_000; row++) chain[`A${row}`] = `=A${row - 1}+1`;
    const { findings } = review({ sheets: { Diario: chain } });
    expect(findings).toHaveLength(50_000);
    expect(findings[0].cell).toBe('A1');
    expect(findings.every((f) => f.code === 'CIRCULAR_REFERENCE')).toBe(true);
    chain.A1 = 5;
    expect(review({ sheets: { Diario: chain } }).findings).toEqual([]);
  });
});

describe('workbook checks', () => {
  const invoices = { J5: '1,000.00', K5: 160, L5: '1,160.00' };

  it.each<[string, WorkbookSpec, [string, string, string | null][]]>([
    ['a sales base taken from the invoice total and taxed again', { sheets: { Ingresos: invoices, Ingreso: { B2: '=+INGRESOS!$L$5', C2: '=B2*16%' } } }, [['VAT_ON_GROSS', 'Ingreso!B2', '+INGRESOS!$J$5']]],
    ['the same with a quoted name and a 0.16 rate', { sheets: { Ingresos: invoices, Ingreso: { B2: "='Ingresos'!L5", C2: '=ROUND(B2 * 0.16,2)' } } }, [['VAT_ON_GROSS', 'Ingreso!B2', "'Ingresos'!J5"]]],
    ['a total that is not subtotal plus VAT', { sheets: { Ingresos: { ...invoices, L5: 1200 }, Ingreso: { B2: '=INGRESOS!L5', C2: '=B2*0.16' } } }, []],
    ['a total never taxed again', { sheets: { Ingresos: invoices, Ingreso: { B2: '=INGRESOS!L5', C2: '=B2/1.16' } } }, []],
    ['one month with two years', { sheets: { Diario: { A1: 'Pólizas de Enero 2026', A2: 'enero 2026' }, Mayor: { A1: 'Mayor, enero de 2025', A2: 'ENERO DEL 2024', B1: 'febrero 2025' } } }, [['PERIOD_CONFLICT', 'Mayor!A2', null]]],
    ['dates that are not month and year', { sheets: { Diario: { A1: 'enero 2026', A2: 'enero 20255', A3: '=T("enero 2025")', A4: 'marzo 2026' } } }, []],
    ['a trial balance with zeros only', { sheets: { 'Balanza de comprobación': { A1: 'Caja', B2: 0, B3: 0.001, C3: '-0.004' } } }, [['EMPTY_REPORT', 'Balanza de comprobación!', null]]],
    ['a statement with an amount', { sheets: { 'Estado de resultados': { B2: 0, B3: 12.5 } } }, []],
    ['a trial balance with no numbers at all', { sheets: { Balanza: { A1: 'Caja' } } }, []],
    ['two external-link parts', { sheets: { Diario: {} }, parts: { 'xl/externalLinks/externalLink1.xml': '<externalLink/>', 'xl/externalLinks/externalLink2.xml': '<externalLink/>', 'xl/externalLinks/_rels/externalLink1.xml.rels': '<Relationships/>' } }, [['EXTERNAL_LINKS', 'Libro!', null]]],
  ])('%s', (_, spec, expected) => {
    expect(brief(review(spec).findings)).toEqual(expected);
  });

  it('words the period, empty-report and external-link findings', () => {
    const { findings, externalLinks } = review({
      sheets: { Diario: { A1: 'Enero 2025', A2: 'marzo 2026', A3: 'marzo 2024' }, Mayor: { A1: 'enero de 2026' }, Balanza: { B2: 0 } },
      parts: { 'xl/externalLinks/externalLink1.xml': '<externalLink/>', 'xl/externalLinks/externalLink2.xml': '<externalLink/>' },
    });
    expect(findings.map((f) => [f.id, f.severity, f.message, f.suggestion])).toEqual([
      ['PERIOD_CONFLICT:Diario:A1', 'warning', 'Se menciona enero de años distintos (2025, 2026).', 'Confirmar el ejercicio; se conserva el encabezado 2025 hasta recibir instrucciones.'],
      ['PERIOD_CONFLICT:Diario:A3', 'warning', 'Se menciona marzo de años distintos (2026, 2024).', 'Confirmar el ejercicio; se conserva el encabezado 2024 hasta recibir instrucciones.'],
      ['EMPTY_REPORT:Balanza:', 'warning', 'El reporte contiene únicamente importes cero o resultados sin completar.', 'Comprobar que las operaciones estén registradas y vinculadas; 0 = 0 no demuestra cobertura.'],
      ['EXTERNAL_LINKS:Libro:', 'warning', 'Hay 2 partes de vínculos externos.', 'No se actualizarán conexiones externas automáticamente; adjuntar las fuentes necesarias.'],
    ]);
    expect(externalLinks).toEqual(['xl/externalLinks/externalLink1.xml', 'xl/externalLinks/externalLink2.xml']);
  });
});

describe('the review', () => {
  it('orders findings, keeps the first of a code per cell and counts them', async () => {
    const bytes = buildWorkbook({
      sheets: {
        Diario: { ...movements, D12: '=SUMA(D5:D12)', E1: { f: 'SUM(#REF!)', v: '#REF!', t: 'e' }, A20: 'Diferencia', B20: 0, A21: 'enero 2025 y febrero 2025', A22: 'enero 2026, febrero 2026' },
        'Revisión Ledgora': { A1: '#REF!', B1: '=B1', C1: 'enero 2023' },
        Balanza: { B1: 0 },
      },
      parts: { 'xl/vbaProject.bin': new Uint8Array([1, 2, 3]) },
    });
    const result = await reviewWorkbook(bytes, 'practica.xlsm');
    expect(result.findings.map((f) => f.id)).toEqual([
      'BROKEN_REFERENCE:Diario:E1', 'CACHED_ERROR:Diario:E1', 'LOCALIZED_FORMULA:Diario:D12', 'SELF_SUM:Diario:D12',
      'HARDCODED_CHECK:Diario:B20', 'CIRCULAR_REFERENCE:Diario:D12', 'PERIOD_CONFLICT:Diario:A21', 'EMPTY_REPORT:Balanza:',
    ]);
    expect(result.findings[6].message).toBe('Se menciona enero de años distintos (2025, 2026).');
    expect(result).toMatchObject({
      filename: 'practica.xlsm',
      sheets: [{ name: 'Diario', formulas: 2, populated: 13 }, { name: 'Balanza', formulas: 0, populated: 1 }],
      formulaCount: 2,
      externalLinks: [],
      hasMacros: true,
      stats: { errors: 5, warnings: 3, repairable: 2 },
      nativeRecalculationVerified: false,
    });
  });

  it('reads the model without changing it, so it can be checked again', () => {
    const workbook = readWorkbook(buildWorkbook({ sheets: { Diario: { ...movements, D12: '=SUMA(D5:D12)', F1: '=F1' } } }));
    const before = JSON.stringify(workbook.sheets.map((s) => [s.name, s.xml, [...s.cells]]));
    const first = checkWorkbook(workbook, 'a.xlsx');
    expect(JSON.stringify(workbook.sheets.map((s) => [s.name, s.xml, [...s.cells]]))).toBe(before);
    expect(checkWorkbook(workbook, 'a.xlsx')).toEqual(first);
  });

  it('fails with the reader\'s message', async () => {
    await expect(reviewWorkbook(new TextEncoder().encode('no soy un libro'), 'x.xlsx')).rejects.toThrow(/no es un paquete ZIP válido/);
  });
});
