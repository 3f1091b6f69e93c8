import type { Finding } from '../checks/findings';

// One concrete question per cell whose source the review cannot prove. Answers are kept by
// question id; a question that comes back after an answer says that the answer was not usable.

export interface Question {
  /** The id of the pending finding it is about (code:sheet:cell). */
  id: string;
  title: string;
  explanation: string;
  placeholder: string;
}

/** The user's answers by question id, as typed (trimmed when stored). */
export type Answers = Readonly<Record<string, string>>;

const SOURCE_PLACEHOLDER = "Diario!D8 o 'Balanza de comprobación'!D6:D10";
const ANSWER_NOT_USED = ' La respuesta anterior no identifica una referencia válida o produciría un ciclo.';
const YEAR_EXPLANATION =
  'Indica el año correcto. Solo se actualizarán encabezados con mes y año en las primeras ocho filas; las fechas de las operaciones se conservan.';

export function hasAnswer(answers: Answers, id: string): boolean {
  const answer = answers[id];
  return typeof answer === 'string' && answer.trim() !== '';
}

function brokenOnce(formula: string | undefined): boolean {
  return (formula?.match(/#REF!/gi) ?? []).length === 1;
}

/**
 * The questions for the pending findings, in their order. A formula with several deleted
 * references gets none: it has to be mended by hand.
 */
export function buildQuestions(pending: readonly Finding[], answers: Answers, isHeaderCell: (sheet: string, cell: string) => boolean): Question[] {
  const questions: Question[] = [];
  for (const finding of pending) {
    if ((finding.code === 'BROKEN_REFERENCE' && brokenOnce(finding.original)) || finding.code === 'STUDENT_MISSING_LINK') {
      questions.push({
        id: finding.id,
        title: `¿Cuál es la fuente de ${finding.sheet}!${finding.cell}?`,
        explanation: `${finding.message} ${finding.suggestion}${hasAnswer(answers, finding.id) ? ANSWER_NOT_USED : ''}`,
        placeholder: SOURCE_PLACEHOLDER,
      });
    } else if (finding.code === 'PERIOD_CONFLICT' && isHeaderCell(finding.sheet, finding.cell)) {
      questions.push({
        id: finding.id,
        title: `Confirma el ejercicio del encabezado ${finding.sheet}!${finding.cell}`,
        explanation: YEAR_EXPLANATION,
        placeholder: '2026',
      });
    }
  }
  return questions;
}
