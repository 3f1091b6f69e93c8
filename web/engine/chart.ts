import type { Account } from './types';

/** The accounts that the posting rules name by their fixed codes. */
export const ACCOUNT = {
  cash: '101.01',
  bank: '102.01',
  customers: '105.01',
  merchandise: '115.01',
  vatPaid: '118.01',
  vatPendingCredit: '119.01',
  accumulatedDepreciation: '159.01',
  accumulatedAmortization: '179.01',
  suppliers: '201.01',
  vatCollected: '208.01',
  vatPendingTransfer: '209.01',
  capital: '301.01',
  sales: '401.01',
  salesReturns: '402.01',
  costOfSales: '501.01',
  purchases: '502.01',
  purchaseExpenses: '503.01',
  purchaseReturns: '504.01',
  defaultExpense: '601.01',
  depreciationExpense: '603.01',
} as const;

function account(
  code: string,
  name: string,
  type: Account['type'],
  nature: Account['nature'],
  satCode?: string,
): Account {
  return satCode === undefined ? { code, name, type, nature } : { code, name, type, nature, satCode };
}

/** The default chart, in presentation order. Frozen: projects get their own copies. */
export const defaultChartOfAccounts: readonly Readonly<Account>[] = Object.freeze([
  account('101.01', 'Caja', 'asset', 'debit', '101.01'),
  account('102.01', 'Bancos nacionales', 'asset', 'debit', '102.01'),
  account('105.01', 'Clientes nacionales', 'asset', 'debit', '105.01'),
  account('115.01', 'Almacén de mercancías', 'asset', 'debit', '115.01'),
  account('118.01', 'IVA acreditable efectivamente pagado', 'asset', 'debit', '118.01'),
  account('119.01', 'IVA pendiente de acreditar', 'asset', 'debit', '119.01'),
  account('150.01', 'Propiedad, planta y equipo', 'asset', 'debit'),
  account('159.01', 'Depreciación acumulada', 'asset', 'credit'),
  account('170.01', 'Activos intangibles', 'asset', 'debit'),
  account('179.01', 'Amortización acumulada', 'asset', 'credit'),
  account('201.01', 'Proveedores nacionales', 'liability', 'credit', '201.01'),
  account('208.01', 'IVA trasladado efectivamente cobrado', 'liability', 'credit'),
  account('209.01', 'IVA pendiente de trasladar', 'liability', 'credit'),
  account('215.01', 'Provisiones y otras cuentas por pagar', 'liability', 'credit'),
  account('301.01', 'Capital / patrimonio', 'equity', 'credit', '301.01'),
  account('401.01', 'Ventas y servicios', 'income', 'credit', '401.01'),
  account('402.01', 'Devoluciones sobre ventas', 'income', 'debit'),
  account('501.01', 'Costo de ventas', 'cost', 'debit', '501.01'),
  account('502.01', 'Compras de mercancía (analítico)', 'cost', 'debit'),
  account('503.01', 'Gastos sobre compras (analítico)', 'cost', 'debit'),
  account('504.01', 'Devoluciones sobre compras (analítico)', 'cost', 'credit'),
  account('601.01', 'Gastos de administración', 'expense', 'debit', '601.01'),
  account('602.01', 'Gastos de venta', 'expense', 'debit'),
  account('603.01', 'Depreciación y amortización del periodo', 'expense', 'debit'),
].map((entry) => Object.freeze(entry)));
