import { createCellCollector, type RawCell } from './cellCollector';
import { readAttributesIn, scanXml } from './xmlScanner';
import { decodeXmlText, readXmlText } from './xmlText';
import type { CellRecord } from '../workbookModel';

// Worksheets and the shared-string table can hold millions of elements, so they are read in one
// streaming pass instead of through a document tree. The walk follows exactly the paths the
// tree reading follows: sst/si/t and sst/si/r/t; worksheet/sheetData/row/c with its first f, v
// and is (is/t and is/r/t).

function decodeOptional(raw: string | undefined): string | undefined {
  return raw === undefined ? undefined : readXmlText(raw);
}

/** Texts of the `si` items of a shared-string table: plain text, or the runs of a rich text. */
export function scanSharedStrings(xml: string): string[] {
  const strings: string[] = [];
  const names: string[] = [];
  let isTable = false;
  let current = '';
  let captureDepth = -1;
  scanXml(xml, {
    open(name) {
      const depth = names.length;
      names.push(name);
      if (depth === 0) isTable = name === 'sst';
      else if (!isTable) return;
      else if (depth === 1) current = '';
      else if (name === 't' && names[1] === 'si' && (depth === 2 || (depth === 3 && names[2] === 'r'))) captureDepth = depth;
    },
    close(name) {
      const depth = names.length - 1;
      names.pop();
      if (depth === captureDepth) captureDepth = -1;
      if (isTable && depth === 1 && name === 'si') strings.push(current);
    },
    text(data, cdata) {
      if (names.length - 1 === captureDepth) current += cdata ? data : decodeXmlText(data);
    },
  });
  return strings;
}

export interface SheetReading {
  /** False for a part that is not a worksheet (a chart sheet, for one): it has no cells. */
  isWorksheet: boolean;
  cells: Map<string, CellRecord>;
}

const CELL_ATTRIBUTES = ['r', 't'] as const;
const ROW_ATTRIBUTES = ['r'] as const;
const FORMULA_ATTRIBUTES = ['t', 'si'] as const;

type Capture = 'none' | 'formula' | 'value' | 'inline';

const KNOWN_VALUES = ['s', 'n', 'b', 'e', 'str', 'inlineStr', 'shared', 'array', 'dataTable'];

/**
 * Attribute values read once per cell; the common ones are returned as the same string each
 * time so that millions of cells do not each keep their own copy of "s".
 */
function decodeCommon(raw: string | undefined): string | undefined {
  if (raw === undefined) return undefined;
  for (const known of KNOWN_VALUES) if (raw === known) return known;
  return readXmlText(raw);
}

export function scanWorksheet(xml: string, sharedStrings: readonly string[]): SheetReading {
  const collector = createCellCollector(sharedStrings);
  const names: string[] = [];
  const found: (string | undefined)[] = [];
  let isWorksheet = false;
  let inSheetData = false;
  let inRow = false;
  let cell: RawCell | undefined;
  const scratch: RawCell = {};
  const formula: NonNullable<RawCell['formula']> = { text: '' };
  let formulaSeen = false;
  let valueSeen = false;
  let inlineSeen = false;
  let inInline = false;
  let inRun = false;
  let capture: Capture = 'none';
  let captureDepth = -1;
  let text = '';

  scanXml(xml, {
    open(name, from, to) {
      const depth = names.length;
      names.push(name);
      if (depth === 0) {
        isWorksheet = name === 'worksheet';
      } else if (!isWorksheet) {
        return;
      } else if (depth === 1) {
        inSheetData = name === 'sheetData';
      } else if (depth === 2) {
        inRow = inSheetData && name === 'row';
        if (inRow) {
          readAttributesIn(xml, from, to, ROW_ATTRIBUTES, found);
          collector.startRow(decodeOptional(found[0]));
        }
      } else if (depth === 3) {
        if (inRow && name === 'c') {
          readAttributesIn(xml, from, to, CELL_ATTRIBUTES, found);
          // One scratch record per sheet: the collector copies what it keeps.
          cell = scratch;
          cell.reference = decodeOptional(found[0]);
          cell.type = decodeCommon(found[1]);
          cell.formula = undefined;
          cell.value = undefined;
          cell.inline = undefined;
          formulaSeen = valueSeen = inlineSeen = false;
        }
      } else if (cell !== undefined) {
        if (depth === 4) {
          if (name === 'f' && !formulaSeen) {
            formulaSeen = true;
            readAttributesIn(xml, from, to, FORMULA_ATTRIBUTES, found);
            formula.text = '';
            formula.type = decodeCommon(found[0]);
            formula.group = decodeOptional(found[1]);
            cell.formula = formula;
            capture = 'formula';
            captureDepth = depth;
            text = '';
          } else if (name === 'v' && !valueSeen) {
            valueSeen = true;
            capture = 'value';
            captureDepth = depth;
            text = '';
          } else if (name === 'is' && !inlineSeen) {
            inlineSeen = true;
            inInline = true;
            text = '';
          }
        } else if (inInline && name === 't' && (depth === 5 || (depth === 6 && inRun))) {
          capture = 'inline';
          captureDepth = depth;
        } else if (inInline && depth === 5 && name === 'r') {
          inRun = true;
        }
      }
    },

    close(name) {
      const depth = names.length - 1;
      names.pop();
      if (depth === captureDepth) {
        if (capture === 'formula') cell!.formula!.text = text;
        else if (capture === 'value') cell!.value = text;
        if (capture !== 'inline') text = '';
        capture = 'none';
        captureDepth = -1;
      }
      if (cell === undefined) {
        if (depth === 2) inRow = false;
        else if (depth === 1) inSheetData = false;
        return;
      }
      if (depth === 5 && inRun) inRun = false;
      else if (depth === 4 && inInline && name === 'is') {
        cell.inline = text;
        text = '';
        inInline = false;
      } else if (depth === 3) {
        collector.addCell(cell);
        cell = undefined;
      }
    },

    text(data, cdata) {
      if (capture !== 'none' && names.length - 1 === captureDepth) text += cdata ? data : decodeXmlText(data);
    },
  });
  return { isWorksheet, cells: collector.finish() };
}
