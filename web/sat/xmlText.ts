// Text from the project goes into XML attributes only through here: characters XML 1.0
// cannot carry are dropped, runs of blanks become one space (an attribute would fold them
// anyway), the text is cut to the schema's limit in characters, and then escaped.

// C0 controls other than tab, line feed and carriage return, lone surrogates and the two non-characters.
const NOT_XML = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\ufffe\uffff]|[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

/** The text as XML 1.0 can hold it, blanks collapsed, at most `limit` characters (code points). */
export function schemaText(text: string, limit: number): string {
  const clean = text.replace(NOT_XML, '').replace(/[\s\u0085\u00a0\u2028\u2029]+/g, ' ').trim();
  if (clean.length <= limit) return clean;
  // XSD counts characters, not UTF-16 units: cut by code points so no pair is split.
  return Array.from(clean).slice(0, limit).join('').trimEnd();
}

const ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };

/** Escapes a text for a double-quoted attribute value. */
export function escapeAttribute(text: string): string {
  return text.replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

/** ` Name="value"` with the value cleaned, cut and escaped. */
export function attribute(name: string, value: string, limit = Number.MAX_SAFE_INTEGER): string {
  return ` ${name}="${escapeAttribute(schemaText(value, limit))}"`;
}
