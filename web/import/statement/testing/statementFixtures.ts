// Bank statements written the way Mexican banks export them, each built from one list of true
// movements so that a test can compare every movement read with what the statement says.
import { buildWorkbook, type CellSpec } from '../../../practice/testing/workbookFixture';
import { Decimal } from '../../../shared/decimal';

export interface TrueMovement {
  date: string;
  description: string;
  /** Signed, two decimals. */
  amount: string;
  /** The running balance after the movement, two decimals. */
  balance: string;
}

export const OPENING = '80000.00';

const MOVEMENTS: ReadonlyArray<Omit<TrueMovement, 'balance'>> = [
  { date: '2026-01-02', description: 'SPEI RECIBIDO FERRETERIA LOPEZ SA DE CV FOLIO 1210', amount: '11600.00' },
  { date: '2026-01-03', description: 'COMISION POR TRANSFERENCIA SPEI', amount: '-5.80' },
  { date: '2026-01-05', description: 'PAGO A PROVEEDOR ACEROS DEL NORTE', amount: '-34800.00' },
  { date: '2026-01-05', description: 'PAGO A PROVEEDOR ACEROS DEL NORTE', amount: '-34800.00' },
  { date: '2026-01-15', description: 'DEPÓSITO EN EFECTIVO SUCURSAL PEÑÓN', amount: '42500.50' },
  { date: '2026-01-31', description: 'INTERESES GANADOS', amount: '12.34' },
  { date: '2026-01-31', description: 'COMISIÓN MANEJO DE CUENTA', amount: '-174.00' },
];

/** The movements with the balances they leave, oldest first. */
export const TRUTH: readonly TrueMovement[] = (() => {
  let balance = new Decimal(OPENING);
  return MOVEMENTS.map((movement) => {
    balance = balance.plus(movement.amount);
    return { ...movement, balance: balance.toFixed(2) };
  });
})();
export const CLOSING = TRUTH[TRUTH.length - 1].balance;

const [y, m] = ['2026', '01'];
const day = (date: string) => date.slice(8, 10);
const SPANISH_MONTHS = ['ENE', 'FEB', 'MAR', 'ABR', 'MAY', 'JUN', 'JUL', 'AGO', 'SEP', 'OCT', 'NOV', 'DIC'];
const FULL_MONTHS = ['enero', 'febrero', 'marzo'];

/** "$1,234.56" with thousands commas, as a bank prints a magnitude. */
function money(value: string, symbol = '$'): string {
  const [whole, cents] = new Decimal(value).abs().toFixed(2).split('.');
  return `${symbol}${whole.replace(/\B(?=(\d{3})+(?!\d))/g, ',')}.${cents}`;
}

/** "1.234,56", as a spreadsheet set to a comma-decimal locale writes it. */
function commaDecimal(value: string): string {
  const [whole, cents] = new Decimal(value).abs().toFixed(2).split('.');
  return `${whole.replace(/\B(?=(\d{3})+(?!\d))/g, '.')},${cents}`;
}

const quote = (text: string) => `"${text.replace(/"/g, '""')}"`;
const negative = (amount: string) => amount.startsWith('-');
const utf8 = (text: string) => new TextEncoder().encode(text);
const latin1 = (text: string) => Uint8Array.from(text, (c) => {
  const code = c.charCodeAt(0);
  if (code > 255) throw new Error(`no Latin-1: ${c}`);
  return code;
});
const BOM = new Uint8Array([0xef, 0xbb, 0xbf]);

export interface StatementForm {
  name: string;
  /** What makes the form hard. */
  about: string;
  bytes: Uint8Array;
  /** The movements a correct reading gives, in the file's order. */
  truth: readonly TrueMovement[];
  /** Whether the file prints a running balance to compare. */
  balances: boolean;
  opening?: string;
  closing?: string;
}

const XLSX = 'xlsx';

function preambleCargosAbonos(): StatementForm {
  const lines = [
    'ESTADO DE CUENTA',
    'Cuenta:,0123456789',
    'Titular:,COMERCIALIZADORA DEL BAJIO SA DE CV',
    'Periodo:,01/01/2026 al 31/01/2026',
    `Saldo inicial:,${quote(money(OPENING))}`,
    '',
    'Fecha,Concepto,Referencia,Cargos,Abonos,Saldo',
    ...TRUTH.map((t, index) => [
      `${day(t.date)}/${m}/${y}`,
      quote(t.description),
      String(9_000_100 + index),
      negative(t.amount) ? quote(money(t.amount)) : '',
      negative(t.amount) ? '' : quote(money(t.amount)),
      quote(money(t.balance)),
    ].join(',')),
    `Total de cargos,,,${quote(money('69779.80'))},,`,
    `Saldo final:,${quote(money(CLOSING))}`,
  ];
  return { name: 'preambulo-cargos-abonos.csv', about: 'preamble with balances above the header, Cargos/Abonos, UTF-8 with BOM', bytes: new Uint8Array([...BOM, ...utf8(lines.join('\r\n'))]), truth: TRUTH, balances: true, opening: OPENING, closing: CLOSING };
}

function pluralHeaders(): StatementForm {
  const lines = [
    'FECHA;DESCRIPCIÓN;RETIROS;DEPÓSITOS;SALDO DISPONIBLE',
    ...TRUTH.map((t) => [`${day(t.date)}-${m}-${y}`, t.description, negative(t.amount) ? money(t.amount, '') : '-', negative(t.amount) ? '-' : money(t.amount, ''), money(t.balance, '')].join(';')),
  ];
  return { name: 'plurales.csv', about: 'plural, upper-case, accented headers on the first line; semicolons; "-" for none', bytes: utf8(lines.join('\n')), truth: TRUTH, balances: true };
}

function amountWithSign(): StatementForm {
  const lines = [
    'Fecha,Concepto,Importe,+/-',
    ...TRUTH.map((t) => [`${day(t.date)}${m}${y}`, quote(t.description), quote(money(t.amount, '')), negative(t.amount) ? '-' : '+'].join(',')),
  ];
  return { name: 'importe-signo.csv', about: 'compact dates ddmmyyyy, unsigned Importe and a +/- column', bytes: utf8(lines.join('\n')), truth: TRUTH, balances: false };
}

function monthNames(): StatementForm {
  const forms = [
    (d: string) => `${day(d)}/${SPANISH_MONTHS[0]}/${y}`,
    (d: string) => `${day(d)}-${SPANISH_MONTHS[0].toLowerCase()}-${y.slice(2)}`,
    (d: string) => `${Number(day(d))} de ${FULL_MONTHS[0]} de ${y}`,
    (d: string) => `${day(d)} ${SPANISH_MONTHS[0].toLowerCase()} ${y}`,
  ];
  const lines = [
    'Fecha\tDescripción\tCargo\tAbono',
    ...TRUTH.map((t, index) => [forms[index % forms.length](t.date), t.description, negative(t.amount) ? money(t.amount) : '', negative(t.amount) ? '' : money(t.amount)].join('\t')),
  ];
  return { name: 'meses.tsv', about: 'month names and abbreviations in four forms; tabs', bytes: utf8(lines.join('\n')), truth: TRUTH, balances: false };
}

function parenthesesNewestFirst(): StatementForm {
  const lines = [
    'Movimientos de la cuenta 0123456789',
    'Fecha|Movimiento|Monto|Saldo',
    ...[...TRUTH].reverse().map((t, index) => {
      const amount = negative(t.amount) ? (index % 2 === 0 ? `(${money(t.amount)})` : `${money(t.amount, '')}-`) : money(t.amount);
      return [t.date, t.description, amount, money(t.balance)].join('|');
    }),
  ];
  return { name: 'parentesis.csv', about: 'pipes, newest first, negatives in parentheses or with a trailing minus', bytes: utf8(lines.join('\n')), truth: [...TRUTH].reverse(), balances: true };
}

function latinSemicolons(): StatementForm {
  const lines = [
    'Banco del Centro;Estado de cuenta en pesos',
    `Saldo anterior;${commaDecimal(OPENING)}`,
    'Fecha operación;Fecha valor;Concepto;Cargo;Abono;Saldo',
    ...TRUTH.map((t) => [`${day(t.date)}/${m}/${y.slice(2)}`, `${day(t.date)}/${m}/${y.slice(2)}`, t.description, negative(t.amount) ? commaDecimal(t.amount) : '', negative(t.amount) ? '' : commaDecimal(t.amount), commaDecimal(t.balance)].join(';')),
  ];
  return { name: 'latin1.csv', about: 'Latin-1 bytes, semicolons, decimal commas, two date columns, two-digit years', bytes: latin1(lines.join('\r\n')), truth: TRUTH, balances: true, opening: OPENING };
}

function signLetters(): StatementForm {
  const lines = [
    'Día,Detalle,Cantidad,C/A,Saldo',
    ...TRUTH.map((t) => [`${day(t.date)}/${m}/${y}`, quote(t.description), money(t.amount, '').replace(/,/g, ''), negative(t.amount) ? 'C' : 'A', t.balance].join(',')),
  ];
  return { name: 'cargo-abono-letras.csv', about: '"Día", "Detalle", "Cantidad" with a C/A column of letters', bytes: utf8(lines.join('\n')), truth: TRUTH, balances: true };
}

function workbookStatement(): StatementForm {
  const cells: Record<string, CellSpec> = {
    A1: 'Estado de cuenta',
    A2: 'Cuenta',
    B2: '0123456789',
    A3: 'Saldo inicial',
    B3: OPENING,
    A5: 'Fecha de operación',
    B5: 'Descripción',
    C5: 'Cargo',
    D5: 'Abono',
    E5: 'Saldo',
  };
  TRUTH.forEach((t, index) => {
    const row = 6 + index;
    const serial = (Date.UTC(2026, 0, Number(day(t.date))) - Date.UTC(1899, 11, 30)) / 86_400_000;
    cells[`A${row}`] = serial;
    cells[`B${row}`] = t.description;
    if (negative(t.amount)) cells[`C${row}`] = new Decimal(t.amount).abs().toFixed(2);
    else cells[`D${row}`] = t.amount;
    cells[`E${row}`] = t.balance;
  });
  return { name: `estado.${XLSX}`, about: 'a statement saved as .xlsx: serial dates, number cells, preamble', bytes: buildWorkbook({ sheets: { Movimientos: cells } }), truth: TRUTH, balances: true, opening: OPENING };
}

/** The statement forms, each with the movements it must give. */
export function statementForms(): StatementForm[] {
  return [preambleCargosAbonos(), pluralHeaders(), amountWithSign(), monthNames(), parenthesesNewestFirst(), latinSemicolons(), signLetters(), workbookStatement()];
}

/** A statement whose printed balance is wrong on its fourth movement (file line 5). */
export function brokenBalance(): { bytes: Uint8Array; brokenRow: number } {
  const lines = [
    'Fecha,Descripción,Importe,Saldo',
    ...TRUTH.map((t, index) => [`${day(t.date)}/${m}/${y}`, quote(t.description), t.amount, index === 3 ? new Decimal(t.balance).plus(100).toFixed(2) : t.balance].join(',')),
  ];
  return { bytes: utf8(lines.join('\n')), brokenRow: 5 };
}

/** The plain form: Fecha, Descripción, Importe. */
export function plainStatement(movements: readonly Omit<TrueMovement, 'balance'>[]): string {
  return ['Fecha,Descripción,Importe', ...movements.map((t) => `${day(t.date)}/${t.date.slice(5, 7)}/${t.date.slice(0, 4)},${quote(t.description)},${t.amount}`)].join('\n');
}
