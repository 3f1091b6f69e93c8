import { describe, expect, it } from 'vitest';
import { readWorkbook } from '../reader/readWorkbook';
import { answerReviewRequest } from '../repair/reviewMessages';
import { reviewPractice } from '../repair/reviewPractice';
import { buildWorkbook, type CellSpec } from '../testing/workbookFixture';
import { applySuggestion, checkModelFormula, fnv1a, focusCells, suggestModelFormulas } from '.';

// A ledger sheet as a classroom practice lays it out: labels on the left and above, amounts in D.
function mayor(extra: Record<string, CellSpec> = {}): Record<string, CellSpec> {
  return {
    A1: 'Mayor de bancos',
    A4: 'Cuenta',
    D4: 'Importe',
    A5: 'Bancos',
    A6: 'Caja',
    A7: 'Bancos',
    D5: 100,
    D6: 200,
    D7: 300,
    A8: 'Total',
    E10: { t: 'e', v: '#REF!' },
    H1: { f: 'G1*1', v: '5' },
    ...extra,
  };
}

const practice = (extra: Record<string, CellSpec> = {}) => buildWorkbook({ sheets: { Diario: { A1: 'Diario', B2: 10 }, Mayor: mayor(extra) } });
const model = (formula: string, extra: Record<string, CellSpec> = {}) =>
  buildWorkbook({ sheets: { Diario: { A1: 'Diario', B2: 99 }, Mayor: mayor({ D5: 1, D6: 2, D7: 3, D8: `=${formula}`, ...extra }) } });
const attach = (name: string, data: Uint8Array, text = '') => ({ name, data, text });

describe('FNV-1a', () => {
  it.each([
    ['', '811c9dc5'],
    ['a', 'e40c292c'],
    ['foobar', 'bf9cf968'],
  ])('hashes %j as %s', (text, hash) => expect(fnv1a(text)).toBe(hash));
});

describe('cells a note points at', () => {
  const three = readWorkbook(buildWorkbook({ sheets: { Diario: { A1: 'x' }, Mayor: { A1: 'x' }, Balanza: { A1: 'x' } } }));
  it.each([
    ['el asiento en Diario!C1 no funciona', three, [{ sheet: 'Diario', cell: 'C1' }], []],
    ["revisa 'Mayor'!$d$8 y mayor!D8", three, [{ sheet: 'Mayor', cell: 'D8' }], []],
    ['revisa D8', three, [], ["D8 es ambiguo: indica la hoja. Opciones: 'Diario'!D8, 'Mayor'!D8, 'Balanza'!D8."]],
    ['revisa D8', readWorkbook(buildWorkbook({ sheets: { Hoja1: { A1: 'x' } } })), [{ sheet: 'Hoja1', cell: 'D8' }], []],
    ['Caja!B2 no cuadra', three, [], ["No se encontró la hoja indicada junto a B2; escribe su nombre exacto, por ejemplo 'Diario'!B2."]],
  ])('%j', (note, workbook, cells, notes) => expect(focusCells(workbook, note)).toEqual({ cells, notes }));
});

describe('verifiable model formulas in the practice', () => {
  const workbook = readWorkbook(practice());
  it.each(([
    ['SUM(D5:D7)', undefined],
    ['ROUND(SUM(D5:D7),2)', undefined],
    ['SUMIF(A5:A7,"bancos",D5:D7)', undefined],
    ['COUNTIFS(A5:A7,"Bancos")', undefined],
    ['-D5^1%+TRUE', undefined],
    ['D5*0.16', 'La fórmula del modelo contiene importes o constantes fijas que no se copiarán.'],
    ['SUMIF(A5:A7,"Proveedores",D5:D7)', 'La fórmula contiene texto del modelo que no coincide con las cuentas o criterios de la práctica.'],
    ['VLOOKUP(A5,A5:D7,4,0)', 'La función o nombre de fórmula no está dentro del alcance verificable.'],
    ['ventas', 'La función o nombre de fórmula no está dentro del alcance verificable.'],
    ['SUM(E5:E7)', 'Falta la fuente Mayor!E5:E7 en la práctica.'],
    ['Otra!A1', 'La fórmula requiere una hoja que falta: Otra.'],
    ['SUM(A1:XFD1048576)', 'El rango queda fuera del alcance verificable (máximo 50 000 celdas).'],
    ['SUM(D7:D5)', 'El rango queda fuera del alcance verificable (máximo 50 000 celdas).'],
    ['D5/0', 'La fórmula divide entre cero.'],
    ['SUM(D5:D7', 'Paréntesis incompletos.'],
    ['D5+', 'Fórmula incompleta.'],
    ['IF(D5>0,D5,)', 'No se reconoce una expresión de la fórmula.'],
    ['SUMIFS(D5:D7,A5:A7)', 'Argumentos de fórmula inválidos.'],
    ['D5 D6', 'La fórmula contiene una expresión no admitida.'],
    ['[1]Mayor!D5', 'La fórmula contiene un vínculo externo, nombre, rango dinámico o sintaxis no admitida.'],
    ['D5+1e999', 'Número de fórmula inválido.'],
    ['1+1', 'El modelo no aporta una fórmula con fuentes del propio libro.'],
    ['SUM(E10)', 'La fuente Mayor!E10 tiene un error guardado.'],
    ['H1+D5', 'La fórmula produciría o mantendría un ciclo.'],
    ['x'.repeat(8001), 'La fórmula supera el alcance de esta comparación.'],
  ] as [string, string | undefined][]).map(([formula, refusal]: [string, string | undefined]) => ({ name: formula.length > 40 ? `${formula.slice(0, 12)}… (${formula.length} caracteres)` : formula, formula, refusal })))(
    '$name',
    ({ formula, refusal }) => {
    const check = () => checkModelFormula(workbook, 'Mayor', 'G1', formula, true);
    if (refusal === undefined) expect(check).not.toThrow();
    else expect(check).toThrow(refusal);
    // The target is left as it was, whatever the outcome.
    expect(workbook.sheets[1].cells.get('G1')).toBeUndefined();
    },
  );
});

describe('suggestions from a model workbook', () => {
  const note = 'el total de Mayor!D8 no funciona';

  it('offers the model formula with a stable id, and writes it only when confirmed', () => {
    const review = suggestModelFormulas(practice(), [attach('solucion.xlsx', model('SUM(D5:D7)'))], note);
    expect(review.focusedCells).toEqual([{ sheet: 'Mayor', cell: 'D8' }]);
    expect(review.notes).toEqual([
      'Las fórmulas propuestas están pendientes de confirmación. No se han copiado importes, cambiado datos capturados ni modificado el Excel principal.',
    ]);
    const [suggestion] = review.suggestions;
    expect(suggestion).toMatchObject({ title: 'Revisar fórmula de Mayor!D8', source: 'solucion.xlsx', formula: 'SUM(D5:D7)', originalValue: '' });
    expect(suggestion.id).toBe(`context:${fnv1a(['solucion.xlsx', 'Mayor', 'D8', 'SUM(D5:D7)', '', ''].join('\0'))}`);
    expect(suggestModelFormulas(practice(), [attach('solucion.xlsx', model('SUM(D5:D7)'))], note).suggestions[0].id).toBe(suggestion.id);

    const copy = readWorkbook(applySuggestion(practice(), suggestion));
    expect(copy.sheets.find((s) => s.name === 'Mayor')!.cells.get('D8')?.formula).toBe('SUM(D5:D7)');
    const report = copy.sheets.find((s) => s.name === 'Revisión Ledgora')!;
    expect([...report.cells.values()].map((c) => c.value)).toContain('Contexto confirmado');
    expect(() => applySuggestion(practice({ D8: '=D5' }), suggestion)).toThrow(
      'La práctica cambió desde la propuesta. Vuelve a revisar el contexto antes de aplicar.',
    );
  });

  it.each([
    ['a typed value', practice({ D8: 600 }), [attach('m.xlsx', model('SUM(D5:D7)'))], ['m.xlsx: Mayor!D8 contiene un dato capturado; se conserva.']],
    ['another label nearby', practice(), [attach('m.xlsx', model('SUM(D5:D7)', { A8: 'Suma' }))], ['m.xlsx: no coincide el diseño o las etiquetas cercanas de Mayor!D8; no se propone copiar su fórmula.']],
    ['no formula in the model', practice(), [attach('m.xlsx', model('SUM(D5:D7)', { D8: 5 }))], ['m.xlsx: no hay una fórmula modelo en Mayor!D8.']],
    ['a model figure', practice(), [attach('m.xlsx', model('D5*0.16'))], ['m.xlsx, Mayor!D8: La fórmula del modelo contiene importes o constantes fijas que no se copiarán.']],
    ['an unreadable model', practice(), [attach('m.xlsx', new Uint8Array([1, 2, 3]))], ['m.xlsx: no se pudo leer como un modelo Excel válido.']],
    ['a PDF statement', practice(), [attach('enunciado.pdf', new Uint8Array(), ' abc ')], ['enunciado.pdf: PDF adjunto para revisión; hay 3 caracteres de texto extraído. Su contenido no prueba una fórmula ni genera asientos automáticamente.']],
  ])('refuses %s with a note, never an error', (_what, bytes, references, notes) => {
    const review = suggestModelFormulas(bytes, references, note);
    expect(review.suggestions).toEqual([]);
    expect(review.notes).toEqual(notes);
  });

  it('asks for a cell when attachments come without one, and asks to choose between two models', () => {
    expect(suggestModelFormulas(practice(), [attach('m.xlsx', model('SUM(D5:D7)'))], 'no me sale').notes).toEqual([
      'Indica la celda que deseas revisar (Hoja!Celda). Los anexos aportan contexto y no cambian las operaciones automáticamente.',
    ]);
    const two = suggestModelFormulas(practice(), [attach('a.xlsx', model('SUM(D5:D7)')), attach('b.xlsx', model('SUMIF(A5:A7,"Bancos",D5:D7)'))], note);
    expect(two.suggestions.map((s) => s.source)).toEqual(['a.xlsx', 'b.xlsx']);
    expect(two.notes[0]).toBe('Los modelos proponen fórmulas distintas para Mayor!D8. Elige una sola alternativa; no se pueden confirmar juntas.');
  });

  it('applies confirmed suggestions before the review, in the worker', async () => {
    const references = [attach('solucion.xlsx', model('SUM(D5:D7)'))];
    const [suggestion] = suggestModelFormulas(practice(), references, note).suggestions;
    const { reply } = await answerReviewRequest(
      { data: practice(), filename: 'practica.xlsx', answers: {}, context: { instruction: note, references, acceptedSuggestionIds: [suggestion.id] } },
      reviewPractice,
    );
    if (!('result' in reply)) throw new Error(reply.error);
    expect(reply.result.appliedContextIds).toEqual([suggestion.id]);
    expect(reply.result.changes[0]).toMatchObject({ id: suggestion.id, code: 'CONTEXT_CONFIRMED', sheet: 'Mayor', cell: 'D8', replacement: 'SUM(D5:D7)' });
    expect(reply.result.context?.notes).toEqual([
      '1 fórmula del modelo confirmada y aplicada a la copia de tu práctica. Los datos capturados se conservan.',
    ]);
    expect(readWorkbook(reply.result.data).sheets.find((s) => s.name === 'Mayor')!.cells.get('D8')?.formula).toBe('SUM(D5:D7)');
  });
});
