import { describe, expect, it } from 'vitest';
import type { PracticeRecord } from '../../practice/repair';
import { readPracticeProject } from './practiceProjects';
import { chatgptQuery, connectionLine, copyFileName, idPlace, orderedQuestions, pendingSheetFor, qualifyCells, resultSummary, setAsidePractices, stagePractices, NO_PRACTICE_FILE, PRACTICE_TOO_LARGE } from './practiceText';

const record = (parts: Partial<PracticeRecord> = {}): PracticeRecord => ({
  fileName: 'Practica.xlsx',
  original: 'UEs=',
  changes: [],
  pending: [],
  connections: [],
  questions: [],
  answers: {},
  messages: [],
  attachments: [],
  contextNote: '',
  acceptedContextIds: [],
  appliedContextIds: [],
  sheetNames: [],
  updatedAt: '',
  ...parts,
});

const question = (sheet: string, cell: string) => ({ id: `STUDENT_MISSING_LINK:${sheet}:${cell}`, title: `¿Cuál es la fuente de ${sheet}!${cell}?`, explanation: '', placeholder: '' });
const file = (name: string, size = 10, lastModified = 1) => ({ name, size, lastModified });

describe('staging practices', () => {
  it('keeps workbooks only, never lock files, each file once', () => {
    const staged = stagePractices([file('Practica.xlsx')], [file('~$Practica.xlsx'), file('notas.pdf'), file('Practica.xlsx'), file('OTRA.XLSX'), file('Practica.xlsx', 10, 2)]);
    expect(staged).toEqual([file('Practica.xlsx'), file('OTRA.XLSX'), file('Practica.xlsx', 10, 2)]);
  });

  it.each([
    [[file('notas.pdf'), file('~$Practica.xlsx')], NO_PRACTICE_FILE],
    [[file('a.xlsx'), file('b.xlsx', 52_428_801)], PRACTICE_TOO_LARGE],
  ])('refuses %j', (files, message) => expect(() => stagePractices([], files)).toThrow(message));

  it('names every file left out with its reason, and says nothing of Excel\'s lock files', () => {
    expect(setAsidePractices([file('Practica.xlsx'), file('~$Practica.xlsx'), file('Balanza 2003.XLS'), file('macros.xlsm'), file('notas.pdf'), file('sin extension')])).toEqual([
      'Balanza 2003.XLS: es un libro de Excel 97-2003 (.xls); ábrelo en Excel y guárdalo como libro .xlsx para revisarlo.',
      'macros.xlsm: no es un libro .xlsx; guárdalo como libro de Excel (.xlsx) para revisarlo.',
      'notas.pdf: no es un libro .xlsx; si sirve de referencia, agrégalo en el apartado de contexto.',
      'sin extension: no es un libro .xlsx; si sirve de referencia, agrégalo en el apartado de contexto.',
    ]);
    expect(setAsidePractices([file('A.xlsx'), file('b.XLSX')])).toEqual([]);
  });

  it('accepts a practice of exactly 50 MiB and names its copy', () => {
    expect(stagePractices([], [file('a.xlsx', 52_428_800)])).toHaveLength(1);
    expect(copyFileName('Mi práctica.XLSX')).toBe('Mi práctica__corregida.xlsx');
  });
});

describe('result summary', () => {
  const finding = { id: 'x', code: 'X', severity: 'warning' as const, sheet: 'Mayor', cell: 'B7', message: '', suggestion: '', repairable: false };
  it.each([
    [record(), 'Tu archivo está listo para revisar', 'Revisa los cambios y descarga la copia. Excel recalculará las fórmulas al abrirla.'],
    [record({ revised: 'UEs=' }), 'Revisión lista', 'Revisa los cambios y descarga la copia. Excel recalculará las fórmulas al abrirla.'],
    [record({ changes: [finding], pending: [finding, finding] }), '1 cambio aplicado a tu Excel', 'Quedan 2 observaciones por revisar. Están señaladas en el informe.'],
    [record({ changes: [finding, finding], questions: [question('Mayor', 'B7')] }), '2 cambios aplicados a tu Excel', 'Puedo avanzar más si confirmas un dato. Te explico cuáles abajo.'],
    [record({ questions: [question('Mayor', 'B7'), question('Mayor', 'C7')] }), 'Tu archivo está listo para revisar', 'Puedo avanzar más si confirmas 2 datos. Te explico cuáles abajo.'],
  ])('%#', (given, title, line) => expect(resultSummary(given)).toMatchObject({ title, line }));

  it('counts questions in the singular and plural', () => {
    expect(resultSummary(record({ questions: [question('A', 'B1')] })).metrics[2].label).toBe('dato por confirmar');
    expect(resultSummary(record()).metrics[2].label).toBe('datos por confirmar');
  });
});

describe('order of questions', () => {
  const six = ['B7', 'C7', 'D7', 'E7', 'F7'].map((cell) => question('Mayor', cell)).concat([question('Diario', 'D8')]);
  it('puts the question about a cell the note mentions first', () => {
    const ordered = orderedQuestions(record({ questions: six, contextNote: 'revisa d8 por favor' }));
    expect(ordered.map((item) => item.question.title)[0]).toBe('¿Cuál es la fuente de Diario!D8?');
    expect(ordered.filter((item) => item.related)).toHaveLength(1);
    expect(ordered).toHaveLength(6);
  });

  it('uses the focused cells of the context review before the note, and does not match part of an address', () => {
    const focused = record({ questions: six, contextNote: 'D8', contextReview: { suggestions: [], notes: [], focusedCells: [{ sheet: 'Mayor', cell: 'E7' }] } });
    expect(orderedQuestions(focused).map((item) => item.related)).toEqual([true, false, false, false, false, false]);
    expect(orderedQuestions(focused)[0].question.title).toContain('Mayor!E7');
    expect(orderedQuestions(record({ questions: six, contextNote: 'D80' })).some((item) => item.related)).toBe(false);
  });
});

describe('connections and the ChatGPT query', () => {
  it('shortens a source of many references to its sheets and says what was connected', () => {
    const source = "Diario!B5 + Diario!B9 + 'Mayor auxiliar'!C3 + Diario!B12";
    expect(connectionLine({ source, target: 'Mayor!B7', description: 'Bancos: falta el vínculo' })).toEqual({
      source: 'Diario, Mayor auxiliar · 4 referencias',
      fullSource: source,
      target: 'Mayor!B7',
      description: 'Bancos: se conectó el movimiento',
    });
    expect(connectionLine({ source: 'Diario!B5:B7 / Diario!C5:C7', target: 'Mayor!B7', description: 'x' }).source).toBe('Diario!B5:B7 / Diario!C5:C7');
  });

  it('copies the question, the summary without the workbook, and the closing request', () => {
    const pending = Array.from({ length: 120 }, (_, i) => ({ id: `p${i}`, code: 'X', severity: 'warning' as const, sheet: 'Mayor', cell: `B${i}`, message: 'm', suggestion: 's', repairable: false }));
    const text = chatgptQuery('¿Por qué no cuadra?', record({ pending, attachments: [{ name: 'enunciado.txt', text: 'x'.repeat(6000), data: 'AAAA' }] }), ' nota ', true);
    const [question, rest] = text.split('\n\nResumen de mi práctica de contabilidad mexicana:\n');
    expect(question).toBe('¿Por qué no cuadra?');
    const json = rest.slice(0, rest.lastIndexOf('\n\n'));
    const summary = JSON.parse(json);
    expect(Object.keys(summary)).toEqual(['archivo', 'indicacion', 'notaPendienteDeRevisar', 'contexto', 'cambios', 'pendientes']);
    expect([summary.indicacion, summary.notaPendienteDeRevisar, summary.contexto[0].texto.length, summary.pendientes.length]).toEqual(['nota', true, 5000, 100]);
    expect(text).not.toContain('AAAA');
    expect(text.endsWith('\n\nExplica el problema y qué información falta. No inventes saldos ni afirmes que revisaste el archivo completo.')).toBe(true);
  });
});

describe('stored practices', () => {
  it.each([
    [{ mode: 'business', id: 'a', studentPractice: { original: 'UEs=' } }, false],
    [{ mode: 'student', id: 'a' }, false],
    [{ mode: 'student', id: 'a', studentPractice: { original: '' } }, false],
    [null, false],
    [{ mode: 'student', id: 'a', name: 'Vieja', studentPractice: { original: 'UEs=', answers: [1], questions: 'x' } }, true],
  ])('%j is a practice: %s', (stored, expected) => {
    const practice = readPracticeProject(stored);
    expect(practice !== null).toBe(expected);
    if (practice) expect(practice.studentPractice).toMatchObject({ fileName: 'Vieja.xlsx', answers: {}, questions: [], changes: [], acceptedContextIds: [] });
  });
});

describe('Base64 of stored workbooks', () => {
  it('gives the shared converters’ text and bytes back', async () => {
    const { encodeBase64, decodeBase64 } = await import('./encodeBase64');
    const { toBase64 } = await import('../../shared/base64');
    const bytes = Uint8Array.from({ length: 70_000 }, (_, i) => (i * 31) & 255);
    const text = await encodeBase64(bytes);
    expect(text).toBe(toBase64(bytes));
    expect(decodeBase64(text)).toEqual(bytes);
  });
});

describe('cells named without a sheet in the chat', () => {
  const pendingAt = (sheet: string, cell: string) => ({
    id: `STUDENT_FIGURE_MISMATCH:${sheet}:${cell}`,
    code: 'STUDENT_FIGURE_MISMATCH',
    severity: 'error' as const,
    sheet,
    cell,
    message: '',
    suggestion: '',
    repairable: false,
  });

  it.each([
    ['B6 es 1500', "'Balanza de comprobación'!B6 es 1500"],
    ['b6', "'Balanza de comprobación'!b6"],
    ['$B$6:$B$9 suman 10', "'Balanza de comprobación'!$B$6:$B$9 suman 10"],
    ["Diario!D8 y 'Mayor'!B6 ya tienen hoja", "Diario!D8 y 'Mayor'!B6 ya tienen hoja"],
    ['IVA 16% y 1500 pesos, LOG10(2)', 'IVA 16% y 1500 pesos, LOG10(2)'],
  ])('reads %j on the chosen sheet as %j', (text, read) => {
    expect(qualifyCells(text, () => 'Balanza de comprobación')).toBe(read);
  });

  it("doubles a quote in the sheet's name", () => {
    expect(qualifyCells('C3', () => "Cuentas T d'Ana")).toBe("'Cuentas T d''Ana'!C3");
  });

  it('reads a general indication on the sheet of the only pending item at that address, otherwise asks', () => {
    const one = { pending: [pendingAt('Balanza', 'B6'), pendingAt('Mayor', 'C9')] };
    const two = { pending: [pendingAt('Balanza', 'B6'), pendingAt('Mayor', 'B6')] };
    expect(qualifyCells('B6 es 1500 y C9 también', (address) => pendingSheetFor(one, address))).toBe("'Balanza'!B6 es 1500 y 'Mayor'!C9 también");
    expect(qualifyCells('B6 es 1500 y D4', (address) => pendingSheetFor(two, address))).toBe('B6 es 1500 y D4');
  });

  it.each([
    ['STUDENT_FIGURE_MISMATCH:Balanza:C8', { sheet: 'Balanza', cell: 'C8' }],
    ['PERIOD_CONFLICT:Hoja: 2:A1', { sheet: 'Hoja: 2', cell: 'A1' }],
    ['sin-lugar', undefined],
  ])('places the id %s', (id, place) => expect(idPlace(id)).toEqual(place));
});
