// Why one operation could not be posted. Each message becomes the second half
// of the OPERATION_INCOMPLETE detail, so it is written for the user.

export const REFUSAL = {
  settlementOnAccount: 'Un cobro o pago necesita caja o banco como medio de liquidación.',
  settlementWithoutOriginal: 'Relacionar este cobro/pago con la venta, compra o gasto a crédito original.',
  originalNotPosted:
    'La operación a crédito relacionada no está registrada o carece de un saldo de apertura confirmado.',
  settlementRate: 'La tasa de IVA del cobro/pago no coincide con la operación original.',
  settlementAboveOutstanding: 'El cobro/pago supera la base pendiente de la operación relacionada.',
  openingBalanceShort: 'El saldo de la cuenta de apertura no respalda este cobro o pago.',
  returnWithoutOriginal: 'Relacionar la devolución con su compra o venta original registrada.',
  returnRate: 'La tasa de la devolución debe coincidir con el comprobante original.',
  returnAboveOriginal: 'La devolución supera la base de la operación original.',
  returnOnAccountAboveOutstanding:
    'La devolución a crédito supera el saldo pendiente; confirmar la forma de reembolso.',
  refundAboveSettled:
    'No hay un pago/cobro suficiente para justificar el reembolso en efectivo; confirmar si corresponde reducir la cuenta pendiente.',
  expenseToMerchandise:
    'La capitalización de fletes requiere confirmar el reparto entre existencias y costo vendido; registrar un ajuste respaldado.',
  contributionWithVat: 'Confirmar el tratamiento del aporte; el registro automático de capital usa tasa cero.',
  adjustmentOperation: 'El ajuste requiere un asiento manual respaldado con sus cargos y abonos.',
  unknownType: 'El tipo de operación no es reconocido.',
  unexpected: 'Error inesperado al registrar la operación.',
  // Inventory
  notEnoughStock: 'No hay existencias suficientes con el origen y cantidades indicados.',
  purchaseUnitCost: 'Cantidad × costo unitario no coincide con la base de la compra.',
  returnProductQuantity: 'Identificar el producto y la cantidad devuelta.',
  returnQuantityAboveOriginal: 'La cantidad devuelta excede la operación original.',
  returnBaseNotProportional: 'La base de la devolución no coincide con su cantidad y precio originales.',
  returnCostUnconfirmed:
    'La venta consumió capas con costos distintos. Confirmar el costo de las unidades devueltas.',
  returnCostNotCovered: 'El costo confirmado no corresponde a suficientes unidades de la venta original.',
  returnAboveStockValue: 'La devolución excede el valor disponible del inventario.',
  returnLeavesValue: 'La devolución deja un valor sin unidades; requiere ajuste confirmado.',
} as const;

/** Raised inside the posting of one operation; caught there and reported, never beyond. */
export class Refusal extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'Refusal';
  }
}

export function refuse(message: string): never {
  throw new Refusal(message);
}
