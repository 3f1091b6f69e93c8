import { centsOf as exactCents, centsText } from '../shared/cents';
import { Decimal } from '../shared/decimal';
import { toCents } from './decimals';
import type { BankTransaction, Operation, OperationType, Project } from './types';

// Suggestions of which operation a bank movement pays or collects. They are only
// suggestions: a movement is matched when the user accepts one, never here.

export interface MatchSuggestion {
  movementId: string;
  operationId: string;
  /** 0 to 100: how sure the suggestion is. */
  confidence: number;
  /** Why, in the user's words: "mismo importe", "2 días después", "menciona el folio 1210". */
  reasons: string[];
}

export interface MatchOptions {
  /** How many days apart a movement and an operation of the same amount may be; 5 unless given. */
  windowDays?: number;
  /** How many suggestions to keep per movement, best first; 3 unless given. */
  perMovement?: number;
}

/** Money in, money out or neither, for each kind of operation settled through the bank. */
const DIRECTION: Readonly<Record<OperationType, 1 | -1 | 0>> = {
  sale: 1,
  collection: 1,
  contribution: 1,
  purchase_return: 1,
  purchase: -1,
  expense: -1,
  payment: -1,
  sale_return: -1,
  adjustment: 0,
};

const DAY_MS = 86_400_000;
// Words that describe what kind of operation it is rather than who it is with.
const COMMON_WORDS = new Set([
  'venta', 'ventas', 'compra', 'compras', 'pago', 'pagos', 'cobro', 'cobros', 'factura', 'facturas', 'servicio', 'servicios',
  'proveedor', 'cliente', 'deposito', 'transferencia', 'spei', 'recibido', 'enviado', 'cargo', 'abono', 'comision', 'mercancia',
  'gasto', 'gastos', 'renta', 'sa', 'de', 'cv', 'del', 'los', 'las', 'para', 'por', 'con', 'sucursal', 'efectivo', 'cuenta',
]);
const RFC = /\b[A-ZÑ&]{3,4}\d{6}[A-Z0-9]{3}\b/g;

/** Day numbers of dates, each date worked out once per call: dates repeat by the thousand. */
type DayNumbers = Map<string, number | undefined>;

function dayNumber(date: string, known: DayNumbers): number | undefined {
  if (typeof date !== 'string') return undefined;
  if (known.has(date)) return known.get(date);
  let day: number | undefined;
  if (/^\d{4}-\d{2}-\d{2}/.test(date)) {
    const time = Date.UTC(Number(date.slice(0, 4)), Number(date.slice(5, 7)) - 1, Number(date.slice(8, 10)));
    day = Number.isNaN(time) ? undefined : Math.round(time / DAY_MS);
  }
  known.set(date, day);
  return day;
}

function centsOf(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const cents = exactCents(value.trim());
  if (cents !== undefined) return centsText(cents);
  try {
    const amount = new Decimal(value.trim());
    return amount.isFinite() ? amount.toFixed(2) : undefined;
  } catch {
    return undefined;
  }
}

function plainWords(text: string): string {
  const value = String(text ?? '');
  return (/[^\x00-\x7f]/.test(value) ? value.normalize('NFD').replace(/[\u0300-\u036f]/g, '') : value).toLowerCase();
}

const RATE = /^0?\.(\d{1,4})$|^0$/;

/**
 * The base and the total with IVA of an operation, in cents, each rounded half up as the
 * posting rounds them. Whole cents where the amount has at most two decimals and the rate at
 * most four; Decimal otherwise.
 */
function bankFigures(amount: string, rate: string): { base: number; total: number } | { base: Decimal; total: Decimal } | undefined {
  const baseCents = exactCents(amount.trim());
  const rateMatch = RATE.exec(rate.trim());
  if (baseCents !== undefined && baseCents >= 0 && rateMatch) {
    const perTenThousand = rateMatch[1] === undefined ? 0 : Number(rateMatch[1].padEnd(4, '0'));
    const vat = Math.floor((baseCents * perTenThousand + 5000) / 10000);
    return { base: baseCents, total: baseCents + vat };
  }
  try {
    const base = toCents(new Decimal(amount));
    return { base, total: base.plus(toCents(base.times(rate))) };
  } catch {
    return undefined;
  }
}

interface Candidate {
  operation: Operation;
  day: number;
  /** Signed bank amount with IVA and without it, in cents text. */
  total: string;
  base?: string;
  folio?: string;
  uuidParts: string[];
  rfcs: string[];
  words: string[];
}

function push<K, V>(map: Map<K, V[]>, key: K, value: V): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

/** The operations a movement may settle: confirmed, through the bank, and not matched to another movement yet. */
function candidatesOf(project: Project, days: DayNumbers): Candidate[] {
  const matched = new Set(project.bankTransactions.map((movement) => movement.matchedOperationId).filter((id): id is string => typeof id === 'string'));
  const documents = new Map(project.documents.map((document) => [document.id, document]));
  const ownRfc = String(project.rfc ?? '').trim().toUpperCase();
  const candidates: Candidate[] = [];
  for (const operation of project.operations) {
    const direction = DIRECTION[operation.type] ?? 0;
    if (!operation.confirmed || operation.paymentMethod !== 'bank' || direction === 0 || matched.has(operation.id)) continue;
    const day = dayNumber(operation.date, days);
    const figures = typeof operation.amount === 'string' && typeof operation.vatRate === 'string' ? bankFigures(operation.amount, operation.vatRate) : undefined;
    if (day === undefined || figures === undefined) continue;
    const { base, total } = figures;
    const signed = (value: number | Decimal) =>
      typeof value === 'number' ? centsText(direction < 0 ? -value : value) : (direction < 0 ? value.neg() : value).toFixed(2);
    const folio = /(\d{2,})\D*$/.exec(String(operation.invoiceId ?? ''))?.[1]?.replace(/^0+/, '');
    const uuidParts: string[] = [];
    const rfcs: string[] = [];
    for (const id of operation.sourceIds ?? []) {
      const document = documents.get(id);
      if (!document) continue;
      if (document.uuid) {
        const groups = document.uuid.toUpperCase().split('-');
        uuidParts.push(groups[0], groups[groups.length - 1]);
      }
      for (const rfc of String(document.text ?? '').toUpperCase().match(RFC) ?? []) if (rfc !== ownRfc && !rfcs.includes(rfc)) rfcs.push(rfc);
    }
    const words = plainWords(operation.description)
      .split(/[^a-z0-9ñ]+/)
      .filter((word) => word.length >= 4 && !COMMON_WORDS.has(word) && !/^\d+$/.test(word));
    candidates.push({
      operation,
      day,
      total: signed(total),
      base: signed(base) === signed(total) ? undefined : signed(base),
      folio: folio && folio.length >= 2 ? folio : undefined,
      uuidParts,
      rfcs,
      words,
    });
  }
  return candidates;
}

function dayReason(difference: number): string {
  if (difference === 0) return 'mismo día';
  const count = Math.abs(difference);
  return `${count} ${count === 1 ? 'día' : 'días'} ${difference > 0 ? 'después' : 'antes'}`;
}

/**
 * For every movement without a match, the operations it may settle, best first. A candidate has
 * the movement's amount (with IVA, or the base without it) within the window of days, or is
 * named in the movement's text by its folio, a fragment of its CFDI's UUID or the other
 * party's RFC. The confidence weighs the amount, the days between them and what the text
 * mentions; the reasons say it in words.
 */
export function suggestMatches(project: Project, options: MatchOptions = {}): Map<string, MatchSuggestion[]> {
  const windowDays = options.windowDays ?? 5;
  const keep = options.perMovement ?? 3;
  const days: DayNumbers = new Map();
  const candidates = candidatesOf(project, days);
  const byAmount = new Map<string, Candidate[]>();
  const byFolio = new Map<string, Candidate[]>();
  const byUuid = new Map<string, Candidate[]>();
  const byRfc = new Map<string, Candidate[]>();
  for (const candidate of candidates) {
    push(byAmount, candidate.total, candidate);
    if (candidate.base !== undefined) push(byAmount, candidate.base, candidate);
    if (candidate.folio) push(byFolio, candidate.folio, candidate);
    for (const part of candidate.uuidParts) push(byUuid, part, candidate);
    for (const rfc of candidate.rfcs) push(byRfc, rfc, candidate);
  }

  const suggestions = new Map<string, MatchSuggestion[]>();
  for (const movement of project.bankTransactions) {
    if (typeof movement.matchedOperationId === 'string' && movement.matchedOperationId !== '') continue;
    const found = suggestionsFor(movement, { byAmount, byFolio, byUuid, byRfc, days }, windowDays);
    if (found.length > 0) suggestions.set(movement.id, found.slice(0, keep));
  }
  return suggestions;
}

interface Indexes {
  byAmount: Map<string, Candidate[]>;
  byFolio: Map<string, Candidate[]>;
  byUuid: Map<string, Candidate[]>;
  byRfc: Map<string, Candidate[]>;
  days: DayNumbers;
}

function suggestionsFor(movement: BankTransaction, indexes: Indexes, windowDays: number): MatchSuggestion[] {
  const amount = centsOf(movement.amount);
  const day = dayNumber(movement.date, indexes.days);
  if (amount === undefined || day === undefined || amount === '0.00') return [];
  const text = movement.reference ? `${movement.description ?? ''} ${movement.reference}` : String(movement.description ?? '');
  const words = plainWords(text);
  // What the text names: folios, UUID fragments and RFCs, each looked up in its own index.
  let mentions: Map<Candidate, string[]> | undefined;
  const mention = (candidate: Candidate, reason: string) => {
    mentions ??= new Map();
    const list = mentions.get(candidate);
    if (!list) mentions.set(candidate, [reason]);
    else if (!list.includes(reason)) list.push(reason);
  };
  const upper = indexes.byUuid.size > 0 || indexes.byRfc.size > 0 ? words.toUpperCase() : '';
  if (indexes.byFolio.size > 0) {
    for (const number of words.match(/\d{2,}/g) ?? []) {
      const folio = number.replace(/^0+/, '');
      for (const candidate of indexes.byFolio.get(folio) ?? []) mention(candidate, `menciona el folio ${folio}`);
    }
  }
  if (indexes.byUuid.size > 0) {
    for (const token of upper.match(/[0-9A-F]{8,12}/g) ?? []) {
      for (const candidate of indexes.byUuid.get(token) ?? []) mention(candidate, `menciona el UUID …${token}`);
    }
  }
  if (indexes.byRfc.size > 0) {
    for (const rfc of upper.match(RFC) ?? []) {
      for (const candidate of indexes.byRfc.get(rfc) ?? []) mention(candidate, `menciona el RFC ${rfc}`);
    }
  }

  const byAmount = indexes.byAmount.get(amount);
  let pool: Iterable<Candidate> = byAmount ?? [];
  if (mentions) {
    const joined = new Set<Candidate>(byAmount ?? []);
    for (const candidate of mentions.keys()) joined.add(candidate);
    pool = joined;
  }
  const negative = amount.startsWith('-');
  const rejected = Array.isArray(movement.rejectedOperationIds) && movement.rejectedOperationIds.length > 0 ? new Set(movement.rejectedOperationIds) : undefined;
  const found: { suggestion: MatchSuggestion; distance: number; day: number }[] = [];
  for (const candidate of pool) {
    if (candidate.total.startsWith('-') !== negative || rejected?.has(candidate.operation.id)) continue;
    const difference = day - candidate.day;
    const distance = Math.abs(difference);
    const sameTotal = candidate.total === amount;
    const sameBase = candidate.base === amount;
    const named = mentions?.get(candidate);
    if (!named && ((!sameTotal && !sameBase) || distance > windowDays)) continue;
    let confidence = 0;
    const reasons: string[] = [];
    if (sameTotal) {
      confidence += 50;
      reasons.push('mismo importe');
    } else if (sameBase) {
      confidence += 35;
      reasons.push('mismo importe sin IVA');
    }
    if (distance <= windowDays) confidence += Math.max(0, 25 - 4 * distance);
    reasons.push(dayReason(difference));
    for (const reason of named ?? []) {
      confidence += reason.startsWith('menciona el RFC') ? 20 : 30;
      reasons.push(reason);
    }
    const names = candidate.words.filter((word) => words.includes(word));
    if (names.length > 0) {
      confidence += 10;
      reasons.push(`menciona «${names.slice(0, 3).join(' ')}»`);
    }
    found.push({ suggestion: { movementId: movement.id, operationId: candidate.operation.id, confidence: Math.min(100, confidence), reasons }, distance, day: candidate.day });
  }
  if (found.length > 1) found.sort((a, b) => b.suggestion.confidence - a.suggestion.confidence || a.distance - b.distance || a.day - b.day);
  return found.map((entry) => entry.suggestion);
}

/**
 * The best suggestion of each movement at or above `threshold`, with no operation given to two
 * movements: the surest pairs are taken first. This is what "accept all" accepts.
 */
export function bestMatches(suggestions: ReadonlyMap<string, readonly MatchSuggestion[]>, threshold: number): MatchSuggestion[] {
  const all = [...suggestions.values()].flat().filter((suggestion) => suggestion.confidence >= threshold);
  all.sort((a, b) => b.confidence - a.confidence);
  const movements = new Set<string>();
  const operations = new Set<string>();
  const chosen: MatchSuggestion[] = [];
  for (const suggestion of all) {
    if (movements.has(suggestion.movementId) || operations.has(suggestion.operationId)) continue;
    movements.add(suggestion.movementId);
    operations.add(suggestion.operationId);
    chosen.push(suggestion);
  }
  return chosen;
}

/** The project with each movement given its accepted operation. */
export function acceptMatches(project: Project, accepted: readonly { movementId: string; operationId: string }[]): Project {
  const byMovement = new Map(accepted.map((match) => [match.movementId, match.operationId]));
  return {
    ...project,
    bankTransactions: project.bankTransactions.map((movement) => {
      const operationId = byMovement.get(movement.id);
      return operationId === undefined ? movement : { ...movement, matchedOperationId: operationId };
    }),
  };
}

/** The project with the suggestion of this operation for this movement turned down for good. */
export function rejectMatch(project: Project, movementId: string, operationId: string): Project {
  return {
    ...project,
    bankTransactions: project.bankTransactions.map((movement) =>
      movement.id === movementId ? { ...movement, rejectedOperationIds: [...(movement.rejectedOperationIds ?? []).filter((id) => id !== operationId), operationId] } : movement,
    ),
  };
}

/** The reasons as one phrase: "mismo importe, 2 días después, menciona el folio 1210". */
export function reasonText(suggestion: MatchSuggestion): string {
  return suggestion.reasons.join(', ');
}
