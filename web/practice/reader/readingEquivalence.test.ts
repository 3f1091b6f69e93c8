import { describe, expect, it } from 'vitest';
import fc from 'fast-check';
import { readWorkbookWith, scanningReaders, treeReaders } from './readWorkbook';
import { zipParts, packageParts } from '../testing/workbookFixture';
import type { WorkbookModel } from '../workbookModel';

// The streaming scanner must read worksheets and shared strings exactly as fast-xml-parser
// does. Workbooks here are written in every way the format allows: prefixes, both quote
// styles, blanks around "=", entities written by name or number, CDATA, comments and
// processing instructions inside text, CR LF, cells without address, shared formulas.

const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';

const textChar = fc.constantFrom('a', 'Z', ' ', '  ', '\t', '\r\n', '\n', '\r', '&', '<', '>', '"', "'", 'é', 'ñ', '€', '😀', '1', ']]', '-');
const plainText = fc.array(textChar, { maxLength: 8 }).map((chars) => chars.join(''));

/** Character data written in one of several equivalent ways. */
const writtenText = fc.tuple(plainText, fc.integer({ min: 0, max: 4 })).map(([text, style]) => {
  const named = (s: string) => s.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  switch (style) {
    case 0:
      return named(text);
    case 1:
      return text.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
    case 2:
      return text.replace(/[&<>]/g, (c) => `&#x${c.charCodeAt(0).toString(16)};`);
    case 3:
      return text.includes(']]>') ? named(text) : `<![CDATA[${text}]]>`;
    default: {
      const half = Math.floor(text.length / 2);
      return `${named(text.slice(0, half))}<!-- nota -->${named(text.slice(half))}`;
    }
  }
});

const attribute = fc.tuple(fc.constantFrom('"', "'"), fc.constantFrom('=', ' = ', '=\n')).map(([q, eq]) => (name: string, value: string) => ` ${name}${eq}${q}${value}${q}`);
const prefix = fc.constantFrom('', 'x:');

const formulaText = fc.constantFrom('SUM(A1:A3)', 'A1+$B$1', '"a"&"b"', 'IF(A1>0,B2,"<no>")', 'Diario!C3*2', 'SUMA(B1:B2)');

const cell = fc.record({
  withAddress: fc.boolean(),
  kind: fc.constantFrom('n', 's', 'inline', 'rich', 'b', 'e', 'str', 'empty'),
  number: fc.constantFrom('0', '12.5', '-3', '1E-3', ' 7 '),
  index: fc.integer({ min: 0, max: 6 }),
  text: writtenText,
  runs: fc.array(writtenText, { minLength: 1, maxLength: 3 }),
  formula: fc.option(fc.tuple(formulaText, fc.constantFrom('plain', 'master', 'follower', 'array')), { nil: undefined }),
  group: fc.integer({ min: 0, max: 2 }),
  attr: attribute,
  extra: fc.constantFrom('', ' s="3"', ' x14ac:dyDescent="0.25"', ' ph="1"', ' xmlns:q="urn:q"', ' xmlns="urn:z"'),
  prefixedNames: fc.boolean(),
  selfClose: fc.boolean(),
  loose: fc.boolean(),
});

type CellShape = typeof cell extends fc.Arbitrary<infer T> ? T : never;

function cellXml(p: string, address: string, c: CellShape): string {
  const type = { n: '', s: 's', inline: 'inlineStr', rich: 'inlineStr', b: 'b', e: 'e', str: 'str', empty: '' }[c.kind];
  const name = (n: string) => (c.prefixedNames ? `q:${n}` : n);
  const attrs = (c.withAddress ? c.attr(name('r'), address) : '') + (type ? c.attr(name('t'), type) : '') + c.extra;
  let formula = '';
  if (c.formula) {
    const [text, mode] = c.formula;
    const escaped = text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    if (mode === 'plain') formula = `<${p}f>${escaped}</${p}f>`;
    else if (mode === 'master') formula = `<${p}f${c.attr('t', 'shared')}${c.attr('ref', 'A1:C9')}${c.attr('si', String(c.group))}>${escaped}</${p}f>`;
    else if (mode === 'follower') formula = `<${p}f${c.attr('t', 'shared')}${c.attr('si', String(c.group))}/>`;
    else formula = `<${p}f t="array" ref="A1:A2">${escaped}</${p}f>`;
  }
  let value = '';
  if (c.kind === 'n') value = `<${p}v>${c.number}</${p}v>`;
  else if (c.kind === 's') value = `<${p}v>${c.index}</${p}v>`;
  else if (c.kind === 'inline') value = `<${p}is><${p}t xml:space="preserve">${c.text}</${p}t></${p}is>`;
  else if (c.kind === 'rich') value = `<${p}is>${c.runs.map((r) => `<${p}r><${p}rPr><${p}b/></${p}rPr><${p}t>${r}</${p}t></${p}r>`).join('')}<${p}rPh><${p}t>fon</${p}t></${p}rPh></${p}is>`;
  else if (c.kind === 'b') value = `<${p}v>1</${p}v>`;
  else if (c.kind === 'e') value = `<${p}v>#N/A</${p}v>`;
  else if (c.kind === 'str') value = `<${p}v>${c.text}</${p}v>`;
  if (c.loose) value = value.replace(/<(\/?)([a-z:]*v)>/g, '<$1$2 >');
  if (!formula && !value && c.selfClose) return `<${p}c${attrs}${c.loose ? ' ' : ''}/>`;
  return `<${p}c${attrs}>${formula}${value}</${p}c${c.loose ? '\n' : ''}>`;
}

const sheet = fc.record({
  p: prefix,
  rows: fc.array(fc.record({ withNumber: fc.boolean(), cells: fc.array(cell, { maxLength: 5 }) }), { maxLength: 6 }),
  pi: fc.boolean(),
});

const sharedStrings = fc.record({
  p: prefix,
  items: fc.array(fc.oneof(writtenText.map((t) => [t]), fc.array(writtenText, { minLength: 1, maxLength: 3 })), { maxLength: 6 }),
});

function worksheet(s: typeof sheet extends fc.Arbitrary<infer T> ? T : never): string {
  const { p } = s;
  const rows = s.rows
    .map((row, r) => {
      const cells = row.cells.map((c, i) => cellXml(p, `${'ABCDE'[i]}${r + 1}`, c)).join(s.pi ? '<?mso-application x?>' : '');
      return `<${p}row${row.withNumber ? ` r="${r + 1}" spans="1:5"` : ''}>${cells}</${p}row>`;
    })
    .join('\r\n');
  const ns = p ? `xmlns:x="${MAIN}"` : `xmlns="${MAIN}"`;
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<${p}worksheet ${ns} xmlns:x14ac="urn:x14ac"><${p}dimension ref="A1:E6"/>` +
    `<${p}sheetData>${rows}</${p}sheetData><${p}extLst><${p}ext uri="{x}"><${p}c r="Z9"><${p}v>9</${p}v></${p}c></${p}ext></${p}extLst></${p}worksheet>`;
}

function table(s: typeof sharedStrings extends fc.Arbitrary<infer T> ? T : never): string {
  const { p } = s;
  const rich = s.items.map((item) =>
    item.length === 1
      ? `<${p}si><${p}t xml:space="preserve">${item[0]}</${p}t></${p}si>`
      : `<${p}si>${item.map((t) => `<${p}r><${p}t>${t}</${p}t></${p}r>`).join('')}<${p}rPh sb="0" eb="1"><${p}t>x</${p}t></${p}rPh></${p}si>`,
  );
  const ns = p ? `xmlns:x="${MAIN}"` : `xmlns="${MAIN}"`;
  return `<?xml version="1.0" encoding="UTF-8"?>\n<${p}sst ${ns}>${rich.join('\n')}</${p}sst>`;
}

function modelSummary(model: WorkbookModel) {
  return {
    sheets: model.sheets.map((s) => ({ name: s.name, path: s.path, xml: s.xml, cells: [...s.cells.entries()] })),
    sharedStrings: model.sharedStrings,
    date1904: model.date1904,
  };
}

describe('streaming reading', () => {
  it('reads generated workbooks exactly as the tree parser does', () => {
    fc.assert(
      fc.property(fc.array(sheet, { minLength: 1, maxLength: 3 }), sharedStrings, (sheets, strings) => {
        const names = Object.fromEntries(sheets.map((s, i) => [`Hoja ${i + 1}`, { xml: worksheet(s) }]));
        const bytes = zipParts({ ...packageParts({ sheets: names }), 'xl/sharedStrings.xml': table(strings) });
        const scanned = modelSummary(readWorkbookWith(bytes, scanningReaders));
        const parsed = modelSummary(readWorkbookWith(bytes, treeReaders));
        expect(scanned).toEqual(parsed);
      }),
      { numRuns: 150 },
    );
  });
});
