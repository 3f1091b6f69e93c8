const COMBINING_MARKS = /[\u0300-\u036f]/g;

/**
 * The form every chat rule reads: accents, tildes and diaereses dropped after canonical
 * decomposition, lower case, trimmed. «Aportación» → «aportacion», «por qué» → «por que».
 */
export function normalizeText(text: string): string {
  return text.normalize('NFD').replace(COMBINING_MARKS, '').toLowerCase().trim();
}
