import { describe, expect, it } from 'vitest';
import {
  aportacion,
  apertura,
  calcular,
  cobro,
  codigos,
  compra,
  devolucionCompra,
  devolucionVenta,
  gasto,
  inventarioInicial,
  lineas,
  pago,
  proyecto,
  venta,
  type ProyectoPartes,
} from '../testing/fixtures';
import { defaultChartOfAccounts } from '../chart';
import type { Operation, Project } from '../types';

const withOpening = (operations: Operation[], extra: ProyectoPartes = {}): Project =>
  proyecto({
    accounts: [
      ...defaultChartOfAccounts.map((account) => ({ ...account })),
      { code: '105.02', name: 'Clientes del exterior', type: 'asset', nature: 'debit' },
      { code: '201.02', name: 'Proveedores del exterior', type: 'liability', nature: 'credit' },
    ],
    manualEntries: [
      apertura([
        ['101.01', '10000.00', '0.00'],
        ['102.01', '100000.00', '0.00'],
        ['115.01', '10000.00', '0.00'],
        ['301.01', '0.00', '120000.00'],
      ]),
    ],
    inventoryInitial: [inventarioInicial('OMEGA', '100', '100', { id: 'inicial-omega' })],
    operations,
    ...extra,
  });

type Lines = Array<[string, string, string]>;

describe('posting rules', () => {
  const creditSale = venta('2026-01-08', '1000', { id: 'v-cred', credito: true });
  const bankSale = venta('2026-01-08', '1000', { id: 'v-banco' });
  const creditPurchase = compra('2026-01-05', '1000', { id: 'c-cred', credito: true });
  const bankPurchase = compra('2026-01-05', '1000', { id: 'c-banco' });

  const cases: Array<[string, Operation[], string, Lines, string, ProyectoPartes?]> = [
    [
      'purchase paid in cash',
      [compra('2026-01-05', '1000', { id: 'x', efectivo: true })],
      'x',
      [['115.01', '1000.00', '0.00'], ['118.01', '160.00', '0.00'], ['101.01', '0.00', '1160.00']],
      'expense',
    ],
    [
      'purchase on account',
      [compra('2026-01-05', '1000', { id: 'x', credito: true })],
      'x',
      [['115.01', '1000.00', '0.00'], ['119.01', '160.00', '0.00'], ['201.01', '0.00', '1160.00']],
      'diary',
    ],
    [
      'purchase on account with its own supplier account',
      [compra('2026-01-05', '1000', { id: 'x', credito: true, contraparte: '201.02' })],
      'x',
      [['115.01', '1000.00', '0.00'], ['119.01', '160.00', '0.00'], ['201.02', '0.00', '1160.00']],
      'diary',
    ],
    [
      'purchase under the analytical method',
      [compra('2026-01-05', '1000', { id: 'x' })],
      'x',
      [['502.01', '1000.00', '0.00'], ['118.01', '160.00', '0.00'], ['102.01', '0.00', '1160.00']],
      'expense',
      { inventorySystem: 'analytical', taxConfig: { finalInventory: '0' } },
    ],
    [
      'sale through the bank',
      [venta('2026-01-08', '1000', { id: 'x' })],
      'x',
      [['102.01', '1160.00', '0.00'], ['401.01', '0.00', '1000.00'], ['208.01', '0.00', '160.00']],
      'income',
    ],
    [
      'sale on account of goods, with its cost',
      [venta('2026-01-08', '16000', { id: 'demo-sale', credito: true, producto: 'OMEGA', cantidad: '80' })],
      'demo-sale',
      [
        ['105.01', '18560.00', '0.00'],
        ['401.01', '0.00', '16000.00'],
        ['209.01', '0.00', '2560.00'],
        ['501.01', '8000.00', '0.00'],
        ['115.01', '0.00', '8000.00'],
      ],
      'diary',
    ],
    [
      'sale on account to its own customer account',
      [venta('2026-01-08', '1000', { id: 'x', credito: true, contraparte: '105.02' })],
      'x',
      [['105.02', '1160.00', '0.00'], ['401.01', '0.00', '1000.00'], ['209.01', '0.00', '160.00']],
      'diary',
    ],
    [
      'expense to its own account, paid in cash',
      [gasto('2026-01-09', '500', { id: 'x', efectivo: true, cuenta: '602.01' })],
      'x',
      [['602.01', '500.00', '0.00'], ['118.01', '80.00', '0.00'], ['101.01', '0.00', '580.00']],
      'expense',
    ],
    [
      'expense on account',
      [gasto('2026-01-09', '500', { id: 'x', credito: true })],
      'x',
      [['601.01', '500.00', '0.00'], ['119.01', '80.00', '0.00'], ['201.01', '0.00', '580.00']],
      'diary',
    ],
    [
      'zero-rate expense: the IVA line is dropped',
      [gasto('2026-01-09', '100', { id: 'x', efectivo: true, tasa: '0' })],
      'x',
      [['601.01', '100.00', '0.00'], ['101.01', '0.00', '100.00']],
      'expense',
    ],
    [
      'amounts round half up to cents',
      [gasto('2026-01-09', '100.005', { id: 'x' })],
      'x',
      [['601.01', '100.01', '0.00'], ['118.01', '16.00', '0.00'], ['102.01', '0.00', '116.01']],
      'expense',
    ],
    [
      'collection moves the IVA from pending to collected',
      [creditSale, cobro('2026-01-12', '1000', 'v-cred', { id: 'x' })],
      'x',
      [['102.01', '1160.00', '0.00'], ['105.01', '0.00', '1160.00'], ['209.01', '160.00', '0.00'], ['208.01', '0.00', '160.00']],
      'income',
    ],
    [
      "collection credits the original's own customer account",
      [venta('2026-01-08', '1000', { id: 'v', credito: true, contraparte: '105.02' }), cobro('2026-01-12', '400', 'v', { id: 'x', efectivo: true })],
      'x',
      [['101.01', '464.00', '0.00'], ['105.02', '0.00', '464.00'], ['209.01', '64.00', '0.00'], ['208.01', '0.00', '64.00']],
      'income',
    ],
    [
      'payment moves the IVA from pending to paid',
      [creditPurchase, pago('2026-01-12', '1000', 'c-cred', { id: 'x' })],
      'x',
      [['201.01', '1160.00', '0.00'], ['102.01', '0.00', '1160.00'], ['118.01', '160.00', '0.00'], ['119.01', '0.00', '160.00']],
      'expense',
    ],
    [
      'sale return refunded through the bank',
      [bankSale, devolucionVenta('2026-01-12', '200', 'v-banco', { id: 'x' })],
      'x',
      [['402.01', '200.00', '0.00'], ['208.01', '32.00', '0.00'], ['102.01', '0.00', '232.00']],
      'expense',
    ],
    [
      'sale return on account',
      [creditSale, devolucionVenta('2026-01-12', '200', 'v-cred', { id: 'x', credito: true })],
      'x',
      [['402.01', '200.00', '0.00'], ['209.01', '32.00', '0.00'], ['105.01', '0.00', '232.00']],
      'diary',
    ],
    [
      'purchase return refunded through the bank',
      [bankPurchase, devolucionCompra('2026-01-12', '200', 'c-banco', { id: 'x' })],
      'x',
      [['102.01', '232.00', '0.00'], ['115.01', '0.00', '200.00'], ['118.01', '0.00', '32.00']],
      'income',
    ],
    [
      'purchase return on account, analytical',
      [creditPurchase, devolucionCompra('2026-01-12', '200', 'c-cred', { id: 'x', credito: true })],
      'x',
      [['201.01', '232.00', '0.00'], ['504.01', '0.00', '200.00'], ['119.01', '0.00', '32.00']],
      'diary',
      { inventorySystem: 'analytical' },
    ],
    [
      'capital contribution through the bank',
      [aportacion('2026-01-02', '5000', { id: 'x', tasa: '0' })],
      'x',
      [['102.01', '5000.00', '0.00'], ['301.01', '0.00', '5000.00']],
      'income',
    ],
    [
      'capital contribution in cash',
      [aportacion('2026-01-02', '5000', { id: 'x', tasa: '0', efectivo: true })],
      'x',
      [['101.01', '5000.00', '0.00'], ['301.01', '0.00', '5000.00']],
      'income',
    ],
    [
      'capital contribution "on account" goes to the bank',
      [aportacion('2026-01-02', '5000', { id: 'x', tasa: '0', credito: true })],
      'x',
      [['102.01', '5000.00', '0.00'], ['301.01', '0.00', '5000.00']],
      'income',
    ],
  ];

  it.each(cases)('%s', (_name, operations, id, expected, kind, extra) => {
    const result = calcular(withOpening(operations, extra));
    expect(lineas(result, id)).toEqual(expected);
    expect(result.entries.find((entry) => entry.operationId === id)?.kind).toBe(kind);
    expect(codigos(result).filter((code) => code !== 'FINAL_INVENTORY' && code !== 'INVENTORY_LEDGER' && !code.startsWith('BANK'))).toEqual([]);
  });

  it('writes the entry from the operation: id, date, concept, sources and numbered lines', () => {
    const sale = venta('2026-01-08', '16000', {
      id: 'demo-sale',
      credito: true,
      producto: 'OMEGA',
      cantidad: '80',
      descripcion: 'Venta 80 unidades OMEGA a $200',
      fuentes: ['doc-1'],
    });
    const result = calcular(withOpening([sale]));
    const entry = result.entries.find((candidate) => candidate.operationId === 'demo-sale');
    expect(entry).toMatchObject({
      id: 'op:demo-sale',
      operationId: 'demo-sale',
      date: '2026-01-08',
      concept: 'Venta 80 unidades OMEGA a $200',
      kind: 'diary',
      sourceIds: ['doc-1'],
    });
    expect(entry?.lines.map((line) => line.id)).toEqual([0, 1, 2, 3, 4].map((i) => `demo-sale:${i}`));
  });

  it('posts the journal in order: manual entries, then operations by date (stable), then the rest', () => {
    const result = calcular(
      withOpening([
        gasto('2026-01-20', '10', { id: 'late' }),
        gasto('2026-01-05', '10', { id: 'early-a' }),
        gasto('2026-01-05', '10', { id: 'early-b' }),
      ]),
    );
    expect(result.entries.map((entry) => entry.id)).toEqual(['apertura', 'op:early-a', 'op:early-b', 'op:late']);
  });

  it('keeps an operation whose entry names an unknown account out, with the entry check observation only', () => {
    const result = calcular(
      withOpening([
        venta('2026-01-08', '1000', { id: 'x', credito: true, contraparte: '105.99', producto: 'OMEGA', cantidad: '10' }),
        venta('2026-01-09', '1000', { id: 'y', producto: 'OMEGA', cantidad: '100' }),
      ]),
    );
    expect(lineas(result, 'x')).toBeUndefined();
    expect(result.issues.filter((issue) => issue.code !== 'BANK_STATEMENT').map((issue) => [issue.code, issue.detail, issue.location])).toEqual([
      ['ACCOUNT_UNKNOWN', '105.99', 'op:x'],
    ]);
    // The refused sale took no units: all 100 are still there for the next one.
    expect(lineas(result, 'y')?.[3]).toEqual(['501.01', '10000.00', '0.00']);
    expect(result.inventory.map((row) => row.operationId)).toEqual(['inicial-omega', 'y']);
  });
});
