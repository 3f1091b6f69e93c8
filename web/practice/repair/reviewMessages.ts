import type { Finding } from '../checks/findings';
import { applySuggestion, suggestModelFormulas } from '../model';
import { PENDING_CONFIRMATION } from '../model/suggestModelFormulas';
import type { ContextReview } from './practiceRecord';
import type { Answers } from './questions';
import type { PracticeReviewResult } from './reviewPractice';

// The two messages between the page and the review worker, and the worker's side of them.

/** What the user gives a practice review beyond the workbook: the note, attachments and confirmed model formulas. */
export interface ReviewContext {
  instruction: string;
  references: { name: string; data: Uint8Array; text: string }[];
  acceptedSuggestionIds: string[];
}

export interface ReviewRequest {
  data: Uint8Array;
  filename: string;
  answers: Answers;
  context?: ReviewContext;
}

export interface WorkerReviewResult extends PracticeReviewResult {
  context?: ContextReview;
  appliedContextIds: string[];
}

export type ReviewReply = { result: WorkerReviewResult } | { error: string };

export function errorText(error: unknown): string {
  return error instanceof Error ? error.message : String(error);
}

/**
 * Runs one review for the worker: first the model workbooks' suggestions for the note's cells and
 * the confirmed ones written into the practice, then the review of the result. Errors become a
 * reply with their own message.
 */
export async function answerReviewRequest(
  request: ReviewRequest,
  review: (data: Uint8Array, filename: string, answers: Answers) => Promise<PracticeReviewResult>,
): Promise<{ reply: ReviewReply; transfer: Transferable[] }> {
  try {
    const { data, context, changes, applied } = applyConfirmedContext(request.data, request.context);
    const result = await review(data, request.filename, request.answers ?? {});
    const merged: WorkerReviewResult = {
      ...result,
      changes: [...changes, ...result.changes],
      ...(context ? { context } : {}),
      appliedContextIds: applied,
    };
    return { reply: { result: merged }, transfer: [result.data.buffer as ArrayBuffer] };
  } catch (error) {
    return { reply: { error: errorText(error) }, transfer: [] };
  }
}

function applyConfirmedContext(
  bytes: Uint8Array,
  given: ReviewContext | undefined,
): { data: Uint8Array; context?: ContextReview; changes: Finding[]; applied: string[] } {
  if (!given || (given.instruction.trim() === '' && given.references.length === 0)) return { data: bytes, changes: [], applied: [] };
  const context = suggestModelFormulas(bytes, given.references, given.instruction);
  let data = bytes;
  const changes: Finding[] = [];
  const applied: string[] = [];
  for (const suggestion of context.suggestions) {
    if (!given.acceptedSuggestionIds.includes(suggestion.id)) continue;
    data = applySuggestion(data, suggestion);
    applied.push(suggestion.id);
    changes.push({
      id: suggestion.id,
      code: 'CONTEXT_CONFIRMED',
      severity: 'info',
      sheet: suggestion.targetSheet,
      cell: suggestion.targetCell,
      message: `Fórmula del modelo confirmada: ${suggestion.source}`,
      suggestion: suggestion.explanation,
      repairable: true,
      original: suggestion.originalFormula ?? suggestion.originalValue,
      replacement: suggestion.formula,
    });
  }
  if (applied.length === 0) return { data, context, changes, applied };
  const appliedNote = `${applied.length === 1 ? '1 fórmula del modelo confirmada y aplicada' : `${applied.length} fórmulas del modelo confirmadas y aplicadas`} a la copia de tu práctica. Los datos capturados se conservan.`;
  const notes = context.notes.map((note) => (note === PENDING_CONFIRMATION ? appliedNote : note));
  return { data, context: { ...context, notes }, changes, applied };
}
