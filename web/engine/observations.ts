import type { Issue, Severity } from './types';

// Every observation the engine raises, in one place: severity, title, how the
// detail is written from its values, and the suggestion. Texts are shown to the
// user exactly as they stand here.

interface ObservationText {
  readonly severity: Severity;
  readonly title: string;
  readonly detail: (...values: string[]) => string;
  readonly suggestion: string;
}

export const OBSERVATIONS = {
  JURISDICTION: {
    severity: 'error',
    title: 'Jurisdicción no compatible',
    detail: () => 'Este proyecto no está configurado para México y MXN.',
    suggestion: 'Crear un proyecto mexicano compatible.',
  },
  PERIOD: {
    severity: 'error',
    title: 'Periodo inválido',
    detail: (period: string) => period,
    suggestion: 'Elegir año y mes.',
  },
  EMPTY: {
    severity: 'error',
    title: 'No hay operaciones para comprobar',
    detail: () => 'Un reporte vacío no demuestra que una contabilidad esté completa.',
    suggestion: 'Agregar apertura y operaciones o importar sus documentos.',
  },
  OPENING_UNCONFIRMED: {
    severity: 'warning',
    title: 'Saldos iniciales sin confirmar',
    detail: () => 'Falta confirmar la apertura o que la entidad realmente inicia sin saldos.',
    suggestion: 'Revisar y confirmar los saldos iniciales.',
  },
  DUPLICATE_SOURCE: {
    severity: 'warning',
    title: 'Documento duplicado',
    detail: (documentName: string) => documentName,
    suggestion: 'Relacionar los documentos con una misma operación; no registrarla dos veces.',
  },
  DOCUMENT_PENDING: {
    severity: 'warning',
    title: 'Documento pendiente de confirmar',
    detail: (documentName: string) => documentName,
    suggestion: 'Confirmar sus datos extraídos antes de usarlos.',
  },
  ENTRY_PERIOD: {
    severity: 'error',
    title: 'Asiento fuera del periodo',
    detail: (concept: string, date: string) => `${concept}: ${date}`,
    suggestion: 'Corregir o confirmar el periodo del asiento.',
  },
  ENTRY_LINES: {
    severity: 'error',
    title: 'Asiento incompleto',
    detail: (concept: string) => concept,
    suggestion: 'Capturar al menos dos renglones que representen la operación.',
  },
  ACCOUNT_UNKNOWN: {
    severity: 'error',
    title: 'Cuenta inexistente',
    detail: (accountCode: string) => accountCode,
    suggestion: 'Agregar la cuenta al catálogo o corregir su código.',
  },
  ENTRY_AMOUNT: {
    severity: 'error',
    title: 'Importe inválido',
    detail: (accountCode: string, debit: string, credit: string) => `${accountCode}: ${debit} / ${credit}`,
    suggestion: 'Usar importes numéricos no negativos.',
  },
  ENTRY_BOTH: {
    severity: 'error',
    title: 'Cargo y abono en el mismo renglón',
    detail: (accountCode: string) => accountCode,
    suggestion: 'Separar el movimiento en sus renglones correctos.',
  },
  UNBALANCED: {
    severity: 'error',
    title: 'Asiento descuadrado',
    detail: (concept: string, debits: string, credits: string) => `${concept}: debe ${debits}, haber ${credits}`,
    suggestion: 'Corregir la operación y sus documentos; no agregar una cuenta de cuadre.',
  },
  DUPLICATE_ENTRY: {
    severity: 'error',
    title: 'Identificador de asiento repetido',
    detail: (entryId: string) => entryId,
    suggestion: 'Eliminar el duplicado después de revisar su origen.',
  },
  ENTRY_SOURCE_PENDING: {
    severity: 'warning',
    title: 'Asiento importado sin confirmar',
    detail: (concept: string) => concept,
    suggestion: 'Confirmar los datos del documento de origen antes de registrar este asiento.',
  },
  INITIAL_INVENTORY: {
    severity: 'error',
    title: 'Inventario inicial inválido',
    detail: (productId: string) => productId,
    suggestion: 'Capturar una fecha real, cantidades positivas y costos no negativos.',
  },
  INITIAL_INVENTORY_DATE: {
    severity: 'error',
    title: 'Inventario inicial posterior al inicio',
    detail: (date: string) => date,
    suggestion: 'Separar las compras del mes del inventario inicial.',
  },
  DUPLICATE_OPERATION: {
    severity: 'error',
    title: 'Operación repetida',
    detail: (description: string) => description,
    suggestion: 'Revisar el identificador y el documento de origen.',
  },
  OPERATION_PENDING: {
    severity: 'warning',
    title: 'Operación pendiente de confirmar',
    detail: (description: string) => description,
    suggestion: 'Confirmar sus datos antes de registrarla.',
  },
  REFERENCE_OPENING: {
    severity: 'error',
    title: 'Documento anterior sin saldo confirmado',
    detail: (description: string) => description,
    suggestion:
      'Confirmar base pendiente al inicio, documento a crédito anterior y su relación con los saldos de apertura.',
  },
  OPERATION_PERIOD: {
    severity: 'error',
    title: 'Operación fuera del periodo',
    detail: (description: string, date: string) => `${description}: ${date}`,
    suggestion: 'Confirmar el mes o corregir la fecha.',
  },
  OPERATION_AMOUNT: {
    severity: 'error',
    title: 'Importe o tasa inválidos',
    detail: (description: string) => description,
    suggestion: 'Capturar base sin IVA positiva y tasa decimal entre 0 y 1.',
  },
  DUPLICATE_UUID: {
    severity: 'error',
    title: 'Comprobante ya registrado',
    detail: (invoiceId: string) => invoiceId,
    suggestion: 'Relacionar los archivos con la operación existente.',
  },
  PRODUCT_QUANTITY: {
    severity: 'error',
    title: 'Producto o cantidad faltante',
    detail: (description: string) => description,
    suggestion: 'Capturar ambos datos para controlar inventario.',
  },
  QUANTITY: {
    severity: 'error',
    title: 'Cantidad inválida',
    detail: (quantity: string) => quantity,
    suggestion: 'Usar una cantidad positiva.',
  },
  OPERATION_INCOMPLETE: {
    severity: 'error',
    title: 'No se registró una operación',
    detail: (description: string, refusal: string) => `${description}: ${refusal}`,
    suggestion: 'Aclarar el dato señalado o capturar un asiento manual respaldado.',
  },
  FINAL_INVENTORY: {
    severity: 'error',
    title: 'Inventario final pendiente',
    detail: () =>
      'El método analítico requiere inventario final confirmado para determinar el costo del periodo.',
    suggestion: 'Capturar su valuación o confirmar un inventario final de cero.',
  },
  ANALYTIC_COST: {
    severity: 'error',
    title: 'Costo de ventas negativo',
    detail: () => 'El inventario final supera apertura más compras netas.',
    suggestion: 'Revisar el inventario físico, su valuación y las compras.',
  },
  ASSET_INPUT: {
    severity: 'error',
    title: 'Activo con datos incompletos',
    detail: (assetName: string) => assetName,
    suggestion: 'Capturar una fecha real, costo, valor residual y vida útil en meses.',
  },
  ASSET_POLICY: {
    severity: 'info',
    title: 'Revisar política de depreciación/amortización',
    detail: (assetName: string, charge: string) =>
      `${assetName}: línea recta por mes completo desde el mes de inicio; cargo contable ${charge}.`,
    suggestion:
      'Confirmar fecha disponible para uso, vida útil y política; el cálculo fiscal se revisa por separado.',
  },
  BALANCE_DIFFERENCE: {
    severity: 'error',
    title: 'Diferencia en balance',
    detail: (difference: string) => difference,
    suggestion: 'Revisar asientos omitidos y clasificación de las cuentas.',
  },
  CONTRARY_BALANCE: {
    severity: 'warning',
    title: 'Saldo contrario a la naturaleza habitual',
    detail: (accountCode: string, accountName: string) => `${accountCode} ${accountName}`,
    suggestion:
      'Revisar el soporte; puede corresponder a un anticipo o ajuste válido. No se corrige automáticamente.',
  },
  INVENTORY_LEDGER: {
    severity: 'error',
    title: 'Inventario auxiliar y mayor no coinciden',
    detail: (cardValue: string, ledgerValue: string) => `Auxiliar ${cardValue}, mayor ${ledgerValue}.`,
    suggestion: 'Relacionar el inventario inicial con la apertura y revisar compras, ventas y ajustes.',
  },
  BANK_STATEMENT: {
    severity: 'warning',
    title: 'Falta estado de cuenta',
    detail: () => 'Hay movimientos en bancos sin extracto importado.',
    suggestion: 'Importar el estado de cuenta para comprobar la conciliación.',
  },
  BANK_UNMATCHED: {
    severity: 'warning',
    title: 'Movimientos bancarios sin relacionar',
    detail: (count: string) =>
      count === '1' ? '1 movimiento requiere relación con su operación.' : `${count} movimientos requieren relación con sus operaciones.`,
    suggestion: 'Revisar coincidencias, fechas, comisiones y partidas en tránsito.',
  },
  BANK_DIFFERENCE: {
    severity: 'warning',
    title: 'Diferencia en conciliación bancaria',
    detail: (ledgerBalance: string, statementBalance: string) =>
      `Mayor ${ledgerBalance}, extracto calculado ${statementBalance}.`,
    suggestion: 'Revisar partidas en tránsito, comisiones, movimientos omitidos y fechas.',
  },
  BANK_MATCH_MISMATCH: {
    severity: 'warning',
    title: 'Relación bancaria con importe diferente',
    detail: (movements: string, entryAmount: string) => `Movimiento relacionado ${movements}, asiento ${entryAmount}.`,
    suggestion:
      'Corregir la relación del movimiento o confirmar el pago parcial; relacionar por identificador no comprueba el importe.',
  },
  NO_POSTED_ENTRIES: {
    severity: 'error',
    title: 'Todavía no hay asientos registrados',
    detail: () => 'Las fuentes y propuestas pendientes no se han incorporado al cálculo.',
    suggestion: 'Confirmar datos válidos y resolver las operaciones excluidas.',
  },
} as const satisfies Record<string, ObservationText>;

export type ObservationCode = keyof typeof OBSERVATIONS;

type DetailValues<C extends ObservationCode> = Parameters<(typeof OBSERVATIONS)[C]['detail']>;

/** Where an observation points: the operation concerned and/or the journal entry concerned. */
export interface ObservationPlace {
  operationId?: string;
  location?: string;
  /** The document concerned. */
  sourceId?: string;
}

export function severityOf(code: ObservationCode): Severity {
  return OBSERVATIONS[code].severity;
}

/** Builds the observation; its id is the code, the operation id and the detail joined by colons. */
export function observation<C extends ObservationCode>(
  code: C,
  values: DetailValues<C>,
  place: ObservationPlace = {},
): Issue {
  const text: ObservationText = OBSERVATIONS[code];
  const detail = text.detail(...(values as string[]));
  const issue: Issue = {
    id: `${code}:${place.operationId ?? ''}:${detail}`,
    code,
    title: text.title,
    detail,
    suggestion: text.suggestion,
    severity: text.severity,
  };
  if (place.operationId !== undefined) issue.operationId = place.operationId;
  if (place.location !== undefined) issue.location = place.location;
  if (place.sourceId !== undefined) issue.sourceId = place.sourceId;
  return issue;
}
