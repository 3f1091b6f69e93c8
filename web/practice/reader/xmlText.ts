// Character data as both XML readers of the review see it. Only the five predefined entities
// and numeric character references are ever replaced: a workbook cannot make the reader
// expand anything it declares itself.

const PREDEFINED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };
const REFERENCE = /&(?:#(\d+)|#x([0-9A-Fa-f]+)|(amp|lt|gt|quot|apos));/g;

function fromCodePoint(code: number, written: string): string {
  if (code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return written;
  return String.fromCodePoint(code);
}

/** Replaces predefined entities and numeric references; anything else stays as written. */
export function decodeXmlText(raw: string): string {
  if (raw.indexOf('&') < 0) return raw;
  return raw.replace(REFERENCE, (written, decimal: string | undefined, hex: string | undefined, name: string | undefined) => {
    if (name !== undefined) return PREDEFINED[name];
    const code = decimal !== undefined ? Number.parseInt(decimal, 10) : Number.parseInt(hex!, 16);
    return fromCodePoint(code, written);
  });
}

/** XML line-end handling: CR LF and lone CR read as LF. */
export function normalizeLineEnds(raw: string): string {
  return raw.indexOf('\r') < 0 ? raw : raw.replace(/\r\n?/g, '\n');
}

/** Character data of a text node or attribute value as the model stores it. */
export function readXmlText(raw: string): string {
  return decodeXmlText(normalizeLineEnds(raw));
}

/** Text with the five XML special characters written as predefined entities. */
export function escapeXml(text: string): string {
  return text
    .replace(/&/g, '&amp;')
    .replace(/</g, '&lt;')
    .replace(/>/g, '&gt;')
    .replace(/"/g, '&quot;')
    .replace(/'/g, '&apos;');
}

/** Parts that declare a document type or entities are refused before any reading. */
export function declaresDocumentType(text: string): boolean {
  return /<!(?:DOCTYPE|ENTITY)/i.test(text);
}
