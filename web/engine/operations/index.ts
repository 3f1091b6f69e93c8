import type { Decimal } from '../../shared/decimal';
import { raise, type Books } from '../books';
import { ACCOUNT } from '../chart';
import { postChecked } from '../entryCheck';
import { buildLines } from '../entryLines';
import type { Inventory } from '../inventory/layers';
import { listOf } from '../records';
import { REFUSAL, Refusal } from '../refusals';
import type { JournalEntry, Operation } from '../types';
import type { OperationAmounts, PostingContext } from './context';
import { INVOICED, passGates, present, type GateState, type GatedAmounts } from './gates';
import { FiguresBook } from './figures';
import { goodsOf } from './goods';
import { ProgressBook } from './progress';
import { planOperation } from './rules';

/**
 * Operations post in date order (equal dates keep their stored order), so an
 * operation can only settle or return what was posted before it.
 */
export function postOperations(books: Books, inventory: Inventory): void {
  const operations = listOf(books.project.operations);
  const byId = new Map<string, Operation>();
  for (const op of operations) byId.set(op.id, op);
  const ctx: PostingContext = {
    books,
    inventory,
    progress: new ProgressBook(),
    byId,
    perpetual: books.project.inventorySystem !== 'analytical',
    figures: new FiguresBook(),
  };
  const gates: GateState = { seenIds: new Set(), postedInvoices: new Set() };

  for (const op of inDateOrder(operations)) {
    const gated = passGates(books, gates, op);
    if (gated) postOperation(ctx, gates, op, gated);
  }
}

/**
 * The operations sorted by date, stable. Most projects are captured in order: when
 * every date is a text and none comes before the one above it, sorting would change
 * nothing and is skipped.
 */
function inDateOrder(operations: readonly Operation[]): readonly Operation[] {
  for (let i = 0; i < operations.length; i++) {
    const inOrder = typeof operations[i].date === 'string' && (i === 0 || byDate(operations[i - 1], operations[i]) <= 0);
    if (!inOrder) return [...operations].sort(byDate);
  }
  return operations;
}

function postOperation(ctx: PostingContext, gates: GateState, op: Operation, gated: GatedAmounts): void {
  const { books } = ctx;
  const { base, vat, total } = ctx.figures.of(gated.amount, gated.vatRate);
  const amounts: OperationAmounts = {
    base,
    vat,
    total,
    settlement: op.paymentMethod === 'cash' ? ACCOUNT.cash : ACCOUNT.bank,
    onAccount: op.paymentMethod === 'credit',
  };

  let entry: JournalEntry;
  let built: ReturnType<typeof buildLines>;
  let commit: (() => void) | undefined;
  let carriedVat = vat;
  try {
    const plan = planOperation(ctx, op, amounts);
    built = buildLines(op.id, plan.triples, books.money);
    commit = plan.commit;
    if (plan.vat !== undefined) carriedVat = plan.vat;
    entry = {
      id: `op:${op.id}`,
      operationId: op.id,
      date: op.date,
      concept: op.description,
      kind: plan.kind,
      sourceIds: listOf(op.sourceIds).slice(),
      lines: built.lines,
    };
  } catch (error) {
    // Planning touches no layers, so a refusal leaves nothing to undo.
    raise(books, 'OPERATION_INCOMPLETE', [op.description, refusalMessage(error)], { operationId: op.id });
    return;
  }

  if (!postChecked(books, entry, built.amounts)) return;
  commit?.();
  books.postedOperations.push(op);
  books.posted.add(op);
  books.postedIds.add(op.id);
  const paid = paidVatOf(op, carriedVat);
  if (paid !== undefined) books.paidVat.set(op.id, paid);

  const invoice = present(op.invoiceId);
  if (invoice !== undefined && INVOICED.has(op.type)) gates.postedInvoices.add(invoice.toUpperCase());
  const relatedId = present(op.relatedOperationId);
  if (relatedId === undefined) return;
  if (op.type === 'collection' || op.type === 'payment') {
    ctx.progress.settle(relatedId, base, carriedVat);
  } else if (op.type === 'sale_return' || op.type === 'purchase_return') {
    ctx.progress.recordReturn(relatedId, base, carriedVat, amounts.onAccount, goodsOf(op, books.readAmount)?.quantity);
  }
}

/** The IVA an operation paid in the period (signed), or undefined when it paid none. */
function paidVatOf(op: Operation, vat: Decimal): Decimal | undefined {
  if (vat.isZero()) return undefined;
  const paid = op.paymentMethod !== 'credit';
  if (op.type === 'payment' || (paid && (op.type === 'purchase' || op.type === 'expense'))) return vat;
  if (op.type === 'purchase_return' && paid) return vat.neg();
  return undefined;
}

function refusalMessage(error: unknown): string {
  // Anything but our own refusals would carry a library's text, which is not for the user.
  return error instanceof Refusal ? error.message : REFUSAL.unexpected;
}

function byDate(a: Operation, b: Operation): number {
  return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
}
