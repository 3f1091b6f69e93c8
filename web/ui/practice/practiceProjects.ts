// Practices are stored as student projects carrying a practice record. These helpers find them
// among the stored projects, create one for a new workbook and fold a review into its record.

import { createProject } from '../../engine';
import type { Project } from '../../engine/types';
import type { PracticeAttachment, PracticeRecord, WorkerReviewResult } from '../../practice/repair';
import { encodeBase64 } from './encodeBase64';
import { practiceBaseName } from './practiceText';

export type PracticeProject = Project & { studentPractice: PracticeRecord };

const list = <T,>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const text = (value: unknown): string => (typeof value === 'string' ? value : '');

/**
 * A stored student project with an original workbook, with every member of its record present,
 * so that a record written by an older version, or damaged, still opens; anything else is not a
 * practice.
 */
export function readPracticeProject(record: unknown): PracticeProject | null {
  if (typeof record !== 'object' || record === null) return null;
  const project = record as Project;
  if (project.mode !== 'student' || typeof project.id !== 'string') return null;
  const stored = project.studentPractice as Partial<PracticeRecord> | undefined;
  if (typeof stored !== 'object' || stored === null || typeof stored.original !== 'string' || stored.original === '') return null;
  const answers = typeof stored.answers === 'object' && stored.answers !== null && !Array.isArray(stored.answers) ? stored.answers : {};
  const practice: PracticeRecord = {
    ...stored,
    fileName: text(stored.fileName) || `${text(project.name) || 'practica'}.xlsx`,
    original: stored.original,
    changes: list(stored.changes),
    pending: list(stored.pending),
    connections: list(stored.connections),
    questions: list(stored.questions),
    answers,
    messages: list(stored.messages),
    attachments: list(stored.attachments),
    contextNote: text(stored.contextNote),
    acceptedContextIds: list(stored.acceptedContextIds),
    appliedContextIds: list(stored.appliedContextIds),
    sheetNames: list(stored.sheetNames),
    updatedAt: text(stored.updatedAt),
  };
  if (typeof stored.revised !== 'string') delete practice.revised;
  return { ...project, studentPractice: practice };
}

/** A new student project for a practice workbook, before its first review. */
export async function newPracticeProject(fileName: string, bytes: Uint8Array, attachments: readonly PracticeAttachment[], note: string): Promise<PracticeProject> {
  const project = createProject('student', practiceBaseName(fileName));
  const original = await encodeBase64(bytes);
  return {
    ...project,
    studentPractice: {
      fileName,
      original,
      changes: [],
      pending: [],
      connections: [],
      questions: [],
      answers: {},
      messages: [],
      attachments: attachments.map((attachment) => ({ ...attachment })),
      contextNote: note.trim(),
      acceptedContextIds: [],
      appliedContextIds: [],
      sheetNames: [],
      updatedAt: new Date().toISOString(),
    },
  };
}

/** The record after a review: the copy and everything the review found; answers and context kept. */
export async function reviewedRecord(record: PracticeRecord, answers: Record<string, string>, result: WorkerReviewResult): Promise<PracticeRecord> {
  const next: PracticeRecord = {
    ...record,
    revised: await encodeBase64(result.data),
    changes: result.changes,
    pending: result.pending,
    connections: result.connections,
    questions: result.questions,
    verdict: result.verdict,
    appliedContextIds: result.appliedContextIds ?? [],
    answers,
    sheetNames: result.before.sheets.map((sheet) => sheet.name),
    updatedAt: new Date().toISOString(),
  };
  if (result.context) next.contextReview = result.context;
  else delete next.contextReview;
  return next;
}

/** Puts a stored practice in the list: in its place when known, otherwise first. */
export function placePractice(practices: readonly PracticeProject[], stored: PracticeProject): PracticeProject[] {
  const index = practices.findIndex((practice) => practice.id === stored.id);
  if (index < 0) return [stored, ...practices];
  const next = [...practices];
  next[index] = stored;
  return next;
}
