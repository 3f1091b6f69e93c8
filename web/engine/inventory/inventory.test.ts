import { describe, expect, it } from 'vitest';
import {
  apertura,
  calcular,
  codigos,
  compra,
  detalle,
  devolucionCompra,
  devolucionVenta,
  gasto,
  inventarioInicial,
  lineas,
  proyecto,
  rechazo,
  saldo,
  venta,
  type ProyectoPartes,
} from '../testing/fixtures';
import { REFUSAL } from '../refusals';
import type { EngineResult, InitialStock as InitialStockRecord, Operation, Valuation } from '../types';

// Opening: 100 OMEGA at 100 (10000.00, also in the opening entry), then a purchase of 50 at 120.
const opening = apertura([
  ['102.01', '100000.00', '0.00'],
  ['115.01', '10000.00', '0.00'],
  ['301.01', '0.00', '110000.00'],
]);
const openingStock = inventarioInicial('OMEGA', '100', '100', { id: 'opening-product' });
const purchase50 = compra('2026-01-03', '6000', { id: 'purchase', producto: 'OMEGA', cantidad: '50', costoUnitario: '120' });
const sale80 = venta('2026-01-08', '16000', { id: 'sale', producto: 'OMEGA', cantidad: '80' });

function run(valuation: Valuation, operations: Operation[], extra: ProyectoPartes = {}): EngineResult {
  return calcular(
    proyecto({ valuation, manualEntries: [opening], inventoryInitial: [openingStock], operations, ...extra }),
  );
}

/** The card as "operation incoming outgoing stock unitCost cost balance". */
const card = (result: EngineResult) =>
  result.inventory.map((row) =>
    [row.operationId, row.incoming, row.outgoing, row.quantity, row.unitCost, row.cost, row.balance].join(' '),
  );

const costOf = (result: EngineResult, id: string) => lineas(result, id)?.find(([account]) => account === '501.01');

describe('FIFO layers', () => {
  it('takes a sale from the oldest layer and keeps each layer at its own cost', () => {
    const result = run('fifo', [purchase50, sale80, venta('2026-01-09', '8000', { id: 'second', producto: 'OMEGA', cantidad: '40' })]);
    expect(card(result)).toEqual([
      'opening-product 100 0 100 100 0.00 10000.00',
      'purchase 50 0 150 120 6000.00 16000.00',
      'sale 0 80 70 100 8000.00 8000.00',
      'second 0 40 30 110 4400.00 3600.00',
    ]);
    expect(costOf(result, 'second')).toEqual(['501.01', '4400.00', '0.00']);
    expect(codigos(result)).not.toContain('INVENTORY_LEDGER');
  });

  it('refuses a sale larger than the stock as a whole: no partial exit, no row', () => {
    const result = run('fifo', [venta('2026-01-08', '100', { id: 'x', producto: 'OMEGA', cantidad: '100.000001' })]);
    expect(rechazo(result, 'x')).toBe(REFUSAL.notEnoughStock);
    expect(card(result)).toEqual(['opening-product 100 0 100 100 0.00 10000.00']);
  });

  it('values a purchase at base ÷ quantity unrounded, so selling it all costs the base', () => {
    const result = run('fifo', [
      compra('2026-01-03', '100', { id: 'p', producto: 'BETA', cantidad: '3' }),
      venta('2026-01-05', '300', { id: 's', producto: 'BETA', cantidad: '3' }),
    ]);
    expect(card(result).slice(1)).toEqual(['p 3 0 3 33.333333 100.00 100.00', 's 0 3 0 33.333333 100.00 0.00']);
    expect(costOf(result, 's')).toEqual(['501.01', '100.00', '0.00']);
  });

  it.each([
    ['6000.01', true],
    ['6000.02', false],
  ])('checks a captured unit cost against the base within a cent (base %s)', (base, posts) => {
    const result = run('fifo', [compra('2026-01-03', base, { id: 'p', producto: 'OMEGA', cantidad: '50', costoUnitario: '120' })]);
    expect(lineas(result, 'p') !== undefined).toBe(posts);
    if (!posts) expect(rechazo(result, 'p')).toBe(REFUSAL.purchaseUnitCost);
  });

  it('puts returned units back into the layer they left, first in line again', () => {
    const result = run('fifo', [
      purchase50,
      sale80,
      devolucionVenta('2026-01-10', '2000', 'sale', { id: 'ret', producto: 'OMEGA', cantidad: '10' }),
      venta('2026-01-11', '6000', { id: 'next', producto: 'OMEGA', cantidad: '30' }),
    ]);
    expect(card(result).slice(3)).toEqual(['ret 10 0 80 100 1000.00 9000.00', 'next 0 30 50 100 3000.00 6000.00']);
    expect(lineas(result, 'ret')).toEqual([
      ['402.01', '2000.00', '0.00'],
      ['208.01', '320.00', '0.00'],
      ['102.01', '0.00', '2320.00'],
      ['115.01', '1000.00', '0.00'],
      ['501.01', '0.00', '1000.00'],
    ]);
  });

  describe('a sale that took units at two costs (20 at 100, 10 at 120)', () => {
    const stock20 = inventarioInicial('OMEGA', '20', '100', { id: 'opening-product' });
    const operations = [
      compra('2026-01-03', '1200', { id: 'purchase', producto: 'OMEGA', cantidad: '10' }),
      venta('2026-01-08', '3000', { id: 'sale', producto: 'OMEGA', cantidad: '30' }),
    ];
    const mixedOpening = apertura([
      ['102.01', '100000.00', '0.00'],
      ['115.01', '2000.00', '0.00'],
      ['301.01', '0.00', '102000.00'],
    ]);
    const runMixed = (...returns: Operation[]) =>
      calcular(
        proyecto({ manualEntries: [mixedOpening], inventoryInitial: [stock20], operations: [...operations, ...returns] }),
      );

    it('asks for the cost of a partial return', () => {
      const result = runMixed(devolucionVenta('2026-01-10', '500', 'sale', { id: 'r', producto: 'OMEGA', cantidad: '5' }));
      expect(rechazo(result, 'r')).toBe(REFUSAL.returnCostUnconfirmed);
    });

    it('accepts a partial return at a confirmed cost', () => {
      const result = runMixed(devolucionVenta('2026-01-10', '500', 'sale', { id: 'r', producto: 'OMEGA', cantidad: '5', costoUnitario: '120' }));
      expect(card(result).at(-1)).toBe('r 5 0 5 120 600.00 600.00');
    });

    it('accepts the return of every remaining unit without a cost, in the order they were taken', () => {
      const result = runMixed(devolucionVenta('2026-01-10', '3000', 'sale', { id: 'r', producto: 'OMEGA', cantidad: '30' }));
      expect(card(result).at(-1)).toBe('r 30 0 30 106.666667 3200.00 3200.00');
    });

    it('accepts a cost confirmed as the card shows it when the layer cost has no end', () => {
      const result = calcular(
        proyecto({
          manualEntries: [mixedOpening],
          inventoryInitial: [stock20],
          operations: [
            compra('2026-01-03', '100', { id: 'third', producto: 'OMEGA', cantidad: '3' }),
            venta('2026-01-08', '2300', { id: 'sale', producto: 'OMEGA', cantidad: '23' }),
            devolucionVenta('2026-01-10', '100', 'sale', { id: 'r', producto: 'OMEGA', cantidad: '1', costoUnitario: '33.333333' }),
          ],
        }),
      );
      expect(card(result).at(-1)).toBe('r 1 0 1 33.33 33.33 33.33');
      expect(codigos(result)).not.toContain('INVENTORY_LEDGER');
    });

    it('refuses a confirmed cost that does not cover the units', () => {
      const result = runMixed(devolucionVenta('2026-01-10', '1100', 'sale', { id: 'r', producto: 'OMEGA', cantidad: '11', costoUnitario: '120' }));
      expect(rechazo(result, 'r')).toBe(REFUSAL.returnCostNotCovered);
    });

    it('never returns the same units twice', () => {
      const result = runMixed(
        devolucionVenta('2026-01-10', '1000', 'sale', { id: 'r1', producto: 'OMEGA', cantidad: '10', costoUnitario: '120' }),
        devolucionVenta('2026-01-11', '100', 'sale', { id: 'r2', producto: 'OMEGA', cantidad: '1', costoUnitario: '120' }),
        devolucionVenta('2026-01-12', '2000', 'sale', { id: 'r3', producto: 'OMEGA', cantidad: '20' }),
      );
      expect(rechazo(result, 'r2')).toBe(REFUSAL.returnCostNotCovered);
      expect(card(result).at(-1)).toBe('r3 20 0 30 100 2000.00 3200.00');
    });
  });

  it('lets a purchase return take only the units still in the purchase layer', () => {
    const result = calcular(
      proyecto({
        manualEntries: [apertura([['102.01', '100000.00', '0.00'], ['301.01', '0.00', '100000.00']])],
        operations: [
          compra('2026-01-03', '1000', { id: 'p1', producto: 'BETA', cantidad: '10' }),
          compra('2026-01-04', '2000', { id: 'p2', producto: 'BETA', cantidad: '10' }),
          venta('2026-01-05', '3000', { id: 's', producto: 'BETA', cantidad: '15' }),
          devolucionCompra('2026-01-06', '600', 'p1', { id: 'too-many', producto: 'BETA', cantidad: '6' }),
          devolucionCompra('2026-01-07', '1000', 'p2', { id: 'ok', producto: 'BETA', cantidad: '5' }),
        ],
      }),
    );
    expect(rechazo(result, 'too-many')).toBe(REFUSAL.notEnoughStock);
    expect(card(result).at(-1)).toBe('ok 0 5 0 200 1000.00 0.00');
    expect(lineas(result, 'ok')).toEqual([
      ['102.01', '1160.00', '0.00'],
      ['115.01', '0.00', '1000.00'],
      ['118.01', '0.00', '160.00'],
    ]);
  });
});

describe('moving average', () => {
  it('merges every entry into one layer and costs sales at the running average', () => {
    const result = run('average', [purchase50, sale80]);
    expect(card(result)).toEqual([
      'opening-product 100 0 100 100 0.00 10000.00',
      'purchase 50 0 150 120 6000.00 16000.00',
      'sale 0 80 70 106.666625 8533.33 7466.67',
    ]);
    expect(costOf(result, 'sale')).toEqual(['501.01', '8533.33', '0.00']);
    expect(codigos(result)).not.toContain('INVENTORY_LEDGER');
  });

  it('lets returned units re-enter the average at the cost at which they left', () => {
    const result = run('average', [
      purchase50,
      sale80,
      devolucionVenta('2026-01-10', '2000', 'sale', { id: 'ret', producto: 'OMEGA', cantidad: '10' }),
    ]);
    // The row shows the rounded cost over the units: 1066.67 ÷ 10.
    expect(card(result).at(-1)).toBe('ret 10 0 80 106.667 1066.67 8533.33');
  });

  it('takes a purchase return out at its purchase cost; the rest absorbs the difference', () => {
    const result = run('average', [purchase50, devolucionCompra('2026-01-05', '1200', 'purchase', { id: 'ret', producto: 'OMEGA', cantidad: '10' })]);
    expect(card(result).at(-1)).toBe('ret 0 10 140 120 1200.00 14800.00');
  });

  it.each<[string, InitialStockRecord, Operation[], string]>([
    [
      'above the value left in stock',
      inventarioInicial('BETA', '10', '1'),
      [
        compra('2026-01-03', '1000', { id: 'p', producto: 'BETA', cantidad: '10' }),
        venta('2026-01-05', '5000', { id: 's', producto: 'BETA', cantidad: '15' }),
        devolucionCompra('2026-01-06', '500', 'p', { id: 'r', producto: 'BETA', cantidad: '5' }),
      ],
      REFUSAL.returnAboveStockValue,
    ],
    [
      'that would leave value without units',
      inventarioInicial('BETA', '5', '20'),
      [
        compra('2026-01-03', '50', { id: 'p', producto: 'BETA', cantidad: '5' }),
        venta('2026-01-05', '5000', { id: 's', producto: 'BETA', cantidad: '5' }),
        devolucionCompra('2026-01-06', '50', 'p', { id: 'r', producto: 'BETA', cantidad: '5' }),
      ],
      REFUSAL.returnLeavesValue,
    ],
  ])('refuses a purchase return %s', (_name, stock, operations, message) => {
    const result = calcular(proyecto({ valuation: 'average', inventoryInitial: [stock], operations }));
    expect(rechazo(result, 'r')).toBe(message);
  });

  it('empties the layer when a purchase return takes every unit at exactly its value', () => {
    const result = calcular(
      proyecto({
        valuation: 'average',
        operations: [
          compra('2026-01-03', '100', { id: 'p', producto: 'BETA', cantidad: '10' }),
          devolucionCompra('2026-01-06', '100', 'p', { id: 'r', producto: 'BETA', cantidad: '10' }),
          compra('2026-01-07', '30', { id: 'again', producto: 'BETA', cantidad: '1' }),
        ],
      }),
    );
    expect(card(result)).toEqual(['p 10 0 10 10 100.00 100.00', 'r 0 10 0 10 100.00 0.00', 'again 1 0 1 30 30.00 30.00']);
  });
});

describe('returns with goods', () => {
  it.each<[string, Operation, string]>([
    ['without the product', devolucionVenta('2026-01-10', '200', 'sale', { id: 'r' }), REFUSAL.returnProductQuantity],
    ['of another product', devolucionVenta('2026-01-10', '200', 'sale', { id: 'r', producto: 'BETA', cantidad: '1' }), REFUSAL.returnProductQuantity],
    ['of more units than were sold', devolucionVenta('2026-01-10', '16000', 'sale', { id: 'r', producto: 'OMEGA', cantidad: '81' }), REFUSAL.returnQuantityAboveOriginal],
    ['at a base out of proportion', devolucionVenta('2026-01-10', '200.01', 'sale', { id: 'r', producto: 'OMEGA', cantidad: '1' }), REFUSAL.returnBaseNotProportional],
  ])('refuses a sale return %s', (_name, operation, message) => {
    expect(rechazo(run('fifo', [purchase50, sale80, operation]), 'r')).toBe(message);
  });

  it('lets a return of an original without goods move nothing, whatever it names', () => {
    const result = run('fifo', [
      venta('2026-01-08', '1000', { id: 'service' }),
      devolucionVenta('2026-01-10', '100', 'service', { id: 'r', producto: 'OMEGA', cantidad: '1' }),
    ]);
    expect(lineas(result, 'r')).toHaveLength(3);
    expect(result.inventory).toHaveLength(1);
  });
});

describe('analytical closing', () => {
  const analytical = (finalInventory: string, operations: Operation[] = [compra('2026-01-03', '6000', { id: 'p' })]) =>
    calcular(
      proyecto({
        inventorySystem: 'analytical',
        manualEntries: [opening],
        inventoryInitial: [openingStock],
        operations,
        taxConfig: { finalInventory },
      }),
    );

  it('charges the cost of sales and replaces the opening inventory by the final one', () => {
    const result = analytical('8000');
    const closing = result.entries.at(-1);
    expect(closing).toMatchObject({
      id: 'op:analytical:2026-01',
      operationId: 'analytical:2026-01',
      date: '2026-01-31',
      concept: 'Determinación de costo de ventas e inventario final (analítico)',
      kind: 'adjustment',
    });
    expect(closing?.lines).toEqual([
      { id: 'analytical:2026-01:0', accountCode: '501.01', debit: '8000.00', credit: '0.00' },
      { id: 'analytical:2026-01:1', accountCode: '115.01', debit: '0.00', credit: '2000.00' },
      { id: 'analytical:2026-01:2', accountCode: '502.01', debit: '0.00', credit: '6000.00' },
    ]);
    expect(saldo(result, '115.01')).toBe('8000.00');
    expect(saldo(result, '502.01')).toBe('0.00');
    expect(codigos(result)).not.toContain('INVENTORY_LEDGER');
  });

  it('nets purchase returns and drops lines that net to nothing, keeping their numbers', () => {
    const result = analytical('10000', [
      compra('2026-01-03', '1000', { id: 'p', producto: 'OMEGA', cantidad: '10' }),
      devolucionCompra('2026-01-04', '500', 'p', { id: 'r', producto: 'OMEGA', cantidad: '5' }),
    ]);
    expect(result.entries.at(-1)?.lines.map((line) => [line.id, line.accountCode, line.debit, line.credit])).toEqual([
      ['analytical:2026-01:0', '501.01', '500.00', '0.00'],
      ['analytical:2026-01:2', '502.01', '0.00', '1000.00'],
      ['analytical:2026-01:3', '504.01', '500.00', '0.00'],
    ]);
  });

  it('closes the purchase expenses of 503.01 into the cost of sales', () => {
    const result = analytical('10000', [
      compra('2026-01-03', '1000', { id: 'p' }),
      gasto('2026-01-04', '200', { id: 'freight', cuenta: '503.01' }),
    ]);
    expect(result.entries.at(-1)?.lines.map((line) => [line.accountCode, line.debit, line.credit])).toEqual([
      ['501.01', '1200.00', '0.00'],
      ['502.01', '0.00', '1000.00'],
      ['503.01', '0.00', '200.00'],
    ]);
  });

  it.each([
    ['17000', 'ANALYTIC_COST', 'El inventario final supera apertura más compras netas.'],
    ['', 'FINAL_INVENTORY', 'El método analítico requiere inventario final confirmado para determinar el costo del periodo.'],
  ])('with a final inventory of "%s" posts no closing and raises %s', (finalInventory, code, text) => {
    const result = analytical(finalInventory);
    expect(result.entries.at(-1)?.id).toBe('op:p');
    expect(detalle(result, code)).toBe(text);
  });

  it('posts nothing when there is neither opening inventory, purchases nor final inventory', () => {
    const result = calcular(proyecto({ inventorySystem: 'analytical', operations: [venta('2026-01-05', '100', { id: 's' })], taxConfig: { finalInventory: '0' } }));
    expect(result.entries.map((entry) => entry.id)).toEqual(['op:s']);
  });

  it('keeps the cards but posts no cost of sales at the sale', () => {
    const result = analytical('0', [purchase50, sale80]);
    expect(lineas(result, 'sale')).toHaveLength(3);
    expect(card(result).at(-1)).toBe('sale 0 80 70 100 8000.00 8000.00');
  });
});

describe('inventory card against the ledger', () => {
  it('reports an initial stock missing from the opening entry', () => {
    const result = calcular(
      proyecto({
        manualEntries: [apertura([['102.01', '1000.00', '0.00'], ['301.01', '0.00', '1000.00']])],
        inventoryInitial: [openingStock],
        operations: [purchase50],
      }),
    );
    expect(detalle(result, 'INVENTORY_LEDGER')).toBe('Auxiliar 16000.00, mayor 6000.00.');
  });

  it('does not mistake the cents each average sale rounds off for a difference', () => {
    const sales = ['10', '11', '12', '13', '14'].map((day) => venta(`2026-01-${day}`, '200', { producto: 'OMEGA', cantidad: '1' }));
    const result = run('average', [purchase50, ...sales]);
    // Each sale posts 106.67 while the average layer loses 106.666…: the card shows 15466.67.
    expect(result.inventory.at(-1)?.balance).toBe('15466.67');
    expect(saldo(result, '115.01')).toBe('15466.65');
    expect(codigos(result)).not.toContain('INVENTORY_LEDGER');
  });

  it.each([
    ['10000.01', false],
    ['10000.02', true],
  ])('tolerates a difference of one cent (opening %s)', (openingValue, reported) => {
    const result = calcular(
      proyecto({
        manualEntries: [apertura([['115.01', openingValue, '0.00'], ['301.01', '0.00', openingValue]])],
        inventoryInitial: [openingStock],
      }),
    );
    expect(codigos(result).includes('INVENTORY_LEDGER')).toBe(reported);
  });
});

describe('initial stock', () => {
  it.each([
    ['a date that does not exist', inventarioInicial('OMEGA', '1', '1', { fecha: '2026-02-30' }), 'INITIAL_INVENTORY', 'OMEGA'],
    ['a zero quantity', inventarioInicial('OMEGA', '0', '1'), 'INITIAL_INVENTORY', 'OMEGA'],
    ['a negative cost', inventarioInicial('OMEGA', '1', '-1'), 'INITIAL_INVENTORY', 'OMEGA'],
    ['a date after the period start', inventarioInicial('OMEGA', '1', '1', { fecha: '2026-01-02' }), 'INITIAL_INVENTORY_DATE', '2026-01-02'],
  ])('refuses a record with %s', (_name, record, code, text) => {
    const result = calcular(proyecto({ inventoryInitial: [record] }));
    expect(result.inventory).toEqual([]);
    expect(detalle(result, code)).toBe(text);
  });

  it('loads records in date order and accepts a cost of zero', () => {
    const result = calcular(
      proyecto({
        inventoryInitial: [
          inventarioInicial('OMEGA', '1', '0', { id: 'b', fecha: '2026-01-01' }),
          inventarioInicial('OMEGA', '2', '5', { id: 'a', fecha: '2025-12-31' }),
        ],
      }),
    );
    expect(result.inventory.map((row) => [row.operationId, row.description, row.quantity, row.cost, row.balance])).toEqual([
      ['a', 'Inventario inicial', '2', '0.00', '10.00'],
      ['b', 'Inventario inicial', '3', '0.00', '10.00'],
    ]);
  });
});
