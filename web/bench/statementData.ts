// A month of a busy account for the statement benchmark: 10,000 operations paid through the bank
// and the bank's statement of the same month, 10,000 movements with a preamble, Cargos/Abonos and
// a running balance, whose first half the project already holds from an earlier import.
import { createProject, newId, type BankTransaction, type Operation, type Project } from '../engine';
import { Decimal } from '../shared/decimal';

export interface StatementBenchData {
  project: Project;
  statement: string;
}

export function statementBenchData(count = 10_000): StatementBenchData {
  const base = createProject('business', 'Banco de pruebas', '2026-01');
  const operations: Operation[] = [];
  const lines: string[] = ['ESTADO DE CUENTA', 'Cuenta:,0123456789', 'Periodo:,01/01/2026 al 31/01/2026', 'Saldo inicial:,"$1,000,000.00"', '', 'Fecha,Concepto,Referencia,Cargos,Abonos,Saldo'];
  const held: BankTransaction[] = [];
  let balance = new Decimal(1_000_000);
  for (let i = 0; i < count; i++) {
    const day = (i % 28) + 1;
    const date = `2026-01-${String(day).padStart(2, '0')}`;
    const income = i % 3 !== 0;
    const amount = new Decimal(100 + (i % 997)).plus(new Decimal(i % 100).div(100));
    operations.push({
      id: newId(),
      date,
      type: income ? 'sale' : 'expense',
      description: income ? `Venta a cliente ${i % 450}` : `Gasto proveedor ${i % 300}`,
      amount: amount.toFixed(2),
      vatRate: '0.16',
      paymentMethod: 'bank',
      sourceIds: [],
      confirmed: true,
      invoiceId: income ? `A-${1000 + i}` : undefined,
    });
    const total = amount.plus(amount.times('0.16').toDecimalPlaces(2));
    const movementDay = Math.min(28, day + (i % 3));
    const description = income ? `SPEI RECIBIDO CLIENTE ${i % 450} FOLIO ${1000 + i}` : `PAGO PROVEEDOR ${i % 300}`;
    balance = income ? balance.plus(total) : balance.minus(total);
    const signed = income ? total : total.neg();
    const money = (value: Decimal) => `"$${value.toFixed(2).replace(/\B(?=(\d{3})+(?!\d))/g, ',')}"`;
    lines.push([`${String(movementDay).padStart(2, '0')}/01/2026`, description, String(7_000_000 + i), income ? '' : money(total), income ? money(total) : '', money(balance)].join(','));
    if (i < count / 2) held.push({ id: newId(), date: `2026-01-${String(movementDay).padStart(2, '0')}`, description, amount: signed.toFixed(2), balance: balance.toFixed(2) });
  }
  for (const operation of operations) if (operation.invoiceId === undefined) delete operation.invoiceId;
  return { project: { ...base, operations, bankTransactions: held }, statement: lines.join('\r\n') };
}
