// Builds large but realistic one-month projects for the engine benchmark: merchandise bought
// and sold with inventory, on-account operations later collected or paid, expenses, and the
// bank statement movements matched to every bank-settled operation.
import { Decimal } from '../shared/decimal';
import { createProject, toMoney } from '../engine';
import type { BankTransaction, Operation, Project } from '../engine';

const PRODUCTS = 50;

function day(index: number, total: number): string {
  const d = 1 + Math.floor((index * 31) / Math.max(total, 1));
  return `2026-01-${String(Math.min(d, 31)).padStart(2, '0')}`;
}

export function generateProject(operationCount: number): Project {
  const base = createProject('business', `Benchmark ${operationCount}`, '2026-01');
  const operations: Operation[] = [];
  const bankTransactions: BankTransaction[] = [];
  const rate = new Decimal('0.16');
  const bankMovement = (op: Operation, sign: 1 | -1) => {
    const b = new Decimal(op.amount);
    const total = b.plus(b.times(rate).toDecimalPlaces(2));
    bankTransactions.push({
      id: `bank-${op.id}`,
      date: op.date,
      description: op.description,
      amount: toMoney(sign > 0 ? total : total.neg()),
      matchedOperationId: op.id,
    });
  };
  const add = (op: Omit<Operation, 'vatRate' | 'sourceIds' | 'confirmed' | 'taxDeductible'>) => {
    const full: Operation = { vatRate: '0.16', sourceIds: [], confirmed: true, taxDeductible: true, ...op };
    operations.push(full);
    return full;
  };

  for (let block = 0; operations.length < operationCount; block++) {
    const date = day(operations.length, operationCount);
    const product = `P${block % PRODUCTS}`;
    const unitCost = 100 + (block % 7);
    const purchase = add({
      id: `buy-${block}`, date, type: 'purchase', description: `Compra ${product}`,
      amount: String(10 * unitCost), paymentMethod: 'credit', productId: product, quantity: '10', unitCost: String(unitCost),
    });
    const sale = add({
      id: `sell-${block}`, date, type: 'sale', description: `Venta ${product}`,
      amount: String(5 * 180), paymentMethod: 'credit', productId: product, quantity: '5',
    });
    bankMovement(add({
      id: `col-${block}`, date, type: 'collection', description: `Cobro ${sale.id}`,
      amount: sale.amount, paymentMethod: 'bank', relatedOperationId: sale.id,
    }), 1);
    bankMovement(add({
      id: `pay-${block}`, date, type: 'payment', description: `Pago ${purchase.id}`,
      amount: purchase.amount, paymentMethod: 'bank', relatedOperationId: purchase.id,
    }), -1);
    bankMovement(add({
      id: `exp-${block}`, date, type: 'expense', description: 'Gasto de administración',
      amount: `${150 + (block % 13)}.25`, paymentMethod: 'bank',
    }), -1);
    bankMovement(add({
      id: `cash-${block}`, date, type: 'sale', description: 'Venta de contado',
      amount: '320.50', paymentMethod: 'bank',
    }), 1);
  }
  operations.length = operationCount;
  const kept = new Set(operations.map((op) => op.id));

  return {
    ...base,
    taxConfig: { ...base.taxConfig, openingBalancesConfirmed: true, coefficient: '0.12', previousIsr: '0',
      priorTaxableIncome: '0', priorDeductions: '0', priorRetentions: '0', priorPeriodConfirmed: true,
      vatRetentions: '0', retentionsConfirmed: true },
    manualEntries: [{
      id: 'opening', date: '2026-01-01', concept: 'Asiento de apertura confirmado', kind: 'opening', sourceIds: [],
      lines: [
        { id: 'o1', accountCode: '102.01', debit: '50000000.00', credit: '0.00' },
        { id: 'o2', accountCode: '301.01', debit: '0.00', credit: '50000000.00' },
      ],
    }],
    operations,
    bankTransactions: bankTransactions.filter((t) => kept.has(t.matchedOperationId!)),
  };
}

