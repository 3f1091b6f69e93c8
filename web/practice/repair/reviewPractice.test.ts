import { describe, expect, it } from 'vitest';
import { REVIEW_SHEET } from '../checks/findings';
import { readWorkbook } from '../reader/readWorkbook';
import { ACCEPT_PROPOSAL, CONVERSION_LABELS, DECLINE_PROPOSAL } from './questions';
import { reviewPractice } from './reviewPractice';
import { bancosPractice, diario, mayor, practice } from './testing/practiceFixtures';
import { packageParts, zipParts } from '../testing/workbookFixture';
import { partTexts, reviewSheetTexts, rowOrder, unzipParts } from './testing/packageFiles';

function formulas(data: Uint8Array, sheetName: string): Record<string, string> {
  const sheet = readWorkbook(data).sheets.find((s) => s.name === sheetName)!;
  return Object.fromEntries([...sheet.cells.values()].filter((c) => c.formula !== undefined).map((c) => [c.address, c.formula!]));
}

/** Caja is in the ledger but not in the journal: its cells can only be filled from an answer. */
const cajaPractice = () =>
  practice({
    Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]], { D8: 300, D9: 200, D10: 100, D12: 50, G9: '=Mayor!B7' }),
    Mayor: mayor(['Caja']),
  });

describe('the practice review', () => {
  it('links an empty ledger row to the journal, creating its cells in order', async () => {
    const result = await reviewPractice(bancosPractice(), 'practica.xlsx', {});
    expect(formulas(result.data, 'Mayor')).toEqual({
      B7: `SUMIF('Diario'!$A$5:$A$6,"Bancos",'Diario'!$B$5:$B$6)`,
      C7: `SUMIF('Diario'!$A$5:$A$6,"Bancos",'Diario'!$C$5:$C$6)`,
      D7: 'MAX(0,B7-C7)',
      E7: 'MAX(0,C7-B7)',
    });
    const mayorXml = readWorkbook(result.data).sheets[1].xml;
    expect(mayorXml).toMatch(/<row r="7"><c r="A7" t="s"><v>\d+<\/v><\/c><c r="B7"><f>.*<\/f><\/c><c r="C7">.*<c r="D7">.*<c r="E7">/);
    expect(result.changes.map((c) => [c.code, c.cell, c.repairable])).toEqual([
      ['STUDENT_MISSING_LINK', 'B7', true],
      ['STUDENT_MISSING_LINK', 'C7', true],
      ['STUDENT_MISSING_LINK', 'D7', true],
      ['STUDENT_MISSING_LINK', 'E7', true],
    ]);
    expect(result.connections[0]).toEqual({
      source: 'Diario!B5:B6 / Diario!C5:C6',
      target: 'Mayor!B7',
      description: 'Bancos: la columna B no tiene importe ni fórmula.',
    });
    expect(result.before.findings.filter((f) => f.code === 'STUDENT_MISSING_LINK')).toHaveLength(4);
    expect(result.after.findings.filter((f) => f.code === 'STUDENT_MISSING_LINK')).toHaveLength(0);
    expect(result.questions).toEqual([]);
    const report = reviewSheetTexts(result.data);
    expect(report[0]).toEqual(['Estado', 'Hoja', 'Celda', 'Hallazgo', 'Antes', 'Después / acción', 'Alcance']);
    expect(report[1]).toEqual([
      'Conectado / corregido',
      'Mayor',
      'B7',
      'Bancos: la columna B no tiene importe ni fórmula.',
      '',
      `SUMIF('Diario'!$A$5:$A$6,"Bancos",'Diario'!$B$5:$B$6)`,
      'Fórmula en el libro original; requiere recálculo en Excel',
    ]);
    expect(report.at(-1)).toEqual([
      'Información',
      '',
      '',
      'Se conservan hojas, datos capturados y componentes del archivo.',
      '',
      '',
      'Las coincidencias de totales no certifican cobertura ni exactitud integral.',
    ]);
  });

  it('creates the missing row of an empty T-account in row order', async () => {
    const data = practice({
      Diario: diario([['Caja', 500], ['Capital', undefined, 500], ['Bancos', 200], ['Caja', undefined, 200]]),
      'Esquemas de mayor': { A10: 'Caja', A15: '=SUM(A11:A14)', B15: '=SUM(B11:B14)', D1: 'Esquemas' },
    });
    const result = await reviewPractice(data, 'esquemas.xlsx', {});
    const sheet = readWorkbook(result.data).sheets[1];
    expect(rowOrder(sheet.xml)).toEqual([1, 10, 11, 15]);
    expect(formulas(result.data, 'Esquemas de mayor')).toMatchObject({
      A11: `SUMIF('Diario'!$A$5:$A$8,"Caja",'Diario'!$B$5:$B$8)`,
      B11: `SUMIF('Diario'!$A$5:$A$8,"Caja",'Diario'!$C$5:$C$8)`,
    });
    expect(sheet.xml).toMatch(/<row r="11"><c r="A11"><f>[^<]*<\/f><\/c><c r="B11"><f>/);
  });

  it('gives a practice without findings a report with the header and the closing row', async () => {
    const result = await reviewPractice(practice({ Hoja1: { A1: 'Notas', B2: 5 } }), 'notas.xlsx', {});
    expect(result.changes).toEqual([]);
    expect(reviewSheetTexts(result.data).map((row) => row[0])).toEqual(['Estado', 'Información']);
  });

  it('asks for the source of an account the journal does not have', async () => {
    const result = await reviewPractice(cajaPractice(), 'caja.xlsx', {});
    expect(result.changes).toEqual([]);
    expect(result.questions.map((q) => q.title)).toEqual(['B7', 'C7', 'D7', 'E7'].map((cell) => `¿Cuál es la fuente de Mayor!${cell}?`));
    expect(result.pending.map((p) => p.id)).toContain('STUDENT_MISSING_LINK:Mayor:D7');
  });

  describe('a hand-typed figure that disagrees with the journal', () => {
    const capital = () =>
      practice({
        Diario: diario([['Bancos', 900], ['Capital', undefined, 900]]),
        Mayor: mayor(['Bancos', 'Capital'], { B7: 900, C7: 0, D7: 900, E7: 0, B8: 0, C8: 1000, D8: 0, E8: 1000 }),
      });
    const id = 'STUDENT_FIGURE_MISMATCH:Mayor:C8';
    const proposal = `SUMIF('Diario'!$A$5:$A$6,"Capital",'Diario'!$C$5:$C$6)`;

    it('is pending and offered for confirmation, never rewritten unasked', async () => {
      const result = await reviewPractice(capital(), 'capital.xlsx', {});
      const finding = result.pending.find((p) => p.id === id)!;
      expect(finding).toMatchObject({
        severity: 'error',
        repairable: false,
        message: 'Capital · Haber: 1,000.00 en el mayor; el diario suma 900.00 (Diario!C5:C6).',
        proposal,
      });
      expect(result.changes).toEqual([]);
      expect(result.questions).toEqual([
        {
          id,
          title: '¿Reemplazo tu cifra de Mayor!C8 por una fórmula?',
          explanation: `${finding.message} Fórmula propuesta: =${proposal}. Solo se escribe si la confirmas.`,
          placeholder: '',
          kind: 'confirm',
          proposal,
        },
      ]);
      expect(readWorkbook(result.data).sheets.find((s) => s.name === 'Mayor')!.cells.get('C8')).toMatchObject({ value: '1000' });
      expect(reviewSheetTexts(result.data).some((row) => row.includes(finding.message))).toBe(true);
    });

    it('is replaced by the offered formula once accepted, and the copy is checked with its result', async () => {
      const result = await reviewPractice(capital(), 'capital.xlsx', { [id]: ACCEPT_PROPOSAL });
      expect(formulas(result.data, 'Mayor')).toEqual({ C8: proposal });
      expect(readWorkbook(result.data).sheets.find((s) => s.name === 'Mayor')!.xml).toMatch(/<c r="C8"><f>[^<]+<\/f><\/c>/);
      expect(result.changes).toEqual([expect.objectContaining({ id, repairable: true, original: '1000', replacement: proposal })]);
      expect(result.connections).toEqual([{ source: proposal, target: 'Mayor!C8', description: 'Fórmula propuesta y confirmada por el usuario.' }]);
      expect(result.questions).toEqual([]);
      expect(result.pending).toEqual([]);
      expect(reviewSheetTexts(result.data)[1].slice(0, 3)).toEqual(['Conectado / corregido', 'Mayor', 'C8']);
    });

    it('stays as typed once declined, is not asked again and is reported as kept', async () => {
      const result = await reviewPractice(capital(), 'capital.xlsx', { [id]: DECLINE_PROPOSAL });
      expect(formulas(result.data, 'Mayor')).toEqual({});
      expect(result.changes).toEqual([]);
      expect(result.questions).toEqual([]);
      expect(result.pending.map((p) => p.id)).toContain(id);
      expect(reviewSheetTexts(result.data).find((row) => row[2] === 'C8')).toEqual([
        'Conservado por tu decisión',
        'Mayor',
        'C8',
        'Capital · Haber: 1,000.00 en el mayor; el diario suma 900.00 (Diario!C5:C6).',
        '',
        `Se conserva tu cifra; la fórmula propuesta era =${proposal}`,
        'Decisión del usuario',
      ]);
    });

    it('offers no formula that cannot be written, and says why an accepted one was not', async () => {
      // The journal's Capital line reads the ledger's own cell: writing the link would close a cycle.
      const cyclic = practice({
        Diario: diario([['Bancos', 900], ['Capital', undefined, undefined]], { C6: { f: 'Mayor!C8', v: '900' } }),
        Mayor: mayor(['Bancos', 'Capital'], { B7: 900, C7: 0, D7: 900, E7: 0, B8: 0, C8: 1000, D8: 0, E8: 1000 }),
      });
      const first = await reviewPractice(cyclic, 'ciclo.xlsx', {});
      expect(first.pending.find((p) => p.id === id)?.proposal).toBeUndefined();
      expect(first.questions).toEqual([]);
      const result = await reviewPractice(cyclic, 'ciclo.xlsx', { [id]: ACCEPT_PROPOSAL });
      expect(result.changes).toEqual([]);
      expect(formulas(result.data, 'Mayor')).toEqual({});
      expect(result.questions.find((q) => q.id === id)?.explanation).toMatch(/ La fórmula aceptada no pudo escribirse: produciría un ciclo o leería un error\. Corrige la cifra a mano\.$/);
    });
  });

  it.each([
    ['Diario!D8', "'Diario'!D8", 'Diario!D8'],
    ['=diario!d8:d12', "SUM('Diario'!D8:D12)", '=diario!d8:d12'],
  ])('writes the answer %s as %s', async (answer, formula, source) => {
    const result = await reviewPractice(cajaPractice(), 'caja.xlsx', { 'STUDENT_MISSING_LINK:Mayor:B7': answer });
    expect(formulas(result.data, 'Mayor').B7).toBe(formula);
    expect(result.connections).toEqual([{ source, target: 'Mayor!B7', description: 'Fuente indicada por el usuario.' }]);
    expect(result.questions.map((q) => q.id)).toEqual(['C7', 'D7', 'E7'].map((cell) => `STUDENT_MISSING_LINK:Mayor:${cell}`));
  });

  it.each([
    ['without a sheet', 'D8'],
    ['that makes a cycle', 'Diario!G9'],
  ])('asks again after an answer %s', async (_, answer) => {
    const result = await reviewPractice(cajaPractice(), 'caja.xlsx', { 'STUDENT_MISSING_LINK:Mayor:B7': answer });
    expect(formulas(result.data, 'Mayor').B7).toBeUndefined();
    expect(result.connections).toEqual([]);
    expect(result.questions[0].explanation).toMatch(/ La respuesta anterior no identifica una referencia válida o produciría un ciclo\.$/);
  });

  describe('a journal whose amounts are typed as text', () => {
    const typed = () => practice({ Diario: diario([['Bancos'], ['Capital']], { B5: '$ 1,000.00', C6: '1.000,00' }), Mayor: mayor(['Bancos', 'Capital']) });
    const id = 'TEXT_AMOUNTS:Diario:B5';
    const cell = (data: Uint8Array, address: string) => readWorkbook(data).sheets.find((s) => s.name === 'Diario')!.cells.get(address);

    it('asks once per table before turning its texts into numbers, and links nothing meanwhile', async () => {
      const result = await reviewPractice(typed(), 'texto.xlsx', {});
      expect(result.changes).toEqual([]);
      expect(formulas(result.data, 'Mayor')).toEqual({});
      expect(result.questions.filter((q) => q.kind === 'confirm')).toEqual([
        expect.objectContaining({ id, kind: 'confirm', title: '¿Convierto a números los importes escritos como texto en Diario?', labels: CONVERSION_LABELS }),
      ]);
      expect(result.pending.find((p) => p.id === id)?.message).toBe('En Diario!B5:C6 2 importes están escritos como texto (por ejemplo «$ 1,000.00»): Excel no los suma y no pueden enlazarse con fórmulas.');
      expect(cell(result.data, 'B5')).toMatchObject({ value: '$ 1,000.00' });
    });

    it('converts them once confirmed and then links the ledger to them', async () => {
      const result = await reviewPractice(typed(), 'texto.xlsx', { [id]: ACCEPT_PROPOSAL });
      expect([cell(result.data, 'B5'), cell(result.data, 'C6')].map((c) => [c?.value, c?.type])).toEqual([
        ['1000.00', 'n'],
        ['1000.00', 'n'],
      ]);
      expect(result.changes.filter((c) => c.code === 'TEXT_AMOUNTS').map((c) => [c.cell, c.original, c.replacement])).toEqual([
        ['B5', '$ 1,000.00', '1000.00'],
        ['C6', '1.000,00', '1000.00'],
      ]);
      expect(formulas(result.data, 'Mayor')).toMatchObject({ B7: `SUMIF('Diario'!$A$5:$A$6,"Bancos",'Diario'!$B$5:$B$6)`, C8: `SUMIF('Diario'!$A$5:$A$6,"Capital",'Diario'!$C$5:$C$6)` });
      expect(result.questions).toEqual([]);
    });

    it('keeps the texts once declined and does not ask again', async () => {
      const result = await reviewPractice(typed(), 'texto.xlsx', { [id]: DECLINE_PROPOSAL });
      expect(result.changes).toEqual([]);
      expect(result.questions.filter((q) => q.kind === 'confirm')).toEqual([]);
      expect(result.pending.map((p) => p.id)).toContain(id);
    });
  });

  it('replaces the one deleted reference of a formula with the answer', async () => {
    const data = practice({ Diario: { A1: 5, B1: 7 }, Mayor: { B5: 1, F10: '=SUM(#REF!)+B5', F11: '=#REF!+Diario!#REF!' } });
    const unanswered = await reviewPractice(data, 'rotas.xlsx', {});
    expect(unanswered.questions.map((q) => q.id)).toEqual(['BROKEN_REFERENCE:Mayor:F10']);

    const result = await reviewPractice(data, 'rotas.xlsx', { 'BROKEN_REFERENCE:Mayor:F10': ' Diario!B1 ', 'BROKEN_REFERENCE:Mayor:F11': 'Diario!A1' });
    expect(formulas(result.data, 'Mayor')).toEqual({ F10: "SUM('Diario'!B1)+B5", F11: '#REF!+Diario!#REF!' });
    expect(result.changes).toEqual([expect.objectContaining({ id: 'BROKEN_REFERENCE:Mayor:F10', repairable: true, replacement: "SUM('Diario'!B1)+B5" })]);
    expect(result.connections).toEqual([
      { source: 'Diario!B1', target: 'Mayor!F10', description: 'Referencia indicada por el usuario y validada dentro de este libro.' },
    ]);
    expect(result.questions).toEqual([]);
  });

  describe('the year of the headings', () => {
    const years = () =>
      practice({
        Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]], { A1: 'Libro diario enero 2025', D5: '15 enero 2025' }),
        Balanza: { A2: 'Balanza de comprobación enero 2026', B2: 'Cifras en pesos' },
      });
    const id = 'PERIOD_CONFLICT:Diario:A1';

    it('rewrites the headings in the first rows with the answered year, never a date of an operation', async () => {
      const result = await reviewPractice(years(), 'anios.xlsx', { [id]: '2026' });
      const copy = readWorkbook(result.data);
      expect(copy.sheets[0].cells.get('A1')).toEqual({ address: 'A1', value: 'Libro diario enero 2026', type: 'inlineStr' });
      expect(copy.sheets[0].cells.get('D5')?.value).toBe('15 enero 2025');
      expect(copy.sheets[1].cells.get('A2')?.value).toBe('Balanza de comprobación enero 2026');
      expect(result.changes).toEqual([
        expect.objectContaining({ id: `${id}:Diario:A1`, sheet: 'Diario', cell: 'A1', original: 'Libro diario enero 2025', replacement: 'Libro diario enero 2026' }),
      ]);
      // The date keeps the conflict alive, but a date is not a heading: nothing to ask.
      expect(result.pending.map((p) => p.id)).toContain('PERIOD_CONFLICT:Diario:D5');
      expect(result.questions).toEqual([]);
    });

    it.each(['veinte', '2026 o 2025', '1899'])('ignores the answer %s and asks again', async (answer) => {
      const result = await reviewPractice(years(), 'anios.xlsx', { [id]: answer });
      expect(result.changes).toEqual([]);
      expect(result.questions.map((q) => q.title)).toEqual(['Confirma el ejercicio del encabezado Diario!A1']);
    });
  });

  describe('reviewing a downloaded copy again', () => {
    it('adds no rows when nothing changed, and appends below the earlier rows when something did', async () => {
      const first = await reviewPractice(cajaPractice(), 'caja.xlsx', {});
      const firstReport = reviewSheetTexts(first.data);

      const again = await reviewPractice(first.data, 'caja__corregida.xlsx', {});
      expect(again.changes).toEqual([]);
      expect(reviewSheetTexts(again.data)).toEqual(firstReport);

      const answered = await reviewPractice(first.data, 'caja__corregida.xlsx', { 'STUDENT_MISSING_LINK:Mayor:B7': 'Diario!D8' });
      const report = reviewSheetTexts(answered.data);
      expect(report.slice(0, firstReport.length)).toEqual(firstReport);
      expect(report[firstReport.length][0]).toBe('Estado');
      expect(report[firstReport.length + 1].slice(0, 3)).toEqual(['Conectado / corregido', 'Mayor', 'B7']);
      const sheet = readWorkbook(answered.data).sheets.find((s) => s.name === REVIEW_SHEET)!;
      expect(rowOrder(sheet.xml)).toEqual(report.map((_, i) => i + 1));
      expect(readWorkbook(answered.data).sheets.map((s) => s.name)).toEqual(['Diario', 'Mayor', REVIEW_SHEET]);
    });
  });

  it('keeps every part it did not edit byte for byte and drops the calculation chain', async () => {
    const parts = packageParts({ sheets: { Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]]), Mayor: mayor(['Bancos']) } });
    parts['xl/calcChain.xml'] = '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B5" i="1"/></calcChain>';
    parts['xl/_rels/workbook.xml.rels'] = (parts['xl/_rels/workbook.xml.rels'] as string).replace(
      '</Relationships>',
      '<Relationship Id="rId5" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>',
    );
    parts['[Content_Types].xml'] = (parts['[Content_Types].xml'] as string).replace(
      '</Types>',
      '<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>',
    );
    parts['xl/theme/theme1.xml'] = '<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" name="Tema">\r\n</a:theme>';
    parts['xl/styles.xml'] = '\ufeff<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>';
    parts['xl/vbaProject.bin'] = new Uint8Array([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, 0, 255]);
    parts['docProps/core.xml'] = '<cp:coreProperties xmlns:cp="x">  Práctica  </cp:coreProperties>';
    const original = zipParts(parts);

    const result = await reviewPractice(original, 'practica.xlsm', {});
    expect(result.changes.length).toBeGreaterThan(0);
    const before = unzipParts(original);
    const after = unzipParts(result.data);
    const edited = new Set(['xl/workbook.xml', 'xl/_rels/workbook.xml.rels', '[Content_Types].xml', 'xl/worksheets/sheet2.xml']);
    for (const [path, bytes] of before) {
      if (path === 'xl/calcChain.xml' || edited.has(path)) continue;
      expect(after.get(path), path).toEqual(bytes);
    }
    expect([...after.keys()]).toEqual([...[...before.keys()].filter((p) => p !== 'xl/calcChain.xml'), 'xl/worksheets/sheet3_ledgora.xml']);
    const texts = partTexts(result.data);
    expect(texts.get('xl/_rels/workbook.xml.rels')).not.toContain('calcChain');
    expect(texts.get('[Content_Types].xml')).not.toContain('calcChain');
    expect(texts.get('xl/workbook.xml')).toContain('<calcPr calcId="191029" fullCalcOnLoad="1" forceFullCalc="1" calcMode="auto"/>');
    // The journal the links read was not touched.
    expect(after.get('xl/worksheets/sheet1.xml')).toEqual(before.get('xl/worksheets/sheet1.xml'));
  });

  it('never changes the bytes it was given', async () => {
    const data = bancosPractice();
    const copy = data.slice();
    await reviewPractice(data, 'practica.xlsx', Object.freeze({}));
    expect(data).toEqual(copy);
  });
});
