import { newId, type Issue, type Severity } from '../engine';

// Every observation the import raises, with its severity, title, detail and suggestion.
// The texts are shown to the user exactly as written here.

interface ImportObservation {
  readonly severity: Severity;
  readonly title: string | ((...values: string[]) => string);
  readonly detail: (...values: string[]) => string;
  readonly suggestion: string;
}

const fixed = (text: string) => () => text;

export const IMPORT_OBSERVATIONS = {
  DUPLICATE_FILE: {
    severity: 'warning',
    title: 'Archivo ya importado',
    detail: fixed('Su contenido coincide exactamente con un documento existente.'),
    suggestion: 'Se conserva como duplicado; no se agregan operaciones.',
  },
  UNSUPPORTED_FILE: {
    severity: 'warning',
    title: 'Formato no compatible',
    detail: (extension: string) => `No se interpreta el formato .${extension}.`,
    suggestion: 'Usa XLSX, XML CFDI, CSV, PDF, imagen o texto.',
  },
  XML_NOT_CFDI: {
    severity: 'warning',
    title: 'XML sin comprobante CFDI',
    detail: fixed('No se encontró el elemento Comprobante.'),
    suggestion: 'Carga un CFDI 4.0 o captura los datos manualmente.',
  },
  CFDI_VERSION: {
    severity: 'warning',
    title: 'Versión CFDI fuera del alcance inicial',
    detail: (version: string) => `Versión detectada: ${version || 'desconocida'}.`,
    suggestion: 'Revisa el comprobante antes de confirmar.',
  },
  DUPLICATE_UUID: {
    severity: 'warning',
    title: 'Comprobante ya registrado',
    detail: (uuid: string) => `El UUID ${uuid} ya forma parte del proyecto.`,
    suggestion: 'Conserva una sola operación con sus documentos relacionados.',
  },
  CFDI_CURRENCY: {
    severity: 'error',
    title: 'Comprobante en moneda fuera del alcance inicial',
    detail: (currency: string) => `Moneda ${currency}; se conserva el documento sin interpretar sus importes como pesos.`,
    suggestion: 'Captura una operación en MXN con el tipo de cambio y soporte revisados; no hay conversión automática.',
  },
  REP_VERSION: {
    severity: 'warning',
    title: 'Complemento de pagos por revisar',
    detail: fixed('No se identificó Pagos versión 2.0.'),
    suggestion: 'Verifica versión y documentos relacionados.',
  },
  REP_CURRENCY: {
    severity: 'error',
    title: 'Pago en moneda fuera del alcance inicial',
    detail: fixed('El complemento incluye una moneda distinta de MXN.'),
    suggestion: 'Revisa tipo de cambio y base/impuesto convertidos antes de registrar el pago.',
  },
  REP_INVOICE_MISSING: {
    severity: 'warning',
    title: 'Pago sin factura relacionada disponible',
    detail: (folio: string, paid: string) => `Factura ${folio || 'sin UUID'}; importe ${paid || 'sin importe'}.`,
    suggestion: 'Importa la factura y vuelve a relacionar el complemento; no se inventó la base del pago.',
  },
  REP_AMOUNT_MISMATCH: {
    severity: 'warning',
    title: 'El importe pagado no coincide con el monto del pago',
    detail: (monto: string, paid: string, count: string) =>
      count === '1' ? `Monto del pago ${monto}; ImpPagado ${paid}.` : `Monto del pago ${monto}; ImpPagado de sus ${count} documentos relacionados ${paid}.`,
    suggestion: 'Revisa el complemento con su emisor y tu estado de cuenta antes de confirmar el pago.',
  },
  REP_ABOVE_OUTSTANDING: {
    severity: 'warning',
    title: 'El pago supera el saldo de la factura',
    detail: (paid: string, owed: string, proposed: string) =>
      `ImpPagado ${paid}; saldo pendiente de la factura ${owed}. ${proposed ? `Se propone una base de ${proposed}, la del saldo pendiente.` : 'No se propone ningún pago.'}`,
    suggestion: 'Confirma cuánto se pagó realmente; un importe mayor al saldo solo se registra si tú lo capturas.',
  },
  REP_CONFIRM: {
    severity: 'warning',
    title: 'Confirma la relación del complemento',
    detail: fixed('Los pagos propuestos conservan factura y fecha de pago por separado.'),
    suggestion: 'Verifica importe, tasa, parcialidad y saldo antes de confirmar.',
  },
  CFDI_TYPE: {
    severity: 'warning',
    title: 'Tipo de CFDI requiere revisión',
    detail: (type: string) => `Tipo ${type || 'desconocido'} no se convierte automáticamente en una operación.`,
    suggestion: 'Revisa el documento y registra su tratamiento mediante captura manual.',
  },
  CFDI_SUBTOTAL: {
    severity: 'error',
    title: 'Falta el subtotal del comprobante',
    detail: fixed('No se usará el total como base sin IVA.'),
    suggestion: 'Verifica SubTotal en el XML.',
  },
  CFDI_TAX_SPLIT: {
    severity: 'warning',
    title: 'Impuestos que requieren desglose',
    detail: fixed('El CFDI contiene bases mixtas, retenciones u otros impuestos; se conserva su texto original.'),
    suggestion: 'Desglosa las bases e impuestos antes de confirmar esta propuesta.',
  },
  CFDI_RFC_MATCH: {
    severity: 'warning',
    title: 'Confirma a quién pertenece la factura',
    detail: (projectRfc: string) =>
      projectRfc
        ? 'El RFC del proyecto no coincide con emisor ni receptor.'
        : 'Configura el RFC del proyecto para identificar ingreso o egreso.',
    suggestion: 'Indica tu RFC y confirma la clasificación del comprobante.',
  },
  CFDI_CONFIRM: {
    severity: 'warning',
    title: 'Comprobante listo para revisión',
    detail: fixed('Se separaron subtotal, descuento, IVA y total. El estado fiscal actual del CFDI no se ha consultado en SAT.'),
    suggestion: 'Confirma clasificación, pago real, cuenta e impuestos. PUE no demuestra por sí solo que ya se haya cobrado.',
  },
  OPERATION_REVISION: {
    severity: 'warning',
    title: 'Una operación ya existe',
    detail: (id: string) => `${id}: se conserva el registro vigente; el archivo se trata como evidencia de otra revisión.`,
    suggestion: 'Compara cambios en el proyecto antes de reemplazar registros.',
  },
  WORKBOOK_DATE: {
    severity: 'warning',
    title: 'Fecha de operación pendiente',
    detail: (row: string) => `Fila ${row}: no se pudo interpretar la fecha.`,
    suggestion: 'Confirma la fecha; no se sustituyó por el primer día del mes.',
  },
  SOURCE_ROWS_PENDING: {
    severity: 'warning',
    title: (sheet: string) => `${sheet}: registros que requieren captura`,
    detail: (_sheet: string, count: string) =>
      count === '1'
        ? '1 concepto no tiene base/impuesto/total inequívocos o contiene impuestos mixtos. Se conserva su texto sin convertirlo en ceros.'
        : `${count} conceptos no tienen base/impuesto/total inequívocos o contienen impuestos mixtos. Se conserva su texto sin convertirlos en ceros.`,
    suggestion: 'Completa o desglosa cada operación con las instrucciones del ejercicio.',
  },
  WORKBOOK_MAPPING: {
    severity: 'info',
    title: 'Libro recibido y revisado',
    detail: (count: string) =>
      Number(count) > 0
        ? count === '1'
          ? '1 operación propuesta; requiere confirmación.'
          : `${count} operaciones propuestas; requieren confirmación.`
        : 'La estructura no es una tabla de operaciones Ledgora. El diagnóstico está disponible; sus cifras no se incorporaron automáticamente al diario.',
    suggestion:
      'Revisa la copia reparada y confirma los datos mediante captura o el chat. No se usará una respuesta posiblemente equivocada como enunciado.',
  },
  CSV_EMPTY: {
    severity: 'warning',
    title: 'No hay movimientos para importar',
    detail: fixed('El archivo no contiene encabezado y registros.'),
    suggestion: 'Usa columnas Fecha, Concepto e Importe; alternativamente Cargo y Abono.',
  },
  CSV_MAPPING: {
    severity: 'warning',
    title: 'Falta identificar columnas',
    detail: fixed('No se detectó Fecha e Importe, o Fecha/Cargo/Abono.'),
    suggestion: 'Renombra las columnas; los cargos serán negativos y los abonos positivos.',
  },
  CSV_ROWS_PENDING: {
    severity: 'warning',
    title: 'Hay filas sin fecha o importe válido',
    detail: (count: string) =>
      `${count === '1' ? '1 fila necesita' : `${count} filas necesitan`} revisión. Los movimientos válidos se conservaron.`,
    suggestion: 'Corrige las filas en el archivo original y vuelve a importarlo como una revisión.',
  },
  BANK_RECONCILIATION: {
    severity: 'info',
    title: 'Movimientos bancarios por relacionar',
    detail: (count: string) =>
      `${count === '1' ? '1 movimiento importado' : `${count} movimientos importados`}. Un movimiento bancario no genera automáticamente otro ingreso o gasto.`,
    suggestion: 'Relaciona cada movimiento con la factura, pago u operación correspondiente.',
  },
  BANK_BALANCE_BREAK: {
    severity: 'warning',
    title: 'El saldo del estado de cuenta no cuadra',
    detail: (rows: string) => `Filas ${rows}: el saldo anterior más el movimiento no da el saldo impreso.`,
    suggestion: 'Revisa qué columna es cada una con «Asignar columnas» en Documentos; una columna mal leída aparece aquí.',
  },
  BANK_CLOSING_DIFFERENCE: {
    severity: 'warning',
    title: 'El saldo final no coincide',
    detail: (computed: string, stated: string) => `El saldo inicial más los movimientos da ${computed}; el estado de cuenta indica ${stated}.`,
    suggestion: 'Comprueba que el archivo tenga todos los movimientos del periodo y que las columnas estén bien asignadas.',
  },
  BANK_ALREADY_PRESENT: {
    severity: 'info',
    title: 'Movimientos ya importados',
    detail: (count: string) =>
      count === '1' ? '1 movimiento ya estaba en el proyecto y no se duplicó.' : `${count} movimientos ya estaban en el proyecto y no se duplicaron.`,
    suggestion: 'Solo se agregaron los movimientos nuevos del estado de cuenta.',
  },
  PDF_CONFIRM: {
    severity: 'warning',
    title: 'PDF leído; falta confirmar datos',
    detail: (pages: string, limited: string, blank: string) =>
      blank
        ? 'El PDF parece escaneado y no contiene texto extraíble.'
        : `Texto extraído de ${pages} páginas${limited ? ' (lectura inicial limitada a 40 páginas)' : ''}.`,
    suggestion:
      'Confirma fechas, importes y operaciones mediante captura o chat; para un PDF escaneado adjunta sus páginas como imagen.',
  },
  PDF_READ: {
    severity: 'warning',
    title: 'PDF pendiente de lectura',
    detail: (message: string) => message,
    suggestion: 'Usa un PDF sin contraseña o adjunta la página como imagen.',
  },
  OCR_CONFIRM: {
    severity: 'warning',
    title: 'Texto reconocido; necesita confirmación',
    detail: (text: string) => (text.trim() ? text.slice(0, 500) : 'No se identificó texto suficiente.'),
    suggestion:
      'Verifica importes y fechas. El reconocimiento usa los recursos incluidos con la app; las operaciones no se inventan.',
  },
  OCR_PENDING: {
    severity: 'warning',
    title: 'Imagen conservada como evidencia',
    detail: (message: string) => message,
    suggestion: 'Verifica que el paquete OCR local esté instalado. Puedes capturar los datos manualmente sin IA.',
  },
  TEXT_CONFIRM: {
    severity: 'info',
    title: 'Información adjunta',
    detail: fixed('Se conserva el texto como evidencia del proyecto.'),
    suggestion: 'Indica los datos relevantes mediante el chat o captura manual.',
  },
} as const satisfies Record<string, ImportObservation>;

export type ImportObservationCode = keyof typeof IMPORT_OBSERVATIONS;

/** One observation about the document `sourceId`, from its code and the values its texts insert. */
export function observation(code: ImportObservationCode, sourceId: string, ...values: string[]): Issue {
  const text: ImportObservation = IMPORT_OBSERVATIONS[code];
  const title = typeof text.title === 'function' ? text.title(...values) : text.title;
  return {
    id: newId(),
    code,
    title,
    detail: text.detail(...values),
    suggestion: text.suggestion,
    severity: text.severity,
    sourceId,
  };
}
