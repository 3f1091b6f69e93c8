import { describe, expect, it } from 'vitest';
import { readWorkbook } from '../reader/readWorkbook';
import { packageParts, zipParts } from '../testing/workbookFixture';
import { writeCellFormula } from './cellEdits';
import { finishPackage, forceFullCalculation, packageSource } from './finishPackage';
import { crc32, storedEntries } from './zipWriter';
import { unzipSync } from 'fflate';
import { unzipPackage } from '../reader/zipPackage';
import { partTexts, unzipParts } from './testing/packageFiles';

const CALC = '<calcPr calcId="191029" fullCalcOnLoad="1" forceFullCalc="1" calcMode="auto"/>';
const WB = (inside: string) => `<workbook xmlns="m"><sheets><sheet name="A" sheetId="1" r:id="rId1"/></sheets>${inside}</workbook>`;

describe('calculation properties', () => {
  it.each([
    ['replaces an existing element', '<calcPr calcId="124519" calcMode="manual"><extLst/></calcPr>', CALC],
    ['inserts at the end', '', CALC],
    ['inserts before the extension list', '<extLst><ext uri="x"/></extLst>', `${CALC}<extLst><ext uri="x"/></extLst>`],
    ['inserts before the parts the schema puts after it', '<definedNames/><pivotCaches><pivotCache cacheId="1" r:id="rId9"/></pivotCaches><extLst/>', `<definedNames/>${CALC}<pivotCaches><pivotCache cacheId="1" r:id="rId9"/></pivotCaches><extLst/>`],
  ])('%s', (_, inside, expected) => {
    expect(forceFullCalculation(WB(inside))).toBe(WB(expected));
  });

  it('ignores extension lists nested in other elements and keeps the prefix of the part', () => {
    const xml = '<x:workbook xmlns:x="m"><x:bookViews><x:workbookView><x:extLst/></x:workbookView></x:bookViews><x:sheets/></x:workbook>';
    expect(forceFullCalculation(xml)).toBe(
      '<x:workbook xmlns:x="m"><x:bookViews><x:workbookView><x:extLst/></x:workbookView></x:bookViews><x:sheets/><x:calcPr calcId="191029" fullCalcOnLoad="1" forceFullCalc="1" calcMode="auto"/></x:workbook>',
    );
  });
});

function withCalcChainAndExtras(): Uint8Array {
  const parts = packageParts({ sheets: { Diario: { A1: 1, A2: 2, A3: '=SUM(A1:A2)' }, Mayor: { B2: 5 } } });
  parts['xl/calcChain.xml'] = '<?xml version="1.0"?><calcChain xmlns="m"><c r="A3" i="1"/></calcChain>';
  parts['xl/_rels/workbook.xml.rels'] = (parts['xl/_rels/workbook.xml.rels'] as string).replace(
    '</Relationships>',
    '<Relationship Id="rId9" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/calcChain" Target="calcChain.xml"/></Relationships>',
  );
  parts['[Content_Types].xml'] = (parts['[Content_Types].xml'] as string).replace(
    '</Types>',
    '<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"/></Types>',
  );
  parts['xl/vbaProject.bin'] = new Uint8Array([0xd0, 0xcf, 0x11, 0xe0, 0, 1, 2, 255]);
  parts['docProps/app.xml'] = '<?xml version="1.0"?>\r\n<Properties>  odd   spacing </Properties>';
  parts['xl/styles.xml'] = '\ufeff<styleSheet xmlns="m"/>';
  return zipParts(parts);
}

describe('finishing the package', () => {
  it('drops the calculation chain with its relationship and override', () => {
    const workbook = readWorkbook(withCalcChainAndExtras());
    const texts = partTexts(finishPackage(workbook));
    expect(texts.has('xl/calcChain.xml')).toBe(false);
    expect(texts.get('xl/_rels/workbook.xml.rels')).not.toMatch(/calcChain/);
    expect(texts.get('[Content_Types].xml')).not.toMatch(/calcChain/);
    expect(texts.get('xl/_rels/workbook.xml.rels')).toMatch(/<Relationship Id="rId2"[^>]*\/><\/Relationships>$/);
    expect(texts.get('xl/workbook.xml')).toContain(`</sheets>${CALC}</workbook>`);
  });

  it('keeps every part it did not edit byte for byte, in package order', () => {
    const original = withCalcChainAndExtras();
    const workbook = readWorkbook(original);
    writeCellFormula(workbook.sheets[1], 'B3', 'B2*2');
    const before = unzipParts(original);
    const after = unzipParts(finishPackage(workbook));
    const edited = ['xl/workbook.xml', 'xl/_rels/workbook.xml.rels', '[Content_Types].xml', 'xl/worksheets/sheet2.xml'];
    for (const [path, bytes] of before) {
      if (edited.includes(path) || path === 'xl/calcChain.xml') continue;
      expect(after.get(path), path).toEqual(bytes);
    }
    expect([...after.keys()]).toEqual([...before.keys()].filter((path) => path !== 'xl/calcChain.xml'));
    expect(new TextDecoder().decode(after.get('xl/worksheets/sheet2.xml'))).toContain('<c r="B3"><f>B2*2</f></c>');
  });

  it('does not change the model it finishes', () => {
    const workbook = readWorkbook(withCalcChainAndExtras());
    const files = new Map(workbook.files);
    finishPackage(workbook);
    expect(workbook.files).toEqual(files);
  });
});

describe('the zip package', () => {
  it('computes the standard checksum', () => {
    expect(crc32(new TextEncoder().encode('123456789'))).toBe(0xcbf43926);
    expect(crc32(new Uint8Array())).toBe(0);
  });

  it('carries untouched parts over as stored and compresses edited ones again', () => {
    const original = withCalcChainAndExtras();
    const workbook = readWorkbook(original);
    const source = packageSource(original, workbook);
    writeCellFormula(workbook.sheets[1], 'B3', 'B2*2');
    const copy = finishPackage(workbook, source);
    const before = storedEntries(original);
    const after = storedEntries(copy);
    for (const path of ['xl/worksheets/sheet1.xml', 'xl/vbaProject.bin', 'docProps/app.xml', 'xl/styles.xml']) {
      expect(after.get(path)?.data, path).toEqual(before.get(path)?.data);
    }
    expect(after.get('xl/worksheets/sheet2.xml')?.data).not.toEqual(before.get('xl/worksheets/sheet2.xml')?.data);
    // The review's own zip reader and fflate's agree about every part.
    const theirs = unzipSync(copy);
    const ours = unzipPackage(copy);
    expect([...ours.keys()]).toEqual(Object.keys(theirs));
    for (const [path, bytes] of ours) expect(theirs[path], path).toEqual(bytes);
    expect(readWorkbook(copy).sheets[1].cells.get('B3')?.formula).toBe('B2*2');
  });
});
