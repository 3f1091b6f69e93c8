import type { Issue } from '../types';
import { NO_ERRORS_MESSAGE } from './messages';

const REVIEW_REQUEST = /\b(?:error|errores|revisa|revisar|problema|por que|explica)\b/;
const ERRORS_SHOWN = 3;

export function asksForReview(normalized: string): boolean {
  return REVIEW_REQUEST.test(normalized);
}

/** The first blocking errors, each as title, detail and suggestion, or the all-clear. */
export function reviewMessage(issues: readonly Issue[]): string {
  const errors = issues.filter((issue) => issue.severity === 'error').slice(0, ERRORS_SHOWN);
  if (errors.length === 0) return NO_ERRORS_MESSAGE;
  return errors.map((issue) => `${issue.title}: ${issue.detail} ${issue.suggestion}`).join('\n\n');
}
