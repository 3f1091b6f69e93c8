import { describe, expect, it } from 'vitest';
import type { Finding } from '../checks/findings';
import { ACCEPT_PROPOSAL, buildQuestions, confirmationAnswer, DECLINE_PROPOSAL } from './questions';

const found = (code: string, sheet: string, cell: string, extra: Partial<Finding> = {}): Finding => ({
  id: `${code}:${sheet}:${cell}`,
  code,
  severity: 'error',
  sheet,
  cell,
  message: 'Mensaje.',
  suggestion: 'Sugerencia.',
  repairable: false,
  ...extra,
});

describe('questions from pending findings', () => {
  const pending = [
    found('BROKEN_REFERENCE', 'Mayor', 'F10', { original: 'SUM(#ref!)+B5' }),
    found('BROKEN_REFERENCE', 'Mayor', 'F11', { original: '#REF!+#REF!' }),
    found('STUDENT_MISSING_LINK', 'Mayor', 'B7'),
    found('CIRCULAR_REFERENCE', 'Mayor', 'B9'),
    found('PERIOD_CONFLICT', 'Diario', 'A1'),
    found('PERIOD_CONFLICT', 'Diario', 'D5'),
  ];
  const isHeader = (sheet: string, cell: string) => sheet === 'Diario' && cell === 'A1';

  it('asks for a source once per cell and for the year of a heading', () => {
    expect(buildQuestions(pending, {}, isHeader)).toEqual([
      {
        id: 'BROKEN_REFERENCE:Mayor:F10',
        title: '¿Cuál es la fuente de Mayor!F10?',
        explanation: 'Mensaje. Sugerencia.',
        placeholder: "Diario!D8 o 'Balanza de comprobación'!D6:D10",
      },
      {
        id: 'STUDENT_MISSING_LINK:Mayor:B7',
        title: '¿Cuál es la fuente de Mayor!B7?',
        explanation: 'Mensaje. Sugerencia.',
        placeholder: "Diario!D8 o 'Balanza de comprobación'!D6:D10",
      },
      {
        id: 'PERIOD_CONFLICT:Diario:A1',
        title: 'Confirma el ejercicio del encabezado Diario!A1',
        explanation:
          'Indica el año correcto. Solo se actualizarán encabezados con mes y año en las primeras ocho filas; las fechas de las operaciones se conservan.',
        placeholder: '2026',
      },
    ]);
  });

  it('says so when an earlier answer could not be used', () => {
    const [question] = buildQuestions(pending.slice(2, 3), { 'STUDENT_MISSING_LINK:Mayor:B7': 'D8' }, isHeader);
    expect(question.explanation).toBe('Mensaje. Sugerencia. La respuesta anterior no identifica una referencia válida o produciría un ciclo.');
  });
});

describe('corrections offered for confirmation', () => {
  const offered = found('STUDENT_FIGURE_MISMATCH', 'Balanza', 'C8', { message: 'Capital · Haber: 900.00 en la balanza; el diario suma 1,000.00.', proposal: 'SUM(Diario!C5:C9)' });
  const id = offered.id;

  it.each([
    ['unanswered', {}, 'Capital · Haber: 900.00 en la balanza; el diario suma 1,000.00. Fórmula propuesta: =SUM(Diario!C5:C9). Solo se escribe si la confirmas.'],
    [
      'accepted but not written',
      { [id]: ACCEPT_PROPOSAL },
      'Capital · Haber: 900.00 en la balanza; el diario suma 1,000.00. Fórmula propuesta: =SUM(Diario!C5:C9). Solo se escribe si la confirmas. La fórmula aceptada no pudo escribirse: produciría un ciclo o leería un error. Corrige la cifra a mano.',
    ],
  ])('asks to confirm, %s', (_, answers, explanation) => {
    expect(buildQuestions([offered], answers, () => false)).toEqual([
      { id, title: '¿Reemplazo tu cifra de Balanza!C8 por una fórmula?', explanation, placeholder: '', kind: 'confirm', proposal: 'SUM(Diario!C5:C9)' },
    ]);
  });

  it('does not ask again once declined', () => {
    expect(buildQuestions([offered], { [id]: ` ${DECLINE_PROPOSAL} ` }, () => false)).toEqual([]);
  });

  it.each([
    [ACCEPT_PROPOSAL, ACCEPT_PROPOSAL],
    ['usar la formula propuesta', ACCEPT_PROPOSAL],
    ['Sí', ACCEPT_PROPOSAL],
    ['si, úsala', ACCEPT_PROPOSAL],
    ['OK.', ACCEPT_PROPOSAL],
    ['Corrígela', ACCEPT_PROPOSAL],
    [DECLINE_PROPOSAL, DECLINE_PROPOSAL],
    ['No', DECLINE_PROPOSAL],
    ['no, conserva mi cifra', DECLINE_PROPOSAL],
    ['Mantén', DECLINE_PROPOSAL],
    ['no sé', undefined],
    ['B6 es 1500', undefined],
    ['sin duda', undefined],
    ['', undefined],
  ])('reads %j as %j', (text, answer) => {
    expect(confirmationAnswer(text)).toBe(answer);
  });
});
