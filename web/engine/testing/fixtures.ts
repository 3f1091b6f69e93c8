// Small builders that read like an accountant's notes, for tests of the engine
// and of everything built on it. Every builder returns a plain new record.

import { computeProject } from '../computeProject';
import { createProject } from '../project';
import type {
  BankTransaction,
  EngineResult,
  EntryKind,
  FixedAsset,
  InitialStock,
  ManualEntry,
  Mode,
  Operation,
  OperationType,
  Project,
  SourceDocument,
  TaxConfig,
} from '../types';

export const PERIODO = '2026-01';

let counter = 0;
function nextId(prefix: string): string {
  counter += 1;
  return `${prefix}-${counter}`;
}

export interface ProyectoPartes extends Partial<Omit<Project, 'taxConfig'>> {
  taxConfig?: Partial<TaxConfig>;
}

/**
 * A business project of January 2026 with the default chart and the opening
 * confirmed, unless the parts say otherwise. Fixed id and timestamps, so two
 * builds of the same parts are equal.
 */
export function proyecto(partes: ProyectoPartes = {}, mode: Mode = 'business'): Project {
  const base = createProject(mode, 'Prueba', PERIODO);
  const { taxConfig, ...rest } = partes;
  return {
    ...base,
    id: 'proyecto-prueba',
    createdAt: '2026-01-01T00:00:00.000Z',
    updatedAt: '2026-01-01T00:00:00.000Z',
    ...rest,
    taxConfig: { ...base.taxConfig, openingBalancesConfirmed: true, ...taxConfig },
  };
}

export interface Opciones {
  id?: string;
  descripcion?: string;
  /** On account; otherwise paid through the bank. */
  credito?: boolean;
  /** Paid through the cash box. */
  efectivo?: boolean;
  tasa?: string;
  producto?: string;
  cantidad?: string;
  costoUnitario?: string;
  /** Id of the original operation (collections, payments, returns). */
  relacionada?: string;
  cuenta?: string;
  contraparte?: string;
  uuid?: string;
  confirmada?: boolean;
  deducible?: boolean;
  soloReferencia?: boolean;
  saldoInicial?: string;
  fuentes?: string[];
}

export function operacion(type: OperationType, fecha: string, base: string, o: Opciones = {}): Operation {
  const op: Operation = {
    id: o.id ?? nextId(type),
    date: fecha,
    type,
    description: o.descripcion ?? `${type} ${fecha}`,
    amount: base,
    vatRate: o.tasa ?? '0.16',
    paymentMethod: o.credito ? 'credit' : o.efectivo ? 'cash' : 'bank',
    sourceIds: o.fuentes ?? [],
    confirmed: o.confirmada ?? true,
  };
  if (o.cuenta !== undefined) op.accountCode = o.cuenta;
  if (o.contraparte !== undefined) op.counterpartyCode = o.contraparte;
  if (o.producto !== undefined) op.productId = o.producto;
  if (o.cantidad !== undefined) op.quantity = o.cantidad;
  if (o.costoUnitario !== undefined) op.unitCost = o.costoUnitario;
  if (o.relacionada !== undefined) op.relatedOperationId = o.relacionada;
  if (o.uuid !== undefined) op.invoiceId = o.uuid;
  if (o.saldoInicial !== undefined) op.openingOutstandingBase = o.saldoInicial;
  if (o.deducible !== undefined) op.taxDeductible = o.deducible;
  if (o.soloReferencia !== undefined) op.referenceOnly = o.soloReferencia;
  return op;
}

export const compra = (fecha: string, base: string, o?: Opciones) => operacion('purchase', fecha, base, o);
export const venta = (fecha: string, base: string, o?: Opciones) => operacion('sale', fecha, base, o);
export const gasto = (fecha: string, base: string, o?: Opciones) => operacion('expense', fecha, base, o);
export const aportacion = (fecha: string, base: string, o?: Opciones) => operacion('contribution', fecha, base, o);
export const ajuste = (fecha: string, base: string, o?: Opciones) => operacion('adjustment', fecha, base, o);
export const cobro = (fecha: string, base: string, relacionada: string, o?: Opciones) =>
  operacion('collection', fecha, base, { relacionada, ...o });
export const pago = (fecha: string, base: string, relacionada: string, o?: Opciones) =>
  operacion('payment', fecha, base, { relacionada, ...o });
export const devolucionVenta = (fecha: string, base: string, relacionada: string, o?: Opciones) =>
  operacion('sale_return', fecha, base, { relacionada, ...o });
export const devolucionCompra = (fecha: string, base: string, relacionada: string, o?: Opciones) =>
  operacion('purchase_return', fecha, base, { relacionada, ...o });

/** One line: account, debit, credit. */
export type Renglon = readonly [cuenta: string, debe: string, haber: string];

export function asiento(
  fecha: string,
  renglones: readonly Renglon[],
  o: { id?: string; tipo?: EntryKind; concepto?: string; fuentes?: string[] } = {},
): ManualEntry {
  const id = o.id ?? nextId('asiento');
  return {
    id,
    date: fecha,
    concept: o.concepto ?? `Asiento ${id}`,
    kind: o.tipo ?? 'diary',
    sourceIds: o.fuentes ?? [],
    lines: renglones.map(([accountCode, debit, credit], i) => ({ id: `${id}-${i}`, accountCode, debit, credit })),
  };
}

export function apertura(renglones: readonly Renglon[], o: { id?: string; fecha?: string } = {}): ManualEntry {
  return asiento(o.fecha ?? `${PERIODO}-01`, renglones, {
    id: o.id ?? 'apertura',
    tipo: 'opening',
    concepto: 'Asiento de apertura confirmado',
  });
}

export function inventarioInicial(
  producto: string,
  cantidad: string,
  costo: string,
  o: { id?: string; fecha?: string } = {},
): InitialStock {
  return { id: o.id ?? nextId('inicial'), productId: producto, date: o.fecha ?? `${PERIODO}-01`, quantity: cantidad, unitCost: costo };
}

export function movimiento(fecha: string, importe: string, operacion?: string): BankTransaction {
  const movement: BankTransaction = { id: nextId('banco'), date: fecha, description: 'Movimiento', amount: importe };
  if (operacion !== undefined) movement.matchedOperationId = operacion;
  return movement;
}

export function activo(o: Partial<FixedAsset> = {}): FixedAsset {
  return {
    id: nextId('activo'),
    name: 'Equipo de cómputo',
    type: 'depreciation',
    cost: '1000',
    residual: '0',
    usefulLifeMonths: 3,
    startDate: '2026-01-15',
    accountCode: '150.01',
    expenseAccountCode: '603.01',
    ...o,
  };
}

export function documento(o: Partial<SourceDocument> = {}): SourceDocument {
  return {
    id: nextId('doc'),
    name: 'factura.xml',
    mime: 'application/xml',
    hash: 'a'.repeat(64),
    importedAt: '2026-01-02T10:00:00.000Z',
    status: 'confirmed',
    ...o,
  };
}

/** Freezes a value and everything inside it, so that any change made to it throws. */
export function congelar<T>(value: T): T {
  if (value !== null && typeof value === 'object' && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const key of Object.keys(value)) congelar((value as Record<string, unknown>)[key]);
  }
  return value;
}

/** Computes a frozen copy of the project, proving on every test that the engine changes nothing. */
export function calcular(project: Project): EngineResult {
  return computeProject(congelar(structuredClone(project)));
}

/** The lines of an operation's entry as [account, debit, credit], or undefined when it did not post. */
export function lineas(result: EngineResult, operationId: string): Array<[string, string, string]> | undefined {
  const entry = result.entries.find((candidate) => candidate.operationId === operationId);
  return entry?.lines.map((line) => [line.accountCode, line.debit, line.credit]);
}

export function codigos(result: EngineResult): string[] {
  return result.issues.map((issue) => issue.code);
}

/** The detail of the first observation with the code, or undefined. */
export function detalle(result: EngineResult, code: string): string | undefined {
  return result.issues.find((issue) => issue.code === code)?.detail;
}

/** The refusal message of an operation that was not posted. */
export function rechazo(result: EngineResult, operationId: string): string | undefined {
  const issue = result.issues.find(
    (candidate) => candidate.code === 'OPERATION_INCOMPLETE' && candidate.operationId === operationId,
  );
  return issue?.detail.slice(issue.detail.indexOf(': ') + 2);
}

/** The balance of an account in the trial balance, debit positive, as text with two decimals. */
export function saldo(result: EngineResult, code: string): string {
  const row = result.trialBalance.find((candidate) => candidate.account.code === code);
  if (!row) return 'sin cuenta';
  return row.balanceDebit !== '0.00' ? row.balanceDebit : row.balanceCredit === '0.00' ? '0.00' : `-${row.balanceCredit}`;
}

/** Earlier months, withholdings and the coefficient captured and confirmed: nothing keeps the ISR from being computed. */
export const ACUMULADOS_CONFIRMADOS: Partial<TaxConfig> = Object.freeze({
  coefficient: '.12',
  previousIsr: '0',
  priorTaxableIncome: '0',
  priorDeductions: '0',
  priorRetentions: '0',
  priorPeriodConfirmed: true,
  vatRetentions: '0',
  retentionsConfirmed: true,
});

/**
 * An individual's month that exercises the IVA rules of the law: a service of 3,000 at 16 %, an
 * exempt one of 1,000 and a sale of 100.05 on account (IVA 16.01) collected as 50.02 + 50.03, the
 * second carrying the remaining 8.01; taxable income 3,100.05 of 4,100.05 gives the factor
 * 0.7561, so of a deductible expense's IVA of 160.00 only 120.98 is creditable; a meal not
 * deductible has its 80.00 of IVA charged to the expense (80.00 + 39.02 = 119.02 not creditable).
 */
export function proyectoLeyIva(): Project {
  return proyecto(
    {
      manualEntries: [apertura([['101.01', '50000.00', '0.00'], ['102.01', '50000.00', '0.00'], ['301.01', '0.00', '100000.00']])],
      operations: [
        venta('2026-01-05', '3000', { id: 'servicio' }),
        { ...venta('2026-01-06', '1000', { id: 'exento', tasa: '0' }), vatExempt: true },
        gasto('2026-01-10', '1000', { id: 'oficina', deducible: true }),
        gasto('2026-01-11', '500', { id: 'comida', efectivo: true, deducible: false }),
        venta('2026-01-12', '100.05', { id: 'credito', credito: true }),
        cobro('2026-01-15', '50.02', 'credito', { id: 'cobro-1' }),
        cobro('2026-01-20', '50.03', 'credito', { id: 'cobro-2' }),
      ],
      taxConfig: ACUMULADOS_CONFIRMADOS,
    },
    'individual',
  );
}
