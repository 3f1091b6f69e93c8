// Every finding of the workbook checks, with its severity, whether the copy may repair it, and
// the texts shown to the user. Kept in one table so that a code can be found in one place.

export type FindingCode =
  | 'LOCALIZED_FORMULA'
  | 'BROKEN_REFERENCE'
  | 'SELF_SUM'
  | 'SELF_REFERENCE'
  | 'CACHED_ERROR'
  | 'HARDCODED_CHECK'
  | 'CIRCULAR_REFERENCE'
  | 'VAT_ON_GROSS'
  | 'PERIOD_CONFLICT'
  | 'EMPTY_REPORT'
  | 'EXTERNAL_LINKS';

export type Severity = 'error' | 'warning' | 'info';

export interface Finding {
  /** code:sheet:cell */
  id: string;
  /** A code of these checks, or one added by the link inference and the copy. */
  code: string;
  severity: Severity;
  /** Sheet name; "Libro" for a finding about the whole package. */
  sheet: string;
  /** Address; empty for a finding about a whole sheet or the package. */
  cell: string;
  message: string;
  suggestion: string;
  repairable: boolean;
  original?: string;
  replacement?: string;
  /** A formula offered for the user's confirmation: never written unasked. */
  proposal?: string;
  /** Amounts typed as text and the numbers they become, offered for the user's confirmation. */
  conversion?: readonly { address: string; text: string; value: string }[];
}

/** The sheet a corrected copy carries its report on; never reviewed as part of the workbook. */
export const REVIEW_SHEET = 'Revisión Ledgora';
/** Sheet name of findings about the whole package. */
export const WHOLE_WORKBOOK = 'Libro';

interface Entry {
  severity: Severity;
  repairable: boolean;
  message: string;
  suggestion: string;
}

export const FINDINGS: Record<FindingCode, Entry> = {
  LOCALIZED_FORMULA: {
    severity: 'error',
    repairable: true,
    message: 'La función SUMA está guardada con nombre localizado dentro del archivo.',
    suggestion: 'Guardar la función OOXML como SUM; Excel mostrará el nombre de su idioma.',
  },
  BROKEN_REFERENCE: {
    severity: 'error',
    repairable: false,
    message: 'La fórmula contiene una referencia eliminada.',
    suggestion: 'Indicar la cuenta o celda original; no se puede reconstruir solo a partir de #REF!.',
  },
  SELF_SUM: {
    severity: 'error',
    repairable: true,
    message: 'La suma incluye su propia celda y puede incluir el saldo derivado.',
    suggestion: 'Sumar únicamente los movimientos anteriores al subtotal.',
  },
  SELF_REFERENCE: {
    severity: 'error',
    repairable: false,
    message: 'La suma incluye su propia celda.',
    suggestion: 'Reconstruir el rango con los movimientos fuente; la intención no es inequívoca.',
  },
  CACHED_ERROR: {
    severity: 'error',
    repairable: false,
    message: 'Resultado guardado ${value}.',
    suggestion: 'Revisar precedentes y recalcular en Excel.',
  },
  HARDCODED_CHECK: {
    severity: 'warning',
    repairable: false,
    message: 'Una comprobación está escrita como cero, sin fórmula.',
    suggestion: 'Comparar de forma independiente los totales que esta comprobación debe verificar.',
  },
  CIRCULAR_REFERENCE: {
    severity: 'error',
    repairable: false,
    message: 'La fórmula participa en una dependencia circular.',
    suggestion: 'Separar movimientos, subtotal y saldo; después recalcular las dependencias.',
  },
  VAT_ON_GROSS: {
    severity: 'error',
    repairable: true,
    message: 'Se usa el total con IVA como base de ventas y se vuelve a calcular IVA.',
    suggestion: 'Vincular ventas al subtotal J y conservar el IVA del comprobante como impuesto separado.',
  },
  PERIOD_CONFLICT: {
    severity: 'warning',
    repairable: false,
    message: 'Se menciona ${month} de años distintos (${years}).',
    suggestion: 'Confirmar el ejercicio; se conserva el encabezado ${year} hasta recibir instrucciones.',
  },
  EMPTY_REPORT: {
    severity: 'warning',
    repairable: false,
    message: 'El reporte contiene únicamente importes cero o resultados sin completar.',
    suggestion: 'Comprobar que las operaciones estén registradas y vinculadas; 0 = 0 no demuestra cobertura.',
  },
  EXTERNAL_LINKS: {
    severity: 'warning',
    repairable: false,
    message: 'Hay ${count} partes de vínculos externos.',
    suggestion: 'No se actualizarán conexiones externas automáticamente; adjuntar las fuentes necesarias.',
  },
};

const CACHED_ERROR_AS_TEXT = 'Resultado guardado ${value} como texto.';
const CACHED_ERROR_TYPED = 'Verificar el origen: un texto de error no constituye un importe válido.';

function fill(template: string, values: Record<string, string>): string {
  return template.replace(/\$\{(\w+)\}/g, (_, name: string) => values[name]);
}

export interface FindingDetails {
  original?: string;
  replacement?: string;
  message?: string;
  suggestion?: string;
}

export function finding(code: FindingCode, sheet: string, cell: string, details: FindingDetails = {}): Finding {
  const entry = FINDINGS[code];
  const made: Finding = {
    id: `${code}:${sheet}:${cell}`,
    code,
    severity: entry.severity,
    sheet,
    cell,
    message: details.message ?? entry.message,
    suggestion: details.suggestion ?? entry.suggestion,
    repairable: entry.repairable,
  };
  if (details.original !== undefined) made.original = details.original;
  if (details.replacement !== undefined) made.replacement = details.replacement;
  return made;
}

export function cachedErrorFinding(sheet: string, cell: string, value: string, asText: boolean, hasFormula: boolean): Finding {
  return finding('CACHED_ERROR', sheet, cell, {
    message: fill(asText ? CACHED_ERROR_AS_TEXT : FINDINGS.CACHED_ERROR.message, { value }),
    suggestion: hasFormula ? FINDINGS.CACHED_ERROR.suggestion : CACHED_ERROR_TYPED,
  });
}

export function periodConflictFinding(sheet: string, cell: string, month: string, years: string[], kept: string): Finding {
  return finding('PERIOD_CONFLICT', sheet, cell, {
    message: fill(FINDINGS.PERIOD_CONFLICT.message, { month, years: years.join(', ') }),
    suggestion: fill(FINDINGS.PERIOD_CONFLICT.suggestion, { year: kept }),
  });
}

export function externalLinksFinding(count: number): Finding {
  const message = count === 1 ? 'Hay 1 parte de vínculos externos.' : fill(FINDINGS.EXTERNAL_LINKS.message, { count: String(count) });
  return finding('EXTERNAL_LINKS', WHOLE_WORKBOOK, '', { message });
}
