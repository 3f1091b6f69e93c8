import type { WorkbookModel } from '../workbookModel';

// Package parts as text for the few small parts a copy edits. The byte-order mark, when a part
// has one, stays in the text so that it is written back as it was.

const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
const encoder = new TextEncoder();

export function partText(workbook: WorkbookModel, path: string): string {
  const bytes = workbook.files.get(path);
  if (!bytes) throw new Error(`Falta la parte ${path} del libro.`);
  return decoder.decode(bytes);
}

/** Replaces a part's content, or adds the part at the end of the package. */
export function setPartText(workbook: WorkbookModel, path: string, text: string): void {
  workbook.files.set(path, encoder.encode(text));
}
