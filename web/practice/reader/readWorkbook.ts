import { parseSharedStrings, parseWorksheet } from './parsedCells';
import { resolvePartPath } from './partPath';
import { scanSharedStrings, scanWorksheet, type SheetReading } from './scannedCells';
import { unzipPackage } from './zipPackage';
import { attribute, childElements, damagedPartMessage, documentTypeMessage, elementName, parseXmlPart, rootElement } from './xmlParts';
import { MalformedXml } from './xmlScanner';
import { declaresDocumentType } from './xmlText';
import type { SheetModel, WorkbookModel } from '../workbookModel';

export const INPUT_LIMIT = 80_000_000;
export const TOO_LARGE = 'El archivo supera el límite de 80 MB para una revisión local.';
export const NOT_A_WORKBOOK = 'Se requiere un libro .xlsx/.xlsm válido, sin contraseña.';

const WORKBOOK_PART = 'xl/workbook.xml';
const WORKBOOK_RELATIONSHIPS = 'xl/_rels/workbook.xml.rels';
const SHARED_STRINGS = 'xl/sharedStrings.xml';

/** How the large parts are read: by the streaming scanner, or (as a yardstick) by the tree parser. */
export interface CellReaders {
  sharedStrings(xml: string, path: string): string[];
  worksheet(xml: string, sharedStrings: readonly string[], path: string): SheetReading;
}

function scanned<T>(xml: string, path: string, read: () => T): T {
  if (declaresDocumentType(xml)) throw new Error(documentTypeMessage(path));
  try {
    return read();
  } catch (error) {
    if (error instanceof MalformedXml) throw new Error(damagedPartMessage(path));
    throw error;
  }
}

export const scanningReaders: CellReaders = {
  sharedStrings: (xml, path) => scanned(xml, path, () => scanSharedStrings(xml)),
  worksheet: (xml, strings, path) => scanned(xml, path, () => scanWorksheet(xml, strings)),
};

export const treeReaders: CellReaders = {
  sharedStrings: (xml, path) => parseSharedStrings(xml, path),
  worksheet: (xml, strings, path) => parseWorksheet(xml, strings, path),
};

function partText(files: Map<string, Uint8Array>, path: string): string {
  try {
    // The byte-order mark stays in the text so that the part can be written back unchanged.
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(files.get(path));
  } catch {
    throw new Error(`El libro tiene texto que no está en UTF-8 en ${path}; ábrelo y guárdalo de nuevo con Excel.`);
  }
}

export function readWorkbookWith(bytes: Uint8Array, readers: CellReaders): WorkbookModel {
  if (bytes.length > INPUT_LIMIT) throw new Error(TOO_LARGE);
  const files = unzipPackage(bytes);
  if (!files.has(WORKBOOK_PART) || !files.has(WORKBOOK_RELATIONSHIPS)) throw new Error(NOT_A_WORKBOOK);

  const workbook = rootElement(parseXmlPart(partText(files, WORKBOOK_PART), WORKBOOK_PART));
  if (!workbook || elementName(workbook) !== 'workbook') throw new Error(NOT_A_WORKBOOK);
  const relationships = rootElement(parseXmlPart(partText(files, WORKBOOK_RELATIONSHIPS), WORKBOOK_RELATIONSHIPS));
  const targets = new Map<string, string>();
  for (const relationship of relationships ? childElements(relationships, 'Relationship') : []) {
    const id = attribute(relationship, 'Id');
    if (id !== undefined && !targets.has(id)) targets.set(id, attribute(relationship, 'Target') ?? '');
  }

  const date1904 = childElements(workbook, 'workbookPr').some((pr) => /^(1|true)$/i.test(attribute(pr, 'date1904') ?? ''));
  const sharedStrings = files.has(SHARED_STRINGS) ? readers.sharedStrings(partText(files, SHARED_STRINGS), SHARED_STRINGS) : [];

  const sheets: SheetModel[] = [];
  for (const list of childElements(workbook, 'sheets')) {
    for (const entry of childElements(list, 'sheet')) {
      const name = attribute(entry, 'name') ?? '';
      const id = attribute(entry, 'id');
      const target = (id !== undefined ? targets.get(id) : undefined) ?? '';
      const path = resolvePartPath(target, files);
      if (!files.has(path)) throw new Error(`Falta la hoja ${name}.`);
      const xml = partText(files, path);
      const reading = readers.worksheet(xml, sharedStrings, path);
      sheets.push({ name, path, cells: reading.cells, xml });
    }
  }
  return { files, sheets, sharedStrings, date1904 };
}

/** Reads a workbook package for review, or fails with a message for the user. */
export function readWorkbook(bytes: Uint8Array): WorkbookModel {
  return readWorkbookWith(bytes, scanningReaders);
}
