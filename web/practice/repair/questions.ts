import type { Finding } from '../checks/findings';

// One concrete question per cell whose source the review cannot prove. Answers are kept by
// question id; a question that comes back after an answer says that the answer was not usable.

export interface Question {
  /** The id of the pending finding it is about (code:sheet:cell). */
  id: string;
  title: string;
  explanation: string;
  placeholder: string;
  /**
   * "confirm" for a correction offered for the user's confirmation: answered only by accepting
   * or declining it. Absent for questions answered with a reference or a year.
   */
  kind?: 'confirm';
  /** The formula a confirm question offers. */
  proposal?: string;
  /**
   * The words on a confirm question's two buttons, when they are not the formula's. The answer
   * stored is still ACCEPT_PROPOSAL or DECLINE_PROPOSAL, so that every screen and the chat
   * read answers one way.
   */
  labels?: { accept: string; decline: string };
}

/** The answer stored when the user accepts an offered formula. */
export const ACCEPT_PROPOSAL = 'Usar la fórmula propuesta';
/** The answer stored when the user keeps the figure as typed. */
export const DECLINE_PROPOSAL = 'Conservar mi cifra';

/** The user's answers by question id, as typed (trimmed when stored). */
export type Answers = Readonly<Record<string, string>>;

const SOURCE_PLACEHOLDER = "Diario!D8 o 'Balanza de comprobación'!D6:D10";
const ANSWER_NOT_USED = ' La respuesta anterior no identifica una referencia válida o produciría un ciclo.';
const YEAR_EXPLANATION =
  'Indica el año correcto. Solo se actualizarán encabezados con mes y año en las primeras ocho filas; las fechas de las operaciones se conservan.';

const PROPOSAL_NOT_WRITTEN = ' La fórmula aceptada no pudo escribirse: produciría un ciclo o leería un error. Corrige la cifra a mano.';

/** The buttons of a question about amounts typed as text. */
export const CONVERSION_LABELS = { accept: 'Convertir a números', decline: 'Conservar como texto' } as const;

export const acceptsProposal = (answers: Answers, id: string) => answers[id]?.trim() === ACCEPT_PROPOSAL;
export const declinesProposal = (answers: Answers, id: string) => answers[id]?.trim() === DECLINE_PROPOSAL;

const YES = /^(?:si|ok|vale|de acuerdo|acepto|aceptar|aceptada?|confirmo|confirmar|confirmada?|usar?(?: la)?(?: formula)?(?: propuesta)?|reemplaza(?:r|la)?|corrige(?:la)?|cambia(?:r|la)?|convierte(?:los)?|convertir(?:los)?)(?:[\s,.!]|$)/;
const NO = /^(?:no(?!\s+(?:se|lo se|estoy|entiendo)(?:[\s,.!]|$))|conservar|conserva|conservo|mantener|manten|mantengo|dejar|deja|dejala|mi cifra)(?:[\s,.!]|$)/;

/**
 * The fixed answer a text gives to a confirm question: the two button labels, or a plain yes or
 * no as people write it in the chat ("sí", "sí, úsala", "no, conserva mi cifra"); nothing otherwise.
 */
export function confirmationAnswer(text: string): string | undefined {
  const plain = text.normalize('NFD').replace(/\p{M}/gu, '').trim().toLowerCase();
  if (plain === '') return undefined;
  if (plain === ACCEPT_PROPOSAL.normalize('NFD').replace(/\p{M}/gu, '').toLowerCase() || YES.test(plain)) return ACCEPT_PROPOSAL;
  if (plain === DECLINE_PROPOSAL.toLowerCase() || NO.test(plain)) return DECLINE_PROPOSAL;
  return undefined;
}

/** A confirm question's explanation without its formula, for screens that show the formula on its own line. */
export function explanationWithoutProposal(question: Question): string {
  return question.proposal === undefined ? question.explanation : question.explanation.replace(` Fórmula propuesta: =${question.proposal}.`, '');
}

export function hasAnswer(answers: Answers, id: string): boolean {
  const answer = answers[id];
  return typeof answer === 'string' && answer.trim() !== '';
}

function brokenOnce(formula: string | undefined): boolean {
  return (formula?.match(/#REF!/gi) ?? []).length === 1;
}

/**
 * The questions for the pending findings, in their order. A formula with several deleted
 * references gets none: it has to be mended by hand. A finding with a formula offered for the
 * user's confirmation is asked until the user accepts or declines it; a declined one is not
 * asked again.
 */
export function buildQuestions(pending: readonly Finding[], answers: Answers, isHeaderCell: (sheet: string, cell: string) => boolean): Question[] {
  const questions: Question[] = [];
  for (const finding of pending) {
    if (finding.conversion !== undefined) {
      if (declinesProposal(answers, finding.id)) continue;
      const cells = finding.conversion.length === 1 ? 'la celda' : `las ${finding.conversion.length} celdas`;
      questions.push({
        id: finding.id,
        title: `¿Convierto a números los importes escritos como texto en ${finding.sheet}?`,
        explanation: `${finding.message} ${finding.suggestion} Se convierten ${cells} solo si lo confirmas; después se enlazan como las demás cifras.`,
        placeholder: '',
        kind: 'confirm',
        labels: CONVERSION_LABELS,
      });
    } else if (finding.proposal !== undefined) {
      if (declinesProposal(answers, finding.id)) continue;
      questions.push({
        id: finding.id,
        title: `¿Reemplazo tu cifra de ${finding.sheet}!${finding.cell} por una fórmula?`,
        explanation: `${finding.message} Fórmula propuesta: =${finding.proposal}. Solo se escribe si la confirmas.${acceptsProposal(answers, finding.id) ? PROPOSAL_NOT_WRITTEN : ''}`,
        placeholder: '',
        kind: 'confirm',
        proposal: finding.proposal,
      });
    } else if ((finding.code === 'BROKEN_REFERENCE' && brokenOnce(finding.original)) || finding.code === 'STUDENT_MISSING_LINK') {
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
