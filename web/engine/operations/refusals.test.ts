import { describe, expect, it } from 'vitest';
import {
  ajuste,
  aportacion,
  apertura,
  calcular,
  cobro,
  codigos,
  compra,
  devolucionCompra,
  devolucionVenta,
  gasto,
  lineas,
  pago,
  proyecto,
  rechazo,
  venta,
  type ProyectoPartes,
} from '../testing/fixtures';
import { Decimal } from '../../shared/decimal';
import { REFUSAL } from '../refusals';
import type { Operation } from '../types';

const opening = apertura([
  ['102.01', '100000.00', '0.00'],
  ['301.01', '0.00', '100000.00'],
]);

const compute = (operations: Operation[], extra: ProyectoPartes = {}) =>
  calcular(proyecto({ manualEntries: [opening], operations, ...extra }));

const creditSale = venta('2026-01-08', '1000', { id: 'sale', credito: true });
const bankSale = venta('2026-01-08', '1000', { id: 'sale' });
const creditPurchase = compra('2026-01-05', '1000', { id: 'purchase', credito: true });

describe('refusals of the posting rules', () => {
  it.each<[string, Operation[], string]>([
    ['a collection on account', [creditSale, cobro('2026-01-12', '100', 'sale', { id: 'x', credito: true })], REFUSAL.settlementOnAccount],
    ['a collection related to nothing', [cobro('2026-01-12', '100', 'missing', { id: 'x' })], REFUSAL.settlementWithoutOriginal],
    ['a collection without a related id', [{ ...cobro('2026-01-12', '100', ''), id: 'x' }], REFUSAL.settlementWithoutOriginal],
    ['a collection of a sale paid at once', [bankSale, cobro('2026-01-12', '100', 'sale', { id: 'x' })], REFUSAL.settlementWithoutOriginal],
    ['a collection of a purchase', [creditPurchase, cobro('2026-01-12', '100', 'purchase', { id: 'x' })], REFUSAL.settlementWithoutOriginal],
    ['a payment of a sale', [creditSale, pago('2026-01-12', '100', 'sale', { id: 'x' })], REFUSAL.settlementWithoutOriginal],
    ['a collection dated before its sale', [cobro('2026-01-07', '100', 'sale', { id: 'x' }), creditSale], REFUSAL.originalNotPosted],
    [
      'a collection of a sale that was itself refused',
      [venta('2026-01-08', '1000', { id: 'sale', credito: true, producto: 'NADA', cantidad: '1' }), cobro('2026-01-12', '100', 'sale', { id: 'x' })],
      REFUSAL.originalNotPosted,
    ],
    ['a collection at another IVA rate', [creditSale, cobro('2026-01-12', '100', 'sale', { id: 'x', tasa: '0.08' })], REFUSAL.settlementRate],
    [
      'a second collection beyond the base',
      [creditSale, cobro('2026-01-12', '1000', 'sale'), cobro('2026-01-13', '0.01', 'sale', { id: 'x' })],
      REFUSAL.settlementAboveOutstanding,
    ],
    [
      'a collection beyond what returns on account left owing',
      [creditSale, devolucionVenta('2026-01-10', '300', 'sale', { credito: true }), cobro('2026-01-12', '700.01', 'sale', { id: 'x' })],
      REFUSAL.settlementAboveOutstanding,
    ],
    ['a return related to nothing', [devolucionVenta('2026-01-12', '100', 'missing', { id: 'x' })], REFUSAL.returnWithoutOriginal],
    ['a sale return of a purchase', [creditPurchase, devolucionVenta('2026-01-12', '100', 'purchase', { id: 'x' })], REFUSAL.returnWithoutOriginal],
    ['a return dated before its sale', [devolucionVenta('2026-01-07', '100', 'sale', { id: 'x' }), bankSale], REFUSAL.returnWithoutOriginal],
    ['a return at another rate', [bankSale, devolucionVenta('2026-01-12', '100', 'sale', { id: 'x', tasa: '0' })], REFUSAL.returnRate],
    [
      'returns beyond the base',
      [bankSale, devolucionVenta('2026-01-10', '600', 'sale'), devolucionVenta('2026-01-12', '400.01', 'sale', { id: 'x' })],
      REFUSAL.returnAboveOriginal,
    ],
    ['a return on account of a sale paid at once', [bankSale, devolucionVenta('2026-01-12', '100', 'sale', { id: 'x', credito: true })], REFUSAL.returnOnAccountAboveOutstanding],
    [
      'a return on account of a sale already collected',
      [creditSale, cobro('2026-01-10', '1000', 'sale'), devolucionVenta('2026-01-12', '100', 'sale', { id: 'x', credito: true })],
      REFUSAL.returnOnAccountAboveOutstanding,
    ],
    ['a cash refund of a sale not yet collected', [creditSale, devolucionVenta('2026-01-12', '100', 'sale', { id: 'x' })], REFUSAL.refundAboveSettled],
    [
      'a cash refund beyond what was collected',
      [creditSale, cobro('2026-01-10', '100', 'sale'), devolucionVenta('2026-01-12', '100.01', 'sale', { id: 'x' })],
      REFUSAL.refundAboveSettled,
    ],
    [
      'a purchase return refunded before the purchase was paid',
      [creditPurchase, devolucionCompra('2026-01-12', '100', 'purchase', { id: 'x' })],
      REFUSAL.refundAboveSettled,
    ],
    [
      'a purchase return on account of a purchase already paid',
      [creditPurchase, pago('2026-01-10', '1000', 'purchase'), devolucionCompra('2026-01-12', '100', 'purchase', { id: 'x', credito: true })],
      REFUSAL.returnOnAccountAboveOutstanding,
    ],
    ['an expense charged to merchandise', [gasto('2026-01-12', '100', { id: 'x', cuenta: '115.01' })], REFUSAL.expenseToMerchandise],
    ['a contribution with IVA', [aportacion('2026-01-12', '100', { id: 'x' })], REFUSAL.contributionWithVat],
    ['an adjustment captured as an operation', [ajuste('2026-01-12', '100', { id: 'x' })], REFUSAL.adjustmentOperation],
    ['a type this version does not know', [{ ...gasto('2026-01-12', '100', { id: 'x' }), type: 'donation' as Operation['type'] }], REFUSAL.unknownType],
  ])('refuses %s', (_name, operations, message) => {
    const result = compute(operations);
    expect(lineas(result, 'x')).toBeUndefined();
    expect(rechazo(result, 'x')).toBe(message);
  });

  it('reports a refusal as OPERATION_INCOMPLETE with the description and the message', () => {
    const result = compute([ajuste('2026-01-12', '100', { id: 'x', descripcion: 'Reclasificación' })]);
    expect(result.issues.find((issue) => issue.code === 'OPERATION_INCOMPLETE')).toEqual({
      id: `OPERATION_INCOMPLETE:x:Reclasificación: ${REFUSAL.adjustmentOperation}`,
      code: 'OPERATION_INCOMPLETE',
      title: 'No se registró una operación',
      detail: `Reclasificación: ${REFUSAL.adjustmentOperation}`,
      suggestion: 'Aclarar el dato señalado o capturar un asiento manual respaldado.',
      severity: 'error',
      operationId: 'x',
    });
  });

  it('accepts settlements and returns up to the exact limits', () => {
    const result = compute([
      creditSale,
      devolucionVenta('2026-01-09', '200', 'sale', { credito: true }),
      cobro('2026-01-10', '500', 'sale'),
      devolucionVenta('2026-01-11', '500', 'sale', { id: 'refund' }),
      cobro('2026-01-12', '300', 'sale', { id: 'last' }),
      creditPurchase,
      pago('2026-01-12', '1000', 'purchase', { id: 'paid', tasa: '.16' }),
    ]);
    expect(codigos(result).filter((code) => code === 'OPERATION_INCOMPLETE')).toEqual([]);
    expect(lineas(result, 'refund')).toBeDefined();
    expect(lineas(result, 'last')).toBeDefined();
    expect(lineas(result, 'paid')).toBeDefined();
  });
});

describe('settling balances owed at the start of the period', () => {
  const receivableOpening = apertura([
    ['102.01', '10000.00', '0.00'],
    ['105.01', '1160.00', '0.00'],
    ['301.01', '0.00', '11160.00'],
  ]);
  const earlierInvoice = venta('2025-12-20', '2000', {
    id: 'dec-sale',
    credito: true,
    soloReferencia: true,
    saldoInicial: '1000',
  });

  const run = (operations: Operation[], extra: ProyectoPartes = {}) =>
    calcular(proyecto({ manualEntries: [receivableOpening], operations, ...extra }));

  it('collects an earlier credit sale against the confirmed opening balance', () => {
    const result = run([earlierInvoice, cobro('2026-01-05', '1000', 'dec-sale', { id: 'x' })]);
    expect(lineas(result, 'x')).toEqual([
      ['102.01', '1160.00', '0.00'],
      ['105.01', '0.00', '1160.00'],
      ['209.01', '160.00', '0.00'],
      ['208.01', '0.00', '160.00'],
    ]);
    expect(codigos(result)).not.toContain('REFERENCE_OPENING');
  });

  it.each<[string, Operation[], ProyectoPartes, string]>([
    ['beyond the outstanding base', [earlierInvoice, cobro('2026-01-05', '1000.01', 'dec-sale', { id: 'x' })], {}, REFUSAL.settlementAboveOutstanding],
    [
      'beyond the opening balance of the customer account',
      [{ ...earlierInvoice, openingOutstandingBase: '2000' }, cobro('2026-01-05', '1500', 'dec-sale', { id: 'x' })],
      {},
      REFUSAL.openingBalanceShort,
    ],
    ['while the opening is unconfirmed', [earlierInvoice, cobro('2026-01-05', '100', 'dec-sale', { id: 'x' })], { taxConfig: { openingBalancesConfirmed: false } }, REFUSAL.originalNotPosted],
    [
      'when the document is of this month',
      [{ ...earlierInvoice, date: '2026-01-02' }, cobro('2026-01-05', '100', 'dec-sale', { id: 'x' })],
      {},
      REFUSAL.originalNotPosted,
    ],
  ])('refuses a collection %s', (_name, operations, extra, message) => {
    expect(rechazo(run(operations, extra), 'x')).toBe(message);
  });
});

describe('paying balances owed to suppliers at the start of the period', () => {
  const payableOpening = (owed: string) =>
    apertura([
      ['102.01', '10000.00', '0.00'],
      ['201.01', '0.00', owed],
      ['301.01', '0.00', new Decimal('10000').minus(owed).toFixed(2)],
    ]);
  const earlierBill = compra('2025-12-20', '1000', { id: 'dec-bill', credito: true, soloReferencia: true, saldoInicial: '1000' });
  const payment = pago('2026-01-05', '1000', 'dec-bill', { id: 'x' });

  it('pays against the credit balance of the supplier account', () => {
    const result = calcular(proyecto({ manualEntries: [payableOpening('1160.00')], operations: [earlierBill, payment] }));
    expect(lineas(result, 'x')).toEqual([
      ['201.01', '1160.00', '0.00'],
      ['102.01', '0.00', '1160.00'],
      ['118.01', '160.00', '0.00'],
      ['119.01', '0.00', '160.00'],
    ]);
  });

  it('refuses a payment the opening balance does not cover', () => {
    const result = calcular(proyecto({ manualEntries: [payableOpening('1159.99')], operations: [earlierBill, payment] }));
    expect(rechazo(result, 'x')).toBe(REFUSAL.openingBalanceShort);
  });
});
