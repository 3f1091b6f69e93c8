import type { StatementColumnRole } from '../../engine';
import { normalized } from '../normalize';

// The words banks put over their statement columns. A header is compared without accents,
// case, a plural "s"/"es", a trailing colon, and bracketed notes such as "($)" or "(MXN)".

/** A header cell reduced to the words that name its column. */
export function headerKey(cell: string): string {
  return normalized(cell)
    .replace(/\([^)]*\)/g, ' ')
    .replace(/\b(?:en\s+)?(?:mxn|m\.n\.|pesos)\b/g, ' ')
    .replace(/[:*.$#]+/g, ' ')
    .replace(/\s+/g, ' ')
    .trim();
}

function singular(word: string): string {
  if (/[^aeiou]es$/.test(word) && word.length > 4 && !word.endsWith('tes')) return word.slice(0, -2);
  if (word.endsWith('s') && word.length > 3) return word.slice(0, -1);
  return word;
}

/** The key with each word made singular: "cargos" and "cargo" compare equal, "débitos" and "debito". */
function singularKey(cell: string): string {
  return headerKey(cell).split(' ').map(singular).join(' ');
}

// Each role has tiers: the first holds the words the plain statement form always read, so that a
// header that form read keeps its columns; later tiers add the other words banks print, and the
// date of the operation wins over a value or settlement date whichever comes first.
const DATE_PLAIN = new Set(['fecha', 'date']);
const DATE_MORE = new Set(['fecha de movimiento', 'fecha movimiento', 'fecha mov', 'fecha oper', 'fecha de la operacion']);
const DATE_LATER = new Set(['fecha valor', 'fecha de valor', 'fecha de aplicacion', 'fecha aplicacion', 'fecha de liquidacion', 'fecha liquidacion', 'fecha de registro', 'fecha contable', 'dia']);
const DESCRIPTION_MORE = new Set(['movimiento', 'leyenda', 'transaccion', 'concepto / referencia', 'concepto/referencia', 'descripcion / referencia', 'descripcion/referencia']);
const REFERENCE = new Set(['referencia', 'referencia numerica', 'referencia alfanumerica', 'referencia ampliada', 'referencia bancaria', 'ref', 'folio', 'clave de rastreo', 'no de referencia', 'numero de referencia', 'autorizacion', 'no de autorizacion']);
const CHARGE_PLAIN = new Set(['cargo', 'retiro', 'debit']);
const CHARGE_MORE = new Set(['cargo', 'retiro', 'debito', 'egreso', 'salida', 'debit', 'cargo al cliente', 'retiro/cargo', 'cargo/retiro']);
const CREDIT_PLAIN = new Set(['abono', 'deposito', 'credit']);
const CREDIT_MORE = new Set(['abono', 'deposito', 'credito', 'ingreso', 'entrada', 'credit', 'abono al cliente', 'deposito/abono', 'abono/deposito']);
const AMOUNT_PLAIN = new Set(['importe', 'monto', 'amount']);
const AMOUNT_MORE = new Set(['importe', 'monto', 'cantidad', 'amount', 'importe del movimiento', 'monto del movimiento', 'importe de la operacion', 'monto de la operacion']);
const SIGN = new Set(['+/-', '-/+', 'signo', 'tipo', 'c/a', 'a/c', 'cargo/abono', 'abono/cargo', 'd/c', 'c/d', 'tipo de movimiento', 'tipo movimiento', 'tipo de operacion', 'naturaleza', 'cargo o abono', 'deposito/retiro', 'retiro/deposito']);
const BALANCE = new Set(['saldo', 'saldo disponible', 'saldo final', 'saldo contable', 'saldo actual', 'saldo operativo', 'balance', 'saldo del dia']);

/** The role a header names, with its tier: 0 for the words the plain form read, higher for the others. */
export function headerRole(cell: string): { role: StatementColumnRole; tier: number } | undefined {
  const normal = normalized(cell);
  const key = headerKey(cell);
  if (key === '') return undefined;
  const plain = singularKey(cell);
  const compact = key.replace(/\s+/g, '');
  const isIn = (set: ReadonlySet<string>) => set.has(key) || set.has(plain) || set.has(compact);
  // The sign column is looked up first: "Cargo/Abono" names a sign, not a charge.
  if (isIn(SIGN)) return { role: 'sign', tier: 0 };
  if (DATE_PLAIN.has(normal) || /fecha.*operacion/.test(normal)) return { role: 'date', tier: 0 };
  if (isIn(DATE_PLAIN) || isIn(DATE_MORE)) return { role: 'date', tier: 1 };
  if (isIn(DATE_LATER)) return { role: 'date', tier: 2 };
  if (['concepto', 'descripcion', 'detalle', 'description'].some((word) => normal.includes(word))) return { role: 'description', tier: 0 };
  if (isIn(DESCRIPTION_MORE)) return { role: 'description', tier: 1 };
  if (isIn(REFERENCE) || /^referencia\b/.test(key)) return { role: 'reference', tier: 0 };
  if (CHARGE_PLAIN.has(normal)) return { role: 'charge', tier: 0 };
  if (isIn(CHARGE_MORE)) return { role: 'charge', tier: 1 };
  if (CREDIT_PLAIN.has(normal)) return { role: 'credit', tier: 0 };
  if (isIn(CREDIT_MORE)) return { role: 'credit', tier: 1 };
  if (AMOUNT_PLAIN.has(normal)) return { role: 'amount', tier: 0 };
  if (isIn(AMOUNT_MORE)) return { role: 'amount', tier: 1 };
  if (isIn(BALANCE)) return { role: 'balance', tier: 0 };
  return undefined;
}

/**
 * The roles of a header row: for each role the leftmost column of its best tier; other columns
 * are ignored. An amount column wins over charge and credit columns, as a charge or credit
 * column alone would drop the other side; a reference column describes the movement when
 * there is no description column.
 */
export function rolesOfHeader(header: readonly string[]): StatementColumnRole[] {
  const roles: StatementColumnRole[] = header.map(() => 'ignore');
  const best = new Map<StatementColumnRole, { index: number; tier: number }>();
  const described: number[] = [];
  header.forEach((cell, index) => {
    const found = headerRole(cell);
    if (!found) return;
    if (found.role === 'description' || found.role === 'reference') described.push(index);
    const before = best.get(found.role);
    if (!before || found.tier < before.tier) best.set(found.role, { index, tier: found.tier });
  });
  // Other describing columns (a second "Concepto", "Referencia") are kept as the movement's
  // reference: they do not change its description, but a folio printed there is still found.
  for (const index of described) roles[index] = 'reference';
  for (const [role, { index }] of best) roles[index] = role;
  if (best.has('amount')) {
    for (const role of ['charge', 'credit'] as const) {
      const found = best.get(role);
      if (found) roles[found.index] = 'ignore';
    }
  } else {
    const sign = best.get('sign');
    if (sign) roles[sign.index] = 'ignore';
  }
  if (!best.has('description')) {
    const reference = best.get('reference');
    if (reference) roles[reference.index] = 'description';
  }
  return roles;
}

/**
 * Whether a header found by itself is enough to read movements: a date and an amount, or both
 * charges and credits (a charge column alone may hide the deposits in another column).
 */
export function rolesAreComplete(roles: readonly StatementColumnRole[]): boolean {
  const has = (role: StatementColumnRole) => roles.includes(role);
  return has('date') && (has('amount') || (has('charge') && has('credit')));
}

/** Whether roles the user chose can read movements: a date and some amount column. */
export function rolesCanRead(roles: readonly StatementColumnRole[]): boolean {
  const has = (role: StatementColumnRole) => roles.includes(role);
  return has('date') && (has('amount') || has('charge') || has('credit'));
}

/** The header row as a remembered mapping knows it. */
export function headerSignature(header: readonly string[]): string {
  return header.map((cell) => normalized(cell)).join('|');
}
