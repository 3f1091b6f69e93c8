// How the practice review reads the words students write: headers, account names, totals
// lines and sheet names, all compared after one normalisation so that accents, case and
// punctuation never decide whether a table is recognised.

export type Side = 'debit' | 'credit';

/** Canonical decomposition without marks, lower case, every run of other characters one blank, trimmed. */
export function normalizeLabel(text: string): string {
  return text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/[^\p{L}\p{N}]+/gu, ' ')
    .trim();
}

/**
 * A normaliser that remembers its answers, for one scan over many cells: the same few account
 * names repeat on every line of a long journal.
 */
export function labelReader(): (text: string) => string {
  const seen = new Map<string, string>();
  return (text) => {
    let label = seen.get(text);
    if (label === undefined) seen.set(text, (label = normalizeLabel(text)));
    return label;
  };
}

const ACCOUNT_NAME_HEADERS = new Set([
  'cuenta',
  'cuentas',
  'nombre cuenta',
  'nombre cuentas',
  'nombre de la cuenta',
  'nombre de las cuentas',
  'nombre de cuenta',
  'nombre de cuentas',
  'nombre de la cuentas',
  'cuenta contable',
  'cuentas contables',
  'cuenta y subcuenta',
  'cuentas y subcuentas',
  'concepto',
  'conceptos',
  'denominacion',
  'denominacion de la cuenta',
  'descripcion de la cuenta',
  'titulo de la cuenta',
  'detalle',
  'descripcion',
  'nombre',
]);
// Words that head the account column in some workbooks and a póliza's description in others:
// beside a column headed by one of the words above they are the description.
const WEAK_ACCOUNT_NAME_HEADERS = new Set(['concepto', 'conceptos', 'detalle', 'descripcion', 'nombre']);
const ACCOUNT_CODE_HEADERS = new Set([
  'codigo',
  'codigos',
  'codigo de cuenta',
  'codigo de la cuenta',
  'codigo cuenta',
  'codigo contable',
  'cod',
  'cod cuenta',
  'cod de cuenta',
  'clave',
  'clave de cuenta',
  'clave cuenta',
  'numero de cuenta',
  'num de cuenta',
  'num cuenta',
  'no cuenta',
  'no de cuenta',
  'n cuenta',
  'n de cuenta',
  'nro cuenta',
  'nro de cuenta',
  'cuenta no',
  'cuenta n',
  'cta',
  'no cta',
  'n cta',
]);
const DEBIT_WORDS = new Set(['debe', 'deudor', 'deudores', 'deudora', 'deudoras', 'cargo', 'cargos', 'debito', 'debitos']);
const CREDIT_WORDS = new Set(['haber', 'acreedor', 'acreedores', 'acreedora', 'acreedoras', 'abono', 'abonos', 'credito', 'creditos']);
const TOTALS = /^(?:suma|sumas|sumas iguales|suma iguales|total|totales|diferencia|diferencias|comprobacion)(?: |$)/;
// Units and currencies written after a column heading: "Debe (Bs.)", "Haber ($)", "Debe MXN".
const UNIT_WORDS = new Set(['bs', 'bsf', 'bss', 'bsd', 'ves', 'mxn', 'mn', 'm n', 'usd', 'us', 'pesos', 'peso', 'dolares', 'eur', 'euros', 'colones', 'crc', 'cop', 'pen', 'clp', 'ars', 'gtq', 'q', 'lps', 's']);
// Words before a side that name the figures of the column: "Suma debe", "Saldo acreedor",
// "Movimientos deudor", "Saldo inicial deudor".
const GROUP_PREFIX = /^(sumas?|movimientos?|movs?|mov|totales|total|saldos? (?:iniciales|inicial|anterior|anteriores|de apertura|finales|final|actual|al cierre)|saldos?|importes?) /;

/** A heading without the units or currency written after it. */
function withoutUnits(label: string): string {
  let words = label.split(' ');
  while (words.length > 1 && UNIT_WORDS.has(words[words.length - 1])) words = words.slice(0, -1);
  if (words.length > 2 && words[words.length - 2] === 'm' && words[words.length - 1] === 'n') words = words.slice(0, -2);
  return words.join(' ');
}

// All tests below take a label already normalised.
export const isAccountNameHeader = (label: string): boolean => ACCOUNT_NAME_HEADERS.has(label) || ACCOUNT_NAME_HEADERS.has(withoutUnits(label));
/** An account-name heading that names the description in some workbooks ("Concepto", "Detalle"). */
export const isWeakAccountNameHeader = (label: string): boolean => WEAK_ACCOUNT_NAME_HEADERS.has(label);
export const isAccountCodeHeader = (label: string): boolean => ACCOUNT_CODE_HEADERS.has(label);
export const isTotalsLabel = (label: string): boolean => TOTALS.test(label);
export const isPartialHeader = (label: string): boolean => label === 'parcial' || label === 'parciales' || withoutUnits(label) === 'parcial';

export interface SideHeading {
  side: Side;
  /** The figures the heading names before its side ("suma", "saldo inicial"), when it names them. */
  group?: string;
}

/** The side a column heading names, and the kind of figure when the heading says it too. */
export function readSideHeader(label: string): SideHeading | undefined {
  const plain = withoutUnits(label);
  const side = (word: string): Side | undefined => (DEBIT_WORDS.has(word) ? 'debit' : CREDIT_WORDS.has(word) ? 'credit' : undefined);
  const own = side(plain);
  if (own) return { side: own };
  const m = GROUP_PREFIX.exec(plain);
  if (!m) return undefined;
  const rest = side(plain.slice(m[0].length));
  return rest ? { side: rest, group: m[1] } : undefined;
}

/** The side a column header names, if it names one. */
export function sideHeader(label: string): Side | undefined {
  return readSideHeader(label)?.side;
}

export interface SheetRoles {
  journal: boolean;
  trialBalance: boolean;
  ledger: boolean;
  statement: boolean;
}

const JOURNAL_NAME = /^(?:ingresos?|egresos?)$|(?:^| )(?:diario|polizas?|asientos?|jornal)(?: |$)/;
// Students write "balanza", "balance de comprobación" in many spellings, and "balaza" often enough.
const TRIAL_BALANCE_NAME = /bala[nz]*[az]?[ao]? de comprobacion|balance de comprobacion|balanza|balaza|(?:^| )comprobacion(?: |$)|sumas y saldos/;
const LEDGER_NAME = /mayor|esquemas?(?: |$)|(?:^| )cuentas? t(?: |$)|(?:^| )t accounts?(?: |$)/;
const STATEMENT_NAME =
  /balance general|estados? de resultados?|estados? de situacion|situacion financiera|estados? financieros?|estados? de perdidas|balance de situacion|estado de resultado integral|estado de costo/;

function rolesOfLabel(name: string): SheetRoles {
  return {
    journal: JOURNAL_NAME.test(name),
    trialBalance: TRIAL_BALANCE_NAME.test(name),
    ledger: LEDGER_NAME.test(name),
    statement: STATEMENT_NAME.test(name),
  };
}

/** What a sheet holds, judged by its name alone; a sheet may hold more than one thing. */
export function sheetRoles(sheetName: string): SheetRoles {
  return rolesOfLabel(normalizeLabel(sheetName));
}

export type TableRole = 'journal' | 'trialBalance' | 'ledger' | 'statement';

/**
 * The kind of table a title written above it announces ("LIBRO DIARIO", "Balanza de
 * comprobación al 31 de marzo", "Esquemas de mayor"); nothing for any other text. A title is a
 * short text: a sentence that mentions the journal is not one.
 */
export function titleRole(text: string): TableRole | undefined {
  if (text.length > 80) return undefined;
  const label = normalizeLabel(text);
  if (label === "" || label.split(" ").length > 14) return undefined;
  const roles = rolesOfLabel(label);
  // A practice's own title names all it asks for ("registro en el diario y esquemas de mayor"): no table's.
  if (roles.journal && (roles.ledger || roles.trialBalance || roles.statement)) return undefined;
  // The trial balance's own words come first: "Balanza de comprobación del libro mayor".
  if (roles.trialBalance) return 'trialBalance';
  if (roles.statement) return 'statement';
  if (/^(?:libro )?(?:mayor|diario)(?: |$)|(?:esquemas?|cuentas) de mayor|libro mayor|cuentas? t(?: |$)/.test(label)) return roles.ledger ? 'ledger' : 'journal';
  if (/^(?:registro de )?(?:polizas?|asientos?)(?: |$)|libro diario|diario general/.test(label)) return 'journal';
  return undefined;
}
