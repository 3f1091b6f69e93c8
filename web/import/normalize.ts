const COMBINING_MARKS = /[\u0300-\u036f]/g;

/** Headers, sheet names and cell texts as they are compared: no accents, lower case, trimmed. */
export function normalized(text: string): string {
  return String(text ?? '').normalize('NFD').replace(COMBINING_MARKS, '').toLowerCase().trim();
}
