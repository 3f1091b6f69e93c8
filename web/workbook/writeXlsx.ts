// The .xlsx bytes written straight from the neutral description: SpreadsheetML parts
// zipped with fflate. A month of ten thousand operations is about a million cells;
// the spreadsheet library's writers spend most of a minute on that (they rebuild a
// style's XML for every cell), while these parts are plain text joined once.

import { strToU8, zipSync, type Zippable } from 'fflate';
import { AUTHOR_HANDLE, PRODUCT_NAME } from '../shared/product';
import { FIRST_ROW, STYLE, column, isFormula, type Cell, type SheetModel } from './model';
import type { WorkbookModel } from './describeWorkbook';

const FOOTER = `&C${PRODUCT_NAME} · México · Página &P de &N`;
const LONG_TEXT = 50;

const NS = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL_NS = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
const PKG_REL_NS = 'http://schemas.openxmlformats.org/package/2006/relationships';
const XML_HEAD = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

// Characters XML 1.0 cannot carry are written as OOXML escapes (_xHHHH_), which readers turn back into them.
// eslint-disable-next-line no-control-regex
const NOT_XML = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
const SPECIAL = /[&<>"]/g;
const ENTITY: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

const NEEDS_ESCAPE = /[&<>"\u0000-\u0008\u000B\u000C\u000E-\u001F\uD800-\uDFFF\uFFFE\uFFFF]/;

export function escapeText(text: string): string {
  // Most texts are plain; only those with a special character are rewritten.
  if (!NEEDS_ESCAPE.test(text)) return text;
  return text
    .replace(SPECIAL, (c) => ENTITY[c])
    .replace(NOT_XML, (c) => `_x${c.charCodeAt(0).toString(16).toUpperCase().padStart(4, '0')}_`);
}

/** Fonts, fills and number formats: a handful of cell styles, numbered as they are first used. */
class Styles {
  static readonly font = { plain: 0, title: 1, subtitle: 2, header: 3, body: 4 } as const;
  static readonly fill = { none: 0, title: 2, header: 3, band: 4 } as const;
  private readonly formats = new Map<string, number>();
  private readonly xfs = new Map<string, number>([['0|0|0|0', 0]]);
  private readonly xfList: string[] = ['<xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>'];

  formatId(code: string | undefined): number {
    if (!code) return 0;
    let id = this.formats.get(code);
    if (id === undefined) {
      id = 164 + this.formats.size;
      this.formats.set(code, id);
    }
    return id;
  }

  id(font: number, fill: number, format?: string, alignment?: 'top' | 'wrap'): number {
    const numFmt = this.formatId(format);
    const key = `${font}|${fill}|${numFmt}|${alignment ?? 0}`;
    let index = this.xfs.get(key);
    if (index === undefined) {
      index = this.xfList.length;
      this.xfs.set(key, index);
      const align = alignment === 'wrap' ? '<alignment vertical="top" wrapText="1"/>' : alignment === 'top' ? '<alignment vertical="top"/>' : '';
      const applied = `${font ? ' applyFont="1"' : ''}${fill ? ' applyFill="1"' : ''}${numFmt ? ' applyNumberFormat="1"' : ''}${align ? ' applyAlignment="1"' : ''}`;
      const attributes = `numFmtId="${numFmt}" fontId="${font}" fillId="${fill}" borderId="0" xfId="0"${applied}`;
      this.xfList.push(align ? `<xf ${attributes}>${align}</xf>` : `<xf ${attributes}/>`);
    }
    return index;
  }

  xml(): string {
    const formats = [...this.formats].map(([code, id]) => `<numFmt numFmtId="${id}" formatCode="${escapeText(code)}"/>`).join('');
    const color = (rgb: string) => `<color rgb="${rgb}"/>`;
    const fonts = [
      `<font><sz val="11"/>${color('FF000000')}<name val="Calibri"/><family val="2"/></font>`,
      `<font><b/><sz val="17"/>${color(STYLE.white)}<name val="Calibri"/><family val="2"/></font>`,
      `<font><sz val="10"/>${color(STYLE.grey)}<name val="Calibri"/><family val="2"/></font>`,
      `<font><b/><sz val="11"/>${color(STYLE.darkGreen)}<name val="Calibri"/><family val="2"/></font>`,
      `<font><sz val="11"/>${color(STYLE.darkGreen)}<name val="Calibri"/><family val="2"/></font>`,
    ];
    const solid = (rgb: string) => `<fill><patternFill patternType="solid"><fgColor rgb="${rgb}"/><bgColor indexed="64"/></patternFill></fill>`;
    const fills = [
      '<fill><patternFill patternType="none"/></fill>',
      '<fill><patternFill patternType="gray125"/></fill>',
      solid(STYLE.darkGreen),
      solid(STYLE.headerFill),
      solid(STYLE.lightBand),
    ];
    return (
      XML_HEAD +
      `<styleSheet xmlns="${NS}">` +
      (this.formats.size ? `<numFmts count="${this.formats.size}">${formats}</numFmts>` : '') +
      `<fonts count="${fonts.length}">${fonts.join('')}</fonts>` +
      `<fills count="${fills.length}">${fills.join('')}</fills>` +
      '<borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders>' +
      '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>' +
      `<cellXfs count="${this.xfList.length}">${this.xfList.join('')}</cellXfs>` +
      '<cellStyles count="1"><cellStyle name="Normal" xfId="0" builtinId="0"/></cellStyles>' +
      '</styleSheet>'
    );
  }
}

/** The shared string table: each text once, cells point at it. */
class SharedStrings {
  private readonly index = new Map<string, number>();
  private readonly list: string[] = [];
  count = 0;

  id(text: string): number {
    this.count++;
    let id = this.index.get(text);
    if (id === undefined) {
      id = this.list.length;
      this.index.set(text, id);
      this.list.push(text);
    }
    return id;
  }

  xml(): string {
    const items = this.list.map((text) => {
      const space = /^\s|\s$/.test(text) ? ' xml:space="preserve"' : '';
      return `<si><t${space}>${escapeText(text)}</t></si>`;
    });
    return `${XML_HEAD}<sst xmlns="${NS}" count="${this.count}" uniqueCount="${this.list.length}">${items.join('')}</sst>`;
  }
}

function quotedSheet(name: string): string {
  return `'${name.replace(/'/g, "''")}'`;
}

function numberText(value: number): string {
  return Number.isFinite(value) ? String(value) : '0';
}

function sheetXml(model: SheetModel, book: WorkbookModel, styles: Styles, strings: SharedStrings): { xml: string; filter?: string } {
  const span = Math.max(model.headers.length, 2);
  const lastSpanColumn = column(span - 1);
  const rows: string[] = [];
  const stringCell = (address: string, text: string, style: number) => `<c r="${address}" s="${style}" t="s"><v>${strings.id(text)}</v></c>`;

  rows.push(`<row r="1" ht="32" customHeight="1">${stringCell('A1', `${book.projectName} · ${model.name}`, styles.id(Styles.font.title, Styles.fill.title))}</row>`);
  rows.push(`<row r="2">${stringCell('A2', book.subtitle, styles.id(Styles.font.subtitle, Styles.fill.none))}</row>`);
  if (model.note) rows.push(`<row r="3">${stringCell('A3', model.note, 0)}</row>`);
  const headerStyle = styles.id(Styles.font.header, Styles.fill.header);
  rows.push(`<row r="4" ht="26" customHeight="1">${model.headers.map((header, c) => stringCell(`${column(c)}4`, header, headerStyle)).join('')}</row>`);

  const formats = model.numberFormats ?? {};
  const formulaFormats = model.formulaFormats ?? {};
  let lastRow = 4;
  let lastColumn = model.headers.length;
  for (let r = FIRST_ROW; r < model.rows.length; r++) {
    const cells = model.rows[r];
    if (!cells) continue;
    const fill = r % 2 === 0 ? Styles.fill.band : Styles.fill.none;
    const parts: string[] = [];
    for (let c = 0; c < cells.length; c++) {
      const value: Cell = cells[c];
      if (value === null || value === undefined) continue;
      const address = `${column(c)}${r}`;
      if (isFormula(value)) {
        const formula = `<f>${escapeText(value.formula)}</f>`;
        if (typeof value.result === 'number') {
          const style = styles.id(Styles.font.body, fill, value.format ?? formulaFormats[c] ?? STYLE.money, 'top');
          parts.push(`<c r="${address}" s="${style}">${formula}<v>${numberText(value.result)}</v></c>`);
        } else {
          // An empty text is a value the formulas read, but no visible cell to style.
          const style = value.result === '' ? 0 : styles.id(Styles.font.body, fill, undefined, value.result.length > LONG_TEXT ? 'wrap' : 'top');
          parts.push(`<c r="${address}" s="${style}" t="str">${formula}<v>${escapeText(value.result)}</v></c>`);
        }
      } else if (typeof value === 'number') {
        const style = styles.id(Styles.font.body, fill, formats[c], 'top');
        parts.push(`<c r="${address}" s="${style}"><v>${numberText(value)}</v></c>`);
      } else {
        const style = value === '' ? 0 : styles.id(Styles.font.body, fill, undefined, value.length > LONG_TEXT ? 'wrap' : 'top');
        parts.push(stringCell(address, value, style));
      }
      if (c + 1 > lastColumn) lastColumn = c + 1;
    }
    rows.push(`<row r="${r}">${parts.join('')}</row>`);
    lastRow = r;
  }

  const filter = lastRow >= FIRST_ROW ? `A4:${column(lastColumn - 1)}${lastRow}` : undefined;
  const cols = model.widths.map((width, c) => `<col min="${c + 1}" max="${c + 1}" width="${width}" customWidth="1"/>`).join('');
  const xml =
    XML_HEAD +
    `<worksheet xmlns="${NS}" xmlns:r="${REL_NS}">` +
    '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>' +
    `<dimension ref="A1:${column(Math.max(lastColumn, span) - 1)}${lastRow}"/>` +
    '<sheetViews><sheetView workbookViewId="0"><pane ySplit="4" topLeftCell="A5" activePane="bottomLeft" state="frozen"/>' +
    '<selection pane="bottomLeft" activeCell="A5" sqref="A5"/></sheetView></sheetViews>' +
    '<sheetFormatPr defaultRowHeight="20" customHeight="1"/>' +
    `<cols>${cols}</cols>` +
    `<sheetData>${rows.join('')}</sheetData>` +
    (filter ? `<autoFilter ref="${filter}"/>` : '') +
    `<mergeCells count="2"><mergeCell ref="A1:${lastSpanColumn}1"/><mergeCell ref="A2:${lastSpanColumn}2"/></mergeCells>` +
    '<pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/>' +
    '<pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/>' +
    `<headerFooter><oddFooter>${escapeText(FOOTER)}</oddFooter></headerFooter>` +
    '</worksheet>';
  return { xml, filter };
}

/** The .xlsx package of the workbook. */
export function writeXlsx(book: WorkbookModel, now: Date = new Date()): Uint8Array {
  const styles = new Styles();
  const strings = new SharedStrings();
  const files: Zippable = {};
  const definedNames: string[] = [];
  const sheetEntries: string[] = [];
  const sheetRels: string[] = [];
  const overrides: string[] = [];

  book.sheets.forEach((sheet, i) => {
    const { xml, filter } = sheetXml(sheet, book, styles, strings);
    files[`xl/worksheets/sheet${i + 1}.xml`] = strToU8(xml);
    const quoted = escapeText(quotedSheet(sheet.name));
    sheetEntries.push(`<sheet name="${escapeText(sheet.name)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`);
    sheetRels.push(`<Relationship Id="rId${i + 1}" Type="${REL_NS}/worksheet" Target="worksheets/sheet${i + 1}.xml"/>`);
    overrides.push(`<Override PartName="/xl/worksheets/sheet${i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`);
    if (filter) {
      const [from, to] = filter.split(':');
      const absolute = (address: string) => address.replace(/^([A-Z]+)(\d+)$/, '$$$1$$$2');
      definedNames.push(`<definedName name="_xlnm._FilterDatabase" localSheetId="${i}" hidden="1">${quoted}!${absolute(from)}:${absolute(to)}</definedName>`);
    }
    definedNames.push(`<definedName name="_xlnm.Print_Titles" localSheetId="${i}">${quoted}!$1:$4</definedName>`);
  });

  const count = book.sheets.length;
  files['xl/workbook.xml'] = strToU8(
    XML_HEAD +
      `<workbook xmlns="${NS}" xmlns:r="${REL_NS}">` +
      '<bookViews><workbookView activeTab="0"/></bookViews>' +
      `<sheets>${sheetEntries.join('')}</sheets>` +
      `<definedNames>${definedNames.join('')}</definedNames>` +
      '<calcPr calcId="191029" fullCalcOnLoad="1"/>' +
      '</workbook>',
  );
  files['xl/_rels/workbook.xml.rels'] = strToU8(
    XML_HEAD +
      `<Relationships xmlns="${PKG_REL_NS}">${sheetRels.join('')}` +
      `<Relationship Id="rId${count + 1}" Type="${REL_NS}/styles" Target="styles.xml"/>` +
      `<Relationship Id="rId${count + 2}" Type="${REL_NS}/sharedStrings" Target="sharedStrings.xml"/>` +
      '</Relationships>',
  );
  files['xl/sharedStrings.xml'] = strToU8(strings.xml());
  files['xl/styles.xml'] = strToU8(styles.xml());

  const stamp = now.toISOString().replace(/\.\d{3}Z$/, 'Z');
  files['docProps/core.xml'] = strToU8(
    XML_HEAD +
      '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" xmlns:dc="http://purl.org/dc/elements/1.1/" ' +
      'xmlns:dcterms="http://purl.org/dc/terms/" xmlns:dcmitype="http://purl.org/dc/dcmitype/" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">' +
      `<dc:creator>${escapeText(`${PRODUCT_NAME} · @${AUTHOR_HANDLE}`)}</dc:creator>` +
      `<cp:lastModifiedBy>${escapeText(PRODUCT_NAME)}</cp:lastModifiedBy>` +
      `<dcterms:created xsi:type="dcterms:W3CDTF">${stamp}</dcterms:created>` +
      `<dcterms:modified xsi:type="dcterms:W3CDTF">${stamp}</dcterms:modified>` +
      '</cp:coreProperties>',
  );
  files['docProps/app.xml'] = strToU8(
    XML_HEAD +
      '<Properties xmlns="http://schemas.openxmlformats.org/officeDocument/2006/extended-properties" xmlns:vt="http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes">' +
      `<Application>${escapeText(PRODUCT_NAME)}</Application></Properties>`,
  );
  files['_rels/.rels'] = strToU8(
    XML_HEAD +
      `<Relationships xmlns="${PKG_REL_NS}">` +
      `<Relationship Id="rId1" Type="${REL_NS}/officeDocument" Target="xl/workbook.xml"/>` +
      '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>' +
      `<Relationship Id="rId3" Type="${REL_NS}/extended-properties" Target="docProps/app.xml"/>` +
      '</Relationships>',
  );
  files['[Content_Types].xml'] = strToU8(
    XML_HEAD +
      '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">' +
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>' +
      '<Default Extension="xml" ContentType="application/xml"/>' +
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>' +
      overrides.join('') +
      '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>' +
      '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>' +
      '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>' +
      '<Override PartName="/docProps/app.xml" ContentType="application/vnd.openxmlformats-officedocument.extended-properties+xml"/>' +
      '</Types>',
  );

  // [Content_Types].xml first, as readers that stream the package expect.
  const ordered: Zippable = { '[Content_Types].xml': files['[Content_Types].xml'] };
  for (const [path, data] of Object.entries(files)) if (path !== '[Content_Types].xml') ordered[path] = data;
  // The fastest deflate level: on a month of ten thousand operations it takes a third of
  // the time of the default level for a file about a quarter larger.
  return zipSync(ordered, { level: 1 });
}
