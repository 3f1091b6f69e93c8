import type { Project, SourceDocument } from '../engine';
import { observation } from './observations';
import type { ReaderOutput } from './types';

export const TEXT_LIMIT = 100_000;

/** A text, JSON or Markdown file: kept as evidence, nothing proposed. */
export function readTextDocument(text: string, _project: Project, document: SourceDocument): ReaderOutput {
  document.text = text.slice(0, TEXT_LIMIT);
  return { issues: [observation('TEXT_CONFIRM', document.id)] };
}
