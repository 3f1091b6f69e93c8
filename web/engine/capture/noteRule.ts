const NOTE_START = /^(?:nota|instruccion|aclaracion)\s*:/;

/**
 * The note a message dictates ("Nota: …", "Instrucción: …", "Aclaración: …"), taken from
 * the text as typed so that accents and capitals survive; undefined when it is no note.
 */
export function findNote(text: string, normalized: string): string | undefined {
  if (!NOTE_START.test(normalized)) return undefined;
  // Normalizing only drops marks and blanks before the keyword, so the first colon typed
  // is the one after it.
  return text.slice(text.indexOf(':') + 1).replace(/^\s+/, '');
}
