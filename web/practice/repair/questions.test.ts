import { describe, expect, it } from 'vitest';
import type { Finding } from '../checks/findings';
import { buildQuestions } from './questions';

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
