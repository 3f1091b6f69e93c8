import { XMLParser } from 'fast-xml-parser';
import { declaresDocumentType, decodeXmlText } from './xmlText';

// fast-xml-parser reads the small parts of a package (workbook, relationships). Attributes are
// kept apart from child elements, namespace prefixes are dropped (r:id reads as id), nothing is
// trimmed or converted, and entities go through our own decoder so that nothing a part
// declares is ever expanded.

export type XmlNode = Record<string, unknown>;

const ATTRIBUTES = ':@';
const TEXT = '#text';

const decoder = {
  setExternalEntities: () => undefined,
  addInputEntities: () => undefined,
  reset: () => undefined,
  setXmlVersion: () => undefined,
  decode: decodeXmlText,
};

function newParser(): XMLParser {
  return new XMLParser({
    preserveOrder: true,
    ignoreAttributes: false,
    attributeNamePrefix: '',
    removeNSPrefix: true,
    parseTagValue: false,
    parseAttributeValue: false,
    trimValues: false,
    processEntities: true,
    htmlEntities: false,
    entityDecoder: decoder,
  });
}

export function damagedPartMessage(path: string): string {
  return `El libro tiene XML dañado en ${path}; ábrelo y guárdalo de nuevo con Excel.`;
}

export function documentTypeMessage(path: string): string {
  return `El libro no se puede revisar: ${path} declara un tipo de documento o entidades, algo que un libro de Excel no contiene.`;
}

/** The top-level nodes of a part; fails with a message for the user on a malformed part. */
export function parseXmlPart(text: string, path: string): XmlNode[] {
  if (declaresDocumentType(text)) throw new Error(documentTypeMessage(path));
  try {
    return newParser().parse(text, true) as XmlNode[];
  } catch {
    throw new Error(damagedPartMessage(path));
  }
}

/** Name of an element node, or undefined for text and processing instructions. */
export function elementName(node: XmlNode): string | undefined {
  for (const key of Object.keys(node)) {
    if (key === ATTRIBUTES || key === TEXT) continue;
    if (key.startsWith('?')) return undefined;
    return key;
  }
  return undefined;
}

export function rootElement(nodes: XmlNode[]): XmlNode | undefined {
  return nodes.find((node) => elementName(node) !== undefined);
}

export function childNodes(node: XmlNode): XmlNode[] {
  const name = elementName(node);
  return name === undefined ? [] : (node[name] as XmlNode[]);
}

export function childElements(node: XmlNode, name: string): XmlNode[] {
  return childNodes(node).filter((child) => elementName(child) === name);
}

export function attribute(node: XmlNode, name: string): string | undefined {
  const attributes = node[ATTRIBUTES] as Record<string, unknown> | undefined;
  const value = attributes?.[name];
  return typeof value === 'string' ? value : undefined;
}

/** Concatenated character data directly inside the element (CDATA included). */
export function directText(node: XmlNode): string {
  let text = '';
  for (const child of childNodes(node)) {
    if (TEXT in child) text += String(child[TEXT]);
  }
  return text;
}
