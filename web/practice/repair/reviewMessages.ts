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
 * Runs one review for the worker. Formulas offered by model workbooks are not computed yet, so
 * the context does not change the review. Errors become a reply with their own message.
 */
export async function answerReviewRequest(
  request: ReviewRequest,
  review: (data: Uint8Array, filename: string, answers: Answers) => Promise<PracticeReviewResult>,
): Promise<{ reply: ReviewReply; transfer: Transferable[] }> {
  try {
    const result = await review(request.data, request.filename, request.answers ?? {});
    return { reply: { result: { ...result, appliedContextIds: [] } }, transfer: [result.data.buffer as ArrayBuffer] };
  } catch (error) {
    return { reply: { error: errorText(error) }, transfer: [] };
  }
}
