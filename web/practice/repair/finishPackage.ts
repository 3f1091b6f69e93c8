import type { WorkbookModel } from '../workbookModel';
import { outlinePart, prefixOf, removeElements, splice } from './packageText';
import { attributeValue } from './sheetElements';
import { deflatedEntry, storedEntries, writeZip, type ZipEntry } from './zipWriter';

// Turns the edited model back into a package. Parts the review did not edit are zipped from
// the bytes they were read with; the spreadsheet is told to recalculate everything on opening,
// and the calculation chain is dropped because edited formulas would make it stale.

const WORKBOOK_PART = 'xl/workbook.xml';
const WORKBOOK_RELATIONSHIPS = 'xl/_rels/workbook.xml.rels';
const CONTENT_TYPES = '[Content_Types].xml';
const CALC_CHAIN = 'xl/calcChain.xml';

// Children of the workbook element that the schema places after the calculation properties.
const AFTER_CALC_PROPERTIES = new Set([
  'oleSize',
  'customWorkbookViews',
  'pivotCaches',
  'smartTagPr',
  'smartTagTypes',
  'webPublishing',
  'fileRecoveryPr',
  'webPublishObjects',
  'extLst',
]);

const decoder = new TextDecoder('utf-8', { ignoreBOM: true });
const encoder = new TextEncoder();

function text(files: Map<string, Uint8Array>, path: string): string | undefined {
  const bytes = files.get(path);
  return bytes === undefined ? undefined : decoder.decode(bytes);
}

/** The workbook part with calculation properties that make the spreadsheet recalculate on load. */
export function forceFullCalculation(workbookXml: string): string {
  const outline = outlinePart(workbookXml);
  const element = `<${prefixOf(outline.root.name)}calcPr calcId="191029" fullCalcOnLoad="1" forceFullCalc="1" calcMode="auto"/>`;
  const current = outline.children.find((child) => child.local === 'calcPr');
  if (current) return splice(workbookXml, current.start, current.end, element);
  const next = outline.children.find((child) => AFTER_CALC_PROPERTIES.has(child.local));
  const at = next ? next.start : outline.rootClose;
  return splice(workbookXml, at, at, element);
}

/** The package a model was read from, to carry its untouched parts over as they were stored. */
export interface PackageSource {
  entries: Map<string, ZipEntry>;
  /** The model's parts and sheet texts as read, before any edit. */
  files: Map<string, Uint8Array>;
  sheets: Map<string, string>;
}

/** Take this right after reading, before the first edit. */
export function packageSource(bytes: Uint8Array, workbook: WorkbookModel): PackageSource {
  return {
    entries: storedEntries(bytes),
    files: new Map(workbook.files),
    sheets: new Map(workbook.sheets.map((sheet) => [sheet.path, sheet.xml])),
  };
}

/**
 * The bytes of the copy: every part of the model in package order, edited sheets written back.
 * Given the package the model was read from, parts that were not edited keep their stored
 * bytes; every other part is deflated at level 6.
 */
export function finishPackage(workbook: WorkbookModel, source?: PackageSource): Uint8Array {
  const files = new Map(workbook.files);
  for (const sheet of workbook.sheets) {
    if (source?.sheets.get(sheet.path) !== sheet.xml) files.set(sheet.path, encoder.encode(sheet.xml));
  }

  const workbookXml = text(files, WORKBOOK_PART);
  if (workbookXml !== undefined) files.set(WORKBOOK_PART, encoder.encode(forceFullCalculation(workbookXml)));

  if (files.has(CALC_CHAIN)) {
    files.delete(CALC_CHAIN);
    const relationships = text(files, WORKBOOK_RELATIONSHIPS);
    if (relationships !== undefined) {
      const kept = removeElements(relationships, 'Relationship', (attributes) => /\/calcChain$/.test(attributeValue(attributes, 'Type') ?? ''));
      if (kept !== relationships) files.set(WORKBOOK_RELATIONSHIPS, encoder.encode(kept));
    }
    const types = text(files, CONTENT_TYPES);
    if (types !== undefined) {
      const kept = removeElements(types, 'Override', (attributes) => (attributeValue(attributes, 'PartName') ?? '').toLowerCase() === `/${CALC_CHAIN.toLowerCase()}`);
      if (kept !== types) files.set(CONTENT_TYPES, encoder.encode(kept));
    }
  }

  const entries: ZipEntry[] = [];
  for (const [path, bytes] of files) {
    const stored = source?.entries.get(path);
    const untouched = stored !== undefined && source!.files.get(path) === bytes && stored.size === bytes.length;
    entries.push(untouched ? stored : deflatedEntry(path, bytes));
  }
  return writeZip(entries);
}
