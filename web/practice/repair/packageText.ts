import { escapeXml } from '../reader/xmlText';

// Text edits of the small package parts that a corrected copy changes: the workbook part, its
// relationships and the content types. Each edit inserts or removes whole elements in the text
// as written, so everything else in those parts stays exactly as it was.

export const MAIN_NAMESPACE = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
export const RELATIONSHIP_NAMESPACE = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
export const WORKSHEET_RELATIONSHIP = `${RELATIONSHIP_NAMESPACE}/worksheet`;
export const WORKSHEET_CONTENT_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml';

export interface TopElement {
  /** Name as written, prefix included. */
  name: string;
  /** Name without namespace prefix. */
  local: string;
  start: number;
  end: number;
  attributes: string;
}

export interface PartOutline {
  root: TopElement;
  /** Where the root's end tag begins. */
  rootClose: number;
  children: TopElement[];
}

const TOKEN = /<!--[\s\S]*?-->|<!\[CDATA\[[\s\S]*?\]\]>|<\?[\s\S]*?\?>|<!DOCTYPE[^>]*>|<(\/?)([A-Za-z_][\w.:-]*)((?:[^>"']|"[^"]*"|'[^']*')*?)(\/?)>/g;

function localName(name: string): string {
  const colon = name.indexOf(':');
  return colon < 0 ? name : name.slice(colon + 1);
}

/** The root element of a small part and its direct children, with their positions. */
export function outlinePart(xml: string): PartOutline {
  let depth = 0;
  let root: TopElement | undefined;
  let rootClose = -1;
  const children: TopElement[] = [];
  let child: TopElement | undefined;
  for (const m of xml.matchAll(TOKEN)) {
    if (m[2] === undefined) continue;
    const [text, closing, name, attributes, selfClosing] = m;
    const start = m.index;
    const end = start + text.length;
    if (closing) {
      depth--;
      if (depth === 1 && child) {
        child.end = end;
        children.push(child);
        child = undefined;
      } else if (depth === 0) {
        rootClose = start;
        break;
      }
      continue;
    }
    const element: TopElement = { name, local: localName(name), start, end, attributes };
    if (depth === 0) root = element;
    else if (depth === 1) {
      if (selfClosing) children.push(element);
      else child = element;
    }
    if (!selfClosing) depth++;
  }
  if (!root || rootClose < 0) throw new Error('El libro tiene XML dañado.');
  return { root, rootClose, children };
}

/** The namespace prefix (with colon) of an element name, "" when it has none. */
export function prefixOf(name: string): string {
  const colon = name.indexOf(':');
  return colon < 0 ? '' : name.slice(0, colon + 1);
}

/** The prefix a part's root declares for a namespace, or undefined. */
export function declaredPrefix(attributes: string, namespace: string): string | undefined {
  for (const m of attributes.matchAll(/\sxmlns:([A-Za-z_][\w.-]*)\s*=\s*(?:"([^"]*)"|'([^']*)')/g)) {
    if ((m[2] ?? m[3]) === namespace) return m[1];
  }
  return undefined;
}

export function splice(xml: string, start: number, end: number, text: string): string {
  return xml.slice(0, start) + text + xml.slice(end);
}

/** Inserts text just before the end tag of the first element named `local` (any prefix). */
export function insertBeforeClose(xml: string, local: string, text: string): string {
  const m = new RegExp(String.raw`</(?:[A-Za-z_][\w.-]*:)?${local}\s*>`).exec(xml);
  if (!m) throw new Error('El libro tiene XML dañado.');
  return splice(xml, m.index, m.index, text);
}

/** Removes every element named `local` (any prefix) for which `drop` holds on its attributes. */
export function removeElements(xml: string, local: string, drop: (attributes: string) => boolean): string {
  const pattern = new RegExp(
    String.raw`<((?:[A-Za-z_][\w.-]*:)?${local})((?:\s(?:[^>"']|"[^"]*"|'[^']*')*?)?)(?:/>|>[\s\S]*?</\1\s*>)`,
    'g',
  );
  return xml.replace(pattern, (whole: string, _name: string, attributes: string) => (drop(attributes) ? '' : whole));
}

export function sheetElement(prefix: string, relationshipPrefix: string, name: string, sheetId: number, relationshipId: string): string {
  return `<${prefix}sheet name="${escapeXml(name)}" sheetId="${sheetId}" ${relationshipPrefix}:id="${relationshipId}"/>`;
}
