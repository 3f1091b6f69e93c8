import type { Decimal } from '../../shared/decimal';
import { ZERO } from '../decimals';
import { ACCOUNT } from '../chart';
import type { Triple } from '../entryLines';
import { REFUSAL, refuse } from '../refusals';
import type { Operation } from '../types';
import type { OperationAmounts, Plan, PostingContext } from './context';
import { present } from './gates';
import { goodsOf, purchaseGoods, saleGoods } from './goods';
import { checkReturn, returnGoods } from './returns';
import { checkSettlement } from './settlements';

// The journal entry each type of operation produces. IVA of cash operations goes
// straight to the accounts of IVA effectively paid and collected (118.01, 208.01);
// IVA of on-account operations waits in 119.01 and 209.01 until it is settled.
// IVA paid on what is not deductible is not creditable (LIVA art. 5-I): it is part of
// the expense, and is charged to the expense's own account instead of 118.01.

export function planOperation(ctx: PostingContext, op: Operation, amounts: OperationAmounts): Plan {
  switch (op.type) {
    case 'purchase':
      return purchase(ctx, op, amounts);
    case 'sale':
      return sale(ctx, op, amounts);
    case 'expense':
      return expense(op, amounts);
    case 'collection':
      return collection(ctx, op, amounts);
    case 'payment':
      return payment(ctx, op, amounts);
    case 'sale_return':
      return saleReturn(ctx, op, amounts);
    case 'purchase_return':
      return purchaseReturn(ctx, op, amounts);
    case 'contribution':
      return contribution(op, amounts);
    case 'adjustment':
      return refuse(REFUSAL.adjustmentOperation);
    default:
      return refuse(REFUSAL.unknownType);
  }
}

function ownCounterparty(op: Operation, fallback: string): string {
  return present(op.counterpartyCode) ?? fallback;
}

function purchase(ctx: PostingContext, op: Operation, a: OperationAmounts): Plan {
  const stock = ctx.perpetual ? ACCOUNT.merchandise : ACCOUNT.purchases;
  const triples: Triple[] = a.onAccount
    ? [
        [stock, a.base, ZERO],
        [ACCOUNT.vatPendingCredit, a.vat, ZERO],
        [ownCounterparty(op, ACCOUNT.suppliers), ZERO, a.total],
      ]
    : [
        [stock, a.base, ZERO],
        [paidVatAccount(op, op), a.vat, ZERO],
        [a.settlement, ZERO, a.total],
      ];
  const goods = goodsOf(op, ctx.books.readAmount);
  const commit = goods ? purchaseGoods(ctx, op, goods, a.base) : undefined;
  return { kind: a.onAccount ? 'diary' : 'expense', triples, commit };
}

function sale(ctx: PostingContext, op: Operation, a: OperationAmounts): Plan {
  const triples: Triple[] = a.onAccount
    ? [
        [ownCounterparty(op, ACCOUNT.customers), a.total, ZERO],
        [ACCOUNT.sales, ZERO, a.base],
        [ACCOUNT.vatPendingTransfer, ZERO, a.vat],
      ]
    : [
        [a.settlement, a.total, ZERO],
        [ACCOUNT.sales, ZERO, a.base],
        [ACCOUNT.vatCollected, ZERO, a.vat],
      ];
  const goods = goodsOf(op, ctx.books.readAmount);
  const commit = goods ? saleGoods(ctx, op, goods, triples) : undefined;
  return { kind: a.onAccount ? 'diary' : 'income', triples, commit };
}

function expense(op: Operation, a: OperationAmounts): Plan {
  const account = present(op.accountCode) ?? ACCOUNT.defaultExpense;
  if (account === ACCOUNT.merchandise) refuse(REFUSAL.expenseToMerchandise);
  const triples: Triple[] = a.onAccount
    ? [
        [account, a.base, ZERO],
        [ACCOUNT.vatPendingCredit, a.vat, ZERO],
        [ownCounterparty(op, ACCOUNT.suppliers), ZERO, a.total],
      ]
    : [
        [account, a.base, ZERO],
        [paidVatAccount(op, op), a.vat, ZERO],
        [a.settlement, ZERO, a.total],
      ];
  // A product and quantity on an expense pass the gates but move no inventory.
  return { kind: a.onAccount ? 'diary' : 'expense', triples };
}

function collection(ctx: PostingContext, op: Operation, a: OperationAmounts): Plan {
  const { counterparty, vat, total } = checkSettlement(ctx, op, a);
  return {
    kind: 'income',
    triples: [
      [a.settlement, total, ZERO],
      [counterparty, ZERO, total],
      ...moved(ACCOUNT.vatPendingTransfer, ACCOUNT.vatCollected, vat),
    ],
    vat,
  };
}

function payment(ctx: PostingContext, op: Operation, a: OperationAmounts): Plan {
  const { original, counterparty, vat, total } = checkSettlement(ctx, op, a);
  return {
    kind: 'expense',
    triples: [
      [counterparty, total, ZERO],
      [a.settlement, ZERO, total],
      ...moved(paidVatAccount(op, original), ACCOUNT.vatPendingCredit, vat),
    ],
    vat,
  };
}

/**
 * IVA moved from one account to another: debit the first, credit the second. The remainder
 * that completes an invoice can, after many small parts each rounded up, be below zero;
 * it then moves back the other way.
 */
function moved(to: string, from: string, vat: Decimal): Triple[] {
  return vat.isNeg()
    ? [
        [to, ZERO, vat.neg()],
        [from, vat.neg(), ZERO],
      ]
    : [
        [to, vat, ZERO],
        [from, ZERO, vat],
      ];
}

/**
 * Where the IVA paid by an operation goes: 118.01 when it is creditable, otherwise the
 * account of the expense it belongs to (`original`: the operation itself, or the purchase
 * or expense a payment settles). A merchandise purchase charges it to the default expense
 * account: the stock account holds exactly the cost that the inventory cards value.
 * An operation whose deductibility is not decided yet keeps its IVA in 118.01; the tax paper
 * leaves it out of the credit until the user decides.
 */
function paidVatAccount(op: Operation, original: Operation): string {
  if (op.taxDeductible !== false) return ACCOUNT.vatPaid;
  return original.type === 'expense' ? present(original.accountCode) ?? ACCOUNT.defaultExpense : ACCOUNT.defaultExpense;
}

function saleReturn(ctx: PostingContext, op: Operation, a: OperationAmounts): Plan {
  const { original, counterparty } = checkReturn(ctx, op, a);
  const triples: Triple[] = a.onAccount
    ? [
        [ACCOUNT.salesReturns, a.base, ZERO],
        [ACCOUNT.vatPendingTransfer, a.vat, ZERO],
        [counterparty, ZERO, a.total],
      ]
    : [
        [ACCOUNT.salesReturns, a.base, ZERO],
        [ACCOUNT.vatCollected, a.vat, ZERO],
        [a.settlement, ZERO, a.total],
      ];
  const commit = returnGoods(ctx, op, original, a.base, triples);
  return { kind: a.onAccount ? 'diary' : 'expense', triples, commit };
}

function purchaseReturn(ctx: PostingContext, op: Operation, a: OperationAmounts): Plan {
  const { original, counterparty } = checkReturn(ctx, op, a);
  const stock = ctx.perpetual ? ACCOUNT.merchandise : ACCOUNT.purchaseReturns;
  const triples: Triple[] = a.onAccount
    ? [
        [counterparty, a.total, ZERO],
        [stock, ZERO, a.base],
        [ACCOUNT.vatPendingCredit, ZERO, a.vat],
      ]
    : [
        [a.settlement, a.total, ZERO],
        [stock, ZERO, a.base],
        [paidVatAccount(op, original), ZERO, a.vat],
      ];
  const commit = returnGoods(ctx, op, original, a.base, triples);
  return { kind: a.onAccount ? 'diary' : 'income', triples, commit };
}

function contribution(op: Operation, a: OperationAmounts): Plan {
  if (!a.vat.isZero()) refuse(REFUSAL.contributionWithVat);
  const into = op.paymentMethod === 'cash' ? ACCOUNT.cash : ACCOUNT.bank;
  return {
    kind: 'income',
    triples: [
      [into, a.base, ZERO],
      [ACCOUNT.capital, ZERO, a.base],
    ],
  };
}
