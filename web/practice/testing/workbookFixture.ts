import { strToU8, zipSync } from 'fflate';
import { cellPosition } from '../formulas/cellAddress';
import { escapeXml } from '../reader/xmlText';

// Small workbooks written by hand for tests: the minimal parts of a SpreadsheetML package,
// zipped with fflate. A cell is written from a short description:
//   100 or '100.5' as number text → a number; 'Diario' → a shared string; '=SUM(A1:A3)' → a
//   formula without cached value; { f, v, t } → full control; { xml } → the element as written.

export type CellSpec =
  | number
  | string
  | { f?: string; v?: string; t?: string; shared?: { si: number; ref?: string } }
  | { xml: string };

export type SheetSpec = Record<string, CellSpec> | { xml: string };

export interface WorkbookSpec {
  sheets: Record<string, SheetSpec>;
  date1904?: boolean;
  /** Extra or replaced package parts, by path. */
  parts?: Record<string, string | Uint8Array>;
  /** Sheets whose relationship is left out, or that point elsewhere. */
  targets?: Record<string, string>;
}

const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

function cellXml(address: string, spec: CellSpec, strings: string[]): string {
  if (typeof spec === 'object' && 'xml' in spec) return spec.xml;
  if (typeof spec === 'number') return `<c r="${address}"><v>${spec}</v></c>`;
  if (typeof spec === 'string') {
    if (spec.startsWith('=')) return `<c r="${address}"><f>${escapeXml(spec.slice(1))}</f></c>`;
    if (/^-?\d+(\.\d+)?$/.test(spec)) return `<c r="${address}"><v>${spec}</v></c>`;
    let index = strings.indexOf(spec);
    if (index < 0) index = strings.push(spec) - 1;
    return `<c r="${address}" t="s"><v>${index}</v></c>`;
  }
  const type = spec.t ? ` t="${spec.t}"` : '';
  const shared = spec.shared ? ` t="shared" si="${spec.shared.si}"${spec.shared.ref ? ` ref="${spec.shared.ref}"` : ''}` : '';
  const formula = spec.f !== undefined || spec.shared ? `<f${shared}>${escapeXml(spec.f ?? '')}</f>` : '';
  const value = spec.v !== undefined ? `<v>${escapeXml(spec.v)}</v>` : '';
  return `<c r="${address}"${type}>${formula}${value}</c>`;
}

export function worksheetXml(cells: Record<string, CellSpec>, strings: string[]): string {
  const rows = new Map<number, { column: number; xml: string }[]>();
  for (const [address, spec] of Object.entries(cells)) {
    const { column, row } = cellPosition(address);
    if (!rows.has(row)) rows.set(row, []);
    rows.get(row)!.push({ column, xml: cellXml(address, spec, strings) });
  }
  const body = [...rows.entries()]
    .sort((a, b) => a[0] - b[0])
    .map(([row, list]) => `<row r="${row}">${list.sort((a, b) => a.column - b.column).map((c) => c.xml).join('')}</row>`)
    .join('');
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="${MAIN}" xmlns:r="${REL}"><sheetData>${body}</sheetData></worksheet>`;
}

export function sharedStringsXml(strings: string[]): string {
  const items = strings.map((s) => `<si><t xml:space="preserve">${escapeXml(s)}</t></si>`).join('');
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst xmlns="${MAIN}" count="${strings.length}" uniqueCount="${strings.length}">${items}</sst>`;
}

export function packageParts(spec: WorkbookSpec): Record<string, string | Uint8Array> {
  const strings: string[] = [];
  const names = Object.keys(spec.sheets);
  const parts: Record<string, string | Uint8Array> = {};
  const sheetList = names.map((name, i) => `<sheet name="${escapeXml(name)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('');
  const relationships = names
    .map((name, i) => {
      const target = spec.targets?.[name] ?? `worksheets/sheet${i + 1}.xml`;
      return `<Relationship Id="rId${i + 1}" Type="${REL}/worksheet" Target="${escapeXml(target)}"/>`;
    })
    .join('');
  names.forEach((name, i) => {
    const sheet = spec.sheets[name];
    parts[`xl/worksheets/sheet${i + 1}.xml`] =
      'xml' in sheet && typeof sheet.xml === 'string' ? sheet.xml : worksheetXml(sheet as Record<string, CellSpec>, strings);
  });
  parts['[Content_Types].xml'] =
    `<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">` +
    `<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/>` +
    `<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>` +
    names.map((_, i) => `<Override PartName="/xl/worksheets/sheet${i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`).join('') +
    (strings.length ? `<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>` : '') +
    `</Types>`;
  parts['_rels/.rels'] =
    `<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
    `<Relationship Id="rId1" Type="${REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>`;
  parts['xl/workbook.xml'] =
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook xmlns="${MAIN}" xmlns:r="${REL}">` +
    `<workbookPr${spec.date1904 ? ' date1904="1"' : ''}/><sheets>${sheetList}</sheets></workbook>`;
  parts['xl/_rels/workbook.xml.rels'] =
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
    relationships +
    (strings.length ? `<Relationship Id="rIdS" Type="${REL}/sharedStrings" Target="sharedStrings.xml"/>` : '') +
    `</Relationships>`;
  if (strings.length) parts['xl/sharedStrings.xml'] = sharedStringsXml(strings);
  return { ...parts, ...spec.parts };
}

export function zipParts(parts: Record<string, string | Uint8Array>): Uint8Array {
  const files: Record<string, Uint8Array> = {};
  for (const [path, content] of Object.entries(parts)) files[path] = typeof content === 'string' ? strToU8(content) : content;
  return zipSync(files, { level: 6 });
}

/** A whole .xlsx package from sheets described cell by cell. */
export function buildWorkbook(spec: WorkbookSpec): Uint8Array {
  return zipParts(packageParts(spec));
}
