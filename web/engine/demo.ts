import { createProject } from './project';
import type { BankTransaction, Mode, Operation, Project } from './types';

const DEMO_NAMES: Readonly<Record<Mode, string>> = {
  student: 'Práctica · Comercial del Pacífico',
  business: 'Comercial del Pacífico · Empresa',
  individual: 'Servicios profesionales · Persona física',
};

const DEMO_RFC: Readonly<Record<Mode, string>> = {
  student: '',
  business: 'AAA010101AAA',
  individual: 'AAAA010101AAA',
};

export const DEMO_NOTE =
  'Proyecto de demostración con datos ficticios. Sustituye estos datos al crear tu contabilidad.';

const WELCOME =
  'Este ejemplo ya contiene apertura, operaciones y movimientos bancarios relacionados. Puedes revisar el diario, comparar PEPS con promedio o exportar el Excel. Cada cambio confirmado genera una revisión.';

function demoOperation(
  id: string,
  type: Operation['type'],
  date: string,
  amount: string,
  paymentMethod: Operation['paymentMethod'],
  description: string,
  extra: Partial<Operation> = {},
): Operation {
  return {
    id,
    date,
    type,
    description,
    amount,
    vatRate: '.16',
    paymentMethod,
    sourceIds: [],
    confirmed: true,
    ...extra,
    taxDeductible: true,
  };
}

function movement(id: string, date: string, description: string, amount: string, matchedOperationId: string): BankTransaction {
  return { id, date, description, amount, matchedOperationId };
}

/** A complete, consistent month with fictitious data, to explore the application. */
export function createDemoProject(mode: Mode): Project {
  const project = createProject(mode, DEMO_NAMES[mode], '2026-01');
  const individual = mode === 'individual';

  const operations: Operation[] = individual
    ? [
        demoOperation('demo-service', 'sale', '2026-01-08', '20000', 'bank', 'Servicio profesional cobrado'),
        demoOperation('demo-office', 'expense', '2026-01-16', '3000', 'bank', 'Gasto de oficina deducible confirmado'),
      ]
    : [
        demoOperation('demo-purchase', 'purchase', '2026-01-03', '6000', 'bank', 'Compra 50 unidades OMEGA a $120', {
          productId: 'OMEGA',
          quantity: '50',
          unitCost: '120',
        }),
        demoOperation('demo-sale', 'sale', '2026-01-08', '16000', 'credit', 'Venta 80 unidades OMEGA a $200', {
          productId: 'OMEGA',
          quantity: '80',
        }),
        demoOperation('demo-collection', 'collection', '2026-01-12', '16000', 'bank', 'Cobro de la venta del 8 de enero', {
          relatedOperationId: 'demo-sale',
        }),
        demoOperation('demo-expense', 'expense', '2026-01-16', '2000', 'bank', 'Gasto administrativo confirmado'),
      ];

  const bankTransactions: BankTransaction[] = individual
    ? [
        movement('bank-1', '2026-01-08', 'Cobro servicio', '23200', 'demo-service'),
        movement('bank-2', '2026-01-16', 'Pago oficina', '-3480', 'demo-office'),
      ]
    : [
        movement('bank-1', '2026-01-03', 'Pago compra OMEGA', '-6960', 'demo-purchase'),
        movement('bank-2', '2026-01-12', 'Cobro cliente', '18560', 'demo-collection'),
        movement('bank-3', '2026-01-16', 'Pago gasto', '-2320', 'demo-expense'),
      ];

  return {
    ...project,
    rfc: DEMO_RFC[mode],
    notes: [DEMO_NOTE],
    taxConfig: {
      coefficient: '0.12',
      previousIsr: '0',
      priorTaxableIncome: '0',
      priorDeductions: '0',
      priorRetentions: '0',
      openingBalancesConfirmed: true,
      finalInventory: '',
      priorPeriodConfirmed: true,
      vatRetentions: '0',
      retentionsConfirmed: true,
    },
    manualEntries: [
      {
        id: 'demo-opening',
        date: '2026-01-01',
        concept: 'Asiento de apertura confirmado',
        kind: 'opening',
        sourceIds: [],
        lines: [
          { id: 'opening-bank', accountCode: '102.01', debit: '100000.00', credit: '0.00' },
          { id: 'opening-stock', accountCode: '115.01', debit: individual ? '0.00' : '10000.00', credit: '0.00' },
          {
            id: 'opening-capital',
            accountCode: '301.01',
            debit: '0.00',
            credit: individual ? '100000.00' : '110000.00',
          },
        ],
      },
    ],
    inventoryInitial: individual
      ? []
      : [{ id: 'opening-product', productId: 'OMEGA', date: '2026-01-01', quantity: '100', unitCost: '100' }],
    operations,
    bankTransactions,
    chat: [{ id: 'welcome', role: 'assistant', text: WELCOME, at: project.createdAt }],
  };
}
