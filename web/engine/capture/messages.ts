// Everything the chat answers. The texts are the product's own and are shown as they stand.

export const CLOSED_PROJECT_MESSAGE = 'Reabrir el proyecto con motivo antes de aplicar cambios.';

export const EMPTY_MESSAGE = 'Escribe qué dato quieres agregar o corregir.';

export function periodMessage(current: string, proposed: string): string {
  return (
    `Propongo cambiar el periodo de ${current} a ${proposed}. ` +
    'Las fechas de documentos y operaciones se conservarán; señalaré las que queden fuera. ' +
    'Confirma antes de aplicar.'
  );
}

export const ANALYTICAL_MESSAGE =
  'Propongo usar método analítico. Se conservarán las operaciones y será necesario confirmar ' +
  'el inventario final para calcular el costo de ventas. Confirma el cambio.';
export const FIFO_MESSAGE =
  'Propongo inventarios perpetuos con PEPS. Se recalcularán capas, costo de ventas y reportes. Confirma el cambio.';
export const AVERAGE_MESSAGE =
  'Propongo inventarios perpetuos con promedio móvil. Se recalculará el costo después de cada entrada. ' +
  'Confirma el cambio.';
export const PERPETUAL_MESSAGE =
  'Propongo usar inventarios perpetuos, conservando el método de valuación actual. Confirma el cambio.';

export const NOTE_MESSAGE =
  'Guardaré esta información como nota del proyecto. No modificaré asientos ni cifras hasta ' +
  'convertirla en datos confirmados.';

export const NO_ERRORS_MESSAGE =
  'No encontré errores bloqueantes en los datos registrados. Revisa también advertencias, ' +
  'documentos pendientes y cobertura; el cuadre por sí solo no certifica el trabajo.';

export const UNREADABLE_AMOUNT_MESSAGE =
  'No pude confirmar el importe. Usa, por ejemplo: «Agrega gasto por $1,000 sin IVA pagado por banco».';
export const MISSING_RATE_MESSAGE =
  'Indica la tasa de IVA o escribe «sin IVA». Ejemplo: «Agrega gasto por $1,000 más IVA 16% pagado ' +
  'por banco». No asumiré una tasa por tu ubicación.';
export const GOODS_MESSAGE =
  'La operación incluye mercancías. Usa el formulario de operación para confirmar producto, cantidad, ' +
  'base sin IVA y forma de pago; así puedo calcular el inventario sin inventar datos.';
export const INVALID_RATE_MESSAGE =
  'La tasa de IVA no es válida. Captura un porcentaje entre 0 y 100 y revisa el tratamiento que corresponda.';

export const HELP_MESSAGE =
  'Puedo ayudarte gratis a cambiar el periodo o método, guardar una nota y proponer un gasto, venta de ' +
  'servicio o aportación con importe e IVA explícitos. Para mercancías, cobros o pagos usa el formulario ' +
  'y relaciona la operación original. También puedes adjuntar el documento y confirmar sus datos.';

/** `ratePercent` is the rate in percent, or undefined for an exempt operation. */
export function operationMessage(
  typePhrase: string,
  base: string,
  ratePercent: string | undefined,
  date: string,
  methodWord: string,
): string {
  const vat = ratePercent === undefined ? 'exento' : `${ratePercent}%`;
  return (
    `Propongo registrar ${typePhrase} con base sin IVA $${base}, IVA ${vat}, fecha ${date} ` +
    `y medio ${methodWord}. Confirma o completa los datos en Operaciones. La deducibilidad fiscal sigue pendiente.`
  );
}
