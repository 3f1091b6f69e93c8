import { XMLParser, XMLValidator } from 'fast-xml-parser';

// The XML reading shared by the CFDI reader: prefix-free names, every value as text, and no
// entity of any document type ever expanded. Declarations are refused before the parser runs.

export const EXTERNAL_DECLARATIONS = 'El XML contiene declaraciones externas no admitidas.';
export const MALFORMED_XML = 'El XML está dañado o incompleto y no se pudo leer';
export const TOO_DEEP_XML = 'El XML tiene demasiados niveles anidados y no se puede leer.';

/** Deeper than any invoice needs; a document nested beyond it is refused before it is parsed. */
const MAX_DEPTH = 100;
const DECLARATION = /<!(?:DOCTYPE|ENTITY)/i;
const ESCAPE = /&(?:#x([0-9a-fA-F]{1,6})|#(\d{1,7})|(amp|lt|gt|quot|apos));/g;
const NAMED: Record<string, string> = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" };

/** An element as the parser gives it: attributes and child elements as members. */
export type XmlElement = Record<string, unknown>;

// An XML processor gives an attribute value with each literal line break (CR LF, CR or LF)
// and tab as one space; a line break written as a character reference (&#10;) stays one.
// So the raw text is normalised first and unescaped after.
const LITERAL_BREAK = /\r\n|[\r\n\t]/g;

function normalisedAttribute(raw: string): string {
  return unescapeXml(raw.replace(LITERAL_BREAK, ' '));
}

// Only the five predefined escapes and character references are read: they cannot expand,
// and without them an RFC such as "A&amp;B…" would never match the project's "A&B…".
function unescapeXml(value: string): string {
  if (!value.includes('&')) return value;
  return value.replace(ESCAPE, (whole, hex: string | undefined, dec: string | undefined, name: string | undefined) => {
    if (name) return NAMED[name];
    const code = hex ? parseInt(hex, 16) : Number(dec);
    return code > 0 && code <= 0x10ffff && !(code >= 0xd800 && code <= 0xdfff) ? String.fromCodePoint(code) : whole;
  });
}

const parser = new XMLParser({
  ignoreAttributes: false,
  attributeNamePrefix: '',
  removeNSPrefix: true,
  parseTagValue: false,
  parseAttributeValue: false,
  processEntities: false,
  htmlEntities: false,
  ignoreDeclaration: true,
  ignorePiTags: true,
  trimValues: false,
  maxNestedTags: MAX_DEPTH,
  attributeValueProcessor: (_name: string, value: string) => normalisedAttribute(value),
});

/** The deepest element nesting of the text, counted without building anything. */
function nestingTooDeep(text: string): boolean {
  let depth = 0;
  let at = text.indexOf('<');
  while (at >= 0 && at < text.length - 1) {
    const next = text.charCodeAt(at + 1);
    if (next === 47 /* / */) depth -= 1;
    else if (next !== 33 /* ! */ && next !== 63 /* ? */) {
      const end = text.indexOf('>', at);
      if (end < 0) break;
      if (text.charCodeAt(end - 1) !== 47) {
        depth += 1;
        if (depth > MAX_DEPTH) return true;
      }
      at = end;
    }
    at = text.indexOf('<', at + 1);
  }
  return false;
}

/** Reads an XML text into plain records, or throws one Spanish sentence. */
export function readXmlTree(text: string): XmlElement {
  if (DECLARATION.test(text)) throw new Error(EXTERNAL_DECLARATIONS);
  if (nestingTooDeep(text)) throw new Error(TOO_DEEP_XML);
  const valid = XMLValidator.validate(text, { allowBooleanAttributes: false });
  if (valid !== true) {
    const line = valid.err?.line;
    throw new Error(`${MALFORMED_XML}${line ? ` (línea ${line})` : ''}.`);
  }
  try {
    return parser.parse(text) as XmlElement;
  } catch {
    throw new Error(`${MALFORMED_XML}.`);
  }
}

/** The elements named `name` inside `parent`, whether the parser gave one or a list. */
export function children(parent: unknown, name: string): XmlElement[] {
  if (!parent || typeof parent !== 'object') return [];
  const value = (parent as XmlElement)[name];
  const all = Array.isArray(value) ? value : value === undefined ? [] : [value];
  // An empty element without attributes comes as an empty text; it counts as an element all the same.
  return all.map((item) => (item && typeof item === 'object' ? (item as XmlElement) : {}));
}

/** The first element found along `path`, or an empty record. */
export function descendant(parent: unknown, ...path: string[]): XmlElement | undefined {
  let level: XmlElement[] = parent && typeof parent === 'object' ? [parent as XmlElement] : [];
  for (const name of path) level = level.flatMap((element) => children(element, name));
  return level[0];
}

/** Every element found along `path`, in document order. */
export function descendants(parent: unknown, ...path: string[]): XmlElement[] {
  let level: XmlElement[] = parent && typeof parent === 'object' ? [parent as XmlElement] : [];
  for (const name of path) level = level.flatMap((element) => children(element, name));
  return level;
}

/** An attribute's text, or undefined when absent. */
export function attribute(element: XmlElement | undefined, name: string): string | undefined {
  const value = element?.[name];
  return typeof value === 'string' ? value : undefined;
}
