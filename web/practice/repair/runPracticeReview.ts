import { errorText, type ReviewContext, type ReviewReply, type ReviewRequest, type WorkerReviewResult } from './reviewMessages';
import type { Answers } from './questions';

// The practice review runs in a dedicated worker of its own, so that a large workbook never
// freezes the page. The worker gets copies of all bytes, answers once and is terminated; a
// review that takes too long is abandoned and anything it sends later is ignored.

export const REVIEW_TIMEOUT_MS = 120_000;
export const NOT_REVIEWED = 'No se pudo revisar este libro.';
export const NOT_STARTED = 'No se pudo iniciar la revisión de Excel. Vuelve a abrir Ledgora e inténtalo otra vez.';
export const NOT_RECEIVED = 'No se pudo recibir la revisión de Excel. Vuelve a intentarlo; el original permanece intacto.';
export const TIMED_OUT = 'La revisión tardó más de lo esperado. Prueba con una copia más pequeña del libro. El original permanece intacto.';
export const NOT_PREPARED = 'No se pudo preparar la revisión de Excel. ';

function startWorker(): Worker {
  return new Worker(new URL('./reviewWorker.ts', import.meta.url), { type: 'module', name: 'revision-practica' });
}

function isResult(reply: unknown): reply is { result: WorkerReviewResult } {
  if (typeof reply !== 'object' || reply === null || !('result' in reply)) return false;
  const result = (reply as { result: unknown }).result;
  return typeof result === 'object' && result !== null && (result as { data?: unknown }).data instanceof Uint8Array;
}

/** Reviews a practice in its own worker: the corrected copy and the review, or a Spanish error. */
export function runPracticeReview(data: Uint8Array, filename: string, answers: Answers, context?: ReviewContext): Promise<WorkerReviewResult> {
  return new Promise((resolve, reject) => {
    let worker: Worker;
    try {
      worker = startWorker();
    } catch {
      reject(new Error(NOT_STARTED));
      return;
    }
    let settled = false;
    const settle = (outcome: () => void) => {
      if (settled) return;
      settled = true;
      clearTimeout(timer);
      worker.onmessage = null;
      worker.onmessageerror = null;
      worker.onerror = null;
      worker.terminate();
      outcome();
    };
    const timer = setTimeout(() => settle(() => reject(new Error(TIMED_OUT))), REVIEW_TIMEOUT_MS);

    worker.onmessage = (event: MessageEvent<ReviewReply>) => {
      const reply = event.data;
      if (isResult(reply)) settle(() => resolve(reply.result));
      else {
        const error = typeof reply === 'object' && reply !== null && 'error' in reply && typeof reply.error === 'string' ? reply.error : NOT_REVIEWED;
        settle(() => reject(new Error(error)));
      }
    };
    worker.onmessageerror = () => settle(() => reject(new Error(NOT_RECEIVED)));
    worker.onerror = (event: ErrorEvent) => {
      event.preventDefault();
      settle(() => reject(new Error(NOT_STARTED)));
    };

    try {
      const copy = data.slice();
      const references = (context?.references ?? []).map((reference) => ({ ...reference, data: reference.data.slice() }));
      const request: ReviewRequest = {
        data: copy,
        filename,
        answers: { ...answers },
        ...(context ? { context: { ...context, references, acceptedSuggestionIds: [...context.acceptedSuggestionIds] } } : {}),
      };
      worker.postMessage(request, [copy.buffer, ...references.map((reference) => reference.data.buffer)]);
    } catch (error) {
      settle(() => reject(new Error(NOT_PREPARED + errorText(error))));
    }
  });
}
