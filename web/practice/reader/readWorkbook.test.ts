import { describe, expect, it } from 'vitest';
import { strToU8, zipSync } from 'fflate';
import { readWorkbook } from '../index';
import { buildWorkbook, packageParts, zipParts, type WorkbookSpec } from '../testing/workbookFixture';
import { deflatedZeros, withDeclaredSize, withFlags, withMethod, zipWithDeflatedEntry } from '../testing/craftedZip';

const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const sheetXml = (body: string, root = 'worksheet') => `<?xml version="1.0" encoding="UTF-8"?>\n<${root} xmlns="${MAIN}">${body}</${root}>`;
const cellsOf = (bytes: Uint8Array, sheet = 0) => [...readWorkbook(bytes).sheets[sheet].cells.values()];

describe('reading a workbook', () => {
  it('rebuilds shared-formula followers from their master', () => {
    const cells = cellsOf(
      buildWorkbook({
        sheets: {
          Diario: {
            B2: { f: 'SUM(A$1:A2)', shared: { si: 0, ref: 'B2:B4' } },
            B3: { shared: { si: 0 }, v: '3' },
            B4: { shared: { si: 0 } },
            C1: { f: 'A1+$B$1', shared: { si: 1 } },
            E3: { shared: { si: 1 } },
            F9: { shared: { si: 7 } },
          },
        },
      }),
    );
    expect(Object.fromEntries(cells.map((c) => [c.address, c.formula]))).toEqual({
      C1: 'A1+$B$1', B2: 'SUM(A$1:A2)', B3: 'SUM(A$1:A3)', E3: 'C3+$B$1', B4: 'SUM(A$1:A4)', F9: '',
    });
    expect(cells.find((c) => c.address === 'B3')!.value).toBe('3');
  });

  it('reads values by type: shared, inline and rich text, booleans, errors and numbers as stored', () => {
    const shared = `<sst xmlns="${MAIN}"><si><t>cero</t></si><si><t>uno</t></si><si><t xml:space="preserve"> dos </t></si>` +
      `<si><r><t>Ba</t></r><r><rPr><b/></rPr><t>ncos</t></r><rPh><t>ばんこ</t></rPh></si></sst>`;
    const body = '<sheetData><row r="1">' +
      '<c r="A1" t="s"><v>3</v></c><c r="B1" t="s"><v>9</v></c><c r="C1" t="s"><v>2</v></c>' +
      '<c r="D1" t="inlineStr"><is><r><t>Caja </t></r><r><t>chica</t></r></is></c>' +
      '<c r="E1" t="b"><v>1</v></c><c r="F1" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="G1"><v>1.50E+2</v></c>' +
      '<c r="H1" s="3"/><c r="I1" t="str"><f>"a"&amp;"b"</f><v>ab</v></c></row></sheetData>';
    const bytes = buildWorkbook({ sheets: { Hoja: { xml: sheetXml(body) } }, parts: { 'xl/sharedStrings.xml': shared } });
    expect(cellsOf(bytes)).toEqual([
      { address: 'A1', value: 'Bancos', type: 's' },
      { address: 'B1', value: '', type: 's' },
      { address: 'C1', value: ' dos ', type: 's' },
      { address: 'D1', value: 'Caja chica', type: 'inlineStr' },
      { address: 'E1', value: '1', type: 'b' },
      { address: 'F1', value: '#DIV/0!', formula: '1/0', type: 'e' },
      { address: 'G1', value: '1.50E+2', type: 'n' },
      { address: 'H1', value: '', type: 'n' },
      { address: 'I1', value: 'ab', formula: '"a"&"b"', type: 'str' },
    ]);
  });

  it('decodes only predefined and numeric entities, keeps white space and reads CR LF as LF', () => {
    const body = '<sheetData><row r="2"><c r="A2" t="inlineStr"><is><t>  &lt;Caja&gt; &amp; &#233;&#x20AC; &nbsp; a\r\nb\rc<![CDATA[ <&amp;> ]]></t></is></c></row></sheetData>';
    const [cell] = cellsOf(buildWorkbook({ sheets: { Hoja: { xml: sheetXml(body) } } }));
    expect(cell.value).toBe('  <Caja> & é€ &nbsp; a\nb\nc <&amp;> ');
  });

  it('reads prefixed element names, quoting variants and cells without an address', () => {
    const xml = `<?xml version="1.0"?><x:worksheet xmlns:x="${MAIN}"><x:sheetData>` +
      `<x:row r = '4'><x:c r='B4' t = "s"><x:v>0</x:v></x:c><x:c><x:v>7</x:v></x:c></x:row>` +
      `<x:row><x:c><x:f>B4</x:f></x:c></x:row></x:sheetData></x:worksheet>`;
    const bytes = buildWorkbook({ sheets: { Hoja: { xml } }, parts: { 'xl/sharedStrings.xml': `<sst xmlns="${MAIN}"><si><t>Caja</t></si></sst>` } });
    expect(cellsOf(bytes)).toEqual([
      { address: 'B4', value: 'Caja', type: 's' },
      { address: 'C4', value: '7', type: 'n' },
      { address: 'A5', value: '', formula: 'B4', type: 'n' },
    ]);
  });

  it('keeps every part as bytes and each sheet as its exact text, in workbook order', () => {
    const chart = sheetXml('<sheetPr/><drawing r:id="rId1"/>', 'chartsheet');
    const spec: WorkbookSpec = {
      sheets: { Diario: { A1: 'Cuenta', B2: 5 }, Gráfica: { xml: chart }, 'Mayor general': { xml: '\uFEFF' + sheetXml('<sheetData/>') } },
      date1904: true,
      parts: { 'xl/calcChain.xml': `<calcChain xmlns="${MAIN}"><c r="B2" i="1"/></calcChain>`, 'xl/vbaProject.bin': new Uint8Array([0xd0, 0xcf, 0, 255]) },
    };
    const parts = packageParts(spec);
    const workbook = readWorkbook(zipParts(parts));
    expect(workbook.sheets.map((s) => [s.name, s.path, s.cells.size])).toEqual([
      ['Diario', 'xl/worksheets/sheet1.xml', 2],
      ['Gráfica', 'xl/worksheets/sheet2.xml', 0],
      ['Mayor general', 'xl/worksheets/sheet3.xml', 0],
    ]);
    expect([...workbook.files.keys()].sort()).toEqual(Object.keys(parts).sort());
    expect(workbook.files.get('xl/vbaProject.bin')).toEqual(parts['xl/vbaProject.bin']);
    for (const sheet of workbook.sheets) expect(new TextEncoder().encode(sheet.xml)).toEqual(workbook.files.get(sheet.path));
    expect(workbook.date1904).toBe(true);
    expect(workbook.sharedStrings).toEqual(['Cuenta']);
  });

  it.each([
    ['1', true], ['true', true], ['TRUE', true], ['0', false], ['false', false], [undefined, false],
  ])('date1904="%s" reads as %s', (attribute, expected) => {
    const parts = packageParts({ sheets: { Hoja: {} } });
    const pr = attribute === undefined ? '<workbookPr/>' : `<workbookPr date1904="${attribute}"/>`;
    parts['xl/workbook.xml'] = (parts['xl/workbook.xml'] as string).replace('<workbookPr/>', pr);
    expect(readWorkbook(zipParts(parts)).date1904).toBe(expected);
  });

  it('resolves sheet targets from the root and with percent-encoded names', () => {
    const parts = packageParts({ sheets: { Uno: { A1: 1 }, Dos: { A1: 2 } }, targets: { Uno: '/xl/worksheets/sheet1.xml', Dos: 'worksheets/hoja%20dos.xml' } });
    parts['xl/worksheets/hoja dos.xml'] = parts['xl/worksheets/sheet2.xml'];
    delete parts['xl/worksheets/sheet2.xml'];
    expect(readWorkbook(zipParts(parts)).sheets.map((s) => s.path)).toEqual(['xl/worksheets/sheet1.xml', 'xl/worksheets/hoja dos.xml']);
  });
});

describe('refusing what cannot be read', () => {
  const plain = packageParts({ sheets: { Diario: { A1: 'Caja', B1: 10 } } });
  const asBytes = (parts: Record<string, string | Uint8Array>) =>
    Object.fromEntries(Object.entries(parts).map(([k, v]) => [k, typeof v === 'string' ? strToU8(v) : v]));
  const notZip = 'El archivo no es un libro .xlsx/.xlsm que se pueda abrir: no es un paquete ZIP válido. Si tiene contraseña de apertura, guárdalo sin contraseña e inténtalo de nuevo.';
  // A workbook saved with a password to open is an encrypted compound document, not a zip.
  const encrypted = Uint8Array.from([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, ...new Array(4096).fill(0)]);
  const laughs =
    '<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">]>' +
    `<worksheet xmlns="${MAIN}"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>`;

  it.each<[string, () => Uint8Array, string]>([
    ['a file over 80 MB', () => new Uint8Array(80_000_001), 'El archivo supera el límite de 80 MB para una revisión local.'],
    ['a text file', () => strToU8('Fecha,Cuenta,Debe\n2026-01-05,Caja,100\n'), notZip],
    ['a workbook with a password to open, or an old .xls', () => encrypted, 'El archivo es un libro de Excel 97-2003 (.xls) o un libro protegido con contraseña; guárdalo como .xlsx sin contraseña para poder revisarlo.'],
    ...['../evil.xml', '/etc/evil.xml', 'C:evil.xml', 'xl\\..\\evil.xml'].map((name): [string, () => Uint8Array, string] => [
      `an entry named ${name}`,
      () => zipSync({ ...asBytes(plain), [name]: strToU8('<x/>') }),
      `El libro contiene una parte con un nombre de ruta no permitido («${name}»); no se puede revisar. El original no se modificó.`,
    ]),
    ['a package whose entries are encrypted', () => withFlags(zipParts(plain), 'xl/workbook.xml', 1), 'El libro está cifrado dentro del paquete ZIP. Guárdalo sin contraseña e inténtalo de nuevo.'],
    ['a sheet nested without end', () => buildWorkbook({ sheets: { Diario: { xml: sheetXml('<sheetData>' + '<x>'.repeat(5000) + '</x>'.repeat(5000) + '</sheetData>') } } }), 'El libro tiene XML dañado en xl/worksheets/sheet1.xml; ábrelo y guárdalo de nuevo con Excel.'],
    ['a zip without workbook part', () => zipSync({ 'word/document.xml': strToU8('<w/>') }), 'Se requiere un libro .xlsx/.xlsm válido, sin contraseña.'],
    ['a package declaring more than 300 MB', () => withDeclaredSize(zipParts(plain), 'xl/worksheets/sheet1.xml', 300_000_001), 'El contenido descomprimido supera 300 MB.'],
    ['an entry compressed with an unknown method', () => withMethod(zipParts(plain), 'xl/worksheets/sheet1.xml', 12), 'El libro usa un método de compresión que no se puede leer (12).'],
    ['an entry smaller than it declares', () => withDeclaredSize(zipParts(plain), 'xl/worksheets/sheet1.xml', 100_000), 'El paquete del libro está dañado y no se puede leer.'],
    ['an entry larger than it declares', () => withDeclaredSize(zipParts(plain), 'xl/worksheets/sheet1.xml', 10), 'El paquete del libro está dañado y no se puede leer.'],
    ['a sheet path escaping the package', () => buildWorkbook({ sheets: { Diario: {} }, targets: { Diario: '../../x.xml' } }), 'La ruta de una hoja queda fuera del libro.'],
    ['a sheet relationship to a missing part', () => buildWorkbook({ sheets: { Diario: {} }, targets: { Diario: 'worksheets/otra.xml' } }), 'Falta la hoja Diario.'],
    ['crossed tags in a sheet', () => buildWorkbook({ sheets: { Diario: { xml: sheetXml('<sheetData><row r="1"><c r="A1"><v>1</c></v></row></sheetData>') } } }), 'El libro tiene XML dañado en xl/worksheets/sheet1.xml; ábrelo y guárdalo de nuevo con Excel.'],
    ['an unclosed sheet', () => buildWorkbook({ sheets: { Diario: { xml: sheetXml('<sheetData><row r="1">') } } }), 'El libro tiene XML dañado en xl/worksheets/sheet1.xml; ábrelo y guárdalo de nuevo con Excel.'],
    ['a malformed workbook part', () => zipParts({ ...plain, 'xl/workbook.xml': '<workbook><sheets><sheet name="Diario"></workbook>' }), 'El libro tiene XML dañado en xl/workbook.xml; ábrelo y guárdalo de nuevo con Excel.'],
    ['entity declarations in a sheet', () => buildWorkbook({ sheets: { Diario: { xml: laughs } } }), 'El libro no se puede revisar: xl/worksheets/sheet1.xml declara un tipo de documento o entidades, algo que un libro de Excel no contiene.'],
    ['entity declarations in the shared strings', () => zipParts({ ...plain, 'xl/sharedStrings.xml': laughs.replace(/<worksheet.*$/, `<sst xmlns="${MAIN}"><si><t>&lol2;</t></si></sst>`) }), 'El libro no se puede revisar: xl/sharedStrings.xml declara un tipo de documento o entidades, algo que un libro de Excel no contiene.'],
    ['entity declarations in the workbook part', () => zipParts({ ...plain, 'xl/workbook.xml': '<!DOCTYPE w SYSTEM "file:///etc/passwd">' + plain['xl/workbook.xml'].toString().replace(/^<\?xml[^>]*>/, '') }), 'El libro no se puede revisar: xl/workbook.xml declara un tipo de documento o entidades, algo que un libro de Excel no contiene.'],
    ['a sheet that is not UTF-8', () => zipSync({ ...asBytes(plain), 'xl/worksheets/sheet1.xml': Uint8Array.from([0x3c, 0x61, 0xff, 0x3e]) }), 'El libro tiene texto que no está en UTF-8 en xl/worksheets/sheet1.xml; ábrelo y guárdalo de nuevo con Excel.'],
  ])('%s', (_, bytes, message) => {
    expect(() => readWorkbook(bytes())).toThrow(message);
  });

  it('stops an entry that inflates past 300 MB while declaring a few bytes', () => {
    const bomb = zipWithDeflatedEntry(asBytes(plain), 'xl/media/image1.png', deflatedZeros(310_000_000), 1000);
    expect(bomb.length).toBeLessThan(3_000_000);
    expect(() => readWorkbook(bomb)).toThrow('El contenido descomprimido supera 300 MB.');
  });
});
