import { runPracticeReview } from '../runPracticeReview';
import type { Answers } from '../questions';

// A bare page for the browser test of the review worker: it runs one review on the bytes it is
// given and hands back the copy as Base64, or the error message as the user would see it.

export interface PageReview {
  copy?: string;
  changes?: string[];
  questions?: string[];
  error?: string;
  /** Length of the page's own bytes after the review: the worker must have had a copy. */
  keptLength: number;
}

function fromBase64(text: string): Uint8Array {
  return Uint8Array.from(atob(text), (ch) => ch.charCodeAt(0));
}

function toBase64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

async function review(data: string, answers: Answers): Promise<PageReview> {
  const bytes = fromBase64(data);
  try {
    const result = await runPracticeReview(bytes, 'practica.xlsx', answers);
    return { copy: toBase64(result.data), changes: result.changes.map((c) => c.id), questions: result.questions.map((q) => q.id), keptLength: bytes.length };
  } catch (error) {
    return { error: error instanceof Error ? error.message : String(error), keptLength: bytes.length };
  }
}

Object.assign(window, { reviewInWorker: review });
document.body.dataset.ready = 'true';
