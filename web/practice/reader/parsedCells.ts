import { createCellCollector, type RawCell } from './cellCollector';
import type { SheetReading } from './scannedCells';
import { attribute, childElements, childNodes, directText, elementName, parseXmlPart, rootElement, type XmlNode } from './xmlParts';

// The same reading as the streaming scanner, through the document tree of fast-xml-parser.
// Too slow and too large for big workbooks, it stays as the yardstick the scanner is held to.

function richText(node: XmlNode): string {
  let text = '';
  for (const child of childNodes(node)) {
    const name = elementName(child);
    if (name === 't') text += directText(child);
    else if (name === 'r') for (const run of childElements(child, 't')) text += directText(run);
  }
  return text;
}

export function parseSharedStrings(xml: string, path = 'xl/sharedStrings.xml'): string[] {
  const root = rootElement(parseXmlPart(xml, path));
  if (!root || elementName(root) !== 'sst') return [];
  return childElements(root, 'si').map(richText);
}

export function parseWorksheet(xml: string, sharedStrings: readonly string[], path = 'xl/worksheets/sheet.xml'): SheetReading {
  const root = rootElement(parseXmlPart(xml, path));
  const collector = createCellCollector(sharedStrings);
  if (!root || elementName(root) !== 'worksheet') return { isWorksheet: false, cells: collector.finish() };
  for (const sheetData of childElements(root, 'sheetData')) {
    for (const row of childElements(sheetData, 'row')) {
      collector.startRow(attribute(row, 'r'));
      for (const c of childElements(row, 'c')) {
        const raw: RawCell = { reference: attribute(c, 'r'), type: attribute(c, 't') };
        const [f] = childElements(c, 'f');
        if (f) raw.formula = { text: directText(f), type: attribute(f, 't'), group: attribute(f, 'si') };
        const [v] = childElements(c, 'v');
        if (v) raw.value = directText(v);
        const [inline] = childElements(c, 'is');
        if (inline) raw.inline = richText(inline);
        collector.addCell(raw);
      }
    }
  }
  return { isWorksheet: true, cells: collector.finish() };
}
