import type { Finding } from '../checks/findings';
import type { CopyVerdict } from './copyCheck';
import type { Question } from './questions';

// What a practice keeps between reviews, stored as the `studentPractice` member of a student
// project. The original bytes never change; everything else comes from the latest review.

/** A link written into the copy: where the value comes from and the cell that now reads it. */
export interface Connection {
  /** Text naming the source cells. */
  source: string;
  /** Cell key of the cell written. */
  target: string;
  description: string;
}

export interface PracticeMessage {
  id: string;
  role: 'user' | 'assistant';
  text: string;
}

/** A context file attached to the practice. */
export interface PracticeAttachment {
  name: string;
  /** Extracted text; may be empty. */
  text: string;
  /** The file's bytes as Base64 text. */
  data: string;
  /** A sentence about the reading; absent for plain text and workbooks. */
  readingNotice?: string;
}

/** A formula offered by a model workbook for one cell of the practice. */
export interface ModelSuggestion {
  id: string;
  title: string;
  explanation: string;
  source: string;
  targetSheet: string;
  targetCell: string;
  formula: string;
  originalFormula?: string;
  originalValue: string;
  layoutFingerprint: string;
}

export interface ContextReview {
  suggestions: ModelSuggestion[];
  notes: string[];
  focusedCells: { sheet: string; cell: string }[];
}

export interface PracticeRecord {
  fileName: string;
  /** The original workbook as Base64 text; never changed. */
  original: string;
  /** The latest corrected copy as Base64 text; absent before the first review. */
  revised?: string;
  changes: Finding[];
  pending: Finding[];
  connections: Connection[];
  questions: Question[];
  /** What the latest copy still shows wrong once Excel computes it; absent in records of older reviews. */
  verdict?: CopyVerdict;
  /** Answers by question id; never removed, a later answer replaces an earlier one. */
  answers: Record<string, string>;
  messages: PracticeMessage[];
  attachments: PracticeAttachment[];
  contextNote: string;
  acceptedContextIds: string[];
  appliedContextIds: string[];
  contextReview?: ContextReview;
  /** Sheet names of the latest review's `before`. */
  sheetNames: string[];
  /** Time of the latest review, ISO-8601 UTC. */
  updatedAt: string;
}
