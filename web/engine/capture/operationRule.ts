import { Decimal } from '../../shared/decimal';
import type { Operation, OperationType, PaymentMethod, Project, Proposal } from '../types';
import { newId, toMoney } from '../values';
import {
  GOODS_MESSAGE,
  INVALID_RATE_MESSAGE,
  MISSING_RATE_MESSAGE,
  UNREADABLE_AMOUNT_MESSAGE,
  operationMessage,
} from './messages';
import { readAmountText } from './readAmountText';

type ChatOperationType = Extract<OperationType, 'expense' | 'sale' | 'contribution'>;

// The first type whose words appear wins, in this order.
const TYPE_RULES: ReadonlyArray<[ChatOperationType, RegExp]> = [
  ['expense', /\b(?:gasto|renta|honorarios|servicio pagado)\b/],
  ['sale', /\b(?:venta|servicio cobrado)\b/],
  ['contribution', /\b(?:aportacion|aporte|capital)\b/],
];

// The first number after "$" or after the word "por" or "de"; «venta de 20 piezas por
// $500» therefore reads 20, and the goods rule sends it to the form.
const AMOUNT = /(?:\$\s*|\b(?:por|de)\s+)(\d[\d.,]*)/;
// "iva 16%", "iva incluido al 16 %", "iva del 8%"… or "16% iva", "16 % de iva".
const RATE =
  /iva\s*(?:incluido\s*)?(?:(?:al|del|de)\s*)?(\d+(?:[.,]\d+)?)\s*%|\b(\d+(?:[.,]\d+)?)\s*%\s*(?:de\s*)?iva/;
// "tasa 0" must be the number zero: «tasa 0.16» or «tasa 0,5» states a rate, not zero.
const ZERO_RATED = /\bsin iva\b|\btasa 0(?![.,]\d)\b|\btasa cero\b/;
// Exempt is not 0 %: both carry no IVA, but exempt income reduces the IVA that may be credited.
const EXEMPT = /\bexent[oa]s?\b/;
const GOODS = /\b(?:unidades|piezas|kilos)|\bkg\b/;
const TAX_INCLUDED = /\b(?:incluido|incluye)\b/;
const ON_CREDIT = /\bcredito\b/;
const IN_CASH = /\befectivo|\bcaja\b/;

const TYPE_PHRASES: Record<ChatOperationType, string> = {
  expense: 'un gasto',
  sale: 'una venta/servicio',
  contribution: 'una aportación',
};
const METHOD_WORDS: Record<PaymentMethod, string> = { credit: 'crédito', cash: 'efectivo', bank: 'banco' };

function clarification(message: string): Proposal {
  return { kind: 'clarification', message };
}

function findType(normalized: string): ChatOperationType | undefined {
  return TYPE_RULES.find(([, pattern]) => pattern.test(normalized))?.[0];
}

function paymentMethodOf(normalized: string): PaymentMethod {
  if (ON_CREDIT.test(normalized)) return 'credit';
  if (IN_CASH.test(normalized)) return 'cash';
  return 'bank';
}

/**
 * A simple expense, sale of a service or capital contribution with an explicit amount and
 * IVA treatment. Undefined when the message names no such operation with an amount; a
 * clarification when something would have to be guessed.
 */
export function proposeOperation(project: Project, text: string, normalized: string): Proposal | undefined {
  const type = findType(normalized);
  const amountMatch = AMOUNT.exec(normalized);
  if (!type || !amountMatch) return undefined;

  const amount = readAmountText(amountMatch[1]);
  if (amount === undefined) return clarification(UNREADABLE_AMOUNT_MESSAGE);

  const rateMatch = RATE.exec(normalized);
  const statedRate = rateMatch ? (rateMatch[1] ?? rateMatch[2]) : undefined;
  const exempt = type !== 'contribution' && EXEMPT.test(normalized);
  const zeroRated = ZERO_RATED.test(normalized) || type === 'contribution' || exempt;
  if (statedRate === undefined && !zeroRated) return clarification(MISSING_RATE_MESSAGE);

  if (GOODS.test(normalized)) return clarification(GOODS_MESSAGE);

  const rate = zeroRated ? new Decimal(0) : new Decimal(statedRate!.replace(',', '.')).div(100);
  if (rate.greaterThan(1)) return clarification(INVALID_RATE_MESSAGE);

  const base = TAX_INCLUDED.test(normalized) ? toMoney(new Decimal(amount).div(rate.plus(1))) : amount;
  const paymentMethod = paymentMethodOf(normalized);
  const date = `${project.period}-01`;
  const operation: Operation = {
    id: newId(),
    date,
    type,
    description: text.trim(),
    amount: base,
    vatRate: rate.toFixed(),
    paymentMethod,
    sourceIds: [],
    confirmed: true,
    ...(type === 'expense' ? { accountCode: '601.01' } : {}),
    ...(exempt ? { vatExempt: true } : {}),
  };
  const ratePercent = exempt ? undefined : rate.times(100).toFixed();
  return {
    kind: 'operation',
    message: operationMessage(TYPE_PHRASES[type], base, ratePercent, date, METHOD_WORDS[paymentMethod]),
    operation,
  };
}
