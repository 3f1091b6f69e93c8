import { Decimal } from '../../shared/decimal';

// Workbooks as accountants keep them, in the report formats Mexican accounting packages and
// firms use (pólizas with a total per póliza, a trial balance with opening and closing
// balances, statements that read the trial balance), written as flat OpenDocument
// spreadsheets for LibreOffice to save as .xlsx, so that the review reads files written by a
// real spreadsheet program, with the results it computed.

type Cell = string | number | { formula: string } | null;
type Grid = Cell[][];

function cellXml(cell: Cell): string {
  if (cell === null) return '<table:table-cell/>';
  if (typeof cell === 'number') return `<table:table-cell office:value-type="float" office:value="${cell}"><text:p>${cell}</text:p></table:table-cell>`;
  if (typeof cell === 'object') return `<table:table-cell table:formula="of:=${escapeXml(cell.formula)}" office:value-type="float"/>`;
  return `<table:table-cell office:value-type="string"><text:p>${escapeXml(cell)}</text:p></table:table-cell>`;
}

function escapeXml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

/** A flat OpenDocument spreadsheet with the given sheets, rows from row 1. */
export function flatSpreadsheet(sheets: Record<string, Grid>): string {
  const tables = Object.entries(sheets)
    .map(([name, rows]) => `<table:table table:name="${escapeXml(name)}">${rows.map((row) => `<table:table-row>${(row.length ? row : [null]).map(cellXml).join('')}</table:table-row>`).join('')}</table:table>`)
    .join('');
  return (
    '<?xml version="1.0" encoding="UTF-8"?>\n' +
    '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" ' +
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2" ' +
    'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">' +
    `<office:body><office:spreadsheet>${tables}</office:spreadsheet></office:body></office:document>`
  );
}

interface Account {
  code: string;
  name: string;
  /** Opening balance, debit positive. */
  opening: string;
}

type Movement = [account: Account, debit: string | null, credit: string | null];
interface Entry {
  date: string;
  concept: string;
  lines: Movement[];
}

function totals(entries: Entry[]) {
  const byAccount = new Map<Account, { debit: Decimal; credit: Decimal }>();
  for (const entry of entries) {
    for (const [account, debit, credit] of entry.lines) {
      const t = byAccount.get(account) ?? { debit: new Decimal(0), credit: new Decimal(0) };
      if (debit) t.debit = t.debit.plus(debit);
      if (credit) t.credit = t.credit.plus(credit);
      byAccount.set(account, t);
    }
  }
  return byAccount;
}

const n = (value: Decimal) => Number(value.toFixed(2));

/**
 * A trading company's month as its accounting package prints it: "Pólizas de diario" with
 * Cuenta (codes), Nombre de la cuenta, Concepto, Cargos and Abonos and a "Total póliza" line
 * after each póliza; a "Balanza de comprobación" with Saldo inicial, Movimientos and Saldo
 * final, typed as the package exports it; and the two statements reading the trial balance.
 */
export function tradingCompany(): string {
  const a = {
    caja: { code: '101-01', name: 'Caja', opening: '8000' },
    bancos: { code: '102-01', name: 'Bancos', opening: '152000' },
    clientes: { code: '105-01', name: 'Clientes', opening: '40000' },
    almacen: { code: '115-01', name: 'Almacén', opening: '60000' },
    ivaAcreditable: { code: '118-01', name: 'IVA acreditable', opening: '0' },
    equipo: { code: '153-01', name: 'Mobiliario y equipo', opening: '45000' },
    depreciacion: { code: '171-01', name: 'Depreciación acumulada', opening: '-9000' },
    proveedores: { code: '201-01', name: 'Proveedores', opening: '-36000' },
    ivaTrasladado: { code: '208-01', name: 'IVA trasladado', opening: '0' },
    capital: { code: '301-01', name: 'Capital social', opening: '-260000' },
    ventas: { code: '401-01', name: 'Ventas', opening: '0' },
    costo: { code: '501-01', name: 'Costo de ventas', opening: '0' },
    gastos: { code: '601-01', name: 'Gastos de administración', opening: '0' },
  };
  const entries: Entry[] = [
    { date: '03/01/2026', concept: 'Compra de mercancía F-8812', lines: [[a.almacen, '25000', null], [a.ivaAcreditable, '4000', null], [a.proveedores, null, '29000']] },
    { date: '10/01/2026', concept: 'Venta F-A-1501', lines: [[a.clientes, '58000', null], [a.ventas, null, '50000'], [a.ivaTrasladado, null, '8000']] },
    { date: '10/01/2026', concept: 'Costo de la venta F-A-1501', lines: [[a.costo, '30000', null], [a.almacen, null, '30000']] },
    { date: '20/01/2026', concept: 'Cobro a clientes', lines: [[a.bancos, '45000', null], [a.clientes, null, '45000']] },
    { date: '25/01/2026', concept: 'Pago a proveedores', lines: [[a.proveedores, '36000', null], [a.bancos, null, '36000']] },
    { date: '31/01/2026', concept: 'Gastos y depreciación del mes', lines: [[a.gastos, '6250.75', null], [a.caja, null, '2500.75'], [a.depreciacion, null, '750'], [a.bancos, null, '3000']] },
  ];

  const journal: Grid = [['Comercializadora del Bajío, S.A. de C.V.'], ['Pólizas del periodo: enero 2026'], [], ['Cuenta', 'Nombre de la cuenta', 'Concepto', 'Cargos', 'Abonos']];
  entries.forEach((entry, i) => {
    journal.push([`Póliza Diario ${i + 1}   Fecha: ${entry.date}`]);
    const first = journal.length + 1;
    for (const [account, debit, credit] of entry.lines) journal.push([account.code, account.name, entry.concept, debit === null ? null : Number(debit), credit === null ? null : Number(credit)]);
    const last = journal.length;
    journal.push([null, 'Total póliza', null, { formula: `SUM([.D${first}:.D${last}])` }, { formula: `SUM([.E${first}:.E${last}])` }]);
  });

  const moved = totals(entries);
  const accounts = Object.values(a);
  const balance: Grid = [
    ['Comercializadora del Bajío, S.A. de C.V.'],
    ['Balanza de comprobación del 1 al 31 de enero de 2026'],
    [null, null, 'Saldo inicial', null, 'Movimientos', null, 'Saldo final'],
    ['Cuenta', 'Nombre de la cuenta', 'Deudor', 'Acreedor', 'Cargos', 'Abonos', 'Deudor', 'Acreedor'],
  ];
  const rowOf = new Map<Account, number>();
  for (const account of accounts) {
    const t = moved.get(account) ?? { debit: new Decimal(0), credit: new Decimal(0) };
    const opening = new Decimal(account.opening);
    const closing = opening.plus(t.debit).minus(t.credit);
    balance.push([account.code, account.name, n(Decimal.max(0, opening)), n(Decimal.max(0, opening.neg())), n(t.debit), n(t.credit), n(Decimal.max(0, closing)), n(Decimal.max(0, closing.neg()))]);
    rowOf.set(account, balance.length);
  }
  const lastRow = balance.length;
  balance.push([null, 'Sumas iguales', ...['C', 'D', 'E', 'F', 'G', 'H'].map((c) => ({ formula: `SUM([.${c}5:.${c}${lastRow}])` }))]);

  const tb = (account: Account, column: 'G' | 'H') => `[$'Balanza de comprobación'.${column}${rowOf.get(account)}]`;
  const income: Grid = [
    ['Comercializadora del Bajío, S.A. de C.V.'],
    ['Estado de resultados del 1 al 31 de enero de 2026'],
    [],
    ['Ventas netas', { formula: tb(a.ventas, 'H') }],
    ['Costo de ventas', { formula: tb(a.costo, 'G') }],
    ['Utilidad bruta', { formula: '[.B4]-[.B5]' }],
    ['Gastos de administración', { formula: tb(a.gastos, 'G') }],
    ['Utilidad de operación', { formula: '[.B6]-[.B7]' }],
  ];
  const position: Grid = [
    ['Comercializadora del Bajío, S.A. de C.V.'],
    ['Estado de situación financiera al 31 de enero de 2026'],
    [],
    ['Activo'],
    ...[a.caja, a.bancos, a.clientes, a.almacen, a.ivaAcreditable, a.equipo].map((x): Cell[] => [x.name, { formula: tb(x, 'G') }]),
    [a.depreciacion.name, { formula: `-${tb(a.depreciacion, 'H')}` }],
    ['Total activo', { formula: 'SUM([.B5:.B11])' }],
    ['Pasivo'],
    ...[a.proveedores, a.ivaTrasladado].map((x): Cell[] => [x.name, { formula: tb(x, 'H') }]),
    ['Capital contable'],
    [a.capital.name, { formula: tb(a.capital, 'H') }],
    ['Resultado del ejercicio', { formula: "[$'Estado de resultados'.B8]" }],
    ['Total pasivo y capital', { formula: 'SUM([.B14:.B15])+SUM([.B17:.B18])' }],
  ];
  return flatSpreadsheet({ 'Pólizas de diario': journal, 'Balanza de comprobación': balance, 'Estado de resultados': income, 'Balance general': position });
}

/**
 * A professional's month (persona física, actividad profesional) as a small firm keeps it:
 * a "Diario" with Fecha, No., Cuenta, Concepto, Debe and Haber and pólizas separated by blank
 * rows, and a "Balanza" with codes whose figures are formulas over the journal. The bank
 * account ends the month overdrawn (a sobregiro), which an accountant must look at.
 */
export function professionalPractice(): string {
  const a = {
    bancos: { code: '102', name: 'Bancos', opening: '0' },
    clientes: { code: '105', name: 'Clientes', opening: '0' },
    ivaAcreditable: { code: '118', name: 'IVA acreditable', opening: '0' },
    acreedores: { code: '205', name: 'Acreedores diversos', opening: '0' },
    ivaTrasladado: { code: '208', name: 'IVA trasladado', opening: '0' },
    capital: { code: '301', name: 'Capital', opening: '0' },
    ingresos: { code: '401', name: 'Ingresos por honorarios', opening: '0' },
    gastos: { code: '601', name: 'Gastos de administración', opening: '0' },
  };
  const entries: Entry[] = [
    { date: '46024', concept: 'Aportación', lines: [[a.bancos, '10000', null], [a.capital, null, '10000']] },
    { date: '46030', concept: 'Honorarios facturados', lines: [[a.clientes, '23200', null], [a.ingresos, null, '20000'], [a.ivaTrasladado, null, '3200']] },
    { date: '46040', concept: 'Renta y equipo de oficina', lines: [[a.gastos, '15000', null], [a.ivaAcreditable, '2400', null], [a.bancos, null, '12000'], [a.acreedores, null, '5400']] },
  ];
  const journal: Grid = [['Despacho Ruiz · Diario'], ['Enero 2026'], [], ['Fecha', 'No.', 'Cuenta', 'Concepto', 'Debe', 'Haber']];
  entries.forEach((entry, i) => {
    for (const [account, debit, credit] of entry.lines) journal.push([Number(entry.date), i + 1, account.name, entry.concept, debit === null ? null : Number(debit), credit === null ? null : Number(credit)]);
    journal.push([]);
  });
  const end = journal.length;
  const balance: Grid = [['Balanza de comprobación, enero 2026'], [], [null, null, 'Movimientos', null, 'Saldos'], ['Código', 'Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor']];
  for (const account of Object.values(a)) {
    const r = balance.length + 1;
    balance.push([
      Number(account.code),
      account.name,
      { formula: `SUMIF([$Diario.$C$5:$C$${end}];[.B${r}];[$Diario.$E$5:$E$${end}])` },
      { formula: `SUMIF([$Diario.$C$5:$C$${end}];[.B${r}];[$Diario.$F$5:$F$${end}])` },
      { formula: `MAX(0;[.C${r}]-[.D${r}])` },
      { formula: `MAX(0;[.D${r}]-[.C${r}])` },
    ]);
  }
  const last = balance.length;
  balance.push([null, 'Sumas iguales', ...['C', 'D', 'E', 'F'].map((c) => ({ formula: `SUM([.${c}5:.${c}${last}])` }))]);
  return flatSpreadsheet({ Diario: journal, Balanza: balance });
}
