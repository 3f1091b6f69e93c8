// Every note the tax working paper can carry, in the order the calculation may add them.
// The views show them as they stand.
export const TAX_NOTES = Object.freeze({
  PRELIMINARY: 'Papel de trabajo preliminar. Confirmar acreditamiento, deducibilidad, retenciones, acumulados y ajustes del contribuyente antes de presentar.',
  ACADEMIC: 'Modo académico: los impuestos se muestran para la práctica; no constituye determinación fiscal del contribuyente.',
  VAT_RETENTIONS: 'Falta confirmar el IVA retenido al contribuyente (un cero confirmado es válido).',
  OPENING: 'Falta confirmar saldos iniciales y continuidad del ejercicio.',
  RULE_SET: 'ISR automático disponible únicamente con el paquete fiscal 2026. Seleccionar el paquete correspondiente al ejercicio.',
  PRIOR_AMOUNTS: 'Faltan acumulados fiscales anteriores y pagos provisionales/retenciones; capturar cero si realmente no existen.',
  PRIOR_PERIOD: 'Confirmar que los acumulados anteriores cubren de enero al mes anterior.',
  DEDUCTIBILITY: 'Falta confirmar la deducibilidad de uno o más gastos/pagos.',
  COEFFICIENT: 'Falta un coeficiente de utilidad válido (0 a 1), sustentado en el ejercicio correspondiente.',
  BUSINESS_METHOD: 'Régimen general PM: ingresos nominales acumulados × coeficiente × 30%, menos pagos provisionales y retenciones capturados. Capturar PTU, pérdidas fiscales u otros ajustes mediante revisión profesional antes de utilizar el resultado.',
  INDIVIDUAL_METHOD: 'PF actividad empresarial/profesional: utilidad fiscal acumulada y tarifa B.VI del Anexo 8 de 2026, menos pagos y retenciones anteriores capturados. No incluye RESICO.',
});

export type TaxNoteKey = keyof typeof TAX_NOTES;
