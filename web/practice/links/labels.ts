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
  'nombre cuenta',
  'nombre de la cuenta',
  'nombre de cuenta',
  'concepto',
  'denominacion',
  'descripcion de la cuenta',
]);
const ACCOUNT_CODE_HEADERS = new Set(['codigo', 'codigo de cuenta', 'clave', 'clave de cuenta', 'numero de cuenta', 'no cuenta', 'cta']);
const DEBIT_HEADERS = new Set(['debe', 'deudor', 'deudores', 'cargo', 'cargos']);
const CREDIT_HEADERS = new Set(['haber', 'acreedor', 'acreedores', 'abono', 'abonos']);
const TOTALS = /^(?:suma|sumas|sumas iguales|suma iguales|total|totales|diferencia|diferencias|comprobacion)(?: |$)/;

// All tests below take a label already normalised.
export const isAccountNameHeader = (label: string): boolean => ACCOUNT_NAME_HEADERS.has(label);
export const isAccountCodeHeader = (label: string): boolean => ACCOUNT_CODE_HEADERS.has(label);
export const isTotalsLabel = (label: string): boolean => TOTALS.test(label);
export const isPartialHeader = (label: string): boolean => label === 'parcial';

/** The side a column header names, if it names one. */
export function sideHeader(label: string): Side | undefined {
  if (DEBIT_HEADERS.has(label)) return 'debit';
  if (CREDIT_HEADERS.has(label)) return 'credit';
  return undefined;
}

export interface SheetRoles {
  journal: boolean;
  trialBalance: boolean;
  ledger: boolean;
  statement: boolean;
}

const JOURNAL_NAME = /^(?:diario|libro diario|ingresos?|egresos?|polizas? (?:de )?(?:diario|ingresos?|egresos?))$/;
// Students write "balanza", "balance de comprobación" in many spellings, and "balaza" often enough.
const TRIAL_BALANCE_NAME = /bala[nz]*[az]?[ao]? de comprobacion|balanza|balaza/;
const STATEMENT_NAME = /balance general|estados? de resultado/;

/** What a sheet holds, judged by its name alone; a sheet may hold more than one thing. */
export function sheetRoles(sheetName: string): SheetRoles {
  const name = normalizeLabel(sheetName);
  return {
    journal: JOURNAL_NAME.test(name),
    trialBalance: TRIAL_BALANCE_NAME.test(name),
    ledger: name.includes('mayor'),
    statement: STATEMENT_NAME.test(name),
  };
}
