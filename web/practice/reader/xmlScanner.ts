// A streaming reader for the large parts (worksheets, shared strings). It walks the text once
// and reports elements and character data as they come, without building a tree, and reads
// them exactly as the tree parser of the small parts does: element names without namespace
// prefix, attribute values and text untrimmed, CR LF read as LF, only predefined and numeric
// entities replaced. It refuses what is not well-formed (unclosed or crossed elements,
// unterminated markup, document type declarations).

import { normalizeLineEnds } from './xmlText';

export interface XmlEvents {
  /**
   * An element starts; its raw attribute text is `xml.slice(attributesFrom, attributesTo)`,
   * read with `readAttributes` when needed.
   */
  open(name: string, attributesFrom: number, attributesTo: number, selfClosing: boolean): void;
  close(name: string): void;
  /** Character data, line ends already normalised: raw text needs entity decoding, CDATA does not. */
  text(data: string, cdata: boolean): void;
}

export class MalformedXml extends Error {}

/** Worksheets nest a few levels deep; a part nested far deeper is not a spreadsheet part. */
const DEEPEST = 1000;

function isSpace(code: number): boolean {
  // The same set as \s in a JavaScript pattern, which the tree parser splits names on.
  if (code === 32) return true;
  if (code < 128) return code >= 9 && code <= 13;
  return (
    code === 0xa0 || code === 0x1680 || (code >= 0x2000 && code <= 0x200a) ||
    code === 0x2028 || code === 0x2029 || code === 0x202f || code === 0x205f || code === 0x3000 || code === 0xfeff
  );
}

/** Local part of a qualified element name: everything after the first colon. */
function localName(qualified: string): string {
  const colon = qualified.indexOf(':');
  return colon < 0 ? qualified : qualified.slice(colon + 1);
}

/** End of a start tag: the first ">" outside quoted attribute values. */
export function tagEnd(xml: string, from: number): number {
  for (let i = from; i < xml.length; i++) {
    const code = xml.charCodeAt(i);
    if (code === 62) return i;
    if (code === 34 || code === 39) {
      i = xml.indexOf(code === 34 ? '"' : "'", i + 1);
      if (i < 0) return -1;
    }
  }
  return -1;
}

/**
 * The few element names of a part, kept once: a sheet has millions of elements but only a
 * dozen names, and slicing each one out again would leave millions of short strings behind.
 */
class NameTable {
  private readonly names: string[] = [];
  private readonly locals: string[] = [];
  qualified = '';
  local = '';
  find(xml: string, from: number, to: number): void {
    const length = to - from;
    for (let i = 0; i < this.names.length; i++) {
      const name = this.names[i];
      if (name.length === length && xml.startsWith(name, from)) {
        this.qualified = name;
        this.local = this.locals[i];
        return;
      }
    }
    this.qualified = xml.slice(from, to);
    this.local = localName(this.qualified);
    if (this.names.length < 64) {
      this.names.push(this.qualified);
      this.locals.push(this.local);
    }
  }
}

export function scanXml(xml: string, events: XmlEvents): void {
  const n = xml.length;
  const table = new NameTable();
  const openNames: string[] = [];
  const openLocal: string[] = [];
  let rootSeen = false;
  // Text between two pieces of markup is reported in one piece; comments do not split it.
  let pending = '';
  const flush = () => {
    // Character data outside the root element is not part of the document's content.
    if (pending !== '' && openNames.length > 0) events.text(pending, false);
    pending = '';
  };

  let i = 0;
  while (i < n) {
    const lt = xml.indexOf('<', i);
    if (lt < 0) {
      pending += normalizeLineEnds(xml.slice(i));
      break;
    }
    if (lt > i) pending += normalizeLineEnds(xml.slice(i, lt));
    const next = xml.charCodeAt(lt + 1);
    if (next === 47) {
      // </name>, with blanks allowed before ">"
      const depth = openNames.length;
      if (depth === 0) throw new MalformedXml('Etiqueta de cierre sin apertura.');
      const name = openNames[depth - 1];
      if (!xml.startsWith(name, lt + 2)) throw new MalformedXml('Etiquetas cruzadas.');
      let gt = lt + 2 + name.length;
      while (gt < n && isSpace(xml.charCodeAt(gt))) gt++;
      if (xml.charCodeAt(gt) !== 62) throw new MalformedXml(gt < n ? 'Etiquetas cruzadas.' : 'Etiqueta de cierre sin terminar.');
      if (pending !== '') flush();
      openNames.pop();
      events.close(openLocal.pop()!);
      i = gt + 1;
    } else if (next === 63) {
      // <?target ...?>
      const end = xml.indexOf('?>', lt + 2);
      if (end < 0) throw new MalformedXml('Instrucción sin terminar.');
      flush();
      i = end + 2;
    } else if (next === 33) {
      if (xml.startsWith('<!--', lt)) {
        const end = xml.indexOf('-->', lt + 4);
        if (end < 0) throw new MalformedXml('Comentario sin terminar.');
        i = end + 3;
      } else if (xml.startsWith('<![CDATA[', lt)) {
        const end = xml.indexOf(']]>', lt + 9);
        if (end < 0) throw new MalformedXml('Sección CDATA sin terminar.');
        flush();
        if (openNames.length > 0) events.text(normalizeLineEnds(xml.slice(lt + 9, end)), true);
        i = end + 3;
      } else {
        throw new MalformedXml('Declaración no admitida.');
      }
    } else {
      // The name runs to the first blank; most tags end right after it ("<v>", "<c r=...>").
      let cut = lt + 1;
      let code = xml.charCodeAt(cut);
      while (cut < n && code !== 62 && code !== 34 && code !== 39 && code !== 32 && !isSpace(code)) code = xml.charCodeAt(++cut);
      const gt = code === 62 ? cut : tagEnd(xml, cut);
      if (gt < 0) throw new MalformedXml('Etiqueta sin terminar.');
      const selfClosing = xml.charCodeAt(gt - 1) === 47 && gt - 1 > lt;
      const bodyEnd = selfClosing ? gt - 1 : gt;
      let nameEnd = Math.min(cut, bodyEnd);
      if (code === 34 || code === 39) {
        // A quote inside a name: the name still runs to the first blank.
        nameEnd = lt + 1;
        while (nameEnd < bodyEnd && !isSpace(xml.charCodeAt(nameEnd))) nameEnd++;
      }
      if (nameEnd === lt + 1) throw new MalformedXml('Etiqueta sin nombre.');
      table.find(xml, lt + 1, nameEnd);
      const name = table.qualified;
      const local = table.local;
      if (openNames.length === 0) {
        if (rootSeen) throw new MalformedXml('Más de un elemento raíz.');
        rootSeen = true;
      }
      if (pending !== '') flush();
      events.open(local, Math.min(nameEnd + 1, bodyEnd), bodyEnd, selfClosing);
      if (selfClosing) {
        events.close(local);
      } else {
        if (openNames.length === DEEPEST) throw new MalformedXml('Anidamiento excesivo.');
        openNames.push(name);
        openLocal.push(local);
      }
      i = gt + 1;
    }
  }
  if (openNames.length > 0) throw new MalformedXml('Elementos sin cerrar.');
  if (!rootSeen) throw new MalformedXml('Sin elemento raíz.');
}

/**
 * Looks up attributes in the raw attribute text `xml[from, to)` as the tree parser reads them:
 * names lose their namespace prefix, xmlns declarations are skipped, a later duplicate wins.
 * `values[i]` receives the raw value of `wanted[i]` (line ends and entities still to be handled
 * by the caller), or undefined.
 */
export function readAttributesIn(
  xml: string,
  from: number,
  to: number,
  wanted: readonly string[],
  values: (string | undefined)[],
): void {
  const count = wanted.length;
  for (let w = 0; w < count; w++) values[w] = undefined;
  let i = from;
  while (i < to) {
    let code = xml.charCodeAt(i);
    if (code === 61 || code === 32 || isSpace(code)) {
      i++;
      continue;
    }
    const start = i;
    let colons = 0;
    let colon = -1;
    while (i < to) {
      code = xml.charCodeAt(i);
      if (code === 61 || code === 32 || isSpace(code)) break;
      if (code === 58) {
        colons++;
        if (colon < 0) colon = i;
      }
      i++;
    }
    const end = i;
    let p = i;
    while (p < to && isSpace(xml.charCodeAt(p))) p++;
    if (p >= to || xml.charCodeAt(p) !== 61) {
      i = p;
      continue;
    }
    let q = p + 1;
    while (q < to && isSpace(xml.charCodeAt(q))) q++;
    const quote = xml.charCodeAt(q);
    const close = q < to && (quote === 34 || quote === 39) ? xml.indexOf(quote === 34 ? '"' : "'", q + 1) : -1;
    if (close < 0 || close >= to) {
      i = p;
      continue;
    }
    i = close + 1;
    // "xmlns" and "xmlns:..." declare namespaces; a name with exactly one colon is read by its local part.
    const prefixEnd = colon < 0 ? end : colon;
    if (prefixEnd - start === 5 && xml.startsWith('xmlns', start)) continue;
    const nameFrom = colons === 1 ? colon + 1 : start;
    const length = end - nameFrom;
    for (let w = 0; w < count; w++) {
      const name = wanted[w];
      if (name.length === length && xml.charCodeAt(nameFrom) === name.charCodeAt(0) && xml.startsWith(name, nameFrom)) {
        values[w] = xml.slice(q + 1, close);
      }
    }
  }
}

/** The value of each wanted attribute in a whole attribute text, by name. */
export function readAttributes(text: string, wanted: readonly string[], found: Record<string, string | undefined>): void {
  const values: (string | undefined)[] = [];
  readAttributesIn(text, 0, text.length, wanted, values);
  wanted.forEach((name, i) => (found[name] = values[i]));
}
