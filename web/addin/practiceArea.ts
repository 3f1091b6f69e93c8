import type { Finding } from '../practice/checks/findings';
import { ACCEPT_PROPOSAL, DECLINE_PROPOSAL, explanationWithoutProposal, runPracticeReview, type Answers, type Question, type WorkerReviewResult } from '../practice/repair';
import { exportFile } from '../ui/files/exportFile';
import { errorText } from '../ui/errorText';
import { copyFileName, PRACTICE_LIMIT } from '../ui/practice/practiceText';
import { byId, canCreateWorkbook, openInExcel } from './office';
import { countOf } from '../shared/plural';

// The practice area: one file, its bytes read once, the latest review and the answers, all kept
// in memory for as long as the pane is open. One operation at a time.

export const FILE_CAPTION = 'Elige una copia guardada de tu archivo, aunque ya esté abierto en Excel.';
const NOT_XLSX = 'Elige una práctica guardada en formato .xlsx.';
const TOO_LARGE = 'El archivo supera 50 MB. Elige una copia de trabajo más pequeña.';
const NO_FILE = 'Primero elige tu práctica .xlsx.';
const CHOOSE_AGAIN = 'Vuelve a elegir tu práctica.';
const REVIEWING = 'Revisando fórmulas y conexiones de tu práctica…';
const REVIEWED = 'Revisión lista. Puedes descargar una copia con los cambios y pendientes.';
const ANSWERING = 'Revisando el mismo libro con esta aclaración…';
const STILL_ASKED = 'La referencia necesita otra aclaración. Consulta la pregunta antes de descargar.';
const ANSWER_APPLIED = 'La aclaración se aplicó a la nueva revisión. Tu original sigue intacto.';
const FIGURE_KEPT = 'Se conservó tu cifra; el informe del Excel la registra como decisión tuya. Tu original sigue intacto.';
const DOWNLOADED = 'Copia preparada para descargar. El informe del Excel explica los cambios y lo que falta.';
const OPEN_ELSEWHERE =
  'Para abrir la copia desde este botón, utiliza el complemento dentro de una versión compatible de Excel. También puedes descargarla.';
const OPENED = 'Se solicitó abrir una copia en Excel. Guárdala con otro nombre para conservar tu original.';
const NO_CHANGES = 'No se hicieron cambios por suposición. Revisa las observaciones pendientes.';
const NO_PENDING = 'No quedan observaciones de las comprobaciones admitidas. Esto no equivale a una auditoría integral.';

interface PracticeState {
  file?: File;
  bytes?: Uint8Array;
  result?: WorkerReviewResult;
  answers: Answers;
  busy: boolean;
}


/** The summary line of a review. */
export function summaryText(result: Pick<WorkerReviewResult, 'changes' | 'connections' | 'pending' | 'questions'>): string {
  const next = result.questions.length > 0 ? 'Responde las preguntas para avanzar con las referencias que faltan.' : 'Consulta el informe antes de utilizar el resultado.';
  return `${countOf(result.changes.length, 'cambio aplicado', 'cambios aplicados')} · ${countOf(result.connections.length, 'vínculo creado', 'vínculos creados')} · ${countOf(result.pending.length, 'observación pendiente', 'observaciones pendientes')}. ${next}`;
}


export function setupPracticeArea(isInsideExcel: () => boolean): { refresh: () => void } {
  const input = byId<HTMLInputElement>('practice-file');
  const caption = byId<HTMLParagraphElement>('practice-file-name');
  const reviewButton = byId<HTMLButtonElement>('practice-review');
  const status = byId<HTMLParagraphElement>('practice-status');
  const resultSection = byId<HTMLElement>('practice-result');
  const summary = byId<HTMLParagraphElement>('practice-summary');
  const verdictBox = byId<HTMLDivElement>('practice-verdict');
  const downloadButton = byId<HTMLButtonElement>('practice-download');
  const openButton = byId<HTMLButtonElement>('practice-open');
  const questionsBox = byId<HTMLDivElement>('practice-questions');
  const changesBox = byId<HTMLDivElement>('practice-changes');
  const pendingBox = byId<HTMLDivElement>('practice-pending');

  const state: PracticeState = { answers: {}, busy: false };

  const refresh = () => {
    reviewButton.disabled = !state.file || state.busy;
    downloadButton.disabled = !state.result;
    openButton.disabled = !state.result || !canCreateWorkbook(isInsideExcel());
    input.disabled = state.busy;
  };

  const say = (text: string, error = false) => {
    status.textContent = text;
    status.classList.toggle('is-error', error);
    status.hidden = false;
  };

  /** Runs one practice operation; any other started meanwhile is ignored. */
  const exclusive = async (operation: () => Promise<void>) => {
    if (state.busy) return;
    state.busy = true;
    refresh();
    try {
      await operation();
    } catch (error) {
      say(errorText(error), true);
    } finally {
      state.busy = false;
      refresh();
    }
  };

  const findingList = (box: HTMLElement, findings: readonly Finding[], empty: string) => {
    box.replaceChildren();
    if (findings.length === 0) {
      const none = document.createElement('p');
      none.className = 'empty';
      none.textContent = empty;
      box.append(none);
      return;
    }
    const list = document.createElement('ul');
    for (const finding of findings) {
      const item = document.createElement('li');
      const place = document.createElement('strong');
      place.textContent = finding.cell ? `${finding.sheet}!${finding.cell}` : finding.sheet;
      const message = document.createElement('span');
      message.textContent = finding.message;
      const suggestion = document.createElement('span');
      suggestion.className = 'suggestion';
      suggestion.textContent = finding.suggestion;
      item.append(place, message, suggestion);
      if (finding.replacement) {
        const formula = document.createElement('code');
        formula.textContent = finding.replacement;
        item.append(formula);
      }
      list.append(item);
    }
    box.append(list);
  };

  /** A correction offered for confirmation: written only when accepted, kept as typed when declined. */
  const confirmForm = (question: Question) => {
    const form = document.createElement('form');
    form.className = 'question';
    const title = document.createElement('strong');
    title.textContent = question.title;
    const explanation = document.createElement('p');
    explanation.textContent = explanationWithoutProposal(question);
    form.append(title, explanation);
    if (question.proposal) {
      const formula = document.createElement('code');
      formula.textContent = `=${question.proposal}`;
      form.append(formula);
    }
    const row = document.createElement('div');
    row.className = 'button-row';
    for (const [answer, style, label] of [
      [ACCEPT_PROPOSAL, 'button primary', question.labels?.accept],
      [DECLINE_PROPOSAL, 'button', question.labels?.decline],
    ] as const) {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = style;
      button.textContent = label ?? answer;
      button.addEventListener('click', () => void answerQuestion(question.id, answer));
      row.append(button);
    }
    form.append(row);
    form.addEventListener('submit', (event) => event.preventDefault());
    return form;
  };

  const questionForm = (question: Question) => {
    if (question.kind === 'confirm') return confirmForm(question);
    const form = document.createElement('form');
    form.className = 'question';
    const explanation = document.createElement('p');
    explanation.textContent = question.explanation;
    const label = document.createElement('label');
    const title = document.createElement('span');
    title.textContent = question.title;
    const field = document.createElement('input');
    field.type = 'text';
    field.required = true;
    field.name = 'answer';
    field.placeholder = question.placeholder;
    field.value = state.answers[question.id] ?? '';
    label.append(title, field);
    const submit = document.createElement('button');
    submit.type = 'submit';
    submit.className = 'button primary';
    submit.textContent = 'Aplicar dato y revisar';
    form.append(explanation, label, submit);
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const answer = field.value.trim();
      if (answer !== '') void answerQuestion(question.id, answer);
    });
    return form;
  };

  const show = (result: WorkerReviewResult) => {
    // What the copy still shows wrong is said before the count of changes.
    verdictBox.replaceChildren(
      ...result.verdict.sentences.map((sentence) => {
        const line = document.createElement('p');
        line.textContent = sentence;
        return line;
      }),
    );
    verdictBox.classList.toggle('is-wrong', result.verdict.stillWrong.length > 0);
    verdictBox.hidden = result.verdict.sentences.length === 0;
    summary.textContent = summaryText(result);
    findingList(changesBox, result.changes, NO_CHANGES);
    findingList(pendingBox, result.pending, NO_PENDING);
    questionsBox.replaceChildren();
    if (result.questions.length > 0) {
      const heading = document.createElement('h3');
      heading.textContent = 'Para avanzar, confirma estos datos';
      questionsBox.append(heading, ...result.questions.map(questionForm));
    }
    resultSection.hidden = false;
  };

  const chooseFile = () => {
    state.file = undefined;
    state.bytes = undefined;
    state.result = undefined;
    state.answers = {};
    resultSection.hidden = true;
    status.hidden = true;
    caption.textContent = FILE_CAPTION;
    const file = input.files?.[0];
    if (file) {
      if (!file.name.toLowerCase().endsWith('.xlsx')) say(NOT_XLSX, true);
      else if (file.size > PRACTICE_LIMIT) say(TOO_LARGE, true);
      else {
        state.file = file;
        caption.textContent = file.name;
      }
    }
    refresh();
  };

  const review = () =>
    exclusive(async () => {
      const file = state.file;
      if (!file) throw new Error(NO_FILE);
      say(REVIEWING);
      // The file on disk is read once: every later review starts from these same bytes.
      const bytes = state.bytes ?? new Uint8Array(await file.arrayBuffer());
      const result = await runPracticeReview(bytes.slice(), file.name, {});
      // Kept only once the review succeeded: a failed one leaves the earlier result and answers.
      state.bytes = bytes;
      state.answers = {};
      state.result = result;
      show(result);
      say(REVIEWED);
    });

  const answerQuestion = (id: string, answer: string) =>
    exclusive(async () => {
      const file = state.file;
      if (!state.bytes || !file) throw new Error(CHOOSE_AGAIN);
      say(ANSWERING);
      const answers = { ...state.answers, [id]: answer };
      const result = await runPracticeReview(state.bytes.slice(), file.name, answers);
      state.answers = answers;
      state.result = result;
      show(result);
      say(result.questions.some((question) => question.id === id) ? STILL_ASKED : answer === DECLINE_PROPOSAL ? FIGURE_KEPT : ANSWER_APPLIED);
    });

  const download = () =>
    exclusive(async () => {
      if (!state.result || !state.file) return;
      await exportFile(state.result.data, copyFileName(state.file.name));
      say(DOWNLOADED);
    });

  const open = () =>
    exclusive(async () => {
      if (!state.result || !canCreateWorkbook(isInsideExcel())) throw new Error(OPEN_ELSEWHERE);
      await openInExcel(state.result.data);
      say(OPENED);
    });

  input.addEventListener('change', chooseFile);
  reviewButton.addEventListener('click', () => void review());
  downloadButton.addEventListener('click', () => void download());
  openButton.addEventListener('click', () => void open());
  refresh();
  return { refresh };
}
