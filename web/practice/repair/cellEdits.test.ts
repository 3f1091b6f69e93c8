import { describe, expect, it } from 'vitest';
import { readWorkbook } from '../reader/readWorkbook';
import { buildWorkbook, worksheetXml } from '../testing/workbookFixture';
import type { SheetModel } from '../workbookModel';
import { replaceCellFormula, writeCellFormula, writeCellText } from './cellEdits';
import { cellElement, rowOrder } from './testing/packageFiles';

const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';

function sheetFrom(xml: string): SheetModel {
  return readWorkbook(buildWorkbook({ sheets: { Hoja: { xml } } })).sheets[0];
}

function sheetOf(cells: Parameters<typeof worksheetXml>[0]): SheetModel {
  return readWorkbook(buildWorkbook({ sheets: { Hoja: cells } })).sheets[0];
}

/** The sheet as a fresh reading of its edited XML would see it. */
function reread(sheet: SheetModel): SheetModel {
  return sheetFrom(sheet.xml);
}

describe('replacing a formula', () => {
  it('keeps the style and other attributes, drops type, cached value and old formula', () => {
    const sheet = sheetOf({ A1: 1, A2: 2, B3: { xml: '<c r="B3" s="4" t="str" cm="1"><f>SUMA(A1:A2)</f><v>3</v></c>' } });
    replaceCellFormula(sheet, 'B3', 'SUM(A1:A2)');
    expect(cellElement(sheet.xml, 'B3')).toBe('<c r="B3" s="4" cm="1"><f>SUM(A1:A2)</f></c>');
    expect(sheet.cells.get('B3')).toEqual({ address: 'B3', value: '', formula: 'SUM(A1:A2)', type: 'n' });
    expect(reread(sheet).cells.get('B3')).toEqual(sheet.cells.get('B3'));
  });

  it('writes the formula escaped', () => {
    const sheet = sheetOf({ A1: '=1' });
    replaceCellFormula(sheet, 'A1', 'IF(B1<>"a&b",1,0)');
    expect(cellElement(sheet.xml, 'A1')).toBe('<c r="A1"><f>IF(B1&lt;&gt;&quot;a&amp;b&quot;,1,0)</f></c>');
    expect(reread(sheet).cells.get('A1')?.formula).toBe('IF(B1<>"a&b",1,0)');
  });

  it('gives every member of a shared group its own formula when the master is edited', () => {
    const sheet = sheetOf({
      A1: 1,
      A2: 2,
      A3: 3,
      A4: 4,
      B2: { f: 'SUM(A$1:A2)', shared: { si: 0, ref: 'B2:B4' }, v: '3' },
      B3: { shared: { si: 0 }, v: '6' },
      B4: { shared: { si: 0 }, v: '10' },
      C2: { f: 'A2*2', shared: { si: 1, ref: 'C2:C3' }, v: '4' },
      C3: { shared: { si: 1 }, v: '6' },
    });
    replaceCellFormula(sheet, 'B2', 'SUM(A1:A2)');
    expect(cellElement(sheet.xml, 'B2')).toBe('<c r="B2"><f>SUM(A1:A2)</f></c>');
    expect(cellElement(sheet.xml, 'B3')).toBe('<c r="B3"><f>SUM(A$1:A3)</f><v>6</v></c>');
    expect(cellElement(sheet.xml, 'B4')).toBe('<c r="B4"><f>SUM(A$1:A4)</f><v>10</v></c>');
    // Another group is left as it was.
    expect(cellElement(sheet.xml, 'C3')).toBe('<c r="C3"><f t="shared" si="1"></f><v>6</v></c>');
    const again = reread(sheet);
    expect([...again.cells.values()].map((c) => c.formula ?? '')).toEqual([...sheet.cells.values()].map((c) => c.formula ?? ''));
  });

  it('editing a follower keeps the master and the other followers', () => {
    const sheet = sheetOf({
      A1: 1,
      A2: 2,
      B1: { f: 'A1*2', shared: { si: 0, ref: 'B1:B3' } },
      B2: { shared: { si: 0 } },
      B3: { shared: { si: 0 } },
    });
    replaceCellFormula(sheet, 'B2', 'A2*3');
    const again = reread(sheet);
    expect(['B1', 'B2', 'B3'].map((a) => again.cells.get(a)?.formula)).toEqual(['A1*2', 'A2*3', 'A3*2']);
  });
});

describe('writing a formula into a cell', () => {
  it('fills a self-closing element and keeps its style', () => {
    const sheet = sheetOf({ A1: 5, B1: { xml: '<c r="B1" s="2"/>' } });
    writeCellFormula(sheet, 'B1', 'A1');
    expect(cellElement(sheet.xml, 'B1')).toBe('<c r="B1" s="2"><f>A1</f></c>');
  });

  it.each([
    ['before a later column of its row', 'B2', [1, 2, 4], ['A2', 'B2', 'C2']],
    ['at the end of its row', 'D2', [1, 2, 4], ['A2', 'C2', 'D2']],
    ['in a new row between two rows', 'B3', [1, 2, 3, 4], ['B3']],
    ['in a new row before the first', 'B1', [1, 2, 4], ['A1', 'B1']],
    ['in a new last row', 'A9', [1, 2, 4, 9], ['A9']],
  ])('places a new cell %s', (_, address, rows, rowCells) => {
    const sheet = sheetOf({ A1: 1, A2: 2, C2: 3, A4: 4 });
    writeCellFormula(sheet, address, 'A1+1');
    expect(rowOrder(sheet.xml)).toEqual(rows);
    const row = new RegExp(`<row r="${address.replace(/\D/g, '')}"[^>]*>([\\s\\S]*?)</row>`).exec(sheet.xml)![1];
    expect([...row.matchAll(/<c r="(\w+)"/g)].map((m) => m[1])).toEqual(rowCells);
    expect(cellElement(sheet.xml, address)).toBe(`<c r="${address}"><f>A1+1</f></c>`);
    // The model lists cells in the order of the XML, as a fresh reading does.
    expect([...sheet.cells.keys()]).toEqual([...reread(sheet).cells.keys()]);
  });

  it('opens a self-closing row, widens its spans and the dimension', () => {
    const xml =
      `<worksheet xmlns="${MAIN}"><dimension ref="A1:B2"/><sheetData>` +
      `<row r="1" spans="1:2"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c></row><row r="2" spans="1:2" ht="20" customHeight="1"/>` +
      `</sheetData></worksheet>`;
    const sheet = sheetFrom(xml);
    writeCellFormula(sheet, 'E2', 'A1+B1');
    writeCellFormula(sheet, 'D1', 'A1');
    expect(sheet.xml).toContain('<dimension ref="A1:E2"/>');
    expect(sheet.xml).toContain('<row r="1" spans="1:4"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c><c r="D1"><f>A1</f></c></row>');
    expect(sheet.xml).toContain('<row r="2" spans="1:5" ht="20" customHeight="1"><c r="E2"><f>A1+B1</f></c></row>');
  });

  it('writes into an empty sheet data and into a prefixed worksheet', () => {
    const empty = sheetFrom(`<worksheet xmlns="${MAIN}"><sheetData/></worksheet>`);
    writeCellFormula(empty, 'C3', 'A1');
    expect(empty.xml).toBe(`<worksheet xmlns="${MAIN}"><sheetData><row r="3"><c r="C3"><f>A1</f></c></row></sheetData></worksheet>`);

    const prefixed = sheetFrom(`<x:worksheet xmlns:x="${MAIN}"><x:sheetData><x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>`);
    writeCellFormula(prefixed, 'B1', 'A1*2');
    writeCellFormula(prefixed, 'A2', 'A1');
    expect(prefixed.xml).toContain('<x:row r="1"><x:c r="A1"><x:v>1</x:v></x:c><x:c r="B1"><x:f>A1*2</x:f></x:c></x:row><x:row r="2"><x:c r="A2"><x:f>A1</x:f></x:c></x:row>');
    expect(reread(prefixed).cells.get('B1')?.formula).toBe('A1*2');
  });

  it('does not take another attribute ending in r for the cell reference', () => {
    const xml = `<worksheet xmlns="${MAIN}"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>r="B1"</t></is></c></row></sheetData><hyperlinks><hyperlink ref="B1"/></hyperlinks></worksheet>`;
    const sheet = sheetFrom(xml);
    writeCellFormula(sheet, 'B1', '1+1');
    expect(sheet.xml).toContain('<c r="A1" t="inlineStr"><is><t>r="B1"</t></is></c><c r="B1"><f>1+1</f></c>');
  });
});

describe('rewriting a text cell', () => {
  it('writes an inline string and keeps the other attributes', () => {
    const sheet = sheetOf({ A2: { xml: '<c r="A2" s="7" t="s"><v>0</v></c>' } });
    writeCellText(sheet, 'A2', 'Balanza enero 2026 & cierre');
    expect(cellElement(sheet.xml, 'A2')).toBe('<c r="A2" s="7" t="inlineStr"><is><t xml:space="preserve">Balanza enero 2026 &amp; cierre</t></is></c>');
    expect(reread(sheet).cells.get('A2')).toEqual({ address: 'A2', value: 'Balanza enero 2026 & cierre', type: 'inlineStr' });
  });
});
