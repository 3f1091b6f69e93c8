import { Decimal } from '../shared/decimal';
import { toCents } from './decimals';
import { ACCOUNT } from './chart';
import type { Account, BankTransaction, ManualEntry, Operation, Project } from './types';
import { newId } from './values';

// A statement movement that no operation explains becomes one in a single action: a bank fee
// with its IVA, or interest earned. Collections and payments need the invoice they settle,
// which the user chooses in the movement dialog, prefilled from `movementDraft`.

export type MovementOperationKind = 'collection' | 'payment' | 'bank_fee' | 'interest';

export const BANK_FEE_ACCOUNT: Account = { code: '701.10', name: 'Comisiones bancarias', type: 'expense', nature: 'debit', satCode: '701.10' };
export const INTEREST_ACCOUNT: Account = { code: '702.04', name: 'Intereses a favor bancarios', type: 'income', nature: 'credit', satCode: '702.04' };

export const MOVEMENT_IS_CREDIT = 'Este movimiento es un abono; una comisión o un pago son cargos.';
export const MOVEMENT_IS_CHARGE = 'Este movimiento es un cargo; los intereses ganados y los cobros son abonos.';
export const MOVEMENT_UNREADABLE = 'El importe de este movimiento no se puede leer como una cantidad.';
export const NO_EXACT_BASE = 'Ninguna base con IVA de 16 % da exactamente este importe; captura la comisión en «Nuevo movimiento».';
export const MOVEMENT_MATCHED = 'Este movimiento ya está relacionado con una operación.';

/** The base that, with its IVA at `rate` rounded to cents, gives exactly `total`; undefined when none does. */
export function baseForTotal(total: Decimal, rate: Decimal): Decimal | undefined {
  const guess = toCents(total.div(rate.plus(1)));
  for (const step of [0, -1, 1, -2, 2]) {
    const base = guess.plus(new Decimal(step).div(100));
    if (base.gt(0) && base.plus(toCents(base.times(rate))).eq(total)) return base;
  }
  return undefined;
}

function magnitudeOf(movement: BankTransaction): Decimal {
  let amount: Decimal;
  try {
    amount = new Decimal(String(movement.amount).trim());
  } catch {
    throw new Error(MOVEMENT_UNREADABLE);
  }
  if (!amount.isFinite() || amount.isZero()) throw new Error(MOVEMENT_UNREADABLE);
  return amount;
}

function withAccount(accounts: readonly Account[], account: Account): Account[] {
  return accounts.some((existing) => existing.code === account.code) ? [...accounts] : [...accounts, { ...account }];
}

/** What the movement dialog starts from for a collection or payment: type, date, subtotal at 16 % and the bank. */
export function movementDraft(movement: BankTransaction, kind: 'collection' | 'payment'): Pick<Operation, 'type' | 'date' | 'amount' | 'vatRate' | 'paymentMethod' | 'description'> {
  const amount = magnitudeOf(movement);
  if (kind === 'collection' && amount.isNegative()) throw new Error(MOVEMENT_IS_CHARGE);
  if (kind === 'payment' && amount.isPositive()) throw new Error(MOVEMENT_IS_CREDIT);
  const rate = new Decimal('0.16');
  const base = baseForTotal(amount.abs(), rate) ?? toCents(amount.abs().div(rate.plus(1)));
  return { type: kind, date: movement.date, amount: base.toFixed(2), vatRate: '0.16', paymentMethod: 'bank', description: movement.description };
}

/**
 * The project with a bank fee (an expense at 16 % through the bank, on 701.10) or interest
 * earned (an entry Dr 102.01 / Cr 702.04) made from the movement, and the movement matched to
 * it. The account is added to the chart when the project lacks it.
 */
export function createFromMovement(project: Project, movementId: string, kind: 'bank_fee' | 'interest'): Project {
  const movement = project.bankTransactions.find((candidate) => candidate.id === movementId);
  if (!movement) throw new Error(MOVEMENT_UNREADABLE);
  if (typeof movement.matchedOperationId === 'string' && movement.matchedOperationId !== '') throw new Error(MOVEMENT_MATCHED);
  const amount = magnitudeOf(movement);
  const match = (id: string) => project.bankTransactions.map((candidate) => (candidate.id === movementId ? { ...candidate, matchedOperationId: id } : candidate));
  if (kind === 'bank_fee') {
    if (amount.isPositive()) throw new Error(MOVEMENT_IS_CREDIT);
    const base = baseForTotal(amount.abs(), new Decimal('0.16'));
    if (!base) throw new Error(NO_EXACT_BASE);
    const operation: Operation = {
      id: newId(),
      date: movement.date,
      type: 'expense',
      description: `Comisión bancaria: ${movement.description}`,
      amount: base.toFixed(2),
      vatRate: '0.16',
      paymentMethod: 'bank',
      accountCode: BANK_FEE_ACCOUNT.code,
      sourceIds: movement.sourceId ? [movement.sourceId] : [],
      confirmed: true,
      taxDeductible: false,
    };
    return { ...project, accounts: withAccount(project.accounts, BANK_FEE_ACCOUNT), operations: [...project.operations, operation], bankTransactions: match(operation.id) };
  }
  if (amount.isNegative()) throw new Error(MOVEMENT_IS_CHARGE);
  const money = amount.toFixed(2);
  const entry: ManualEntry = {
    id: newId(),
    date: movement.date,
    concept: `Intereses ganados: ${movement.description}`,
    kind: 'income',
    sourceIds: [],
    lines: [
      { id: newId(), accountCode: ACCOUNT.bank, debit: money, credit: '0.00' },
      { id: newId(), accountCode: INTEREST_ACCOUNT.code, debit: '0.00', credit: money },
    ],
  };
  return { ...project, accounts: withAccount(project.accounts, INTEREST_ACCOUNT), manualEntries: [...project.manualEntries, entry], bankTransactions: match(entry.id) };
}
