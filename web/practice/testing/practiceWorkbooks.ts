import { strToU8, zipSync } from 'fflate';

// Generated accounting practices of any size, shaped as students build them: a journal of
// pólizas, a ledger that sums the journal by account with SUMIF, a trial balance linked to the
// ledger, and an income statement and balance sheet linked to the trial balance. Cached values
// are stored as a spreadsheet program would leave them. Deterministic for a given seed.

const MAIN = 'http://schemas.openxmlformats.org/spreadsheetml/2006/main';
const REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';

export interface PracticeAccount {
  code: string;
  name: string;
  kind: 'asset' | 'liability' | 'equity' | 'income' | 'expense';
}

export const PRACTICE_ACCOUNTS: PracticeAccount[] = [
  ['1101', 'Caja', 'asset'], ['1102', 'Bancos', 'asset'], ['1103', 'Inversiones temporales', 'asset'], ['1104', 'Clientes', 'asset'],
  ['1105', 'Documentos por cobrar', 'asset'], ['1106', 'Deudores diversos', 'asset'], ['1107', 'IVA acreditable', 'asset'],
  ['1108', 'IVA por acreditar', 'asset'], ['1109', 'Almacén', 'asset'], ['1110', 'Anticipo a proveedores', 'asset'],
  ['1201', 'Terrenos', 'asset'], ['1202', 'Edificios', 'asset'], ['1203', 'Mobiliario y equipo', 'asset'], ['1204', 'Equipo de transporte', 'asset'],
  ['1205', 'Equipo de cómputo', 'asset'], ['1301', 'Depósitos en garantía', 'asset'], ['1302', 'Rentas pagadas por anticipado', 'asset'],
  ['2101', 'Proveedores', 'liability'], ['2102', 'Acreedores diversos', 'liability'], ['2103', 'Documentos por pagar', 'liability'],
  ['2104', 'IVA trasladado', 'liability'], ['2105', 'IVA por trasladar', 'liability'], ['2106', 'Impuestos por pagar', 'liability'],
  ['2107', 'Anticipo de clientes', 'liability'], ['2201', 'Préstamos bancarios a largo plazo', 'liability'],
  ['3101', 'Capital social', 'equity'], ['3102', 'Reserva legal', 'equity'], ['3103', 'Resultados de ejercicios anteriores', 'equity'],
  ['4101', 'Ventas', 'income'], ['4102', 'Devoluciones sobre ventas', 'income'], ['4103', 'Productos financieros', 'income'], ['4104', 'Otros ingresos', 'income'],
  ['5101', 'Costo de ventas', 'expense'], ['5102', 'Compras', 'expense'], ['5103', 'Gastos de venta', 'expense'], ['5104', 'Gastos de administración', 'expense'],
  ['5105', 'Gastos financieros', 'expense'], ['5106', 'Sueldos y salarios', 'expense'], ['5107', 'Renta de local', 'expense'],
  ['5108', 'Energía eléctrica', 'expense'], ['5109', 'Papelería y útiles', 'expense'], ['5110', 'Depreciaciones', 'expense'],
].map(([code, name, kind]) => ({ code, name, kind }) as PracticeAccount);

export const JOURNAL_SHEET = 'Diario';
export const LEDGER_SHEET = 'Mayor';
export const TRIAL_BALANCE_SHEET = 'Balanza de comprobación';
export const INCOME_SHEET = 'Estado de resultados';
export const BALANCE_SHEET = 'Balance general';
/** Header row and first body row of the journal, ledger and trial balance. */
export const HEADER_ROW = 4;
export const FIRST_ROW = 5;

function random(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function escape(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

class SharedStrings {
  private readonly index = new Map<string, number>();
  readonly list: string[] = [];
  count = 0;
  of(text: string): number {
    this.count++;
    let i = this.index.get(text);
    if (i === undefined) {
      i = this.list.length;
      this.list.push(text);
      this.index.set(text, i);
    }
    return i;
  }
  xml(): string {
    const items = this.list.map((s) => `<si><t>${escape(s)}</t></si>`).join('');
    return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<sst xmlns="${MAIN}" count="${this.count}" uniqueCount="${this.list.length}">${items}</sst>`;
  }
}

/** Rows of one worksheet, written cell by cell. Amounts are kept in cents, never as floats. */
class SheetWriter {
  private readonly rows: string[] = [];
  private row: string[] = [];
  private rowNumber = 0;
  constructor(private readonly strings: SharedStrings) {}
  startRow(n: number) {
    this.endRow();
    this.rowNumber = n;
  }
  text(column: string, text: string, style = 0) {
    this.row.push(`<c r="${column}${this.rowNumber}"${style ? ` s="${style}"` : ''} t="s"><v>${this.strings.of(text)}</v></c>`);
  }
  number(column: string, value: string, style = 0) {
    this.row.push(`<c r="${column}${this.rowNumber}"${style ? ` s="${style}"` : ''}><v>${value}</v></c>`);
  }
  formula(column: string, formula: string, cached: string, style = 2) {
    this.row.push(`<c r="${column}${this.rowNumber}" s="${style}"><f>${escape(formula)}</f><v>${cached}</v></c>`);
  }
  private endRow() {
    if (this.row.length) this.rows.push(`<row r="${this.rowNumber}">${this.row.join('')}</row>`);
    this.row = [];
  }
  xml(widths = ''): string {
    this.endRow();
    const cols = widths ? `<cols>${widths}</cols>` : '';
    return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<worksheet xmlns="${MAIN}" xmlns:r="${REL}"><sheetViews><sheetView workbookViewId="0"/></sheetViews><sheetFormatPr defaultRowHeight="15"/>${cols}<sheetData>${this.rows.join('')}</sheetData><pageMargins left="0.7" right="0.7" top="0.75" bottom="0.75" header="0.3" footer="0.3"/></worksheet>`;
  }
}

/** A CFDI folio fiscal (UUID) as students copy it next to each line. */
function folio(next: () => number): string {
  let hex = '';
  for (let i = 0; i < 32; i++) hex += '0123456789ABCDEF'[Math.floor(next() * 16)];
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

const cents = (value: bigint) => {
  const negative = value < 0n;
  const abs = negative ? -value : value;
  const text = `${abs / 100n}.${String(abs % 100n).padStart(2, '0')}`.replace(/\.00$/, '').replace(/(\.\d)0$/, '$1');
  return negative ? `-${text}` : text;
};
const max0 = (value: bigint) => (value > 0n ? value : 0n);
const quoted = (sheet: string) => `'${sheet.replace(/'/g, "''")}'`;

export interface PracticeWorkbookOptions {
  /** Journal lines (each póliza has two to four). */
  lines: number;
  seed?: number;
}

/** The parts of a generated practice workbook, by package path. */
export function practiceWorkbookParts(options: PracticeWorkbookOptions): Record<string, Uint8Array> {
  const next = random(options.seed ?? 2026);
  const strings = new SharedStrings();
  const accounts = PRACTICE_ACCOUNTS;
  const debit = new Map<string, bigint>(accounts.map((a) => [a.code, 0n]));
  const credit = new Map<string, bigint>(accounts.map((a) => [a.code, 0n]));

  // Journal.
  const journal = new SheetWriter(strings);
  journal.startRow(1);
  journal.text('A', 'Libro diario');
  journal.startRow(2);
  journal.text('A', 'Práctica contable, enero 2026');
  journal.startRow(HEADER_ROW);
  ['Fecha', 'Póliza', 'Código', 'Cuenta', 'Concepto', 'Debe', 'Haber', 'Folio fiscal'].forEach((h, i) => journal.text('ABCDEFGH'[i], h, 1));
  let row = FIRST_ROW;
  let poliza = 0;
  const last = FIRST_ROW + options.lines - 1;
  while (row <= last) {
    poliza++;
    const size = Math.min(2 + Math.floor(next() * 3), last - row + 1);
    const day = 46023 + Math.floor(next() * 31);
    const concept = `Factura ${String.fromCharCode(65 + Math.floor(next() * 6))}-${10000 + Math.floor(next() * 90000)}`;
    const amounts: bigint[] = [];
    for (let i = 0; i < size - 1; i++) amounts.push(BigInt(100 + Math.floor(next() * 5_000_000)));
    const total = amounts.reduce((a, b) => a + b, 0n);
    for (let i = 0; i < size; i++) {
      const account = accounts[Math.floor(next() * accounts.length)];
      const isDebit = size === 1 || i < size - 1;
      const amount = size === 1 ? amounts[0] ?? 100n : isDebit ? amounts[i] : total;
      journal.startRow(row);
      journal.number('A', String(day), 3);
      journal.number('B', String(poliza));
      journal.text('C', account.code);
      journal.text('D', account.name);
      journal.text('E', concept);
      if (isDebit) {
        journal.number('F', cents(amount));
        debit.set(account.code, debit.get(account.code)! + amount);
      } else {
        journal.number('G', cents(amount));
        credit.set(account.code, credit.get(account.code)! + amount);
      }
      journal.text('H', folio(next));
      row++;
    }
  }
  const sumDebit = [...debit.values()].reduce((a, b) => a + b, 0n);
  const sumCredit = [...credit.values()].reduce((a, b) => a + b, 0n);
  journal.startRow(row);
  journal.text('D', 'Sumas iguales', 1);
  journal.formula('F', `SUM(F${FIRST_ROW}:F${last})`, cents(sumDebit));
  journal.formula('G', `SUM(G${FIRST_ROW}:G${last})`, cents(sumCredit));

  // Ledger: one row per account, summing the journal with SUMIF.
  const ledger = new SheetWriter(strings);
  ledger.startRow(1);
  ledger.text('A', 'Libro mayor');
  ledger.startRow(3);
  ledger.text('C', 'Movimientos', 1);
  ledger.text('E', 'Saldos', 1);
  ledger.startRow(HEADER_ROW);
  ['Código', 'Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'].forEach((h, i) => ledger.text('ABCDEF'[i], h, 1));
  const range = (column: string) => `${JOURNAL_SHEET}!$${column}$${FIRST_ROW}:$${column}$${last}`;
  accounts.forEach((account, i) => {
    const r = FIRST_ROW + i;
    const d = debit.get(account.code)!;
    const c = credit.get(account.code)!;
    ledger.startRow(r);
    ledger.text('A', account.code);
    ledger.text('B', account.name);
    ledger.formula('C', `SUMIF(${range('C')},A${r},${range('F')})`, cents(d));
    ledger.formula('D', `SUMIF(${range('C')},A${r},${range('G')})`, cents(c));
    ledger.formula('E', `MAX(0,C${r}-D${r})`, cents(max0(d - c)));
    ledger.formula('F', `MAX(0,D${r}-C${r})`, cents(max0(c - d)));
  });
  const ledgerEnd = FIRST_ROW + accounts.length - 1;

  // Trial balance linked to the ledger.
  const balance = new SheetWriter(strings);
  balance.startRow(1);
  balance.text('A', 'Balanza de comprobación al 31 de enero 2026');
  balance.startRow(3);
  balance.text('C', 'Movimientos', 1);
  balance.text('E', 'Saldos', 1);
  balance.startRow(HEADER_ROW);
  ['Código', 'Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'].forEach((h, i) => balance.text('ABCDEF'[i], h, 1));
  const balanceRow = new Map<string, number>();
  accounts.forEach((account, i) => {
    const r = FIRST_ROW + i;
    balanceRow.set(account.code, r);
    const d = debit.get(account.code)!;
    const c = credit.get(account.code)!;
    balance.startRow(r);
    balance.text('A', account.code);
    balance.text('B', account.name);
    balance.formula('C', `${LEDGER_SHEET}!C${r}`, cents(d));
    balance.formula('D', `${LEDGER_SHEET}!D${r}`, cents(c));
    balance.formula('E', `MAX(0,C${r}-D${r})`, cents(max0(d - c)));
    balance.formula('F', `MAX(0,D${r}-C${r})`, cents(max0(c - d)));
  });
  balance.startRow(ledgerEnd + 1);
  balance.text('B', 'Sumas iguales', 1);
  for (const column of ['C', 'D', 'E', 'F']) balance.formula(column, `SUM(${column}${FIRST_ROW}:${column}${ledgerEnd})`, '0');

  // Statements linked to the trial balance.
  const net = (a: PracticeAccount) => debit.get(a.code)! - credit.get(a.code)!;
  const statement = (title: string, sections: { label: string; kinds: PracticeAccount['kind'][]; sign: bigint }[]) => {
    const sheet = new SheetWriter(strings);
    sheet.startRow(1);
    sheet.text('A', title);
    sheet.startRow(2);
    sheet.text('A', 'Del 1 al 31 de enero 2026');
    let r = 4;
    const totals: string[] = [];
    for (const section of sections) {
      sheet.startRow(r++);
      sheet.text('A', section.label, 1);
      const first = r;
      let sum = 0n;
      for (const account of accounts.filter((a) => section.kinds.includes(a.kind))) {
        const source = balanceRow.get(account.code)!;
        const value = section.sign * net(account);
        sum += value;
        sheet.startRow(r++);
        sheet.text('A', account.name);
        sheet.formula('B', section.sign > 0n ? `${quoted(TRIAL_BALANCE_SHEET)}!E${source}-${quoted(TRIAL_BALANCE_SHEET)}!F${source}` : `${quoted(TRIAL_BALANCE_SHEET)}!F${source}-${quoted(TRIAL_BALANCE_SHEET)}!E${source}`, cents(value));
      }
      sheet.startRow(r++);
      sheet.text('A', `Total ${section.label.toLowerCase()}`, 1);
      sheet.formula('C', `SUM(B${first}:B${r - 2})`, cents(sum));
      totals.push(`C${r - 1}`);
    }
    return { sheet, totals, nextRow: r };
  };
  const income = statement(INCOME_SHEET, [
    { label: 'Ingresos', kinds: ['income'], sign: -1n },
    { label: 'Costos y gastos', kinds: ['expense'], sign: 1n },
  ]);
  income.sheet.startRow(income.nextRow);
  income.sheet.text('A', 'Utilidad del ejercicio', 1);
  income.sheet.formula('C', `${income.totals[0]}-${income.totals[1]}`, '0');
  const position = statement(BALANCE_SHEET, [
    { label: 'Activo', kinds: ['asset'], sign: 1n },
    { label: 'Pasivo', kinds: ['liability'], sign: -1n },
    { label: 'Capital contable', kinds: ['equity'], sign: -1n },
  ]);
  position.sheet.startRow(position.nextRow);
  position.sheet.text('A', 'Utilidad del ejercicio');
  position.sheet.formula('C', `${quoted(INCOME_SHEET)}!C${income.nextRow}`, '0');

  const sheets = [
    { name: JOURNAL_SHEET, xml: journal.xml('<col min="4" max="5" width="32" customWidth="1"/>') },
    { name: LEDGER_SHEET, xml: ledger.xml() },
    { name: TRIAL_BALANCE_SHEET, xml: balance.xml() },
    { name: INCOME_SHEET, xml: income.sheet.xml() },
    { name: BALANCE_SHEET, xml: position.sheet.xml() },
  ];
  const parts: Record<string, string> = {
    '[Content_Types].xml':
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>` +
      sheets.map((_, i) => `<Override PartName="/xl/worksheets/sheet${i + 1}.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>`).join('') +
      `<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/></Types>`,
    '_rels/.rels': `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="${REL}/officeDocument" Target="xl/workbook.xml"/></Relationships>`,
    'xl/workbook.xml':
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<workbook xmlns="${MAIN}" xmlns:r="${REL}"><workbookPr defaultThemeVersion="124226"/><bookViews><workbookView xWindow="0" yWindow="0" windowWidth="28800" windowHeight="12300"/></bookViews><sheets>` +
      sheets.map((s, i) => `<sheet name="${escape(s.name)}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join('') +
      `</sheets><calcPr calcId="191029"/></workbook>`,
    'xl/_rels/workbook.xml.rels':
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">` +
      sheets.map((_, i) => `<Relationship Id="rId${i + 1}" Type="${REL}/worksheet" Target="worksheets/sheet${i + 1}.xml"/>`).join('') +
      `<Relationship Id="rId${sheets.length + 1}" Type="${REL}/styles" Target="styles.xml"/><Relationship Id="rId${sheets.length + 2}" Type="${REL}/sharedStrings" Target="sharedStrings.xml"/></Relationships>`,
    'xl/styles.xml':
      `<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<styleSheet xmlns="${MAIN}"><numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy"/></numFmts><fonts count="2"><font><sz val="11"/><name val="Calibri"/></font><font><b/><sz val="11"/><name val="Calibri"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border><left/><right/><top/><bottom/><diagonal/></border></borders><cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs><cellXfs count="4"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/><xf numFmtId="0" fontId="1" fillId="0" borderId="0" xfId="0" applyFont="1"/><xf numFmtId="4" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/><xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>`,
  };
  sheets.forEach((s, i) => (parts[`xl/worksheets/sheet${i + 1}.xml`] = s.xml));
  parts['xl/sharedStrings.xml'] = strings.xml();
  const bytes: Record<string, Uint8Array> = {};
  for (const [path, text] of Object.entries(parts)) bytes[path] = strToU8(text);
  return bytes;
}

export function practiceWorkbook(options: PracticeWorkbookOptions): Uint8Array {
  return zipSync(practiceWorkbookParts(options), { level: 6 });
}

/** A practice workbook whose package is close to the given size in bytes. */
export function practiceWorkbookNear(bytes: number, seed?: number): { data: Uint8Array; lines: number } {
  const sampleLines = 20_000;
  const sample = practiceWorkbook({ lines: sampleLines, seed });
  const lines = Math.max(10, Math.round((bytes / sample.length) * sampleLines));
  return { data: practiceWorkbook({ lines, seed }), lines };
}
